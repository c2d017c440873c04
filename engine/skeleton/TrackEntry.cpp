/*
 * Maps an entry's running track time to a position in its animation, held at the end or wrapped
 * when looping.
 */
#include "engine/skeleton/TrackEntry.h"

#include <algorithm>
#include <cmath>

namespace engine {

TrackEntry::TrackEntry(SkeletonData* data, const SkeletonAnimationInfo* animation, int trackIndex,
                       bool loop)
    : _data(data), _animation(animation), _trackIndex(trackIndex), _loop(loop) {}

TrackEntry::~TrackEntry() = default;

float TrackEntry::getAnimationTime() const {
    const float duration = getDuration();
    const float time = std::max(_trackTime, 0.0f);
    // Must come before the fmod, which gives NaN for a zero divisor.
    if (duration <= 0) return 0;
    if (!_loop) return std::min(time, duration);
    return std::fmod(time, duration);
}

}  // namespace engine
