#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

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

struct SkeletonAnimationInfo {
    std::string name;
    float duration = 0;                 // the latest key time over all its timelines
    std::vector<SkeletonEvent> events;  // ascending by time, file order among equal times
};

// What a skeleton JSON file says that matters without drawing: animations with durations and
// event keys, skin names and the declared bounds. Loaded once and shared by reference: every
// animation node retains the data it plays, so a cache may let go of it at any time.
//
// The atlas must exist next to the skeleton (a skeleton without one is broken content) but
// its content is not read, since nothing is drawn.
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

    bool init(const std::string& json, const std::string& name);

private:
    std::string _name;
    std::vector<SkeletonAnimationInfo> _animations;
    std::vector<std::string> _skins;
    bool _hasDeclaredSize = false;
    Rect _declaredBounds;
};

}  // namespace engine
