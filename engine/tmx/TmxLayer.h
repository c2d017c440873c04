#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {

// One tile layer of a tile map: a grid of gids, column from the left and row from the top
// (the file's own order). A child node of its map, named after the layer.
//
// Gids carry the editor's flip bits in their top bits; `getTileGIDAt` masks them off, so a
// flipped tile reads as the plain tile. Coordinates outside the grid read as 0 and are
// ignored by `setTileGID` (with a warning), since a level may probe one tile past its edge.
class TmxLayer : public Node {
public:
    static constexpr uint32_t FLIPPED_HORIZONTALLY = 0x80000000u;
    static constexpr uint32_t FLIPPED_VERTICALLY = 0x40000000u;
    static constexpr uint32_t FLIPPED_DIAGONALLY = 0x20000000u;
    static constexpr uint32_t ROTATED_HEXAGONAL = 0x10000000u;
    static constexpr uint32_t FLIP_MASK =
        FLIPPED_HORIZONTALLY | FLIPPED_VERTICALLY | FLIPPED_DIAGONALLY | ROTATED_HEXAGONAL;

    // Autoreleased; `gids` holds width x height raw gids, row by row from the top.
    static TmxLayer* create(const std::string& name, int width, int height,
                            std::vector<uint32_t> gids, ValueMap properties);

    const std::string& getLayerName() const { return getName(); }
    Size getLayerSize() const { return Size(float(_width), float(_height)); }

    int getTileGIDAt(const Vec2& tileCoordinate) const;  // flip bits masked; 0 when empty
    uint32_t getTileFlagsAt(const Vec2& tileCoordinate) const;
    void setTileGID(int gid, const Vec2& tileCoordinate);  // 0 clears the tile
    // Every raw gid, flip bits kept, row by row from the top: what drawing walks.
    const std::vector<uint32_t>& getTiles() const { return _gids; }

    // A layer property, typed as in the file; null when absent.
    const Value& getProperty(const std::string& name) const { return valueAt(_properties, name); }
    const ValueMap& getProperties() const { return _properties; }

    // Draws the tiles that can show, each from its map's tileset picture, flips applied; a tile
    // of a taller tileset stands on the bottom of its cell.
    void draw(Renderer& renderer, const DrawState& state) override;

    bool init(const std::string& name, int width, int height, std::vector<uint32_t> gids,
              ValueMap properties);

private:
    // Index of the tile, or -1 outside the grid (fractions are cut toward zero).
    long indexOf(const Vec2& tileCoordinate) const;

    int _width = 0, _height = 0;
    std::vector<uint32_t> _gids;
    ValueMap _properties;
};

}  // namespace engine
