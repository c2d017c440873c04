/*
 * Turns an entry's running track time into a time inside its animation, looped or held at the end.
 */
#include "engine/skeleton/TrackEntry.h"

#include <algorithm>
#include <cmath>

namespace engine {

TrackEntry::TrackEntry(SkeletonData* data, const SkeletonAnimationInfo* animation, int trackIndex,
                       bool loop)
    : _data(data), _animation(animation), _trackIndex(trackIndex), _loop(loop) {}

TrackEntry::~TrackEntry() = default;

namespace {
float animationTimeAt(float trackTime, float duration, bool loop) {
    const float time = std::max(trackTime, 0.0f);
    // Must come before the fmod, which yields NaN for a zero duration.
    if (duration <= 0) return 0;
    if (!loop) return std::min(time, duration);
    // Exactly one full duration wraps to 0, not to the end.
    return std::fmod(time, duration);
}
}  // namespace

float TrackEntry::getAnimationTime() const {
    return animationTimeAt(_trackTime, getDuration(), _loop);
}

float TrackEntry::getPoseTime() const {
    // Looping over 2 seconds, 1.5 played plus 0.75 fading gives 0.25.
    return animationTimeAt(_trackTime + _fadeTime, getDuration(), _loop);
}

}  // namespace engine
