#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

// A named frame range of a timeline.
struct AnimationInfo {
    std::string name;  // empty for "no such animation"
    int startIndex = 0;
    int endIndex = 0;
    bool exists() const { return !name.empty(); }
};

// A frame event of a timeline: its text, its frame and the node it belongs to (the timeline's
// target when the event names no node).
struct TimelineFrameEvent {
    std::string event;
    int frameIndex = 0;
    Node* node = nullptr;
};

// One keyframe of a track. A tweened keyframe moves linearly to the next one; a keyframe
// without tween holds its value until the next one.
struct TimelineKeyframe {
    int frame = 0;
    float x = 0, y = 0;  // single-valued properties use x
    bool tween = true;
};

// The keyframes of one property of one node, by node name ("" is the timeline's target).
struct TimelineTrack {
    enum class Property { POSITION, SCALE, ROTATION, OPACITY, VISIBLE };
    std::string node;
    Property property = Property::POSITION;
    std::vector<TimelineKeyframe> keys;  // ordered by frame
};

// The animation timeline of a layout, run as an action on the layout's root node (it never
// finishes by itself). It counts frames at 60 per second times the time speed: after `play` of
// a range from s to e, frame s shows at once and frame e is reached (e - s) / (60 x speed)
// seconds later, in the frame whose steps add up to that time. Reaching the end frame calls the
// last-frame callback; a looping play then starts again from s, a single play stays paused at e.
// Frame events fire when the play head reaches their frame. Keyframe tracks are applied to the
// named nodes of the target's subtree at every step and on every jump.
class Timeline : public Action {
public:
    static constexpr float FRAMES_PER_SECOND = 60.0f;
    using FrameEventCallback = std::function<void(const TimelineFrameEvent&)>;

    static Timeline* create();

    // A copy of the animations, tracks, events, speed and duration; callbacks are not copied.
    Timeline* clone() const override;
    Timeline* reverse() const override { return clone(); }

    void play(const std::string& animationName, bool loop);
    void gotoFrameAndPlay(int startIndex);
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    void gotoFrameAndPause(int frameIndex);
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }

    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool isAnimationInfoExists(const std::string& name) const;
    // The named range; `exists()` is false (and the frames 0) for an unknown name.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return _animations; }

    void setTimeSpeed(float speed) { _speed = speed; }
    float getTimeSpeed() const { return _speed; }
    void setDuration(int frames) { _duration = frames; }
    int getDuration() const { return _duration; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    int getCurrentFrame() const;
    float getCurrentFramePrecise() const { return float(_frame); }

    void addTrack(const TimelineTrack& track);
    const std::vector<TimelineTrack>& getTracks() const { return _tracks; }
    void addFrameEvent(int frame, const std::string& event, const std::string& nodeName = "");

    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrame = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrame = nullptr; }
    void setFrameEventCallFunc(FrameEventCallback callback) { _frameEvent = std::move(callback); }
    void clearFrameEventCallFunc() { _frameEvent = nullptr; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    bool init() { return true; }
    Timeline() = default;

private:
    struct EventMark {
        int frame;
        std::string event, node;
    };
    struct Binding {
        const TimelineTrack* track;
        Node* node;  // the target itself, or retained through `held`
        RefPtr<Node> held;
    };
    void bindTracks();
    void applyFrame(double frame);
    void fireEvents(double from, double to, bool includeFrom);
    void startRange(int start, int end, int current, bool loop);

    std::vector<AnimationInfo> _animations;
    std::vector<TimelineTrack> _tracks;
    std::vector<EventMark> _events;
    std::vector<Binding> _bindings;
    bool _bound = false;
    float _speed = 1.0f;
    int _duration = 0;
    int _startFrame = 0, _endFrame = 0;
    double _frame = 0;
    bool _playing = false, _loop = false;
    bool _freshStart = false;  // the first step fires the events of the start frame
    unsigned _generation = 0;  // bumped by every play and jump, so a callback can start another
    std::function<void()> _lastFrame;
    FrameEventCallback _frameEvent;
};

}  // namespace engine
