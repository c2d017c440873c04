#include "engine/tmx/TmxMap.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/tmx/TmxDecode.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

const char* attributeText(const XMLElement* element, const char* name) {
    const char* text = element->Attribute(name);
    return text ? text : "";
}

// C-locale number text; 0 when the text does not start with a number. Maps hold thousands of
// these, so no stream is built per number.
float parseFloat(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '+') ++begin;
    float value = 0;
    if (std::from_chars(begin, text.c_str() + text.size(), value).ec != std::errc()) return 0;
    return value;
}

float attributeFloat(const XMLElement* element, const char* name) {
    return parseFloat(attributeText(element, name));
}

int attributeInt(const XMLElement* element, const char* name, int fallback) {
    const char* text = element->Attribute(name);
    return text && *text ? int(std::strtol(text, nullptr, 10)) : fallback;
}

Value typedValue(const std::string& type, const std::string& text) {
    if (type == "int" || type == "object")
        return Value(int(std::strtol(text.c_str(), nullptr, 10)));
    if (type == "float") return Value(parseFloat(text));
    if (type == "bool") return Value(text == "true" || text == "1");
    return Value(text);
}

// The <properties> child of `owner`, typed; multi-line text values live in the element's text.
ValueMap readProperties(const XMLElement* owner) {
    ValueMap properties;
    const XMLElement* list = owner->FirstChildElement("properties");
    if (!list) return properties;
    for (const XMLElement* p = list->FirstChildElement("property"); p;
         p = p->NextSiblingElement("property")) {
        const char* value = p->Attribute("value");
        if (!value) value = p->GetText() ? p->GetText() : "";
        properties[attributeText(p, "name")] = typedValue(attributeText(p, "type"), value);
    }
    return properties;
}

// "x,y x,y ..." as a list of {x, y} maps.
ValueVector readPoints(const std::string& text) {
    ValueVector points;
    std::istringstream pairs(text);
    std::string pair;
    while (pairs >> pair) {
        size_t comma = pair.find(',');
        ValueMap point;
        point["x"] = Value(parseFloat(pair.substr(0, comma)));
        point["y"] = Value(comma == std::string::npos ? 0.0f : parseFloat(pair.substr(comma + 1)));
        points.emplace_back(std::move(point));
    }
    return points;
}

// `name` as the file that lives in `baseDir` names it: relative to that directory, with "." and
// ".." steps folded away so the same file always gets the same path.
std::string resolveAgainst(const std::string& baseDir, const std::string& name) {
    const std::string joined = name.empty() || name[0] == '/' ? name : joinPath(baseDir, name);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (joined[0] != '/') {
                parts.push_back(part);  // a relative path may climb above its start
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = !joined.empty() && joined[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

// The tileset's own attributes and picture, from a <tileset> element of the map or the root of a
// .tsx file; `baseDir` is the directory of the file holding the element.
bool readTilesetBody(const XMLElement* element, const std::string& baseDir, const std::string& path,
                     TmxTileset& out) {
    out.name = attributeText(element, "name");
    out.tileSize =
        Size(attributeFloat(element, "tilewidth"), attributeFloat(element, "tileheight"));
    out.spacing = attributeInt(element, "spacing", 0);
    out.margin = attributeInt(element, "margin", 0);
    out.tileCount = attributeInt(element, "tilecount", 0);
    out.columns = attributeInt(element, "columns", 0);
    out.properties = readProperties(element);
    if (out.tileSize.width <= 0 || out.tileSize.height <= 0) {
        logError("tile map %s: tileset %s has no usable tile size", path.c_str(), out.name.c_str());
        return false;
    }
    const XMLElement* image = element->FirstChildElement("image");
    if (!image) {
        const XMLElement* tile = element->FirstChildElement("tile");
        if (tile && tile->FirstChildElement("image")) {
            logError(
                "tile map %s: tileset %s is a collection of single images, which is not "
                "supported",
                path.c_str(), out.name.c_str());
        } else {
            logError("tile map %s: tileset %s has no picture", path.c_str(), out.name.c_str());
        }
        return false;
    }
    out.imagePath = resolveAgainst(baseDir, attributeText(image, "source"));
    out.imageSize = Size(attributeFloat(image, "width"), attributeFloat(image, "height"));
    // Files from older editors leave out the counts; the picture's size gives them.
    const float stepX = out.tileSize.width + float(out.spacing);
    const float stepY = out.tileSize.height + float(out.spacing);
    if (out.columns <= 0) {
        out.columns =
            int((out.imageSize.width - 2.0f * float(out.margin) + float(out.spacing)) / stepX);
    }
    if (out.tileCount <= 0) {
        const int rows =
            int((out.imageSize.height - 2.0f * float(out.margin) + float(out.spacing)) / stepY);
        out.tileCount = out.columns * rows;
    }
    if (out.columns <= 0 || out.tileCount <= 0) {
        logError("tile map %s: tileset %s holds no tiles", path.c_str(), out.name.c_str());
        return false;
    }
    return true;
}

// A <tileset> element of the map: the tileset itself, or a reference to a .tsx file beside it.
bool readTileset(const XMLElement* element, const std::string& mapDir, const std::string& path,
                 TmxTileset& out) {
    out.firstGid = attributeInt(element, "firstgid", 0);
    if (out.firstGid <= 0) {
        logError("tile map %s: a tileset has no usable first gid", path.c_str());
        return false;
    }
    const char* source = element->Attribute("source");
    if (!source) return readTilesetBody(element, mapDir, path, out);
    out.source = resolveAgainst(mapDir, source);
    std::string text;
    if (!FileUtils::getInstance()->readFile(out.source, text)) {
        logError("tile map %s: tileset file %s not found", path.c_str(), out.source.c_str());
        return false;
    }
    tinyxml2::XMLDocument document;
    const XMLElement* root = nullptr;
    if (document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) {
        root = document.FirstChildElement("tileset");
    }
    if (!root) {
        logError("tile map %s: tileset file %s is not a valid tileset", path.c_str(),
                 out.source.c_str());
        return false;
    }
    return readTilesetBody(root, directoryOf(out.source), path, out);
}

class TmxReader {
public:
    TmxReader(const std::string& path, float mapHeightInPoints)
        : _path(path), _mapHeight(mapHeightInPoints) {}

    bool readLayer(const XMLElement* element, int mapWidth, int mapHeight, TmxLayer*& out) const;
    TmxObjectGroup* readObjectGroup(const XMLElement* element) const;

private:
    bool readData(const XMLElement* data, size_t count, std::vector<uint32_t>& gids,
                  const std::string& layer) const;
    Value readObject(const XMLElement* element) const;

    std::string _path;
    float _mapHeight;
};

bool TmxReader::readData(const XMLElement* data, size_t count, std::vector<uint32_t>& gids,
                         const std::string& layer) const {
    const std::string encoding = attributeText(data, "encoding");
    const std::string compression = attributeText(data, "compression");
    const char* text = data->GetText() ? data->GetText() : "";
    if (encoding.empty()) {
        for (const XMLElement* t = data->FirstChildElement("tile"); t;
             t = t->NextSiblingElement("tile")) {
            gids.push_back(uint32_t(std::strtoul(attributeText(t, "gid"), nullptr, 10)));
        }
    } else if (encoding == "csv") {
        if (!parseCsvGids(text, gids)) {
            logError("tile map %s: layer %s has unreadable CSV data", _path.c_str(), layer.c_str());
            return false;
        }
    } else if (encoding == "base64") {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(text, bytes)) {
            logError("tile map %s: layer %s has unreadable Base64 data", _path.c_str(),
                     layer.c_str());
            return false;
        }
        if (compression == "zlib" || compression == "gzip") {
            std::vector<uint8_t> packed = std::move(bytes);
            if (!inflateStream(packed, count * 4, bytes)) {
                logError("tile map %s: layer %s has corrupt or oversized %s data", _path.c_str(),
                         layer.c_str(), compression.c_str());
                return false;
            }
        } else if (!compression.empty()) {
            logError("tile map %s: layer %s uses unsupported compression %s", _path.c_str(),
                     layer.c_str(), compression.c_str());
            return false;
        }
        if (bytes.size() % 4 != 0) bytes.clear();  // reported as a count mismatch below
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            gids.push_back(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                           uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24);
        }
    } else {
        logError("tile map %s: layer %s uses unsupported encoding %s", _path.c_str(), layer.c_str(),
                 encoding.c_str());
        return false;
    }
    if (gids.size() != count) {
        logError("tile map %s: layer %s holds %zu tiles instead of %zu", _path.c_str(),
                 layer.c_str(), gids.size(), count);
        return false;
    }
    return true;
}

bool TmxReader::readLayer(const XMLElement* element, int mapWidth, int mapHeight,
                          TmxLayer*& out) const {
    const std::string name = attributeText(element, "name");
    int width = attributeInt(element, "width", mapWidth);
    int height = attributeInt(element, "height", mapHeight);
    const XMLElement* data = element->FirstChildElement("data");
    if (width <= 0 || height <= 0 || !data) {
        logError("tile map %s: layer %s has no usable size or data", _path.c_str(), name.c_str());
        return false;
    }
    std::vector<uint32_t> gids;
    if (!readData(data, size_t(width) * size_t(height), gids, name)) return false;
    out = TmxLayer::create(name, width, height, std::move(gids), readProperties(element));
    return out != nullptr;
}

Value TmxReader::readObject(const XMLElement* element) const {
    ValueMap object = readProperties(element);
    const char* type = element->Attribute("type");
    if (!type) type = element->Attribute("class");
    const float height = attributeFloat(element, "height");
    object["id"] = Value(attributeInt(element, "id", 0));
    object["name"] = Value(attributeText(element, "name"));
    object["type"] = Value(type ? type : "");
    object["x"] = Value(attributeFloat(element, "x"));
    object["y"] = Value(_mapHeight - attributeFloat(element, "y") - height);
    object["width"] = Value(attributeFloat(element, "width"));
    object["height"] = Value(height);
    object["rotation"] = Value(attributeFloat(element, "rotation"));
    if (element->Attribute("gid")) {
        uint32_t gid = uint32_t(std::strtoul(attributeText(element, "gid"), nullptr, 10));
        object["gid"] = Value(int(gid & ~TmxLayer::FLIP_MASK));
    }
    if (const XMLElement* polygon = element->FirstChildElement("polygon")) {
        object["points"] = Value(readPoints(attributeText(polygon, "points")));
    }
    if (const XMLElement* polyline = element->FirstChildElement("polyline")) {
        object["polylinePoints"] = Value(readPoints(attributeText(polyline, "points")));
    }
    return Value(std::move(object));
}

TmxObjectGroup* TmxReader::readObjectGroup(const XMLElement* element) const {
    ValueVector objects;
    for (const XMLElement* o = element->FirstChildElement("object"); o;
         o = o->NextSiblingElement("object")) {
        objects.push_back(readObject(o));
    }
    return TmxObjectGroup::create(attributeText(element, "name"), std::move(objects),
                                  readProperties(element));
}

}  // namespace

TmxMap* TmxMap::create(const std::string& path) {
    return createAutoreleased<TmxMap>(path);
}

bool TmxMap::init(const std::string& path) {
    if (!Node::init()) return false;
    // Files the map names (tilesets, templates) are found beside the map file itself.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    std::string text;
    if (fullPath.empty() || !FileUtils::getInstance()->readFile(fullPath, text)) {
        logError("tile map %s not found", path.c_str());
        return false;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        logError("tile map %s is not valid XML: %s", path.c_str(), document.ErrorStr());
        return false;
    }
    const XMLElement* map = document.FirstChildElement("map");
    if (!map) {
        logError("tile map %s has no map element", path.c_str());
        return false;
    }
    const int width = attributeInt(map, "width", 0), height = attributeInt(map, "height", 0);
    _mapSize = Size(float(width), float(height));
    _tileSize = Size(attributeFloat(map, "tilewidth"), attributeFloat(map, "tileheight"));
    if (width <= 0 || height <= 0 || _tileSize.width <= 0 || _tileSize.height <= 0) {
        logError("tile map %s has no usable map or tile size", path.c_str());
        return false;
    }
    const char* orientation = map->Attribute("orientation");
    if (orientation && std::strcmp(orientation, "orthogonal") != 0) {
        logError("tile map %s: %s orientation is not supported", path.c_str(), orientation);
        return false;
    }
    if (attributeInt(map, "infinite", 0) != 0) {
        logError("tile map %s is an infinite map, which is not supported", path.c_str());
        return false;
    }
    _properties = readProperties(map);
    setContentSize(Size(_mapSize.width * _tileSize.width, _mapSize.height * _tileSize.height));
    const std::string mapDir = directoryOf(fullPath);
    for (const XMLElement* e = map->FirstChildElement("tileset"); e;
         e = e->NextSiblingElement("tileset")) {
        TmxTileset tileset;
        if (!readTileset(e, mapDir, path, tileset)) return false;
        _tilesets.push_back(std::move(tileset));
    }
    if (!readChildren(map, path)) return false;
    checkGidsAgainstTilesets(path);
    return true;
}

void TmxMap::checkGidsAgainstTilesets(const std::string& path) const {
    for (const TmxLayer* layer : _layers) {
        uint32_t last = 0;  // runs of one tile are common: check each run once
        for (uint32_t raw : layer->getTiles()) {
            const uint32_t gid = raw & ~TmxLayer::FLIP_MASK;
            if (gid == 0 || gid == last) continue;
            if (!getTilesetForGid(gid)) {
                logWarning("tile map %s: layer %s uses gid %u, which no tileset holds",
                           path.c_str(), layer->getName().c_str(), gid);
                break;  // once per layer
            }
            last = gid;
        }
    }
}

const TmxTileset* TmxMap::getTilesetForGid(uint32_t gid) const {
    const int plain = int(gid & ~TmxLayer::FLIP_MASK);
    for (const TmxTileset& tileset : _tilesets) {
        if (tileset.holds(plain)) return &tileset;
    }
    return nullptr;
}

bool TmxMap::readChildren(const tinyxml2::XMLElement* parent, const std::string& path) {
    TmxReader reader(path, _mapSize.height * _tileSize.height);
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* kind = e->Name();
        if (std::strcmp(kind, "layer") == 0) {
            TmxLayer* layer = nullptr;
            if (!reader.readLayer(e, int(_mapSize.width), int(_mapSize.height), layer))
                return false;
            addChild(layer, int(_layers.size()));
            _layers.push_back(layer);
        } else if (std::strcmp(kind, "objectgroup") == 0) {
            _objectGroups.emplace_back(reader.readObjectGroup(e));
        } else if (std::strcmp(kind, "group") == 0) {
            if (!readChildren(e, path)) return false;
        }
    }
    return true;
}

TmxLayer* TmxMap::getLayer(const std::string& name) const {
    for (TmxLayer* layer : _layers) {
        if (layer->getName() == name) return layer;
    }
    return nullptr;
}

TmxObjectGroup* TmxMap::getObjectGroup(const std::string& name) const {
    for (const auto& group : _objectGroups) {
        if (group->getGroupName() == name) return group.get();
    }
    return nullptr;
}

std::vector<TmxObjectGroup*> TmxMap::getObjectGroups() const {
    std::vector<TmxObjectGroup*> groups;
    for (const auto& group : _objectGroups) groups.push_back(group.get());
    return groups;
}

}  // namespace engine
