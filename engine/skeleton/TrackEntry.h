#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class TrackEntry;
using TrackEntryListener = std::function<void(TrackEntry* entry)>;
using TrackEventListener = std::function<void(TrackEntry* entry, const SkeletonEvent& event)>;

// One animation set or queued on a track of an animation node. Reference counted: the node
// holds its current and queued entries; a caller that keeps one past its end retains it.
//
// Times: the track time runs from 0 when the entry starts; the animation time is the track
// time within the current loop (a non-looping entry stops at its duration). An entry that is
// replaced with a mix keeps its track time; its animation plays on only in the pose that is
// mixed out, and fires nothing more.
class TrackEntry : public Ref {
public:
    const std::string& getAnimationName() const { return _animation->name; }
    const SkeletonAnimationInfo& getAnimation() const { return *_animation; }
    int getTrackIndex() const { return _trackIndex; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    float getDuration() const { return _animation->duration; }
    float getTrackTime() const { return _trackTime; }
    float getAnimationTime() const;
    // The animation time that poses the skeleton: the animation time, moved on by the time the
    // entry has been mixing out since it was replaced.
    float getPoseTime() const;
    float getDelay() const { return _delay; }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    float getMixDuration() const { return _mixDuration; }
    void setMixDuration(float seconds) { _mixDuration = seconds; }
    bool isStarted() const { return _started; }
    bool isEnded() const { return _ended; }
    TrackEntry* getNext() const { return _next.get(); }  // the entry queued after this one
    // While this entry mixes in: the entry it replaced and how far the mix has gone.
    TrackEntry* getMixingFrom() const { return _mixingFrom.get(); }
    float getMixTime() const { return _mixTime; }

    // Listeners of this entry only; they run before the node's own listeners.
    void setStartListener(TrackEntryListener listener) { _onStart = std::move(listener); }
    void setEndListener(TrackEntryListener listener) { _onEnd = std::move(listener); }
    void setCompleteListener(TrackEntryListener listener) { _onComplete = std::move(listener); }
    void setEventListener(TrackEventListener listener) { _onEvent = std::move(listener); }

    ~TrackEntry() override;

private:
    friend class SkeletonAnimation;
    TrackEntry(SkeletonData* data, const SkeletonAnimationInfo* animation, int trackIndex,
               bool loop);

    RefPtr<SkeletonData> _data;  // keeps `_animation` alive as long as the entry
    const SkeletonAnimationInfo* _animation;
    int _trackIndex;
    bool _loop;
    float _trackTime = 0;
    float _delay = 0;  // for a queued entry: the predecessor's track time at which it starts
    float _timeScale = 1;
    float _mixDuration = 0;
    bool _started = false;
    bool _ended = false;
    bool _completed = false;  // reached the end of its first loop
    float _mixTime = 0;
    float _fadeTime = 0;  // played since it was replaced, while the entry after it mixes in
    RefPtr<TrackEntry> _next;
    RefPtr<TrackEntry> _mixingFrom;
    TrackEntryListener _onStart, _onEnd, _onComplete;
    TrackEventListener _onEvent;
};

}  // namespace engine
