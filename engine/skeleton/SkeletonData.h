#pragma once
#include <rapidjson/fwd.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonTimeline.h"

namespace engine {

// One key of an animation's event timeline. The payload falls back to the event's defaults
// from the skeleton's "events" section when the key does not set it.
struct SkeletonEvent {
    float time = 0;
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// An animation: its duration, its event keys and the timelines that pose the skeleton (bone
// rotate, translate, scale and shear; slot attachment and colour). Timelines of other kinds
// (draw order, deform, constraints) only count towards the duration.
struct SkeletonAnimationInfo {
    std::string name;
    float duration = 0;                 // the latest key time over all its timelines
    std::vector<SkeletonEvent> events;  // ascending by time, file order among equal times
    std::vector<SkeletonBoneTimeline> boneTimelines;
    std::vector<SkeletonSlotTimeline> slotTimelines;
};

// The setup pose: bones (parents before children), slots in draw order, and the region
// attachments of each skin by slot and attachment name. Other attachment kinds are left out.
// Every bone inherits its parent's whole transform.
struct SkeletonBone {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // rotation counter-clockwise
    float shearX = 0, shearY = 0;                              // degrees, added to each axis
};
struct SkeletonSlot {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; "" for none
    Color4B color = Color4B::WHITE;
};
struct SkeletonRegionAttachment {
    std::string path;  // the atlas region
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4B color = Color4B::WHITE;
};

// What a skeleton JSON file says: animations with durations and event keys, skin names, the
// declared bounds and the setup pose, plus the regions of its atlas that drawing uses. Loaded
// once and shared by reference: every animation node retains the data it plays, so a cache
// may let go of it at any time.
//
// The atlas must exist next to the skeleton (a skeleton without one is broken content).
class SkeletonData : public Ref {
public:
    // Autoreleased; null with an error logged when a file is missing or the JSON is malformed.
    // Both paths go through the search paths.
    static SkeletonData* create(const std::string& jsonPath, const std::string& atlasPath);
    // From JSON text; `name` only labels log lines.
    static SkeletonData* createFromJson(const std::string& json, const std::string& name);

    const std::string& getName() const { return _name; }
    const std::vector<SkeletonAnimationInfo>& getAnimations() const { return _animations; }
    const SkeletonAnimationInfo* findAnimation(const std::string& name) const;  // null if unknown
    std::vector<std::string> getAnimationNames() const;                         // file order
    const std::vector<std::string>& getSkinNames() const { return _skins; }     // file order
    bool hasSkin(const std::string& name) const;

    // The "skeleton" section's width and height, with its x and y as the origin (x defaults to
    // -width / 2 and y to 0: a figure standing on its origin).
    bool hasDeclaredSize() const { return _hasDeclaredSize; }
    const Rect& getDeclaredBounds() const { return _declaredBounds; }

    const std::vector<SkeletonBone>& getBones() const { return _bones; }
    const std::vector<SkeletonSlot>& getSlots() const { return _slots; }
    // The region attachment of a slot in a skin; null when that skin has none there.
    const SkeletonRegionAttachment* findAttachment(const std::string& skin, const std::string& slot,
                                                   const std::string& name) const;
    // Null for data made from JSON alone.
    SkeletonAtlas* getAtlas() const { return _atlas.get(); }

    bool init(const std::string& json, const std::string& name);

private:
    void readSetupPose(const rapidjson::Value& root);

    std::string _name;
    std::vector<SkeletonAnimationInfo> _animations;
    std::vector<std::string> _skins;
    bool _hasDeclaredSize = false;
    Rect _declaredBounds;
    std::vector<SkeletonBone> _bones;
    std::vector<SkeletonSlot> _slots;
    // skin -> slot -> attachment name -> attachment
    std::map<std::string, std::map<std::string, std::map<std::string, SkeletonRegionAttachment>>>
        _attachments;
    RefPtr<SkeletonAtlas> _atlas;
};

}  // namespace engine
