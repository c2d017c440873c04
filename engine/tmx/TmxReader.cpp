#include "engine/tmx/TmxReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/tmx/TmxDecode.h"
#include "engine/tmx/TmxMap.h"

namespace engine {

namespace {

using pugi::xml_attribute;
using pugi::xml_document;
using pugi::xml_node;

// Files hold no tile layer beyond this many tiles: a hostile size cannot exhaust memory.
constexpr size_t kMaxTiles = size_t(1) << 22;

// Whether `text` is `literal`. Maps compare names by the thousand: inline, this costs a few
// byte compares where a library call would cost more than the compare.
inline bool is(const char* text, const char* literal) {
    while (*literal && *text == *literal) {
        ++text;
        ++literal;
    }
    return *text == *literal;
}

xml_attribute attributeNamed(xml_node element, const char* name) {
    for (xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        if (is(a.name(), name)) return a;
    return xml_attribute();
}

// The first child, or the next sibling, of that name (an element: other nodes have none).
xml_node childNamed(xml_node parent, const char* name) {
    for (xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (is(c.name(), name)) return c;
    return xml_node();
}

xml_node nextNamed(xml_node node, const char* name) {
    for (node = node.next_sibling(); node; node = node.next_sibling())
        if (is(node.name(), name)) return node;
    return xml_node();
}

const char* attributeOrNull(xml_node element, const char* name) {
    const xml_attribute attribute = attributeNamed(element, name);
    return attribute ? attribute.value() : nullptr;
}

const char* attributeText(xml_node element, const char* name) {
    return attributeNamed(element, name).value();  // "" when absent
}

// Element children only: text between them is not a layer, object or shape.
xml_node nextElement(xml_node node) {
    while (node && node.type() != pugi::node_element) node = node.next_sibling();
    // An empty handle once the siblings run out, which ends the callers' loops.
    return node;
}

xml_node firstElement(xml_node parent) {
    return nextElement(parent.first_child());
}

// A number of at most seven digits, with an optional minus and decimal point, filling
// [begin, end): most numbers of a map (places, sizes, points, speeds) are such, and read without
// the general parser. Seven digits stay below 2^24 and their power of ten is a float too, so
// the one division rounds as the general parser does.
bool shortNumber(const char* begin, const char* end, float& value) {
    static const float kPowers[] = {1, 10, 100, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const bool negative = begin < end && *begin == '-';
    const char* p = begin + (negative ? 1 : 0);
    uint32_t whole = 0;
    int digits = 0, decimals = -1;  // -1: no point yet
    for (; p < end; ++p) {
        const unsigned digit = unsigned(*p - '0');
        if (digit <= 9) {
            whole = whole * 10 + digit;
            ++digits;
            if (decimals >= 0) ++decimals;
        } else if (*p == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 7 || decimals == 0) return false;
    value = decimals > 0 ? float(whole) / kPowers[decimals] : float(whole);
    if (negative) value = -value;
    return true;
}

// C-locale number text; 0 when the text does not start with a number. Maps hold thousands of
// these, so no stream or string is built per number.
float parseFloat(const char* begin, const char* end) {
    float value = 0;
    if (shortNumber(begin, end, value)) return value;
    while (begin < end && (*begin == ' ' || *begin == '+')) ++begin;
    if (std::from_chars(begin, end, value).ec != std::errc()) return 0;
    return value;
}

float parseFloat(const char* text) {
    const char* end = text;
    while (*end && end - text < 9) ++end;  // a short number is known without a strlen
    float value = 0;
    if (*end == '\0' && shortNumber(text, end, value)) return value;
    return parseFloat(text, end + std::strlen(end));
}

// As strtol, with short digit strings read in place: ids and counts are such.
long parseLong(const char* text) {
    long value = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9' && p - text < 9; ++p) value = value * 10 + (*p - '0');
    if (p != text && *p == '\0') return value;
    return std::strtol(text, nullptr, 10);
}

// An absent attribute reads as "" and so gives 0.
float attributeFloat(xml_node element, const char* name) {
    return parseFloat(attributeText(element, name));
}

int attributeInt(xml_node element, const char* name, int fallback) {
    const char* text = attributeOrNull(element, name);
    return text && *text ? int(parseLong(text)) : fallback;
}

// Gids as the file packs them: four bytes each, the lowest first.
void fromLittleEndian(std::vector<uint32_t>& gids) {
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    for (uint32_t& gid : gids) gid = __builtin_bswap32(gid);
#else
    (void)gids;
#endif
}

// Bytes that are not whole gids give none, which is reported as a count mismatch.
void gidsFromBytes(const uint8_t* bytes, size_t size, std::vector<uint32_t>& gids) {
    gids.resize(size % 4 == 0 ? size / 4 : 0);
    if (!gids.empty()) std::memcpy(gids.data(), bytes, size);
    fromLittleEndian(gids);
}

static_assert(kGidFlipBits == TmxLayer::FLIP_MASK, "the decoders mask the layers' flip bits");

// The bits of every gid together, flip bits masked: at least the highest of them.
uint32_t bitsOfAll(const std::vector<uint32_t>& gids) {
    uint32_t bits = 0;
    for (uint32_t gid : gids) bits |= gid;
    return bits & ~kGidFlipBits;
}

// A gid as the file writes it: unsigned decimal, flip bits in the top bits.
uint32_t parseGid(const char* text) {
    // 64 bits leave room for one digit too many before the check: 4294967295 passes, while
    // 4294967296 is caught and gives 0 instead of wrapping.
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + uint64_t(*text - '0');
        if (value > 0xFFFFFFFFull) return 0;
    }
    // Reading stops at the first character that is not a digit, so empty text gives 0, the gid of
    // an empty tile.
    return uint32_t(value);
}

}  // namespace

// The attributes an object may carry, found in one pass over the element's attributes.
struct TmxReader::ObjectAttributes {
    // Null means the element lacks the attribute. The pointers lead into the XML document, which
    // must outlive this struct; a Template therefore holds its document beside its attributes.
    const char *id = nullptr, *name = nullptr, *type = nullptr, *className = nullptr;
    const char *x = nullptr, *y = nullptr, *width = nullptr, *height = nullptr;
    const char *rotation = nullptr, *gid = nullptr, *templateFile = nullptr;

    explicit ObjectAttributes(xml_node element) {
        for (xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            if (const char** field = fieldNamed(a.name())) *field = a.value();
        }
    }
    // The field an attribute fills; null for one the object does not keep. Objects come by the
    // hundred with a dozen attributes each: the first letter picks the one name to compare.
    const char** fieldNamed(const char* attribute) {
        switch (*attribute) {
            case 'x':
                return attribute[1] ? nullptr : &x;
            case 'y':
                return attribute[1] ? nullptr : &y;
            case 'i':
                return is(attribute, "id") ? &id : nullptr;
            case 'n':
                return is(attribute, "name") ? &name : nullptr;
            case 'w':
                return is(attribute, "width") ? &width : nullptr;
            case 'h':
                return is(attribute, "height") ? &height : nullptr;
            case 'g':
                return is(attribute, "gid") ? &gid : nullptr;
            case 'c':
                return is(attribute, "class") ? &className : nullptr;
            case 'r':
                return is(attribute, "rotation") ? &rotation : nullptr;
            case 't':
                if (is(attribute, "type")) return &type;
                return is(attribute, "template") ? &templateFile : nullptr;
            default:
                return nullptr;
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

// Class-type properties nest, and so do group folders; a file nesting either deeper than this
// is refused, so no file can run the reader out of stack.
constexpr int kMaxNesting = 64;

template <typename Properties>
bool readPropertiesInto(xml_node owner, Properties& properties, int depth);

bool typedValue(xml_node property, const char* type, const char* text, int depth, Value& out) {
    if (is(type, "int") || is(type, "object")) {
        out = Value(int(parseLong(text)));
    } else if (is(type, "float")) {
        out = Value(parseFloat(text));
    } else if (is(type, "bool")) {
        out = Value(is(text, "true") || is(text, "1"));
    } else if (is(type, "class")) {
        // Members the file leaves out keep the class's defaults, which only the editor's
        // project knows: they are absent here.
        ValueMap members;
        if (!readPropertiesInto(property, members, depth + 1)) return false;
        out = Value(std::move(members));
    } else {
        out = Value(text);
    }
    return true;
}

// The <properties> child of `owner`, typed, over what `properties` holds already; multi-line
// text values live in the element's text, and a name given twice takes the later value. Each
// property's attributes are read in one pass. False when class properties nest too deep.
// The properties of a <properties> element (none when `list` is null).
template <typename Properties>
bool readPropertyList(xml_node list, Properties& properties, int depth) {
    if (depth > kMaxNesting) return false;
    if (!list) return true;
    for (xml_node p = childNamed(list, "property"); p; p = nextNamed(p, "property")) {
        const char *name = "", *type = "", *value = nullptr;
        for (xml_attribute a = p.first_attribute(); a; a = a.next_attribute()) {
            const char* attribute = a.name();
            if (is(attribute, "name")) {
                name = a.value();
            } else if (is(attribute, "type")) {
                type = a.value();
            } else if (is(attribute, "value")) {
                value = a.value();
            }
        }
        if (!value) value = p.child_value();
        if (!typedValue(p, type, value, depth, properties[name])) return false;
    }
    return true;
}

template <typename Properties>
bool readPropertiesInto(xml_node owner, Properties& properties, int depth) {
    return readPropertyList(childNamed(owner, "properties"), properties, depth);
}

// Logs and gives false for a file whose properties nest too deep.
bool propertiesRead(bool read, const std::string& path) {
    if (read) return true;
    logError("tile map %s: properties nested deeper than %d levels are not supported", path.c_str(),
             kMaxNesting);
    return false;
}

// The properties of `owner`; logs and gives false for a file whose properties nest too deep.
template <typename Properties>
bool readProperties(xml_node owner, Properties& properties, const std::string& path) {
    return propertiesRead(readPropertiesInto(owner, properties, 0), path);
}

// "x,y x,y ..." as points.
std::vector<Vec2> readPoints(const char* text) {
    std::vector<Vec2> points;
    const char* end = text + std::strlen(text);
    points.reserve(size_t(std::count(text, end, ' ')) + 1);  // pairs are one space apart
    const char* p = text;
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    while (p < end) {
        while (p < end && isSpace(*p)) ++p;
        if (p == end) break;
        const char* pairEnd = p;
        while (pairEnd < end && !isSpace(*pairEnd)) ++pairEnd;
        const char* comma = std::find(p, pairEnd, ',');
        points.emplace_back(parseFloat(p, comma),
                            comma == pairEnd ? 0.0f : parseFloat(comma + 1, pairEnd));
        p = pairEnd;
    }
    return points;
}

// `name` as the file that lives in `baseDir` names it: relative to that directory, with "." and
// ".." steps folded away so the same file always gets the same path.
std::string resolveAgainst(const std::string& baseDir, const std::string& name) {
    // An absolute name ignores `baseDir`, and an empty one stays empty instead of turning into the
    // directory itself.
    const std::string joined = name.empty() || name[0] == '/' ? name : joinPath(baseDir, name);
    const bool absolute = !joined.empty() && joined[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // With <= the part after the last slash is handled too; its `start` then moves past the end
    // and stops the loop.
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // A step up cancels the directory before it, so maps/world/../tiles/a.tsx folds to
            // maps/tiles/a.tsx. A ".." that was kept cannot be cancelled: ../../a stays as it is.
            // At the root of an absolute path the step is dropped.
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);  // a relative path may climb above its start
            }
        } else if (!part.empty() && part != ".") {
            // Empty parts, from doubled or trailing slashes, and "." are dropped, so a//b, a/./b
            // and a/b/ read alike.
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

// The size a PNG's header gives, read without the rest of the file.
bool readPictureSize(const std::string& picture, Size& size) {
    const Data header = FileUtils::getInstance()->getDataFromFile(picture, Image::PNG_HEADER_SIZE);
    int width = 0, height = 0;
    if (!Image::readPngSize(header.data(), header.size(), width, height)) return false;
    size = Size(float(width), float(height));
    return true;
}

// Parses an XML file the map names; logs and gives false when it is missing or not XML.
bool loadDocument(const std::string& mapPath, const char* what, const std::string& path,
                  xml_document& document) {
    std::string text;
    if (!FileUtils::getInstance()->readFile(path, text)) {
        logError("tile map %s: %s file %s not found", mapPath.c_str(), what, path.c_str());
        return false;
    }
    // load_buffer works on a copy of the text, so the document outlives the local string.
    if (!document.load_buffer(text.data(), text.size())) {
        logError("tile map %s: %s file %s is not valid XML", mapPath.c_str(), what, path.c_str());
        return false;
    }
    return true;
}

// The tileset's own attributes and picture, from a <tileset> element of the map or the root of a
// .tsx file; `baseDir` is the directory of the file holding the element.
bool readTilesetBody(xml_node element, const std::string& baseDir, const std::string& path,
                     TmxTileset& out, bool& animated) {
    out.name = attributeText(element, "name");
    out.tileSize =
        Size(attributeFloat(element, "tilewidth"), attributeFloat(element, "tileheight"));
    out.spacing = attributeInt(element, "spacing", 0);
    out.margin = attributeInt(element, "margin", 0);
    out.tileCount = attributeInt(element, "tilecount", 0);
    out.columns = attributeInt(element, "columns", 0);
    if (!readProperties(element, out.properties, path)) return false;
    if (out.tileSize.width <= 0 || out.tileSize.height <= 0) {
        logError("tile map %s: tileset %s has no usable tile size", path.c_str(), out.name.c_str());
        return false;
    }
    xml_node image = childNamed(element, "image");
    if (!image) {
        xml_node tile = childNamed(element, "tile");
        if (tile && childNamed(tile, "image")) {
            logError(
                "tile map %s: tileset %s is a collection of single images, which is not supported",
                path.c_str(), out.name.c_str());
        } else {
            logError("tile map %s: tileset %s has no picture", path.c_str(), out.name.c_str());
        }
        return false;
    }
    if (!attributeOrNull(image, "source")) {
        logError(
            "tile map %s: tileset %s holds its picture inside the file, which is not supported",
            path.c_str(), out.name.c_str());
        return false;
    }
    out.imagePath = resolveAgainst(baseDir, attributeText(image, "source"));
    out.imageSize = Size(attributeFloat(image, "width"), attributeFloat(image, "height"));
    // Older editors write the picture without its size: its PNG header holds it.
    if (out.imageSize.width <= 0 || out.imageSize.height <= 0)
        readPictureSize(out.imagePath, out.imageSize);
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
    for (xml_node tile = childNamed(element, "tile"); tile; tile = nextNamed(tile, "tile")) {
        if (childNamed(tile, "animation")) animated = true;
        ValueMap properties;
        if (!readProperties(tile, properties, path)) return false;
        if (!properties.empty()) {
            out.tileProperties[out.firstGid + attributeInt(tile, "id", 0)] = std::move(properties);
        }
    }
    return true;
}

// A <tileset> element: the tileset itself, or a reference to a .tsx file.
bool readTileset(xml_node element, const std::string& baseDir, const std::string& path,
                 TmxTileset& out, bool& animated) {
    out.firstGid = attributeInt(element, "firstgid", 0);
    if (out.firstGid <= 0) {
        logError("tile map %s: a tileset has no usable first gid", path.c_str());
        return false;
    }
    const char* source = attributeOrNull(element, "source");
    if (!source) return readTilesetBody(element, baseDir, path, out, animated);
    out.source = resolveAgainst(baseDir, source);
    xml_document document;
    if (!loadDocument(path, "tileset", out.source, document)) return false;
    xml_node root = childNamed(document, "tileset");
    if (!root) {
        logError("tile map %s: tileset file %s holds no tileset", path.c_str(), out.source.c_str());
        return false;
    }
    return readTilesetBody(root, directoryOf(out.source), path, out, animated);
}

// The shape child of an object, as the editor writes it; null for a rectangle or a tile.
// Whether an element of that name gives an object its shape, which is then set.
bool isShape(const char* name, TmxObject::Shape& shape) {
    using Shape = TmxObject::Shape;
    static const std::pair<const char*, Shape> kShapes[] = {{"ellipse", Shape::ELLIPSE},
                                                            {"point", Shape::POINT},
                                                            {"polygon", Shape::POLYGON},
                                                            {"polyline", Shape::POLYLINE},
                                                            {"text", Shape::TEXT}};
    for (const auto& [kind, kindShape] : kShapes) {
        if (*name == *kind && is(name, kind)) {
            shape = kindShape;
            return true;
        }
    }
    return false;
}

xml_node shapeElement(xml_node object, TmxObject::Shape& shape) {
    for (xml_node e = firstElement(object); e; e = nextElement(e.next_sibling())) {
        if (isShape(e.name(), shape)) return e;
    }
    return xml_node();
}

// The shape element and the <properties> element of an object, found in one pass over its
// children, as `shapeElement` and `childNamed` find them.
void shapeAndProperties(xml_node object, TmxObject::Shape& shape, xml_node& shaped,
                        xml_node& list) {
    for (xml_node c = object.first_child(); c; c = c.next_sibling()) {
        const char* name = c.name();
        if (!*name) continue;  // text between the elements
        if (!list && is(name, "properties")) {
            list = c;
        } else if (!shaped && c.type() == pugi::node_element && isShape(name, shape)) {
            shaped = c;
        }
    }
}

// What a layer, object group or group folder may carry that the map does not keep, by its
// attribute and the value that means "nothing to keep".
struct IgnoredAttribute {
    const char* attribute;
    // NaN when no value counts as neutral, as for a tint.
    float neutral;
    TmxReader::Ignored feature;
};

const IgnoredAttribute kIgnoredAttributes[] = {
    {"offsetx", 0, TmxReader::LAYER_OFFSET}, {"offsety", 0, TmxReader::LAYER_OFFSET},
    {"parallaxx", 1, TmxReader::PARALLAX},   {"parallaxy", 1, TmxReader::PARALLAX},
    {"opacity", 1, TmxReader::OPACITY},      {"tintcolor", NAN, TmxReader::TINT},
};

}  // namespace

// Nothing is read yet; the work waits for read().
TmxReader::TmxReader(TmxMap& map, const std::string& path) : _map(map), _path(path) {}

// Both destructors are defined here because a unique_ptr needs the complete type to delete it, and
// ObjectAttributes is complete only in this source file.
TmxReader::~TmxReader() = default;
TmxReader::Template::~Template() = default;

// Logs and gives false, so a caller can return the result directly.
bool TmxReader::refuse(const char* feature, const char* name) {
    logError("tile map %s: %s %s is not supported", _path.c_str(), feature, name);
    return false;
}

bool TmxReader::refuseNesting() const {
    logError("tile map %s: group folders nested deeper than %d levels are not supported",
             _path.c_str(), kMaxNesting);
    return false;
}

void TmxReader::noteIgnored(xml_node element) {
    for (xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        for (const IgnoredAttribute& a : kIgnoredAttributes) {
            if (*name != *a.attribute || !is(name, a.attribute)) continue;
            // A tint is kept out whatever its colour; the others only when they change something.
            if (std::isnan(a.neutral) || parseFloat(attribute.value()) != a.neutral)
                _ignored |= a.feature;
            break;
        }
    }
}

// Called only after the whole map was read: a refused map gets its error without these warnings.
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
    if (fullPath.empty()) {
        logError("tile map %s not found", _path.c_str());
        return false;
    }
    _mapDir = directoryOf(fullPath);
    // The parser reads the file into its own buffer: a level's text is not held twice.
    xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(fullPath.c_str());
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error) {
        logError("tile map %s not found", _path.c_str());
        return false;
    }
    if (!parsed) {
        logError("tile map %s is not valid XML: %s", _path.c_str(), parsed.description());
        return false;
    }
    xml_node map = childNamed(document, "map");
    if (!map) {
        logError("tile map %s has no map element", _path.c_str());
        return false;
    }
    if (!readMap(map)) return false;
    reportIgnored();
    return true;
}

bool TmxReader::readMap(xml_node map) {
    const char* orientation = attributeOrNull(map, "orientation");
    if (orientation && !is(orientation, "orthogonal")) {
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
        if (!findChunkGrid(map, found, bounds, 0)) return false;
        if (found) _grid = Grid{bounds[0], bounds[1], bounds[2] - bounds[0], bounds[3] - bounds[1]};
    }
    if (_grid.width <= 0 || _grid.height <= 0 || _map._tileSize.width <= 0 ||
        _map._tileSize.height <= 0 || size_t(_grid.width) * size_t(_grid.height) > kMaxTiles) {
        logError("tile map %s has no usable map or tile size", _path.c_str());
        return false;
    }
    _map._mapSize = Size(float(_grid.width), float(_grid.height));
    _mapHeight = _map._mapSize.height * _map._tileSize.height;
    if (!readProperties(map, _map._properties, _path)) return false;
    _map.setContentSize(Size(_map._mapSize.width * _map._tileSize.width, _mapHeight));
    for (xml_node e = childNamed(map, "tileset"); e; e = nextNamed(e, "tileset")) {
        TmxTileset tileset;
        bool animated = false;
        if (!readTileset(e, _mapDir, _path, tileset, animated)) return false;
        if (animated) _ignored |= TILE_ANIMATION;
        _map._tilesets.push_back(std::move(tileset));
    }
    return readChildren(map, 0);
}

bool TmxReader::findChunkGrid(xml_node parent, bool& found, int bounds[4], int depth) const {
    if (depth > kMaxNesting) return refuseNesting();
    for (xml_node e = firstElement(parent); e; e = nextElement(e.next_sibling())) {
        if (is(e.name(), "group")) {
            if (!findChunkGrid(e, found, bounds, depth + 1)) return false;
            continue;
        }
        if (!is(e.name(), "layer")) continue;
        xml_node data = childNamed(e, "data");
        if (!data) continue;  // reported when the layer is read
        for (xml_node c = childNamed(data, "chunk"); c; c = nextNamed(c, "chunk")) {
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

bool TmxReader::readChildren(xml_node parent, int depth) {
    if (depth > kMaxNesting) return refuseNesting();
    for (xml_node e = firstElement(parent); e; e = nextElement(e.next_sibling())) {
        const char* kind = e.name();
        if (is(kind, "layer")) {
            if (!readLayer(e)) return false;
        } else if (is(kind, "objectgroup")) {
            if (!readObjectGroup(e)) return false;
        } else if (is(kind, "group")) {
            noteIgnored(e);
            if (!readChildren(e, depth + 1)) return false;
        } else if (is(kind, "imagelayer")) {
            return refuse("the image layer", attributeText(e, "name"));
        }
        // properties, tilesets (read already) and the editor's own settings
    }
    return true;
}

bool TmxReader::readLayer(xml_node element) {
    noteIgnored(element);
    const std::string name = attributeText(element, "name");
    xml_node data = childNamed(element, "data");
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
    uint32_t highest = 0;
    if (_infinite ? !readChunks(data, name, gids, highest)
                  : !readData(data, data, size_t(width) * size_t(height), name, gids, highest)) {
        return false;
    }
    ValueMap properties;
    if (!readProperties(element, properties, _path)) return false;
    TmxLayer* layer = TmxLayer::create(name, width, height, std::move(gids), std::move(properties));
    if (!layer) return false;
    _map.addChild(layer, int(_map._layers.size()));
    _map._layers.push_back(layer);
    _highestGids.push_back(highest);
    return true;
}

bool TmxReader::readChunks(xml_node data, const std::string& layer, std::vector<uint32_t>& gids,
                           uint32_t& highest) const {
    gids.assign(size_t(_grid.width) * size_t(_grid.height), 0);
    std::vector<uint32_t> chunk;
    for (xml_node c = childNamed(data, "chunk"); c; c = nextNamed(c, "chunk")) {
        // Places and sizes were checked against the grid when it was found.
        const int left = attributeInt(c, "x", 0) - _grid.left;
        const int top = attributeInt(c, "y", 0) - _grid.top;
        const int w = attributeInt(c, "width", 0), h = attributeInt(c, "height", 0);
        chunk.clear();
        uint32_t chunkHighest = 0;
        if (!readData(data, c, size_t(w) * size_t(h), layer, chunk, chunkHighest)) return false;
        highest = std::max(highest, chunkHighest);
        for (int row = 0; row < h; ++row) {
            std::copy_n(chunk.begin() + long(row) * w, w,
                        gids.begin() + (long(top + row) * _grid.width + left));
        }
    }
    return true;
}

bool TmxReader::readData(xml_node data, xml_node holder, size_t count, const std::string& layer,
                         std::vector<uint32_t>& gids, uint32_t& highest) const {
    const char* encoding = attributeText(data, "encoding");
    const std::string compression = attributeText(data, "compression");
    const char* text = holder.child_value();
    if (!*encoding) {
        gids.reserve(count);
        for (xml_node t = childNamed(holder, "tile"); t; t = nextNamed(t, "tile")) {
            if (gids.size() == count) {
                gids.push_back(0);  // one too many is enough to report
                break;
            }
            gids.push_back(parseGid(attributeText(t, "gid")));
        }
    } else if (is(encoding, "csv")) {
        if (!parseCsvGids(text, gids, highest)) {
            logError("tile map %s: layer %s has unreadable CSV data", _path.c_str(), layer.c_str());
            return false;
        }
    } else if (is(encoding, "base64")) {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(text, bytes)) {
            logError("tile map %s: layer %s has unreadable Base64 data", _path.c_str(),
                     layer.c_str());
            return false;
        }
        if (compression.empty()) {
            gidsFromBytes(bytes.data(), bytes.size(), gids);
        } else if (!unpackGids(bytes, compression, count, layer, gids)) {
            return false;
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
    if (!is(encoding, "csv")) highest = bitsOfAll(gids);
    return true;
}

bool TmxReader::unpackGids(const std::vector<uint8_t>& packed, const std::string& compression,
                           size_t count, const std::string& layer,
                           std::vector<uint32_t>& gids) const {
    // Unpacked straight into the gids, with a word to spare so that a stream that fills exactly
    // the layer still ends inside the room, and one that holds more is told apart.
    gids.resize(count + 1);
    uint8_t* room = reinterpret_cast<uint8_t*>(gids.data());
    const size_t capacity = gids.size() * 4;
    size_t produced = 0;
    bool unpacked = false;
    if (compression == "zlib" || compression == "gzip") {
        unpacked = inflateInto(packed, room, capacity, produced);
    } else if (compression == "zstd") {
        unpacked = decompressZstdInto(packed, room, capacity, produced);
    } else {
        logError("tile map %s: layer %s uses unsupported compression %s", _path.c_str(),
                 layer.c_str(), compression.c_str());
        return false;
    }
    if (!unpacked || produced > count * 4) {
        logError("tile map %s: layer %s has corrupt or oversized %s data", _path.c_str(),
                 layer.c_str(), compression.c_str());
        return false;
    }
    // Bytes that are not whole gids are reported as a count mismatch.
    gids.resize(produced % 4 == 0 ? produced / 4 : 0);
    fromLittleEndian(gids);
    return true;
}

bool TmxReader::readObjectGroup(xml_node element) {
    noteIgnored(element);
    std::vector<xml_node> elements;
    for (xml_node o = childNamed(element, "object"); o; o = nextNamed(o, "object"))
        elements.push_back(o);
    std::vector<TmxObject> objects(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!readObject(elements[i], objects[i])) return false;
    }
    ValueMap properties;
    if (!readProperties(element, properties, _path)) return false;
    _map._objectGroups.emplace_back(TmxObjectGroup::create(
        attributeText(element, "name"), std::move(objects), std::move(properties)));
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
    entry->document = std::make_unique<xml_document>();
    if (!loadDocument(_path, "template", path, *entry->document)) return nullptr;
    xml_node root = childNamed(*entry->document, "template");
    entry->object = childNamed(root, "object");
    if (!entry->object) {
        logError("tile map %s: template file %s holds no object", _path.c_str(), path.c_str());
        return nullptr;
    }
    // A tile template counts its gids from its own tileset, which the map holds under another
    // first gid.
    if (xml_node tileset = childNamed(root, "tileset")) {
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
    auto properties = std::make_shared<ValueMap>();
    if (!readProperties(entry->object, *properties, _path)) return nullptr;
    entry->properties = std::move(properties);
    entry->shaped = shapeElement(entry->object, entry->shape);
    const Template* found = _templates.emplace(path, std::move(entry)).first->second.get();
    _templatesBySource.emplace(std::string_view(source), found);
    return found;
}

bool TmxReader::readObject(xml_node element, TmxObject& object) {
    ObjectAttributes own(element);
    const Template* base = nullptr;
    if (own.templateFile) {
        base = findTemplate(own.templateFile);
        if (!base) return false;
        own.takeMissingFrom(*base->attributes);
    }
    auto number = [](const char* text) { return text ? parseFloat(text) : 0.0f; };
    const char* type = own.type ? own.type : own.className;
    object.id = own.id ? int(parseLong(own.id)) : 0;
    if (own.name) object.name = own.name;
    if (type) object.type = type;
    object.height = number(own.height);
    object.width = number(own.width);
    object.rotation = number(own.rotation);
    object.x = number(own.x) - float(_grid.left) * _map._tileSize.width;
    const float fileY = number(own.y) - float(_grid.top) * _map._tileSize.height;
    object.y = _mapHeight - fileY - object.height;

    xml_node shaped, list;
    shapeAndProperties(element, object.shape, shaped, list);
    if (!shaped && base && base->shaped) {
        shaped = base->shaped;
        object.shape = base->shape;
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
        object.gid = plain ? int(plain) + gidOffset : 0;
        object.flippedHorizontally = raw & TmxLayer::FLIPPED_HORIZONTALLY;
        object.flippedVertically = raw & TmxLayer::FLIPPED_VERTICALLY;
        object.flippedDiagonally = raw & TmxLayer::FLIPPED_DIAGONALLY;
        object.shape = TmxObject::Shape::TILE;
    } else if (object.shape == TmxObject::Shape::POLYGON ||
               object.shape == TmxObject::Shape::POLYLINE) {
        object.points = readPoints(attributeText(shaped, "points"));
    } else if (object.shape == TmxObject::Shape::TEXT) {
        object.text = shaped.child_value();
    }
    if (!propertiesRead(readPropertyList(list, object.properties, 0), _path)) return false;
    if (base && !base->properties->empty()) object.templateProperties = base->properties;
    return true;
}

}  // namespace engine
