#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class SkeletonData;
struct SkeletonAnimationInfo;

// A bone's place relative to its parent: position, rotation (degrees, counter-clockwise), scale
// and shear (degrees added to the rotation of each axis).
struct SkeletonBonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

// What a slot shows: an attachment name of the skeleton data ("" for none) and its colour.
struct SkeletonSlotPose {
    const std::string* attachment = nullptr;  // never null once posed; owned by the data
    Color4F color{1, 1, 1, 1};
    bool shows() const { return !attachment->empty() && color.a > 0; }
};

// One pose of a skeleton: every bone and slot, in the data's order. The data must outlive it.
//
// Timelines pose a property from their first key on and hold their last key after it; before
// the first key they leave the property as it is. Between two keys a rotation takes the short
// way round (at most half a turn).
class SkeletonPose {
public:
    enum Parts { BONES = 1, SLOTS = 2, ALL = BONES | SLOTS };

    void setToSetupPose(const SkeletonData& data, int parts = ALL);
    // Sets what the animation's timelines give at `time` (seconds into the animation) over the
    // pose: bone values relative to the setup pose, slot attachments and colours as keyed.
    void apply(const SkeletonData& data, const SkeletonAnimationInfo& animation, float time,
               int parts = ALL);
    // Moves the pose `alpha` (0 to 1) of the way to `to`: bone values and slot colours blend
    // (rotations the short way round), attachments become those of `to` at once.
    void mixTowards(const SkeletonPose& to, float alpha);
    // The bones' transforms from bone space to the skeleton's (parents first), mirrored at the
    // root as asked.
    void worldTransforms(const SkeletonData& data, bool flipX, bool flipY,
                         std::vector<AffineTransform>& out) const;

    std::vector<SkeletonBonePose> bones;
    std::vector<SkeletonSlotPose> slots;
};

}  // namespace engine
