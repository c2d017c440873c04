#include "engine/tmx/TmxReader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/tmx/TmxDecode.h"
#include "engine/tmx/TmxMap.h"

namespace engine {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Files hold no tile layer beyond this many tiles: a hostile size cannot exhaust memory.
constexpr size_t kMaxTiles = size_t(1) << 22;

const char* attributeText(const XMLElement* element, const char* name) {
    const char* text = element->Attribute(name);
    return text ? text : "";
}

// C-locale number text; 0 when the text does not start with a number. Maps hold thousands of
// these, so no stream or string is built per number.
float parseFloat(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '+')) ++begin;
    float value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc()) return 0;
    return value;
}

float parseFloat(const char* text) {
    return parseFloat(text, text + std::strlen(text));
}

float attributeFloat(const XMLElement* element, const char* name) {
    return parseFloat(attributeText(element, name));
}

int attributeInt(const XMLElement* element, const char* name, int fallback) {
    const char* text = element->Attribute(name);
    return text && *text ? int(std::strtol(text, nullptr, 10)) : fallback;
}

// A gid as the file writes it: unsigned decimal, flip bits in the top bits.
uint32_t parseGid(const char* text) {
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + uint64_t(*text - '0');
        if (value > 0xFFFFFFFFull) return 0;
    }
    return uint32_t(value);
}

}  // namespace

// The attributes an object may carry, found in one pass over the element's attributes.
struct TmxReader::ObjectAttributes {
    const char *id = nullptr, *name = nullptr, *type = nullptr, *className = nullptr;
    const char *x = nullptr, *y = nullptr, *width = nullptr, *height = nullptr;
    const char *rotation = nullptr, *gid = nullptr, *templateFile = nullptr;

    explicit ObjectAttributes(const XMLElement* element) {
        using Field = const char* ObjectAttributes::*;
        static const std::pair<const char*, Field> kFields[] = {
            {"x", &ObjectAttributes::x},
            {"y", &ObjectAttributes::y},
            {"id", &ObjectAttributes::id},
            {"name", &ObjectAttributes::name},
            {"width", &ObjectAttributes::width},
            {"height", &ObjectAttributes::height},
            {"gid", &ObjectAttributes::gid},
            {"type", &ObjectAttributes::type},
            {"class", &ObjectAttributes::className},
            {"rotation", &ObjectAttributes::rotation},
            {"template", &ObjectAttributes::templateFile}};
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            const char* attribute = a->Name();
            for (const auto& [name, field] : kFields) {
                // The first letter tells most names apart without a call.
                if (*attribute == *name && std::strcmp(attribute, name) == 0) {
                    this->*field = a->Value();
                    break;
                }
            }
        }
    }
    // What the object leaves out comes from its template; a gid only with the template's
    // offset, since an object's own gid counts in the map's tilesets.
    void takeMissingFrom(const ObjectAttributes& base) {
        for (auto [own, theirs] : {std::pair{&name, base.name},
                                   {&type, base.type},
                                   {&className, base.className},
                                   {&width, base.width},
                                   {&height, base.height},
                                   {&rotation, base.rotation}}) {
            if (!*own) *own = theirs;
        }
    }
};

namespace {

// Builds the value in its map entry: objects hold a dozen fields each, and a map holds
// hundreds of objects, so no temporary value is made, moved and destroyed per field.
template <typename T>
void putField(ValueMap& map, const char* name, T&& value) {
    map.emplace(std::piecewise_construct, std::forward_as_tuple(name),
                std::forward_as_tuple(std::forward<T>(value)));
}

void readPropertiesInto(const XMLElement* owner, ValueMap& properties, bool keepExisting = false);

Value typedValue(const XMLElement* property, const char* type, const char* text) {
    if (std::strcmp(type, "int") == 0 || std::strcmp(type, "object") == 0)
        return Value(int(std::strtol(text, nullptr, 10)));
    if (std::strcmp(type, "float") == 0) return Value(parseFloat(text));
    if (std::strcmp(type, "bool") == 0)
        return Value(std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
    if (std::strcmp(type, "class") == 0) {
        // Members the file leaves out keep the class's defaults, which only the editor's
        // project knows: they are absent here. XML nesting is bounded, so is this recursion.
        ValueMap members;
        readPropertiesInto(property, members);
        return Value(std::move(members));
    }
    return Value(text);
}

// The <properties> child of `owner`, typed, over what `properties` holds already; multi-line
// text values live in the element's text, and a name given twice takes the later value unless
// `keepExisting` leaves entries already there alone. Each property's attributes are read in one
// pass.
void readPropertiesInto(const XMLElement* owner, ValueMap& properties, bool keepExisting) {
    const XMLElement* list = owner->FirstChildElement("properties");
    if (!list) return;
    for (const XMLElement* p = list->FirstChildElement("property"); p;
         p = p->NextSiblingElement("property")) {
        const char *name = "", *type = "", *value = nullptr;
        for (const tinyxml2::XMLAttribute* a = p->FirstAttribute(); a; a = a->Next()) {
            const char* attribute = a->Name();
            if (std::strcmp(attribute, "name") == 0) {
                name = a->Value();
            } else if (std::strcmp(attribute, "type") == 0) {
                type = a->Value();
            } else if (std::strcmp(attribute, "value") == 0) {
                value = a->Value();
            }
        }
        if (!value) value = p->GetText() ? p->GetText() : "";
        if (keepExisting) {
            auto [entry, added] = properties.try_emplace(name);
            if (added) entry->second = typedValue(p, type, value);
        } else {
            properties.insert_or_assign(name, typedValue(p, type, value));
        }
    }
}

ValueMap readProperties(const XMLElement* owner) {
    ValueMap properties;
    readPropertiesInto(owner, properties);
    return properties;
}

// "x,y x,y ..." as a list of {x, y} maps.
ValueVector readPoints(const char* text) {
    ValueVector points;
    const char* end = text + std::strlen(text);
    const char* p = text;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
        if (p == end) break;
        const char* pairEnd = p;
        while (pairEnd < end && *pairEnd != ' ' && *pairEnd != '\n' && *pairEnd != '\t' &&
               *pairEnd != '\r')
            ++pairEnd;
        const char* comma = std::find(p, pairEnd, ',');
        ValueMap point;
        point.reserve(2);
        putField(point, "x", parseFloat(p, comma));
        putField(point, "y", comma == pairEnd ? 0.0f : parseFloat(comma + 1, pairEnd));
        points.emplace_back(std::move(point));
        p = pairEnd;
    }
    return points;
}

// `name` as the file that lives in `baseDir` names it: relative to that directory, with "." and
// ".." steps folded away so the same file always gets the same path.
std::string resolveAgainst(const std::string& baseDir, const std::string& name) {
    const std::string joined = name.empty() || name[0] == '/' ? name : joinPath(baseDir, name);
    const bool absolute = !joined.empty() && joined[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);  // a relative path may climb above its start
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

// Parses an XML file the map names; logs and gives false when it is missing or not XML.
bool loadDocument(const std::string& mapPath, const char* what, const std::string& path,
                  XMLDocument& document) {
    std::string text;
    if (!FileUtils::getInstance()->readFile(path, text)) {
        logError("tile map %s: %s file %s not found", mapPath.c_str(), what, path.c_str());
        return false;
    }
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        logError("tile map %s: %s file %s is not valid XML", mapPath.c_str(), what, path.c_str());
        return false;
    }
    return true;
}

// The tileset's own attributes and picture, from a <tileset> element of the map or the root of a
// .tsx file; `baseDir` is the directory of the file holding the element.
bool readTilesetBody(const XMLElement* element, const std::string& baseDir, const std::string& path,
                     TmxTileset& out, bool& animated) {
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
                "tile map %s: tileset %s is a collection of single images, which is not supported",
                path.c_str(), out.name.c_str());
        } else {
            logError("tile map %s: tileset %s has no picture", path.c_str(), out.name.c_str());
        }
        return false;
    }
    if (!image->Attribute("source")) {
        logError(
            "tile map %s: tileset %s holds its picture inside the file, which is not supported",
            path.c_str(), out.name.c_str());
        return false;
    }
    out.imagePath = resolveAgainst(baseDir, attributeText(image, "source"));
    out.imageSize = Size(attributeFloat(image, "width"), attributeFloat(image, "height"));
    // Files from older editors leave out the counts; the picture's size gives them.
    const float inner = 2.0f * float(out.margin) - float(out.spacing);
    if (out.columns <= 0) {
        out.columns =
            int((out.imageSize.width - inner) / (out.tileSize.width + float(out.spacing)));
    }
    if (out.tileCount <= 0) {
        const int rows =
            int((out.imageSize.height - inner) / (out.tileSize.height + float(out.spacing)));
        out.tileCount = out.columns * rows;
    }
    if (out.columns <= 0 || out.tileCount <= 0) {
        logError("tile map %s: tileset %s holds no tiles", path.c_str(), out.name.c_str());
        return false;
    }
    for (const XMLElement* tile = element->FirstChildElement("tile"); tile;
         tile = tile->NextSiblingElement("tile")) {
        if (tile->FirstChildElement("animation")) animated = true;
        ValueMap properties = readProperties(tile);
        if (!properties.empty()) {
            out.tileProperties[out.firstGid + attributeInt(tile, "id", 0)] = std::move(properties);
        }
    }
    return true;
}

// A <tileset> element: the tileset itself, or a reference to a .tsx file.
bool readTileset(const XMLElement* element, const std::string& baseDir, const std::string& path,
                 TmxTileset& out, bool& animated) {
    out.firstGid = attributeInt(element, "firstgid", 0);
    if (out.firstGid <= 0) {
        logError("tile map %s: a tileset has no usable first gid", path.c_str());
        return false;
    }
    const char* source = element->Attribute("source");
    if (!source) return readTilesetBody(element, baseDir, path, out, animated);
    out.source = resolveAgainst(baseDir, source);
    XMLDocument document;
    if (!loadDocument(path, "tileset", out.source, document)) return false;
    const XMLElement* root = document.FirstChildElement("tileset");
    if (!root) {
        logError("tile map %s: tileset file %s holds no tileset", path.c_str(), out.source.c_str());
        return false;
    }
    return readTilesetBody(root, directoryOf(out.source), path, out, animated);
}

// The shape child of an object, as the editor writes it; null for a rectangle or a tile.
const XMLElement* shapeElement(const XMLElement* object, const char*& shape) {
    for (const XMLElement* e = object->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Name();
        for (const char* kind : {"ellipse", "point", "polygon", "polyline", "text"}) {
            if (std::strcmp(name, kind) == 0) {
                shape = kind;
                return e;
            }
        }
    }
    return nullptr;
}

// What a layer, object group or group folder may carry that the map does not keep, by its
// attribute and the value that means "nothing to keep".
struct IgnoredAttribute {
    const char* attribute;
    float neutral;
    TmxReader::Ignored feature;
};

const IgnoredAttribute kIgnoredAttributes[] = {
    {"offsetx", 0, TmxReader::LAYER_OFFSET}, {"offsety", 0, TmxReader::LAYER_OFFSET},
    {"parallaxx", 1, TmxReader::PARALLAX},   {"parallaxy", 1, TmxReader::PARALLAX},
    {"opacity", 1, TmxReader::OPACITY},      {"tintcolor", NAN, TmxReader::TINT},
};

}  // namespace

TmxReader::TmxReader(TmxMap& map, const std::string& path) : _map(map), _path(path) {}

TmxReader::~TmxReader() = default;
TmxReader::Template::~Template() = default;

bool TmxReader::refuse(const char* feature, const char* name) {
    logError("tile map %s: %s %s is not supported", _path.c_str(), feature, name);
    return false;
}

void TmxReader::noteIgnored(const XMLElement* element) {
    for (const IgnoredAttribute& a : kIgnoredAttributes) {
        const char* text = element->Attribute(a.attribute);
        // A tint is kept out whatever its colour; the others only when they change something.
        if (text && (std::isnan(a.neutral) || parseFloat(text) != a.neutral)) _ignored |= a.feature;
    }
}

void TmxReader::reportIgnored() const {
    static const std::pair<Ignored, const char*> kLines[] = {
        {TILE_ANIMATION, "tile animations are not supported: animated tiles stay still"},
        {LAYER_OFFSET, "layer offsets are not supported: layers are read in place"},
        {PARALLAX, "parallax factors are not supported: layers scroll with the map"},
        {OPACITY, "layer opacity is not supported: layers are read opaque"},
        {TINT, "tint colours are not supported: layers are read untinted"}};
    for (const auto& [feature, line] : kLines) {
        if (_ignored & feature) logWarning("tile map %s: %s", _path.c_str(), line);
    }
}

bool TmxReader::read() {
    // Files the map names (tilesets, templates) are found beside the map file itself.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(_path);
    // The parser reads the file into its own buffer: a level's text is not held twice.
    FILE* file = fullPath.empty() ? nullptr : std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        logError("tile map %s not found", _path.c_str());
        return false;
    }
    _mapDir = directoryOf(fullPath);
    XMLDocument document;
    const tinyxml2::XMLError parsed = document.LoadFile(file);
    std::fclose(file);
    if (parsed != tinyxml2::XML_SUCCESS) {
        logError("tile map %s is not valid XML: %s", _path.c_str(), document.ErrorStr());
        return false;
    }
    const XMLElement* map = document.FirstChildElement("map");
    if (!map) {
        logError("tile map %s has no map element", _path.c_str());
        return false;
    }
    if (!readMap(map)) return false;
    reportIgnored();
    return true;
}

bool TmxReader::readMap(const XMLElement* map) {
    const char* orientation = map->Attribute("orientation");
    if (orientation && std::strcmp(orientation, "orthogonal") != 0) {
        logError("tile map %s: %s orientation is not supported", _path.c_str(), orientation);
        return false;
    }
    _map._tileSize = Size(attributeFloat(map, "tilewidth"), attributeFloat(map, "tileheight"));
    _grid.width = attributeInt(map, "width", 0);
    _grid.height = attributeInt(map, "height", 0);
    _infinite = attributeInt(map, "infinite", 0) != 0;
    if (_infinite) {
        // The smallest grid that holds every chunk of every layer; a map of objects alone
        // keeps the size it declares.
        int bounds[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};  // left, top, right, bottom
        bool found = false;
        if (!findChunkGrid(map, found, bounds)) return false;
        if (found) _grid = Grid{bounds[0], bounds[1], bounds[2] - bounds[0], bounds[3] - bounds[1]};
    }
    if (_grid.width <= 0 || _grid.height <= 0 || _map._tileSize.width <= 0 ||
        _map._tileSize.height <= 0 || size_t(_grid.width) * size_t(_grid.height) > kMaxTiles) {
        logError("tile map %s has no usable map or tile size", _path.c_str());
        return false;
    }
    _map._mapSize = Size(float(_grid.width), float(_grid.height));
    _mapHeight = _map._mapSize.height * _map._tileSize.height;
    _map._properties = readProperties(map);
    _map.setContentSize(Size(_map._mapSize.width * _map._tileSize.width, _mapHeight));
    for (const XMLElement* e = map->FirstChildElement("tileset"); e;
         e = e->NextSiblingElement("tileset")) {
        TmxTileset tileset;
        bool animated = false;
        if (!readTileset(e, _mapDir, _path, tileset, animated)) return false;
        if (animated) _ignored |= TILE_ANIMATION;
        _map._tilesets.push_back(std::move(tileset));
    }
    return readChildren(map);
}

bool TmxReader::findChunkGrid(const XMLElement* parent, bool& found, int bounds[4]) const {
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "group") == 0) {
            if (!findChunkGrid(e, found, bounds)) return false;
            continue;
        }
        if (std::strcmp(e->Name(), "layer") != 0) continue;
        const XMLElement* data = e->FirstChildElement("data");
        if (!data) continue;  // reported when the layer is read
        for (const XMLElement* c = data->FirstChildElement("chunk"); c;
             c = c->NextSiblingElement("chunk")) {
            const long x = attributeInt(c, "x", 0), y = attributeInt(c, "y", 0);
            const long w = attributeInt(c, "width", 0), h = attributeInt(c, "height", 0);
            // Far-flung chunks would make a grid too large to hold; such a map is refused.
            const long limit = 1L << 20;
            if (w <= 0 || h <= 0 || x < -limit || y < -limit || x + w > limit || y + h > limit) {
                logError("tile map %s: layer %s has a chunk with no usable place or size",
                         _path.c_str(), attributeText(e, "name"));
                return false;
            }
            found = true;
            bounds[0] = std::min(bounds[0], int(x));
            bounds[1] = std::min(bounds[1], int(y));
            bounds[2] = std::max(bounds[2], int(x + w));
            bounds[3] = std::max(bounds[3], int(y + h));
        }
    }
    return true;
}

bool TmxReader::readChildren(const XMLElement* parent) {
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* kind = e->Name();
        if (std::strcmp(kind, "layer") == 0) {
            if (!readLayer(e)) return false;
        } else if (std::strcmp(kind, "objectgroup") == 0) {
            if (!readObjectGroup(e)) return false;
        } else if (std::strcmp(kind, "group") == 0) {
            noteIgnored(e);
            if (!readChildren(e)) return false;
        } else if (std::strcmp(kind, "imagelayer") == 0) {
            return refuse("the image layer", attributeText(e, "name"));
        }
        // properties, tilesets (read already) and the editor's own settings
    }
    return true;
}

bool TmxReader::readLayer(const XMLElement* element) {
    noteIgnored(element);
    const std::string name = attributeText(element, "name");
    const XMLElement* data = element->FirstChildElement("data");
    int width = _grid.width, height = _grid.height;
    if (!_infinite) {
        width = attributeInt(element, "width", width);
        height = attributeInt(element, "height", height);
    }
    if (width <= 0 || height <= 0 || !data || size_t(width) * size_t(height) > kMaxTiles) {
        logError("tile map %s: layer %s has no usable size or data", _path.c_str(), name.c_str());
        return false;
    }
    std::vector<uint32_t> gids;
    if (_infinite ? !readChunks(data, name, gids)
                  : !readData(data, data, size_t(width) * size_t(height), name, gids)) {
        return false;
    }
    TmxLayer* layer =
        TmxLayer::create(name, width, height, std::move(gids), readProperties(element));
    if (!layer) return false;
    _map.addChild(layer, int(_map._layers.size()));
    _map._layers.push_back(layer);
    return true;
}

bool TmxReader::readChunks(const XMLElement* data, const std::string& layer,
                           std::vector<uint32_t>& gids) const {
    gids.assign(size_t(_grid.width) * size_t(_grid.height), 0);
    std::vector<uint32_t> chunk;
    for (const XMLElement* c = data->FirstChildElement("chunk"); c;
         c = c->NextSiblingElement("chunk")) {
        // Places and sizes were checked against the grid when it was found.
        const int left = attributeInt(c, "x", 0) - _grid.left;
        const int top = attributeInt(c, "y", 0) - _grid.top;
        const int w = attributeInt(c, "width", 0), h = attributeInt(c, "height", 0);
        chunk.clear();
        if (!readData(data, c, size_t(w) * size_t(h), layer, chunk)) return false;
        for (int row = 0; row < h; ++row) {
            std::copy_n(chunk.begin() + long(row) * w, w,
                        gids.begin() + (long(top + row) * _grid.width + left));
        }
    }
    return true;
}

bool TmxReader::readData(const XMLElement* data, const XMLElement* holder, size_t count,
                         const std::string& layer, std::vector<uint32_t>& gids) const {
    const char* encoding = attributeText(data, "encoding");
    const std::string compression = attributeText(data, "compression");
    const char* text = holder->GetText() ? holder->GetText() : "";
    if (!*encoding) {
        gids.reserve(count);
        for (const XMLElement* t = holder->FirstChildElement("tile"); t;
             t = t->NextSiblingElement("tile")) {
            if (gids.size() == count) {
                gids.push_back(0);  // one too many is enough to report
                break;
            }
            gids.push_back(parseGid(attributeText(t, "gid")));
        }
    } else if (std::strcmp(encoding, "csv") == 0) {
        if (!parseCsvGids(text, gids)) {
            logError("tile map %s: layer %s has unreadable CSV data", _path.c_str(), layer.c_str());
            return false;
        }
    } else if (std::strcmp(encoding, "base64") == 0) {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(text, bytes)) {
            logError("tile map %s: layer %s has unreadable Base64 data", _path.c_str(),
                     layer.c_str());
            return false;
        }
        if (!compression.empty()) {
            std::vector<uint8_t> packed = std::move(bytes);
            bool unpacked = false;
            if (compression == "zlib" || compression == "gzip") {
                unpacked = inflateStream(packed, count * 4, bytes);
            } else if (compression == "zstd") {
                unpacked = decompressZstd(packed, count * 4, bytes);
            } else {
                logError("tile map %s: layer %s uses unsupported compression %s", _path.c_str(),
                         layer.c_str(), compression.c_str());
                return false;
            }
            if (!unpacked) {
                logError("tile map %s: layer %s has corrupt or oversized %s data", _path.c_str(),
                         layer.c_str(), compression.c_str());
                return false;
            }
        }
        if (bytes.size() % 4 != 0) bytes.clear();  // reported as a count mismatch below
        gids.reserve(bytes.size() / 4);
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            gids.push_back(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                           uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24);
        }
    } else {
        logError("tile map %s: layer %s uses unsupported encoding %s", _path.c_str(), layer.c_str(),
                 encoding);
        return false;
    }
    if (gids.size() != count) {
        logError("tile map %s: layer %s holds %zu tiles instead of %zu", _path.c_str(),
                 layer.c_str(), gids.size(), count);
        return false;
    }
    return true;
}

bool TmxReader::readObjectGroup(const XMLElement* element) {
    noteIgnored(element);
    size_t count = 0;
    for (const XMLElement* o = element->FirstChildElement("object"); o;
         o = o->NextSiblingElement("object"))
        ++count;
    ValueVector objects;
    objects.reserve(count);
    for (const XMLElement* o = element->FirstChildElement("object"); o;
         o = o->NextSiblingElement("object")) {
        objects.emplace_back();
        if (!readObject(o, objects.back())) return false;
    }
    _map._objectGroups.emplace_back(TmxObjectGroup::create(
        attributeText(element, "name"), std::move(objects), readProperties(element)));
    return true;
}

const TmxReader::Template* TmxReader::findTemplate(const char* source) {
    // Most objects of a map share a few templates: each name is resolved once.
    auto named = _templatesBySource.find(std::string_view(source));
    if (named != _templatesBySource.end()) return named->second;
    const std::string path = resolveAgainst(_mapDir, source);
    auto known = _templates.find(path);
    if (known != _templates.end()) {
        _templatesBySource.emplace(std::string_view(source), known->second.get());
        return known->second.get();
    }

    auto entry = std::make_unique<Template>();
    entry->document = std::make_unique<XMLDocument>();
    if (!loadDocument(_path, "template", path, *entry->document)) return nullptr;
    const XMLElement* root = entry->document->FirstChildElement("template");
    entry->object = root ? root->FirstChildElement("object") : nullptr;
    if (!entry->object) {
        logError("tile map %s: template file %s holds no object", _path.c_str(), path.c_str());
        return nullptr;
    }
    // A tile template counts its gids from its own tileset, which the map holds under another
    // first gid.
    if (const XMLElement* tileset = root->FirstChildElement("tileset")) {
        const std::string tilesetPath =
            resolveAgainst(directoryOf(path), attributeText(tileset, "source"));
        const auto& tilesets = _map._tilesets;
        auto same = std::find_if(tilesets.begin(), tilesets.end(), [&](const TmxTileset& t) {
            return !t.source.empty() && t.source == tilesetPath;
        });
        if (same == tilesets.end()) {
            logError("tile map %s: template file %s uses tileset %s, which the map does not hold",
                     _path.c_str(), path.c_str(), tilesetPath.c_str());
            return nullptr;
        }
        entry->gidOffset = same->firstGid - attributeInt(tileset, "firstgid", 1);
    }
    entry->attributes = std::make_unique<ObjectAttributes>(entry->object);
    readPropertiesInto(entry->object, entry->properties);
    entry->shaped = shapeElement(entry->object, entry->shape);
    const Template* found = _templates.emplace(path, std::move(entry)).first->second.get();
    _templatesBySource.emplace(std::string_view(source), found);
    return found;
}

bool TmxReader::readObject(const XMLElement* element, Value& out) {
    ObjectAttributes own(element);
    const Template* base = nullptr;
    if (own.templateFile) {
        base = findTemplate(own.templateFile);
        if (!base) return false;
        own.takeMissingFrom(*base->attributes);
    }
    // The fields first; then the object's own properties and its template's, each only under a
    // name still free: fields win over properties, and the object's over the template's.
    ValueMap object;
    object.reserve(16 + (base ? base->properties.size() : 0));
    auto number = [](const char* text) { return text ? parseFloat(text) : 0.0f; };
    const char* type = own.type ? own.type : own.className;
    const float height = number(own.height);
    const float fileX = number(own.x) - float(_grid.left) * _map._tileSize.width;
    const float fileY = number(own.y) - float(_grid.top) * _map._tileSize.height;
    putField(object, "id", own.id ? int(std::strtol(own.id, nullptr, 10)) : 0);
    putField(object, "name", own.name ? own.name : "");
    putField(object, "type", type ? type : "");
    putField(object, "x", fileX);
    putField(object, "y", _mapHeight - fileY - height);
    putField(object, "width", number(own.width));
    putField(object, "height", height);
    putField(object, "rotation", number(own.rotation));

    const char* shape = "rectangle";
    const XMLElement* shaped = shapeElement(element, shape);
    if (!shaped && base && base->shaped) {
        shaped = base->shaped;
        shape = base->shape;
    }
    int gidOffset = 0;
    const char* gidText = own.gid;
    if (!gidText && base) {
        gidText = base->attributes->gid;
        gidOffset = base->gidOffset;
    }
    if (gidText) {
        const uint32_t raw = parseGid(gidText);
        const uint32_t plain = raw & ~TmxLayer::FLIP_MASK;
        putField(object, "gid", plain ? int(plain) + gidOffset : 0);
        // Only the flips a tile has: most tiles have none.
        if (raw & TmxLayer::FLIPPED_HORIZONTALLY) putField(object, "flippedHorizontally", true);
        if (raw & TmxLayer::FLIPPED_VERTICALLY) putField(object, "flippedVertically", true);
        if (raw & TmxLayer::FLIPPED_DIAGONALLY) putField(object, "flippedDiagonally", true);
        shape = "tile";
    }
    putField(object, "shape", shape);
    if (shaped) {
        if (std::strcmp(shape, "polygon") == 0) {
            putField(object, "points", readPoints(attributeText(shaped, "points")));
        } else if (std::strcmp(shape, "polyline") == 0) {
            putField(object, "polylinePoints", readPoints(attributeText(shaped, "points")));
        } else if (std::strcmp(shape, "text") == 0) {
            putField(object, "text", shaped->GetText() ? shaped->GetText() : "");
        }
    }
    readPropertiesInto(element, object, true);
    if (base) object.insert(base->properties.begin(), base->properties.end());
    out = Value(std::move(object));
    return true;
}

}  // namespace engine
