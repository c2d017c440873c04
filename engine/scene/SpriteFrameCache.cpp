/*
 * Turns sprite-sheet XML into frames that can be looked up by name. A sheet is resolved to its
 * full path, read, parsed into a Value tree and checked; then its picture is chosen and
 * addFromDictionary makes one frame per entry. Two maps are shared by the methods: _frames holds
 * the frames, and _framesOfSheet remembers under each sheet's full path which names it supplied,
 * so that a whole sheet can be dropped later. Checks come before the first change to either map,
 * so a refused sheet leaves both as they were.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// The holder starts out empty and getInstance fills it on demand, so after resetForTest the next
// getInstance call builds a fresh cache.
std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

// Calls itself for nested dicts and arrays. A false from any depth travels straight up and rejects
// the whole tree; out is assigned only once its element has been read completely.
bool readPlistValue(const tinyxml2::XMLElement* e, Value& out) {
    const char* tag = e->Name();
    // GetText gives null for an element without text. The empty string stands in for it, so an
    // empty string element reads as "" and an empty integer or real as 0.
    const char* text = e->GetText() ? e->GetText() : "";
    if (std::strcmp(tag, "dict") == 0) {
        ValueMap map;
        // Children of a dict come in pairs, a key and then its value, so each round moves two
        // elements on. A value without a key before it, or a last key without a value, fails the
        // parse.
        for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k;) {
            if (std::strcmp(k->Name(), "key") != 0) return false;
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (!v) return false;
            Value value;
            if (!readPlistValue(v, value)) return false;
            // A key that occurs twice keeps its last value.
            map[k->GetText() ? k->GetText() : ""] = std::move(value);
            k = v->NextSiblingElement();
        }
        out = Value(std::move(map));
    } else if (std::strcmp(tag, "array") == 0) {
        ValueVector list;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c;
             c = c->NextSiblingElement()) {
            Value value;
            if (!readPlistValue(c, value)) return false;
            list.push_back(std::move(value));
        }
        out = Value(std::move(list));
    } else if (std::strcmp(tag, "string") == 0) {
        out = Value(std::string(text));
    } else if (std::strcmp(tag, "integer") == 0) {
        // Parsing stops at the first character that is not a digit: "12px" gives 12, and text
        // without a number gives 0.
        out = Value(static_cast<int>(std::strtol(text, nullptr, 10)));
    } else if (std::strcmp(tag, "real") == 0) {
        out = Value(std::strtod(text, nullptr));
    } else if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
        out = Value(std::strcmp(tag, "true") == 0);
    } else {
        return false;
    }
    return true;
}

// The numbers of "{{x,y},{w,h}}" or "{x,y}", in order.
std::vector<float> numbersIn(const std::string& text) {
    // Braces, commas and spaces are skipped, and strtof reads from each character that can begin a
    // number. "{{2,4},{30,40}}" gives 2, 4, 30, 40.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            numbers.push_back(std::strtof(p, &end));
            // A lone "-" or "." converts nothing and leaves end at p; without this exit the loop
            // would stay there for good.
            if (end == p) break;
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// Anything but exactly four numbers gives the default Rect, so a damaged entry never yields a
// half-filled one.
Rect rectFrom(const Value& v) {
    std::vector<float> n = numbersIn(v.asString());
    return n.size() == 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

Vec2 pointFrom(const Value& v) {
    std::vector<float> n = numbersIn(v.asString());
    return n.size() == 2 ? Vec2(n[0], n[1]) : Vec2();
}

// Sheets spell the same property in two ways. The second spelling is looked up only when the first
// has no value.
const Value& firstOf(const ValueMap& map, const char* a, const char* b) {
    const Value& v = valueAt(map, a);
    return v.isNull() ? valueAt(map, b) : v;
}
}  // namespace

bool parsePropertyList(const std::string& xml, Value& out) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    // The first element inside plist is the whole value; an empty plist is refused.
    if (!root || !root->FirstChildElement()) return false;
    return readPlistValue(root->FirstChildElement(), out);
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance()) instance() = std::make_unique<SpriteFrameCache>();
    return instance().get();
}

void SpriteFrameCache::resetForTest() {
    instance().reset();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    // The empty picture name makes the longer overload work out the picture from the sheet itself.
    return addSpriteFramesWithFile(sheet, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet,
                                               const std::string& textureFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(sheet);
    std::string xml;
    if (full.empty() || !files->readFile(full, xml)) {
        logWarning("sprite frames: cannot read %s", sheet.c_str());
        return false;
    }
    Value root;
    // The order matters: the tree is read as a map only after the parse has succeeded and the root
    // has proved to be one.
    if (!parsePropertyList(xml, root) || root.getType() != Value::Type::MAP ||
        valueAt(root.asValueMap(), "frames").getType() != Value::Type::MAP) {
        logWarning("sprite frames: not a sprite sheet: %s", sheet.c_str());
        return false;
    }
    std::string texture = textureFile;
    if (texture.empty()) {
        const ValueMap& meta = valueAt(root.asValueMap(), "metadata").asValueMap();
        std::string name = firstOf(meta, "textureFileName", "realTextureFileName").asString();
        if (!name.empty()) {
            texture = joinPath(directoryOf(full), name);
        } else {
            // Only the extension is swapped: "/res/hero.plist" looks for "/res/hero.png".
            size_t dot = full.rfind('.');
            texture = (dot == std::string::npos ? full : full.substr(0, dot)) + ".png";
        }
    }
    return addFromDictionary(root.asValueMap(), full, texture);
}

bool SpriteFrameCache::addFromDictionary(const ValueMap& root, const std::string& sheetKey,
                                         const std::string& textureFile) {
    // A missing picture does not lose the frames: their sizes are what the headless scene needs.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    // The entry is made even when the sheet lists no frames, so such a sheet still counts as
    // loaded.
    auto& names = _framesOfSheet[sheetKey];
    for (const auto& entry : valueAt(root, "frames").asValueMap()) {
        const ValueMap& f = entry.second.asValueMap();
        Rect rect = rectFrom(firstOf(f, "frame", "textureRect"));
        // Some sheets give x, y, width and height as separate numbers instead of one rectangle
        // string. They are used only when the string gave no width.
        if (rect.size.width == 0 && !valueAt(f, "width").isNull())
            rect = Rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(),
                        valueAt(f, "width").asFloat(), valueAt(f, "height").asFloat());
        bool rotated = firstOf(f, "rotated", "textureRotated").asBool();
        Vec2 offset = pointFrom(firstOf(f, "offset", "spriteOffset"));
        // A size is written "{w,h}", the same shape as a point, so it is read as one: x is the
        // width and y the height.
        Vec2 source = pointFrom(firstOf(f, "sourceSize", "spriteSourceSize"));
        SpriteFrame* frame =
            SpriteFrame::create(texture, rect, rotated, offset, Size(source.x, source.y));
        _frames[entry.first] = frame;
        names.insert(entry.first);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheet) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(sheet);
    // When the path does not resolve, the name as given is tried as the key.
    // removeSpriteFramesFromFile does the same, so both find the same entry.
    return _framesOfSheet.count(full.empty() ? sheet : full) > 0;
}

// A frame added here belongs to no sheet, so removing a sheet leaves it alone unless that sheet
// lists the same name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame && !name.empty()) _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    // The cache keeps its own reference, so a caller that holds the frame beyond its removal must
    // retain it.
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The name stays in its sheet's set. That does no harm later, as erasing an absent name does
    // nothing.
    _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheet) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(sheet);
    auto it = _framesOfSheet.find(full.empty() ? sheet : full);
    if (it == _framesOfSheet.end()) return;
    for (const std::string& name : it->second) _frames.erase(name);
    // Goes last, because the loop above walks the set this entry owns.
    _framesOfSheet.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _framesOfSheet.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 means that only this map still holds the frame. erase returns the next
    // position, so the loop must not step on again after it.
    for (auto it = _frames.begin(); it != _frames.end();)
        it = it->second->getReferenceCount() == 1 ? _frames.erase(it) : std::next(it);
}

}  // namespace engine
