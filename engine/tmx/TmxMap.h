#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/tmx/TmxLayer.h"
#include "engine/tmx/TmxObjectGroup.h"
#include "engine/tmx/TmxTileset.h"

namespace engine {

// A tile map read from a TMX file (orthogonal only): its size in tiles, tile size in points,
// typed map properties, tilesets (embedded or external .tsx), tile layers (child nodes, in
// file order, layers inside group folders included) and object groups. The map's content
// size is its size in points; layers sit at the map's origin.
//
// Layer data may be CSV, Base64 (plain, zlib, gzip or zstd) or plain <tile> elements. An
// infinite map is read into the smallest grid holding all its chunks; the grid's top-left
// tile becomes (0, 0), and objects move with it. Property values are typed by their "type"
// attribute: "int" (and "object") as int, "float" as float, "bool" as a flag, "class" as a map
// of its members, anything else as text. Object templates are resolved (see TmxObject).
// Files the map names are found relative to the map file.
//
// `create` gives null and logs an error naming the file when the file is missing, is not XML,
// has no usable map element, is not orthogonal, holds an image layer, names a tileset or
// template that cannot be read, or any layer's data cannot be decoded to exactly width x
// height gids: a level read half-way would play wrongly, so nothing is kept. A layer tile
// that no tileset holds is logged as a warning (once per layer): the map still plays, but its
// tiles and the tile table disagree. Tile animations, layer offsets, parallax factors, layer
// opacity and tint colours are not kept: such a map still loads, and each of these it uses is
// logged once as a warning naming the file.
class TmxMap : public Node {
public:
    static TmxMap* create(const std::string& path);  // autoreleased; looked up by the search paths

    const Size& getMapSize() const { return _mapSize; }    // tiles
    const Size& getTileSize() const { return _tileSize; }  // points

    // A map property; null when absent.
    const Value& getProperty(const std::string& name) const { return valueAt(_properties, name); }
    const ValueMap& getProperties() const { return _properties; }

    TmxLayer* getLayer(const std::string& name) const;              // null when absent
    TmxObjectGroup* getObjectGroup(const std::string& name) const;  // null when absent
    const std::vector<TmxLayer*>& getLayers() const { return _layers; }
    std::vector<TmxObjectGroup*> getObjectGroups() const;

    // The tilesets in file order (ascending first gid), and the one holding a gid (flip bits
    // masked or not); null when none does.
    const std::vector<TmxTileset>& getTilesets() const { return _tilesets; }
    const TmxTileset* getTilesetForGid(uint32_t gid) const;

    bool init(const std::string& path);

private:
    friend class TmxReader;  // fills the map as it reads the file

    // `highestGids` bounds each layer's gids, flip bits masked, as reading found them.
    void checkGidsAgainstTilesets(const std::string& path,
                                  const std::vector<uint32_t>& highestGids) const;

    Size _mapSize, _tileSize;
    ValueMap _properties;
    std::vector<TmxLayer*> _layers;  // also children, which hold them
    std::vector<RefPtr<TmxObjectGroup>> _objectGroups;
    std::vector<TmxTileset> _tilesets;
};

}  // namespace engine
