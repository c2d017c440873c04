/*
 * Plays keyframe tracks on a target node and its named children, and reports frame events and the
 * end of a range. Each step() turns elapsed time into a fractional frame, writes the track values
 * for it to the nodes, and then fires the events it has passed. Tracks are matched to nodes
 * lazily, and the match is thrown away whenever the target or the tracks change. Callbacks may
 * restart the timeline from within a step, which a generation counter detects.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Frames are counted in floating point; this much short of a frame still reaches it, so that
// 30 steps of 1/60 s reach frame 30 whatever the rounding of the step.
constexpr double FRAME_EPSILON = 1e-4;

uint8_t toOpacity(float v) {
    // Clamped before rounding, so 300 gives 255 instead of wrapping round, and 127.5 gives 128.
    return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, v))));
}
}  // namespace

Timeline* Timeline::create() {
    return createAutoreleased<Timeline>();
}

// Copies the content and the speed, but not the position, bindings or callbacks, so the copy has
// to be given its own callbacks. Its range ends at the full duration.
Timeline* Timeline::clone() const {
    Timeline* copy = create();
    copy->_animations = _animations;
    copy->_tracks = _tracks;
    copy->_events = _events;
    copy->_speed = _speed;
    copy->_duration = _duration;
    copy->_endFrame = _duration;
    return copy;
}

void Timeline::addAnimationInfo(const AnimationInfo& info) {
    if (info.name.empty()) return;
    // Names stay unique: adding one again replaces the earlier range. The duration only grows, and
    // removing an animation does not shorten it.
    removeAnimationInfo(info.name);
    _animations.push_back(info);
    _duration = std::max(_duration, info.endIndex);
}

void Timeline::removeAnimationInfo(const std::string& name) {
    _animations.erase(std::remove_if(_animations.begin(), _animations.end(),
                                     [&](const AnimationInfo& a) { return a.name == name; }),
                      _animations.end());
}

bool Timeline::isAnimationInfoExists(const std::string& name) const {
    return getAnimationInfo(name).exists();
}

AnimationInfo Timeline::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& a : _animations)
        if (a.name == name) return a;
    return AnimationInfo();
}

void Timeline::addTrack(const TimelineTrack& track) {
    _tracks.push_back(track);
    // Playback searches the keys in frame order, so they may be added in any order and are sorted
    // here.
    std::sort(
        _tracks.back().keys.begin(), _tracks.back().keys.end(),
        [](const TimelineKeyframe& a, const TimelineKeyframe& b) { return a.frame < b.frame; });
    if (!track.keys.empty()) _duration = std::max(_duration, _tracks.back().keys.back().frame);
    // Bindings point into _tracks, and push_back may have moved its elements, so they must be
    // rebuilt before they are used again.
    _bound = false;
}

void Timeline::addFrameEvent(int frame, const std::string& event, const std::string& nodeName) {
    _events.push_back({frame, event, nodeName});
    _duration = std::max(_duration, frame);
}

int Timeline::getCurrentFrame() const {
    // The tolerance makes 29.99995 count as frame 30, in line with step().
    return int(std::floor(_frame + FRAME_EPSILON));
}

void Timeline::play(const std::string& animationName, bool loop) {
    AnimationInfo info = getAnimationInfo(animationName);
    if (!info.exists()) {
        logWarning("timeline: no animation %s", animationName.c_str());
        return;
    }
    startRange(info.startIndex, info.endIndex, info.startIndex, loop);
}

void Timeline::gotoFrameAndPlay(int startIndex) {
    gotoFrameAndPlay(startIndex, true);
}

void Timeline::gotoFrameAndPlay(int startIndex, bool loop) {
    startRange(startIndex, _duration, startIndex, loop);
}

void Timeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    startRange(startIndex, endIndex, startIndex, loop);
}

void Timeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
    startRange(startIndex, endIndex, currentFrameIndex, loop);
}

// Every way to start playing ends here. The range is forced into order: start -5 becomes 0, an end
// before the start becomes the start, and the current frame is pulled inside. Without a target
// only the state is set, and startWithTarget() shows the frame later.
void Timeline::startRange(int start, int end, int current, bool loop) {
    _startFrame = std::max(0, start);
    _endFrame = std::max(_startFrame, end);
    _frame = std::min(std::max(current, _startFrame), _endFrame);
    _loop = loop;
    _playing = true;
    _freshStart = true;
    // Tells a step() that is still running that its range is out of date.
    ++_generation;
    applyFrame(_frame);
}

void Timeline::gotoFrameAndPause(int frameIndex) {
    _frame = std::max(0, frameIndex);
    // Only the lower bound is clamped, and jumping to a frame this way fires no events.
    _playing = false;
    ++_generation;
    applyFrame(_frame);
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // The bound nodes belong to the previous target, so the names have to be looked up again under
    // the new one.
    _bound = false;
    applyFrame(_frame);
}

void Timeline::stop() {
    // Lets go of the child nodes that the bindings kept alive.
    _bindings.clear();
    _bound = false;
    Action::stop();
}

void Timeline::bindTracks() {
    _bindings.clear();
    _bound = true;
    if (!_target) return;
    for (const TimelineTrack& track : _tracks) {
        Node* node = nullptr;
        if (track.node.empty() || track.node == _target->getName())
            node = _target;
        else
            node = _target->findChildByName(track.node);
        // A track whose node is not found is skipped, and it is not looked up again until the next
        // binding.
        if (!node) continue;
        // The target owns this timeline as its user object: holding the target would be a cycle.
        _bindings.push_back({&track, node, node == _target ? nullptr : RefPtr<Node>(node)});
    }
}

void Timeline::applyFrame(double frame) {
    if (!_target) return;
    if (!_bound) bindTracks();
    for (const Binding& b : _bindings) {
        const std::vector<TimelineKeyframe>& keys = b.track->keys;
        // Also keeps the front() and back() calls below valid.
        if (keys.empty()) continue;
        float x = keys.front().x, y = keys.front().y;
        if (frame >= keys.back().frame) {
            x = keys.back().x;
            y = keys.back().y;
        } else if (frame > keys.front().frame) {
            // Finds the last key at or before the frame. The frame lies before the last key here,
            // so keys[k + 1] exists and is later than the frame, which keeps the division below
            // from being by zero.
            size_t k = 0;
            while (k + 1 < keys.size() && keys[k + 1].frame <= frame) ++k;
            const TimelineKeyframe& a = keys[k];
            const TimelineKeyframe& c = keys[k + 1];
            bool tween = a.tween && b.track->property != TimelineTrack::Property::VISIBLE;
            // Between x 0 at frame 10 and x 100 at frame 20, frame 15 gives t 0.5 and x 50.
            // Without tweening t is 0, and the value holds until the next key.
            float t = tween ? float((frame - a.frame) / double(c.frame - a.frame)) : 0.0f;
            x = a.x + (c.x - a.x) * t;
            y = a.y + (c.y - a.y) * t;
        }
        switch (b.track->property) {
            case TimelineTrack::Property::POSITION:
                b.node->setPosition(Vec2(x, y));
                break;
            case TimelineTrack::Property::SCALE:
                b.node->setScale(x, y);
                break;
            case TimelineTrack::Property::ROTATION:
                b.node->setRotation(x);
                break;
            case TimelineTrack::Property::OPACITY:
                b.node->setOpacity(toOpacity(x));
                break;
            case TimelineTrack::Property::VISIBLE:
                b.node->setVisible(x != 0);
                break;
        }
    }
}

void Timeline::fireEvents(double from, double to, bool includeFrom) {
    if (!_frameEvent || _events.empty() || !_target) return;
    for (const EventMark& e : _events) {
        double f = e.frame;
        // One step takes events up to its end plus the tolerance, and the next starts just beyond
        // that same point, so an event is neither skipped nor fired twice. includeFrom adds the
        // starting frame, which no earlier step has covered.
        bool hit = (includeFrom ? f >= from - FRAME_EPSILON : f > from + FRAME_EPSILON) &&
                   f <= to + FRAME_EPSILON;
        if (!hit) continue;
        Node* node = e.node.empty() ? _target : _target->findChildByName(e.node);
        if (!node && _target->getName() == e.node) node = _target;
        // A copy is called, so a handler may replace the callback without destroying the function
        // that is running.
        FrameEventCallback callback = _frameEvent;
        callback(TimelineFrameEvent{e.event, e.frame, node ? node : _target});
    }
}

void Timeline::step(float dt) {
    if (!_playing || !_target) return;
    // A callback may drop the last outside reference; this one keeps the object alive until the
    // step is over.
    RefPtr<Timeline> keep(this);
    unsigned generation = _generation;
    double from = _frame;
    double to = _frame + double(dt) * FRAMES_PER_SECOND * _speed;
    bool fresh = _freshStart;
    _freshStart = false;
    if (to + FRAME_EPSILON < _endFrame) {
        _frame = to;
        applyFrame(_frame);
        fireEvents(from, to, fresh);
        return;
    }
    // The end counts as reached slightly early, so the difference can be a tiny negative number.
    double overshoot = std::max(0.0, to - _endFrame);
    _frame = _endFrame;
    applyFrame(_frame);
    fireEvents(from, _endFrame, fresh);
    if (generation != _generation) return;  // an event handler started something else
    if (!_loop) _playing = false;
    if (_lastFrame) {
        std::function<void()> callback = _lastFrame;
        callback();
        if (generation != _generation || !_target) return;
    }
    if (!_loop) return;
    double length = _endFrame - _startFrame;
    // Carries the surplus into the next round: with a range of 10 to 40, reaching 43 continues at
    // 13. A range of a single frame has length 0, for which fmod is not defined, and stays at its
    // start.
    _frame = _startFrame + (length > 0 ? std::fmod(overshoot, length) : 0.0);
    applyFrame(_frame);
    // The start frame is included, because the jump back passes over it without another step.
    fireEvents(_startFrame, _frame, true);
}

}  // namespace engine
