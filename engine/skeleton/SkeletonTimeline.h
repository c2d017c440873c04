#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// How the value moves from one key to the next: in a straight line, held until the next key
// ("stepped"), or along a Bezier curve from (0, 0) to (1, 1) with the two control points of the
// key (time on x, progress on y).
struct SkeletonCurve {
    enum class Kind { LINEAR, STEPPED, BEZIER };
    Kind kind = Kind::LINEAR;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

    // Progress (0 to 1, or beyond for an overshooting curve) at `t`, the share of the time
    // between the two keys that has passed (0 to 1).
    float progress(float t) const;
};

// A key of a bone timeline. Rotate keys use `x` for the angle (degrees, counter-clockwise).
struct SkeletonBoneKey {
    float time = 0;
    float x = 0, y = 0;
    SkeletonCurve curve;  // towards the next key
};

// What a bone timeline changes, relative to the bone's setup pose: rotate and shear add to it,
// translate adds to its position, scale multiplies its scale.
enum class SkeletonBoneProperty { ROTATE, TRANSLATE, SCALE, SHEAR };

struct SkeletonBoneTimeline {
    int bone = 0;
    SkeletonBoneProperty property = SkeletonBoneProperty::ROTATE;
    std::vector<SkeletonBoneKey> keys;  // ascending by time, never empty
};

// Which attachment a slot shows from `time` on; "" for none.
struct SkeletonAttachmentKey {
    float time = 0;
    std::string name;
};

// The slot's colour (each channel 0 to 1) from `time` on, moving towards the next key.
struct SkeletonColorKey {
    float time = 0;
    Color4F color{1, 1, 1, 1};
    SkeletonCurve curve;
};

struct SkeletonSlotTimeline {
    int slot = 0;                                    // index into the skeleton's slots
    std::vector<SkeletonAttachmentKey> attachments;  // ascending by time; may be empty
    std::vector<SkeletonColorKey> colors;            // ascending by time; may be empty
};

}  // namespace engine
