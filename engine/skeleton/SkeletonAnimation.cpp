/*
 * Plays skeleton animations on numbered tracks and draws the resulting pose. `setAnimation` and
 * `addAnimation` put entries on a track; `update` moves each track through `updateTrack`, which
 * advances mixes, plays the time span with its events and completes, and switches to queued
 * entries. `draw` asks `computePose` for the pose and sends one picture per visible slot to the
 * renderer. Listeners run in the middle of these steps and may change the tracks, so state is
 * settled before a listener is called, and `isCurrent` is asked again afterwards.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

// Copies first: a listener may replace itself while it runs.
void notify(const TrackEntryListener& first, const TrackEntryListener& second, TrackEntry* entry) {
    TrackEntryListener a = first, b = second;
    if (a) a(entry);
    if (b) b(entry);
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    return createAutoreleased<SkeletonAnimation>(data);
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonPath,
                                                     const std::string& atlasPath) {
    SkeletonData* data = SkeletonData::create(jsonPath, atlasPath);
    return data ? createWithData(data) : nullptr;
}

SkeletonAnimation::~SkeletonAnimation() = default;

// `_data` is retained before the skeleton gets its raw pointer to the same data. It is also
// declared before `_skeleton`, so on destruction the skeleton goes first.
bool SkeletonAnimation::init(SkeletonData* data) {
    if (!data || !Node::init()) return false;
    _data = data;
    _skeleton = std::make_unique<Skeleton>(data);
    scheduleUpdate();
    return true;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    // A node taken off the scene with cleanup (as a pool does) lost its update; entering again
    // brings it back.
    scheduleUpdate();
}

// The pointer is good only until `_tracks` grows, which a listener can cause by using a higher
// track. Code that has called a listener must look the track up again by index. Creating track 3
// on an empty node also makes the empty tracks 0 to 2.
SkeletonAnimation::Track* SkeletonAnimation::trackAt(int trackIndex, bool create) {
    if (trackIndex < 0) return nullptr;
    if (size_t(trackIndex) >= _tracks.size()) {
        if (!create) return nullptr;
        _tracks.resize(size_t(trackIndex) + 1);
    }
    return &_tracks[size_t(trackIndex)];
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || size_t(trackIndex) >= _tracks.size()) return nullptr;
    return _tracks[size_t(trackIndex)].current.get();
}

bool SkeletonAnimation::isCurrent(int trackIndex, const TrackEntry* entry) const {
    return getCurrent(trackIndex) == entry;
}

// The autorelease pool keeps the new entry alive for the caller, even when a start listener
// replaces it before `setAnimation` has returned.
TrackEntry* SkeletonAnimation::newEntry(int trackIndex, const std::string& name, bool loop) {
    const SkeletonAnimationInfo* info = _data->findAnimation(name);
    if (!info || trackIndex < 0) {
        logWarning("skeleton %s: no animation %s for track %d", _data->getName().c_str(),
                   name.c_str(), trackIndex);
        return nullptr;
    }
    TrackEntry* entry = new TrackEntry(_data.get(), info, trackIndex, loop);
    entry->autorelease();
    return entry;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    RefPtr<TrackEntry> entry = newEntry(trackIndex, name, loop);
    if (!entry) return nullptr;
    Track* track = trackAt(trackIndex, true);
    RefPtr<TrackEntry> old = track->current;
    if (old) {
        // This also prevents a reference cycle: the new entry may hold `old` as `_mixingFrom`, so
        // `old` must not go on holding a chain of queued entries.
        old->_next = nullptr;  // what was queued behind it goes with it
        entry->_mixDuration = getMix(old->getAnimationName(), name);
        if (entry->_mixDuration > 0) entry->_mixingFrom = old;
    }
    track->current = entry;
    if (old) endEntry(old.get());
    // The end listener may have set another animation by now. This entry then never starts, and as
    // `endEntry` skips entries that have not started, it gets no end call either.
    if (isCurrent(trackIndex, entry.get())) startEntry(entry.get());
    return entry.get();
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop,
                                            float delay) {
    RefPtr<TrackEntry> entry = newEntry(trackIndex, name, loop);
    if (!entry) return nullptr;
    Track* track = trackAt(trackIndex, true);
    if (!track->current) {
        // With nothing to wait for, the delay becomes negative track time: a delay of 0.5 starts
        // the clock at -0.5, and the animation plays from 0. A negative delay counts as none here.
        entry->_trackTime = -std::max(delay, 0.0f);
        track->current = entry;
        startEntry(entry.get());
        return entry.get();
    }
    TrackEntry* last = track->current.get();
    while (last->_next) last = last->_next.get();
    entry->_mixDuration = getMix(last->getAnimationName(), name);
    const float duration = last->getDuration();
    float end = duration;
    // Only the current entry can be some loops in; those queued behind it have yet to run and
    // count one duration. With a duration of 2 and a track time of 5, floor(2.5) + 1 = 3 loops, so
    // `end` is 6 and a delay of 0.5 switches at 6.5. A negative delay switches before the end.
    if (last == track->current.get() && last->_loop && duration > 0) {
        // The loop in progress, so a looping entry plays out the loop it is in.
        end = (std::floor(std::max(last->_trackTime, 0.0f) / duration) + 1) * duration;
    }
    entry->_delay = end + delay;
    last->_next = entry;
    return entry.get();
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    Track* track = trackAt(trackIndex, false);
    if (!track || !track->current) return;
    RefPtr<TrackEntry> old = track->current;
    old->_next = nullptr;
    track->current = nullptr;
    // The pose is recorded before the end listener runs, because that listener may set a new
    // animation or grow `_tracks`, after which `track` may no longer be valid.
    hold(*track, old.get());
    endEntry(old.get());
}

void SkeletonAnimation::hold(Track& track, const TrackEntry* entry) {
    track.held = &entry->getAnimation();
    track.heldTime = entry->getPoseTime();
    track.heldParts = SkeletonPose::ALL;
}

// Clears the given bits on every track and forgets the held animation once no part is left, so
// resetting the bones alone keeps the held slots. Entries that are playing are not touched.
void SkeletonAnimation::releaseHeld(int parts) {
    for (Track& track : _tracks) {
        track.heldParts &= ~parts;
        if (!track.heldParts) track.held = nullptr;
    }
}

void SkeletonAnimation::setToSetupPose() {
    releaseHeld(SkeletonPose::ALL);
}

void SkeletonAnimation::setBonesToSetupPose() {
    releaseHeld(SkeletonPose::BONES);
}

void SkeletonAnimation::setSlotsToSetupPose() {
    releaseHeld(SkeletonPose::SLOTS);
}

void SkeletonAnimation::clearTracks() {
    for (size_t i = 0; i < _tracks.size(); ++i) clearTrack(int(i));
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float seconds) {
    _mixes[{from, to}] = seconds;
}

// The pair is ordered: a mix set from walk to run says nothing about run to walk. A pair set to 0
// switches at once even when the default mix is longer.
float SkeletonAnimation::getMix(const std::string& from, const std::string& to) const {
    auto it = _mixes.find({from, to});
    return it != _mixes.end() ? it->second : _defaultMix;
}

void SkeletonAnimation::setTrackStartListener(TrackEntry* entry, TrackEntryListener listener) {
    if (entry) entry->setStartListener(std::move(listener));
}

void SkeletonAnimation::setTrackEndListener(TrackEntry* entry, TrackEntryListener listener) {
    if (entry) entry->setEndListener(std::move(listener));
}

void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, TrackEntryListener listener) {
    if (entry) entry->setCompleteListener(std::move(listener));
}

void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, TrackEventListener listener) {
    if (entry) entry->setEventListener(std::move(listener));
}

void SkeletonAnimation::startEntry(TrackEntry* entry) {
    RefPtr<TrackEntry> keep(entry);
    entry->_started = true;
    notify(entry->_onStart, _onStart, entry);
}

// `_ended` is set before the listeners run, so a listener that clears or replaces the track cannot
// cause a second end call. `keep` holds the entry while they run, since they may drop its last
// other reference.
void SkeletonAnimation::endEntry(TrackEntry* entry) {
    if (!entry->_started || entry->_ended) return;
    RefPtr<TrackEntry> keep(entry);
    entry->_ended = true;
    notify(entry->_onEnd, _onEnd, entry);
}

void SkeletonAnimation::completeEntry(TrackEntry* entry) {
    RefPtr<TrackEntry> keep(entry);
    entry->_completed = true;
    notify(entry->_onComplete, _onComplete, entry);
}

// Fires events from `from` up to but not including `to`, unless `inclusiveEnd` is set. Spans that
// follow each other thus share no event: one at 0.5 is left out of 0.25 to 0.5 and fires in 0.5 to
// 0.75. The early `break` relies on events sorted by time.
bool SkeletonAnimation::fireEvents(int trackIndex, TrackEntry* entry, float from, float to,
                                   bool inclusiveEnd) {
    RefPtr<TrackEntry> keep(entry);
    for (const SkeletonEvent& event : entry->getAnimation().events) {
        if (event.time < from) continue;
        if (event.time > to || (event.time == to && !inclusiveEnd)) break;
        TrackEventListener a = entry->_onEvent, b = _onEvent;
        if (a) a(entry, event);
        if (b) b(entry, event);
        // Asked only after both listeners have run, so the node's listener hears the event even if
        // the entry's own took the entry off the track.
        if (!isCurrent(trackIndex, entry)) return false;
    }
    return true;
}

bool SkeletonAnimation::playSpan(int trackIndex, TrackEntry* entry, float from, float to) {
    const float duration = entry->getDuration();
    if (duration <= 0) {
        // A still pose: it completes once per update that moves time (only once if not looping).
        if (to <= from || (entry->_completed && !entry->_loop)) return true;
        if (!fireEvents(trackIndex, entry, 0, 0, true)) return false;
        completeEntry(entry);
        return isCurrent(trackIndex, entry);
    }
    if (!entry->_loop) {
        if (from >= duration) return true;  // holding the last pose
        if (to < duration) return fireEvents(trackIndex, entry, from, to, false);
        // The end is inclusive because no later span will cover it. With a duration of 1, a span
        // from 0.9 to 1.2 fires events up to and including 1 and completes once; the next span
        // starts at 1.2 and returns above.
        if (!fireEvents(trackIndex, entry, from, duration, true)) return false;
        completeEntry(entry);
        return isCurrent(trackIndex, entry);
    }
    // Looping: one pass per loop the span touches.
    double loopStart = std::floor(double(from) / duration) * duration;
    // With a duration of 1 and a span from 0.75 to 2.25, the passes are 0.75 to 1 with a complete,
    // 0 to 1 with a complete, then 0 to 0.25 without one. A span ending exactly on a loop's end
    // completes that loop, and the next update begins the new loop at 0.
    while (loopStart < to) {
        const double loopEnd = loopStart + duration;
        const float a = float(std::max(double(from), loopStart) - loopStart);
        if (to < loopEnd) return fireEvents(trackIndex, entry, a, float(to - loopStart), false);
        if (!fireEvents(trackIndex, entry, a, duration, true)) return false;
        completeEntry(entry);
        if (!isCurrent(trackIndex, entry)) return false;
        loopStart = loopEnd;
    }
    return true;
}

// Moves every mix of the chain on; a mix that is done lets go of what it mixed from.
void SkeletonAnimation::updateMix(TrackEntry* entry, float dt) {
    for (TrackEntry* e = entry; e->_mixingFrom; e = e->_mixingFrom.get()) {
        e->_mixingFrom->_fadeTime += dt;
        e->_mixTime += dt;
        if (e->_mixTime >= e->_mixDuration) {
            e->_mixingFrom = nullptr;
            // Leaving here is required: `_mixingFrom` is now null and the loop's step would follow
            // it. The entries further down the chain are let go along with it.
            return;
        }
    }
}

// Each turn of the loop plays one entry up to its end or its successor's switch, then passes the
// unused time on. The entry is held in a `RefPtr` because listeners may drop it at any step.
void SkeletonAnimation::updateTrack(int trackIndex, float dt) {
    for (;;) {
        RefPtr<TrackEntry> entry = getCurrent(trackIndex);
        if (!entry) return;
        const float step = dt * entry->_timeScale;
        updateMix(entry.get(), step);
        const float oldTime = entry->_trackTime;
        const float newTime = oldTime + step;
        if (newTime < 0) {  // still waiting out the delay it was queued with
            entry->_trackTime = newTime;
            return;
        }
        const float infinity = std::numeric_limits<float>::infinity();
        const float switchAt = entry->_next ? entry->_next->_delay : infinity;
        // Stops at the switch, but never before `oldTime`, as a successor queued late may have a
        // switch time already past; then nothing more of this entry is played.
        const float until = std::min(newTime, std::max(switchAt, oldTime));
        entry->_trackTime = until;
        if (!playSpan(trackIndex, entry.get(), std::max(oldTime, 0.0f), until)) return;
        RefPtr<TrackEntry> next = entry->_next;  // a listener may have queued one just now
        if (next && newTime >= next->_delay) {
            // The leftover is in this entry's track time, so its time scale is divided out before
            // the successor applies its own. At scale 2, going from 0.5 to 1.5 with the switch at
            // 1 leaves 0.5, which is 0.25 of node time.
            float leftover = newTime - std::max(next->_delay, oldTime);
            dt = entry->_timeScale > 0 ? leftover / entry->_timeScale : 0;
            entry->_next = nullptr;
            next->_delay = 0;
            if (next->_mixDuration > 0) next->_mixingFrom = entry;
            _tracks[size_t(trackIndex)].current = next;
            endEntry(entry.get());
            if (!isCurrent(trackIndex, next.get())) return;
            startEntry(next.get());
            if (!isCurrent(trackIndex, next.get())) return;
            continue;
        }
        // Reached only without a due successor. An entry whose complete listener has just queued
        // another has `_next` set, so it stays current and holds its last pose until the switch.
        if (!entry->_loop && !entry->_next && entry->_trackTime >= entry->getDuration()) {
            Track& track = _tracks[size_t(trackIndex)];
            track.current = nullptr;
            hold(track, entry.get());
            endEntry(entry.get());
        }
        return;
    }
}

void SkeletonAnimation::update(float dt) {
    RefPtr<SkeletonAnimation> keep(this);  // a listener may take the node off the scene
    const float scaled = dt * _timeScale;
    // Goes by index and reads the size anew each time, since a listener may add tracks during the
    // loop.
    for (size_t i = 0; i < _tracks.size(); ++i) updateTrack(int(i), scaled);
}

Rect SkeletonAnimation::getBoundingBox() const {
    if (!_data->hasDeclaredSize()) return Rect(getPosition(), Size::ZERO);
    Rect bounds = _data->getDeclaredBounds();
    // Mirroring swaps the edges: bounds from 10 to 40 become -40 to -10, so the new origin is
    // minus the old far edge.
    if (_skeleton->getFlipX()) bounds.origin.x = -(bounds.origin.x + bounds.size.width);
    if (_skeleton->getFlipY()) bounds.origin.y = -(bounds.origin.y + bounds.size.height);
    return getNodeToParentTransform().applyToRect(bounds);
}

namespace {
// An attachment's place on its bone: translate, then turn counter-clockwise, then scale.
AffineTransform placed(float x, float y, float rotation, float scaleX, float scaleY) {
    float r = degreesToRadians(rotation), c = std::cos(r), s = std::sin(r);
    AffineTransform t;
    t.a = c * scaleX;
    t.b = s * scaleX;
    t.c = -s * scaleY;
    t.d = c * scaleY;
    t.tx = x;
    t.ty = y;
    return t;
}

// Mixes nested deeper than this (animations replaced again and again within their mix time)
// pose without their own mix; each finishes within its mix time anyway.
constexpr int kMaxMixDepth = 8;
}  // namespace

// Poses the replaced entry into `pose` and the new one into a copy, both over the same lower
// tracks, then blends. With 0.1 of a 0.4 mix passed, the result lies a quarter of the way to the
// new entry. Each depth uses its own scratch pose, because the recursive call would otherwise
// overwrite `to`.
void SkeletonAnimation::applyEntry(SkeletonPose& pose, const TrackEntry* entry, int depth) const {
    const TrackEntry* from = entry->_mixingFrom.get();
    if (!from || depth >= kMaxMixDepth || entry->_mixDuration <= 0) {
        pose.apply(*_data, entry->getAnimation(), entry->getPoseTime());
        return;
    }
    _mixPoses.resize(kMaxMixDepth);  // at once: the deeper mixes below must not move it
    SkeletonPose& to = _mixPoses[size_t(depth)];
    to = pose;  // what lies under this track
    applyEntry(pose, from, depth + 1);
    to.apply(*_data, entry->getAnimation(), entry->getPoseTime());
    pose.mixTowards(to, entry->_mixTime / entry->_mixDuration);
}

// Starts from the setup pose each time, so nothing carries over from the previous draw except what
// tracks hold. Higher tracks are applied later, over the lower ones.
void SkeletonAnimation::computePose(SkeletonPose& pose) const {
    pose.setToSetupPose(*_data);
    for (const Track& track : _tracks) {
        const TrackEntry* entry = track.current.get();
        if (entry && entry->_trackTime >= 0) {
            applyEntry(pose, entry, 0);
        } else if (track.held) {
            pose.apply(*_data, *track.held, track.heldTime, track.heldParts);
        }
    }
}

void SkeletonAnimation::draw(Renderer& renderer, const DrawState& state) {
    SkeletonAtlas* atlas = _data->getAtlas();
    if (!atlas) return;
    computePose(_pose);
    _pose.worldTransforms(*_data, _skeleton->getFlipX(), _skeleton->getFlipY(), _world);
    const std::string& skin = _skeleton->getSkinName();
    const std::vector<SkeletonSlot>& slots = _data->getSlots();
    for (size_t i = 0; i < slots.size() && i < _pose.slots.size(); ++i) {
        const SkeletonSlot& slot = slots[i];
        const SkeletonSlotPose& shown = _pose.slots[i];
        // A negative bone index turns into a huge `size_t` and is rejected by the same comparison.
        if (!shown.shows() || size_t(slot.bone) >= _world.size()) continue;
        const SkeletonRegionAttachment* a =
            skin.empty() ? nullptr : _data->findAttachment(skin, slot.name, *shown.attachment);
        if (!a) a = _data->findAttachment("default", slot.name, *shown.attachment);
        if (!a) continue;
        const SkeletonAtlas::Region* region = atlas->findRegion(a->path);
        if (!region || !region->texture) continue;
        PictureRegion picture;
        picture.texture = region->texture;
        picture.rect = region->rect;
        picture.rotated = region->rotated;
        picture.offset = region->offset;
        picture.originalSize = region->originalSize;
        DrawState s = state;
        // Order matters: attachment to bone, bone to skeleton, then skeleton to wherever the node
        // is drawn.
        s.transform = placed(a->x, a->y, a->rotation, a->scaleX, a->scaleY)
                          .concat(_world[size_t(slot.bone)])
                          .concat(state.transform);
        s.opacity = state.opacity * shown.color.a * a->color.a / 255.0f;
        // Node and attachment colours are bytes and the pose's is a factor, so one division by 255
        // restores the byte range: 255 x 0.5 x 128 / 255 gives 64.
        auto mul = [](uint8_t node, float pose, uint8_t attachment) {
            return uint8_t(std::lround(node * pose * attachment / 255.0f));
        };
        s.color = Color3B(mul(state.color.r, shown.color.r, a->color.r),
                          mul(state.color.g, shown.color.g, a->color.g),
                          mul(state.color.b, shown.color.b, a->color.b));
        // The rectangle is centred on the attachment's origin, so its rotation and scale act about
        // the picture's middle.
        renderer.drawPicture(s, picture, Rect(-a->width / 2, -a->height / 2, a->width, a->height));
    }
}

}  // namespace engine
