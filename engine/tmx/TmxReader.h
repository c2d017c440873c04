#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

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
        std::unique_ptr<tinyxml2::XMLDocument> document;
        const tinyxml2::XMLElement* object = nullptr;
        std::unique_ptr<ObjectAttributes> attributes;  // point into `document`
        ValueMap properties;
        const tinyxml2::XMLElement* shaped = nullptr;  // its shape element, if any
        const char* shape = "rectangle";
        int gidOffset = 0;  // added to the template's gids to make them the map's
        ~Template();
    };
    // Where the tiles of an infinite map begin, in tiles; chunks may lie at negative places.
    struct Grid {
        int left = 0, top = 0, width = 0, height = 0;
    };

    bool readMap(const tinyxml2::XMLElement* map);
    bool findChunkGrid(const tinyxml2::XMLElement* parent, bool& found, int bounds[4]) const;
    bool readChildren(const tinyxml2::XMLElement* parent);
    bool readLayer(const tinyxml2::XMLElement* element);
    bool readChunks(const tinyxml2::XMLElement* data, const std::string& layer,
                    std::vector<uint32_t>& gids) const;
    bool readData(const tinyxml2::XMLElement* data, const tinyxml2::XMLElement* holder,
                  size_t count, const std::string& layer, std::vector<uint32_t>& gids) const;
    bool readObjectGroup(const tinyxml2::XMLElement* element);
    bool readObject(const tinyxml2::XMLElement* element, Value& out);
    const Template* findTemplate(const char* source);
    bool refuse(const char* feature, const char* name);
    void noteIgnored(const tinyxml2::XMLElement* element);
    void reportIgnored() const;

    TmxMap& _map;
    std::string _path;     // as given, for log lines
    std::string _mapDir;   // where the files the map names are found
    float _mapHeight = 0;  // points, for the y-up conversion of objects
    Grid _grid;            // the tiles' grid; only an infinite map starts it off (0, 0)
    bool _infinite = false;
    unsigned _ignored = 0;                                        // Ignored bits met so far
    std::map<std::string, std::unique_ptr<Template>> _templates;  // by resolved path
    // By the name objects give, pointing into the map's document, which outlives the reading.
    std::unordered_map<std::string_view, const Template*> _templatesBySource;
};

}  // namespace engine
