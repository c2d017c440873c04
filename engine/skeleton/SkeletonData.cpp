/*
 * Turns the text of a skeleton JSON file into plain structs, after which the parsed document is
 * dropped. Small readers take a JSON node and give back a finished value, putting defaults in
 * place of missing or wrongly typed members instead of failing; init calls them and fills the
 * members. Order matters there: readSetupPose has to fill the bones and slots before their names
 * are indexed, because timelines refer to both by position. Key lists come out ascending by time,
 * which the binary search in SkeletonPose.cpp depends on. The find methods return pointers into
 * the members, so the data must outlive their use.
 */
#include "engine/skeleton/SkeletonData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

using Json = rapidjson::Value;

// Numbers of the file are doubles; out of the target's range they are clamped to it.
float clampedFloat(double value) {
    // Casting a double beyond float's range is undefined, so the value is clamped first: 1e300
    // becomes about 3.4e38. The lower bound is -max because numeric_limits<float>::min() is the
    // smallest positive value.
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(std::max(-limit, std::min(limit, value)));
}

int clampedInt(double value) {
    // Without this line NaN would come out as the largest int, since std::min keeps its first
    // argument when the comparison is false.
    if (std::isnan(value)) return 0;
    const double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // The clamp has to precede the cast, which is undefined out of range and otherwise drops the
    // fraction: 3e9 gives 2147483647, 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(std::max(low, std::min(high, value)));
}

// The latest "time" of any key anywhere below `node`. Timelines nest differently by kind
// (bones/slots by name and property, deform by skin, slot and attachment, events and draw
// order as plain lists), and newer files leave out "time" for keys at 0, so every object at
// any depth is looked at.
float latestKeyTime(const Json& node) {
    // Starting at 0 gives a node without keys the length 0, and keeps negative times from
    // counting.
    float latest = 0;
    std::vector<const Json*> pending{&node};  // a list of its own: no recursion on deep files
    while (!pending.empty()) {
        const Json* value = pending.back();
        pending.pop_back();
        if (value->IsObject()) {
            for (auto it = value->MemberBegin(); it != value->MemberEnd(); ++it) {
                // The name counts only with a number behind it. A bone or slot that happens to be
                // called "time" holds an object, so it reaches the next branch and is searched
                // like its neighbours.
                if (it->value.IsNumber() && std::string(it->name.GetString()) == "time")
                    latest = std::max(latest, clampedFloat(it->value.GetDouble()));
                else if (it->value.IsObject() || it->value.IsArray())
                    pending.push_back(&it->value);
            }
        } else if (value->IsArray()) {
            // Plain values in a list are pushed too, but match neither branch when popped.
            for (const Json& item : value->GetArray()) pending.push_back(&item);
        }
    }
    return latest;
}

// `object` must be a JSON object, which the callers check, as FindMember requires one. A member of
// another type counts as missing: "x": "5" gives the fallback.
float numberOr(const Json& object, const char* name, float fallback) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsNumber() ? clampedFloat(it->value.GetDouble())
                                                            : fallback;
}

// As numberOr, for strings. A JSON null counts as missing too, which is how an attachment key with
// a null name ends up with the fallback. The result is a copy, so it outlives the document.
std::string textOr(const Json& object, const char* name, const std::string& fallback) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : fallback;
}

// Keys ascending by time, those of equal time in file order.
template <typename Key>
void sortByTime(std::vector<Key>& keys) {
    // The pose uses the last key at or before a moment, so among keys of equal time the one
    // written last in the file is in force. std::sort could swap them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

// A name given twice has its whole payload written again, so the later entry stands. The time
// stays 0 here; readEventKeys sets it for each key.
std::map<std::string, SkeletonEvent> readEventDefaults(const Json& root) {
    std::map<std::string, SkeletonEvent> defaults;
    auto events = root.FindMember("events");
    if (events == root.MemberEnd() || !events->value.IsObject()) return defaults;
    for (auto it = events->value.MemberBegin(); it != events->value.MemberEnd(); ++it) {
        if (!it->value.IsObject()) continue;
        SkeletonEvent& event = defaults[it->name.GetString()];
        event.name = it->name.GetString();
        // Read as a double, not through numberOr: a float cannot hold every whole number above
        // 16777216, so 16777217 would come out as 16777216.
        auto intValue = it->value.FindMember("int");
        event.intValue = intValue != it->value.MemberEnd() && intValue->value.IsNumber()
                             ? clampedInt(intValue->value.GetDouble())
                             : 0;
        event.floatValue = numberOr(it->value, "float", 0);
        event.stringValue = textOr(it->value, "string", "");
    }
    return defaults;
}

// Each payload is built in layers, the event's defaults first and then what the key itself sets.
// With defaults of int 3 and float 1, a key that gives just "float": 0.5 yields int 3 and float
// 0.5. A key whose event has no defaults is still kept.
std::vector<SkeletonEvent> readEventKeys(const Json& animation,
                                         const std::map<std::string, SkeletonEvent>& defaults) {
    std::vector<SkeletonEvent> keys;
    auto events = animation.FindMember("events");
    if (events == animation.MemberEnd() || !events->value.IsArray()) return keys;
    for (const Json& key : events->value.GetArray()) {
        if (!key.IsObject()) continue;
        SkeletonEvent event;
        event.name = textOr(key, "name", "");
        auto base = defaults.find(event.name);
        // This replaces the whole event, so the time and the key's own values have to be set after
        // it.
        if (base != defaults.end()) event = base->second;
        event.time = numberOr(key, "time", 0);
        auto intValue = key.FindMember("int");
        if (intValue != key.MemberEnd() && intValue->value.IsNumber()) {
            event.intValue = clampedInt(intValue->value.GetDouble());
        }
        event.floatValue = numberOr(key, "float", event.floatValue);
        event.stringValue = textOr(key, "string", event.stringValue);
        keys.push_back(std::move(event));
    }
    sortByTime(keys);
    return keys;
}

// A skin is listed even when it holds no region attachment, so hasSkin can be true for a skin in
// which findAttachment finds nothing.
std::vector<std::string> readSkinNames(const Json& root) {
    std::vector<std::string> names;
    auto skins = root.FindMember("skins");
    if (skins == root.MemberEnd()) return names;
    if (skins->value.IsObject()) {  // older files: skin name -> slots
        for (auto it = skins->value.MemberBegin(); it != skins->value.MemberEnd(); ++it) {
            names.push_back(it->name.GetString());
        }
    } else if (skins->value.IsArray()) {  // newer files: a list of skins that carry their name
        for (const Json& skin : skins->value.GetArray()) {
            if (skin.IsObject()) names.push_back(textOr(skin, "name", ""));
        }
    }
    return names;
}

// "RRGGBBAA" (or "RRGGBB"); white when malformed.
Color4B colorFrom(const std::string& hex) {
    if (hex.size() != 8 && hex.size() != 6) return Color4B::WHITE;
    char* end = nullptr;
    // strtoul stops at the first character it cannot use as a hex digit, so `end` short of the
    // terminator means the text holds something else: "12345G" is refused at the G.
    unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    if (*end != '\0') return Color4B::WHITE;
    // Six digits carry no alpha, so they move up one byte to make room for an opaque one: "FF8000"
    // becomes 0xFF8000FF, which is red 255, green 128, blue 0, alpha 255.
    if (hex.size() == 6) v = (v << 8) | 0xff;
    return Color4B(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

SkeletonRegionAttachment readRegion(const std::string& name, const Json& a) {
    SkeletonRegionAttachment r;
    // The first of "path", "name" and the attachment's own key that is present names the atlas
    // region. Slots and attachment timelines go by the key, so the two can differ: key "hand" with
    // path "left/hand" is looked up as "hand" but refers to the region "left/hand".
    r.path = textOr(a, "path", textOr(a, "name", name));
    r.x = numberOr(a, "x", 0);
    r.y = numberOr(a, "y", 0);
    r.rotation = numberOr(a, "rotation", 0);
    r.scaleX = numberOr(a, "scaleX", 1);
    r.scaleY = numberOr(a, "scaleY", 1);
    r.width = numberOr(a, "width", 0);
    r.height = numberOr(a, "height", 0);
    r.color = colorFrom(textOr(a, "color", ""));
    return r;
}

// A key's curve towards the next key: "stepped", four numbers as "curve", "c2", "c3", "c4", or
// (older files) a list of the four; anything else is a straight line. The control points' times
// are kept within 0 to 1, so a curve never runs back in time.
SkeletonCurve readCurve(const Json& key) {
    SkeletonCurve curve;
    auto it = key.FindMember("curve");
    if (it == key.MemberEnd()) return curve;
    const Json& c = it->value;
    auto unit = [](float v) { return std::max(0.0f, std::min(1.0f, v)); };
    if (c.IsString() && std::string(c.GetString()) == "stepped") {
        curve.kind = SkeletonCurve::Kind::STEPPED;
    } else if (c.IsNumber()) {
        curve.kind = SkeletonCurve::Kind::BEZIER;
        // Only the times pass through `unit`, so 1.4 becomes 1. The values cy1 and cy2 may leave 0
        // to 1, which lets a curve overshoot its keys. Missing numbers have defaults: "curve":
        // 0.25 alone gives the control points (0.25, 0) and (1, 1).
        curve.cx1 = unit(clampedFloat(c.GetDouble()));
        curve.cy1 = numberOr(key, "c2", 0);
        curve.cx2 = unit(numberOr(key, "c3", 1));
        curve.cy2 = numberOr(key, "c4", 1);
    } else if (c.IsArray() && c.Size() == 4 && c[0].IsNumber() && c[1].IsNumber() &&
               c[2].IsNumber() && c[3].IsNumber()) {
        curve.kind = SkeletonCurve::Kind::BEZIER;
        curve.cx1 = unit(clampedFloat(c[0].GetDouble()));
        curve.cy1 = clampedFloat(c[1].GetDouble());
        curve.cx2 = unit(clampedFloat(c[2].GetDouble()));
        curve.cy2 = clampedFloat(c[3].GetDouble());
    }
    return curve;
}

std::vector<SkeletonBoneKey> readBoneKeys(const Json& list, SkeletonBoneProperty property) {
    std::vector<SkeletonBoneKey> keys;
    if (!list.IsArray()) return keys;
    // applyBone multiplies the setup scale by the key but adds the other properties to it, so an
    // axis left out must read as 1 for scale and 0 elsewhere. A scale key of {"x": 2} doubles x
    // and leaves y alone.
    const float fallback = property == SkeletonBoneProperty::SCALE ? 1 : 0;
    for (const Json& k : list.GetArray()) {
        if (!k.IsObject()) continue;
        SkeletonBoneKey key;
        key.time = numberOr(k, "time", 0);
        if (property == SkeletonBoneProperty::ROTATE) {
            // A rotation is a single number, kept in x: "angle" when present, otherwise "value". y
            // is not set, and applyBone does not read it for rotations.
            key.x = numberOr(k, "angle", numberOr(k, "value", 0));
        } else {
            key.x = numberOr(k, "x", fallback);
            key.y = numberOr(k, "y", fallback);
        }
        key.curve = readCurve(k);
        keys.push_back(key);
    }
    sortByTime(keys);
    return keys;
}

// No curve is read here, because applySlot switches attachments at the key's time instead of
// blending them.
std::vector<SkeletonAttachmentKey> readAttachmentKeys(const Json& list) {
    std::vector<SkeletonAttachmentKey> keys;
    if (!list.IsArray()) return keys;
    for (const Json& k : list.GetArray()) {
        if (!k.IsObject()) continue;
        keys.push_back({numberOr(k, "time", 0), textOr(k, "name", "")});  // null: none
    }
    sortByTime(keys);
    return keys;
}

std::vector<SkeletonColorKey> readColorKeys(const Json& list) {
    std::vector<SkeletonColorKey> keys;
    if (!list.IsArray()) return keys;
    for (const Json& k : list.GetArray()) {
        if (!k.IsObject()) continue;
        SkeletonColorKey key;
        key.time = numberOr(k, "time", 0);
        Color4B c = colorFrom(textOr(k, "color", ""));
        // Bytes become shares of 1, so that applySlot can mix two colours without rounding to
        // whole steps; 128 becomes about 0.502.
        key.color = Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        key.curve = readCurve(k);
        keys.push_back(key);
    }
    sortByTime(keys);
    return keys;
}

// The values are positions in `parts`. A pose keeps its bones and slots in the same order, so a
// timeline can store the plain number and needs no name lookup while playing.
template <typename Part>
std::map<std::string, int> indexByName(const std::vector<Part>& parts) {
    std::map<std::string, int> index;
    for (size_t i = 0; i < parts.size(); ++i) index[parts[i].name] = int(i);  // a later twin wins
    return index;
}
// The pose timelines of one animation; those naming a bone or slot the skeleton lacks, and
// those without keys, are left out.
void readTimelines(const Json& animation, const std::map<std::string, int>& boneIndex,
                   const std::map<std::string, int>& slotIndex, SkeletonAnimationInfo& info) {
    static const std::pair<const char*, SkeletonBoneProperty> kProperties[] = {
        {"rotate", SkeletonBoneProperty::ROTATE},
        {"translate", SkeletonBoneProperty::TRANSLATE},
        {"scale", SkeletonBoneProperty::SCALE},
        {"shear", SkeletonBoneProperty::SHEAR}};
    auto bones = animation.FindMember("bones");
    if (bones != animation.MemberEnd() && bones->value.IsObject()) {
        for (auto b = bones->value.MemberBegin(); b != bones->value.MemberEnd(); ++b) {
            auto bone = boneIndex.find(b->name.GetString());
            if (bone == boneIndex.end() || !b->value.IsObject()) continue;
            // Each property found becomes a timeline of its own, so a bone that both turns and
            // moves gets two. They are added in the order of the table, whatever the order in the
            // file.
            for (const auto& [name, property] : kProperties) {
                auto list = b->value.FindMember(name);
                if (list == b->value.MemberEnd()) continue;
                SkeletonBoneTimeline timeline{bone->second, property,
                                              readBoneKeys(list->value, property)};
                if (!timeline.keys.empty()) info.boneTimelines.push_back(std::move(timeline));
            }
        }
    }
    auto slots = animation.FindMember("slots");
    if (slots != animation.MemberEnd() && slots->value.IsObject()) {
        for (auto sl = slots->value.MemberBegin(); sl != slots->value.MemberEnd(); ++sl) {
            auto slot = slotIndex.find(sl->name.GetString());
            if (slot == slotIndex.end() || !sl->value.IsObject()) continue;
            // Both kinds of slot key share one timeline, which is kept when either list has keys.
            // applySlot copes with the empty one, since its key search then returns null.
            SkeletonSlotTimeline timeline;
            timeline.slot = slot->second;
            auto attachments = sl->value.FindMember("attachment");
            if (attachments != sl->value.MemberEnd())
                timeline.attachments = readAttachmentKeys(attachments->value);
            auto colors = sl->value.FindMember("color");
            if (colors != sl->value.MemberEnd()) timeline.colors = readColorKeys(colors->value);
            if (!timeline.attachments.empty() || !timeline.colors.empty())
                info.slotTimelines.push_back(std::move(timeline));
        }
    }
}

}  // namespace

// Appends to _bones and _slots without clearing them, so it is meant to run once per object.
void SkeletonData::readSetupPose(const Json& root) {
    std::map<std::string, int> boneIndex;
    auto bones = root.FindMember("bones");
    if (bones != root.MemberEnd() && bones->value.IsArray()) {
        for (const Json& b : bones->value.GetArray()) {
            if (!b.IsObject()) continue;
            SkeletonBone bone;
            bone.name = textOr(b, "name", "");
            // The parent is looked up before this bone is indexed, so a position found here is
            // lower than the bone's own. SkeletonPose::worldTransforms relies on that to finish in
            // one pass. A parent that is absent or listed later is not found, and the bone becomes
            // a root.
            auto parent = boneIndex.find(textOr(b, "parent", ""));
            bone.parent = parent == boneIndex.end() ? -1 : parent->second;  // parents come first
            bone.x = numberOr(b, "x", 0);
            bone.y = numberOr(b, "y", 0);
            bone.rotation = numberOr(b, "rotation", 0);
            bone.scaleX = numberOr(b, "scaleX", 1);
            bone.scaleY = numberOr(b, "scaleY", 1);
            bone.shearX = numberOr(b, "shearX", 0);
            bone.shearY = numberOr(b, "shearY", 0);
            // Taken before the push, the size is the position the bone is about to get. Skipped
            // entries use up no position: in a list of "root", a stray number and "arm", root is 0
            // and arm is 1.
            boneIndex[bone.name] = int(_bones.size());
            _bones.push_back(bone);
        }
    }
    auto slots = root.FindMember("slots");
    if (slots != root.MemberEnd() && slots->value.IsArray()) {
        for (const Json& sl : slots->value.GetArray()) {
            if (!sl.IsObject()) continue;
            auto bone = boneIndex.find(textOr(sl, "bone", ""));
            if (bone == boneIndex.end()) continue;  // a slot on no bone cannot be placed
            SkeletonSlot slot;
            slot.name = textOr(sl, "name", "");
            slot.bone = bone->second;
            slot.attachment = textOr(sl, "attachment", "");
            slot.color = colorFrom(textOr(sl, "color", ""));
            // A skipped slot moves the later ones up, so positions have to be taken from _slots
            // and not from the JSON list.
            _slots.push_back(slot);
        }
    }
    // Stores one skin's region attachments; both layouts of "skins" end up here. An attachment
    // without a "type" counts as a region. Map entries arise only from the assignment below, so a
    // skin or slot without regions gets none. Slot names are not compared with _slots.
    auto readSkin = [this](const std::string& skin, const Json& slotsOfSkin) {
        if (!slotsOfSkin.IsObject()) return;
        for (auto sl = slotsOfSkin.MemberBegin(); sl != slotsOfSkin.MemberEnd(); ++sl) {
            if (!sl->value.IsObject()) continue;
            for (auto a = sl->value.MemberBegin(); a != sl->value.MemberEnd(); ++a) {
                if (!a->value.IsObject() || textOr(a->value, "type", "region") != "region")
                    continue;
                _attachments[skin][sl->name.GetString()][a->name.GetString()] =
                    readRegion(a->name.GetString(), a->value);
            }
        }
    };
    auto skins = root.FindMember("skins");
    if (skins == root.MemberEnd()) return;
    if (skins->value.IsObject()) {
        for (auto it = skins->value.MemberBegin(); it != skins->value.MemberEnd(); ++it)
            readSkin(it->name.GetString(), it->value);
    } else if (skins->value.IsArray()) {
        for (const Json& skin : skins->value.GetArray()) {
            if (!skin.IsObject()) continue;
            // In this layout the slots sit one level deeper. The name fallback is the one
            // readSkinNames uses, so the skin list and the attachments agree on what a skin is
            // called.
            auto attachments = skin.FindMember("attachments");
            if (attachments != skin.MemberEnd())
                readSkin(textOr(skin, "name", ""), attachments->value);
        }
    }
}

// Searches just the skin given, so a caller that wants a fallback skin has to ask again. The
// pointer stays valid as long as the data does, because the nodes of a std::map do not move.
const SkeletonRegionAttachment* SkeletonData::findAttachment(const std::string& skin,
                                                             const std::string& slot,
                                                             const std::string& name) const {
    auto s = _attachments.find(skin);
    if (s == _attachments.end()) return nullptr;
    auto sl = s->second.find(slot);
    if (sl == s->second.end()) return nullptr;
    auto a = sl->second.find(name);
    return a == sl->second.end() ? nullptr : &a->second;
}

SkeletonData* SkeletonData::create(const std::string& jsonPath, const std::string& atlasPath) {
    FileUtils* files = FileUtils::getInstance();
    std::string json;
    if (!files->readFile(jsonPath, json)) {
        logError("skeleton %s not found", jsonPath.c_str());
        return nullptr;
    }
    // Checked before any parsing, so that a skeleton without its atlas fails early and with its
    // own message.
    if (!files->isFileExist(atlasPath)) {
        logError("skeleton %s: atlas %s not found", jsonPath.c_str(), atlasPath.c_str());
        return nullptr;
    }
    SkeletonData* data = createFromJson(json, jsonPath);
    // The existence check does not prove the atlas can be read. SkeletonAtlas::create returns null
    // if it cannot, and the data is then still returned, with a null getAtlas().
    if (data) data->_atlas = SkeletonAtlas::create(atlasPath);
    return data;
}

// Leaves the atlas unset; create adds it afterwards, so both ways of loading share the same
// parsing.
SkeletonData* SkeletonData::createFromJson(const std::string& json, const std::string& name) {
    return createAutoreleased<SkeletonData>(json, name);
}

bool SkeletonData::init(const std::string& json, const std::string& name) {
    _name = name;
    rapidjson::Document root;
    // The iterative parser keeps its own stack, so deeply nested text does not use up the call
    // stack; latestKeyTime walks the tree in the same manner.
    root.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    // Valid JSON that is a list or a bare number is refused as well, since the FindMember calls
    // below need an object.
    if (root.HasParseError() || !root.IsObject()) {
        logError("skeleton %s is not a JSON object", name.c_str());
        return false;
    }
    auto skeleton = root.FindMember("skeleton");
    if (skeleton != root.MemberEnd() && skeleton->value.IsObject()) {
        const Json& s = skeleton->value;
        // -1 marks a missing size, so both must be given and neither may be negative, while 0 is
        // accepted. A width of 200 and a height of 300 without x and y give an origin of (-100,
        // 0).
        float width = numberOr(s, "width", -1), height = numberOr(s, "height", -1);
        if (width >= 0 && height >= 0) {
            _hasDeclaredSize = true;
            _declaredBounds =
                Rect(numberOr(s, "x", -width / 2), numberOr(s, "y", 0), width, height);
        }
    }
    _skins = readSkinNames(root);
    // Has to run before indexByName, which reads the bones and slots stored here.
    readSetupPose(root);
    auto animations = root.FindMember("animations");
    if (animations != root.MemberEnd() && animations->value.IsObject()) {
        const auto defaults = readEventDefaults(root);
        const std::map<std::string, int> boneIndex = indexByName(_bones),
                                         slotIndex = indexByName(_slots);
        for (auto it = animations->value.MemberBegin(); it != animations->value.MemberEnd(); ++it) {
            SkeletonAnimationInfo info;
            info.name = it->name.GetString();
            // Measured on the raw JSON and not on the timelines read below, so keys that posing
            // ignores still count: with the last rotate key at 1 and a draw order key at 1.5, the
            // duration is 1.5.
            info.duration = latestKeyTime(it->value);
            // An animation that is not an object stays in the list, without events or timelines.
            if (it->value.IsObject()) {
                info.events = readEventKeys(it->value, defaults);
                readTimelines(it->value, boneIndex, slotIndex, info);
            }
            _animations.push_back(std::move(info));
        }
    }
    return true;
}

// The search runs in file order, so the first of two animations with the same name is found. The
// pointer leads into _animations and holds while that list is unchanged.
const SkeletonAnimationInfo* SkeletonData::findAnimation(const std::string& name) const {
    for (const SkeletonAnimationInfo& info : _animations) {
        if (info.name == name) return &info;
    }
    return nullptr;
}

std::vector<std::string> SkeletonData::getAnimationNames() const {
    std::vector<std::string> names;
    for (const SkeletonAnimationInfo& info : _animations) names.push_back(info.name);
    return names;
}

bool SkeletonData::hasSkin(const std::string& name) const {
    return std::find(_skins.begin(), _skins.end(), name) != _skins.end();
}

}  // namespace engine
