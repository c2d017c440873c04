#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Value.h"
#include "engine/tmx/TmxObject.h"

namespace engine {

class TmxMap;

// Reads one TMX file, and the tilesets and object templates it names, into a map. Every
// failure is logged as one line naming the map file and what could not be read; the map is
// then left half-filled and must be dropped.
class TmxReader {
public:
    TmxReader(TmxMap& map, const std::string& path);
    ~TmxReader();

    bool read();
    // For each layer read, in the map's order: at least its highest gid, flip bits masked.
    const std::vector<uint32_t>& highestGids() const { return _highestGids; }

    // What the map's file holds but the map does not keep; each is logged as one warning per map,
    // after a successful read, and the map still plays.
    enum Ignored : unsigned {
        TILE_ANIMATION = 1,
        LAYER_OFFSET = 2,
        PARALLAX = 4,
        OPACITY = 8,
        TINT = 16,
    };

private:
    struct ObjectAttributes;
    // One object template (.tx), read once per map however many objects use it.
    struct Template {
        std::unique_ptr<pugi::xml_document> document;
        pugi::xml_node object;
        std::unique_ptr<ObjectAttributes> attributes;  // point into `document`
        std::shared_ptr<const ValueMap> properties;    // shared by the objects placed from it
        pugi::xml_node shaped;                         // its shape element, if any
        TmxObject::Shape shape = TmxObject::Shape::RECTANGLE;
        int gidOffset = 0;  // added to the template's gids to make them the map's
        ~Template();
    };
    // Where the tiles of an infinite map begin, in tiles; chunks may lie at negative places.
    struct Grid {
        int left = 0, top = 0, width = 0, height = 0;
    };

    bool readMap(pugi::xml_node map);
    bool findChunkGrid(pugi::xml_node parent, bool& found, int bounds[4], int depth) const;
    bool readChildren(pugi::xml_node parent, int depth);
    bool readLayer(pugi::xml_node element);
    bool readChunks(pugi::xml_node data, const std::string& layer, std::vector<uint32_t>& gids,
                    uint32_t& highest) const;
    bool readData(pugi::xml_node data, pugi::xml_node holder, size_t count,
                  const std::string& layer, std::vector<uint32_t>& gids, uint32_t& highest) const;
    bool unpackGids(const std::vector<uint8_t>& packed, const std::string& compression,
                    size_t count, const std::string& layer, std::vector<uint32_t>& gids) const;
    bool readObjectGroup(pugi::xml_node element);
    bool readObject(pugi::xml_node element, TmxObject& object);
    const Template* findTemplate(const char* source);
    bool refuse(const char* feature, const char* name);
    bool refuseNesting() const;
    void noteIgnored(pugi::xml_node element);
    void reportIgnored() const;

    TmxMap& _map;
    std::string _path;     // as given, for log lines
    std::string _mapDir;   // where the files the map names are found
    float _mapHeight = 0;  // points, for the y-up conversion of objects
    Grid _grid;            // the tiles' grid; only an infinite map starts it off (0, 0)
    bool _infinite = false;
    unsigned _ignored = 0;                                        // Ignored bits met so far
    std::vector<uint32_t> _highestGids;                           // see highestGids()
    std::map<std::string, std::unique_ptr<Template>> _templates;  // by resolved path
    // By the name objects give, pointing into the map's document, which outlives the reading.
    std::unordered_map<std::string_view, const Template*> _templatesBySource;
};

}  // namespace engine
