/*
 * Works out how a skeleton looks at one moment and gives each bone a matrix. setToSetupPose comes
 * first, as it sizes the bone and slot lists; apply then writes animated values over them,
 * mixTowards can blend in a second pose, and worldTransforms reads the result. Positions in both
 * lists match those in SkeletonData. Slots point to attachment names owned by the data or its
 * animations, so these must outlive the pose.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

// The difference b - a of two angles, taken the short way round: -180 to 180.
float angleBetween(float a, float b) {
    // fmod leaves a value between -360 and 360, so a single correction is enough. From 350 to 10,
    // -340 becomes 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The last key at or before `time`, or null before the first.
template <typename Key>
const Key* lastKeyAt(const std::vector<Key>& keys, float time) {
    // Finds the first key later than `time` and steps back one, which needs keys in ascending
    // order. Keys at 0, 0.5 and 1 with a time of 0.7 give the key at 0.5; an empty list gives
    // null.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Key& k) { return t < k.time; });
    return after == keys.begin() ? nullptr : &*(after - 1);
}

// As lastKeyAt; `share` is then how far the time has gone towards the next key, after that
// key's curve (0 at the last key).
template <typename Key>
const Key* keyAt(const std::vector<Key>& keys, float time, float& share) {
    share = 0;
    const Key* key = lastKeyAt(keys, time);
    if (!key || key == &keys.back()) return key;
    const Key& next = *(key + 1);
    const float span = next.time - key->time;
    // With keys at 1 and 3, a time of 1.5 is 0.5 / 2 = 0.25 of the way, which the curve then
    // reshapes.
    share = span > 0 ? key->curve.progress((time - key->time) / span) : 1;
    return key;
}

void applyBone(const SkeletonBoneTimeline& timeline, const SkeletonBone& setup, float time,
               SkeletonBonePose& bone) {
    float share = 0;
    const SkeletonBoneKey* key = keyAt(timeline.keys, time, share);
    // Before the first key the bone keeps the value it already has.
    if (!key) return;
    // A share above 0 implies a following key, so key + 1 exists. Otherwise both ends are the same
    // key and the mix yields its value.
    const SkeletonBoneKey& next = share > 0 ? *(key + 1) : *key;
    if (timeline.property == SkeletonBoneProperty::ROTATE) {
        // Computed from the setup value and not the current one, so applying twice does not add
        // up. Setup 10 with keys 350 and 10, halfway: 10 + 350 + 20 * 0.5 = 370. It needs no
        // wrapping, as sine and cosine repeat every turn.
        bone.rotation = setup.rotation + key->x + angleBetween(key->x, next.x) * share;
        return;
    }
    const float x = lerp(key->x, next.x, share), y = lerp(key->y, next.y, share);
    switch (timeline.property) {
        case SkeletonBoneProperty::TRANSLATE:
            bone.x = setup.x + x;
            bone.y = setup.y + y;
            break;
        case SkeletonBoneProperty::SCALE:
            bone.scaleX = setup.scaleX * x;
            bone.scaleY = setup.scaleY * y;
            break;
        case SkeletonBoneProperty::SHEAR:
            bone.shearX = setup.shearX + x;
            bone.shearY = setup.shearY + y;
            break;
        case SkeletonBoneProperty::ROTATE:
            break;
    }
}

void applySlot(const SkeletonSlotTimeline& timeline, float time, SkeletonSlotPose& slot) {
    if (const SkeletonAttachmentKey* key = lastKeyAt(timeline.attachments, time))
        slot.attachment = &key->name;
    float share = 0;
    const SkeletonColorKey* key = keyAt(timeline.colors, time, share);
    if (!key) return;
    const Color4F& a = key->color;
    const Color4F& b = share > 0 ? (key + 1)->color : a;
    // The key's colour replaces the slot's setup colour; it does not tint it.
    slot.color = Color4F(lerp(a.r, b.r, share), lerp(a.g, b.g, share), lerp(a.b, b.b, share),
                         lerp(a.a, b.a, share));
}

// Translate, then turn each axis by the rotation plus its shear, then scale.
AffineTransform boneTransform(const SkeletonBonePose& b) {
    // Each axis has its own angle, so unequal shears make the axes lean. With rotation 90, no
    // shear and scale 1, x points to (0, 1) and y to (-1, 0).
    const float rx = degreesToRadians(b.rotation + b.shearX);
    const float ry = degreesToRadians(b.rotation + b.shearY);
    AffineTransform t;
    t.a = std::cos(rx) * b.scaleX;
    t.b = std::sin(rx) * b.scaleX;
    t.c = -std::sin(ry) * b.scaleY;
    t.d = std::cos(ry) * b.scaleY;
    t.tx = b.x;
    t.ty = b.y;
    return t;
}

}  // namespace

// `parts` is a bit mask; a half that is not selected keeps its size and values.
void SkeletonPose::setToSetupPose(const SkeletonData& data, int parts) {
    if (parts & BONES) {
        const std::vector<SkeletonBone>& setup = data.getBones();
        bones.resize(setup.size());
        for (size_t i = 0; i < setup.size(); ++i) {
            const SkeletonBone& s = setup[i];
            bones[i] = {s.x, s.y, s.rotation, s.scaleX, s.scaleY, s.shearX, s.shearY};
        }
    }
    if (parts & SLOTS) {
        const std::vector<SkeletonSlot>& setup = data.getSlots();
        slots.resize(setup.size());
        for (size_t i = 0; i < setup.size(); ++i) {
            const Color4B& c = setup[i].color;
            slots[i] = {&setup[i].attachment,
                        Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f)};
        }
    }
}

void SkeletonPose::apply(const SkeletonData& data, const SkeletonAnimationInfo& animation,
                         float time, int parts) {
    if (parts & BONES) {
        const std::vector<SkeletonBone>& setup = data.getBones();
        for (const SkeletonBoneTimeline& timeline : animation.boneTimelines) {
            const size_t i = size_t(timeline.bone);
            // Cast to size_t, a negative position becomes huge, so this test skips it along with
            // those past the end.
            if (i < bones.size() && i < setup.size()) applyBone(timeline, setup[i], time, bones[i]);
        }
    }
    if (parts & SLOTS) {
        for (const SkeletonSlotTimeline& timeline : animation.slotTimelines) {
            if (size_t(timeline.slot) < slots.size())
                applySlot(timeline, time, slots[size_t(timeline.slot)]);
        }
    }
}

void SkeletonPose::mixTowards(const SkeletonPose& to, float alpha) {
    alpha = std::max(0.0f, std::min(1.0f, alpha));
    for (size_t i = 0; i < bones.size() && i < to.bones.size(); ++i) {
        SkeletonBonePose& a = bones[i];
        const SkeletonBonePose& b = to.bones[i];
        a.x = lerp(a.x, b.x, alpha);
        a.y = lerp(a.y, b.y, alpha);
        // Goes the short way round: 350 towards 10 at 0.5 gives 360, not 180.
        a.rotation += angleBetween(a.rotation, b.rotation) * alpha;
        a.scaleX = lerp(a.scaleX, b.scaleX, alpha);
        a.scaleY = lerp(a.scaleY, b.scaleY, alpha);
        a.shearX = lerp(a.shearX, b.shearX, alpha);
        a.shearY = lerp(a.shearY, b.shearY, alpha);
    }
    for (size_t i = 0; i < slots.size() && i < to.slots.size(); ++i) {
        SkeletonSlotPose& a = slots[i];
        const SkeletonSlotPose& b = to.slots[i];
        // Names cannot be blended, so the other pose's attachment is taken whatever alpha is.
        a.attachment = b.attachment;
        a.color = Color4F(lerp(a.color.r, b.color.r, alpha), lerp(a.color.g, b.color.g, alpha),
                          lerp(a.color.b, b.color.b, alpha), lerp(a.color.a, b.color.a, alpha));
    }
}

void SkeletonPose::worldTransforms(const SkeletonData& data, bool flipX, bool flipY,
                                   std::vector<AffineTransform>& out) const {
    const std::vector<SkeletonBone>& setup = data.getBones();
    AffineTransform mirror;
    mirror.a = flipX ? -1 : 1;
    mirror.d = flipY ? -1 : 1;
    out.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const int parent = i < setup.size() ? setup[i].parent : -1;
        const AffineTransform local = boneTransform(bones[i]);
        // Parents precede their children, so the parent's entry is already final. The mirror is
        // applied at roots alone; children inherit it, and applying it again would flip them back.
        out[i] = parent >= 0 && size_t(parent) < i ? local.concat(out[size_t(parent)])
                                                   : local.concat(mirror);
    }
}

}  // namespace engine
