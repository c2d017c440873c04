#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine {

// A node that plays animations of one skeleton on numbered tracks (the game uses track 0).
// It retains its skeleton data, so it keeps working after whatever loaded the data lets go.
//
// Time: the node schedules its own `update` when made, so it advances while it is in the
// running scene (paused physics or not); time on a track is dt x the node's time scale x the
// entry's time scale. `update` may also be called directly.
//
// Queueing: `addAnimation` puts an entry after the last one of the track. It starts when its
// predecessor's track time reaches the predecessor's duration plus the delay (for a looping
// predecessor: the end of the loop it is in when the new entry comes next, so one loop when
// queued from the start), or after the delay when the track is empty. Time left over in that
// update carries into the new entry.
//
// Start: an entry starts when it becomes current: at once for `setAnimation` and for
// `addAnimation` on an empty track (its track time then runs up from minus the delay), and in
// the update that reaches the switch for a queued entry.
//
// Listeners: each entry's own listener runs first, then the node's. In one update, per track:
// events whose time the animation passes (an event at time t fires in the update that moves
// the animation time from below t to t or beyond; keys at the end of a loop fire before that
// loop's complete), then complete at the end of every loop, then end, then the successor's
// start. End fires exactly once per started entry:
//   - a non-looping entry that finishes with nothing queued ends in the update that reaches its
//     duration, right after its complete; the track is then empty (`getCurrent` gives null);
//   - an entry whose queued successor starts ends in that update, before the successor's start;
//   - an entry replaced by `setAnimation`, or dropped by `clearTrack` / `clearTracks`, ends at
//     once, inside that call, after the new entry has become current (a listener that asks
//     `getCurrent` sees the new entry).
// Queued entries that are dropped before they start, and entries of a node being destroyed,
// get no listener calls. A listener may set or queue animations, or remove the node from its
// parent; the rest of that track's update is then skipped.
//
// Mixing: an entry that replaces another (set, or started from the queue) gets the mix time
// set for that pair, else the default mix (0 unless set), and keeps the replaced entry as
// `getMixingFrom` until the mix time has passed.
//
// Pose: each time the node is drawn (or `computePose` is asked), the pose is the setup pose
// with each track's animation laid over it, track after track. A track's current entry poses
// the skeleton at its animation time; while it mixes in, the pose moves from that of the entry
// it replaced (whose animation plays on, itself perhaps still mixing) to its own by the share
// of the mix time that has passed, and the slots show the new entry's attachments at once. A
// track that empties (its last entry finished, or the track was cleared), or whose entry still
// waits out its delay, keeps the pose its last entry left, until the setup-pose calls reset
// it: an animation that ends hiding or fading everything leaves nothing drawn.
//
// Bounding box: the skeleton's declared bounds (mirrored with the skeleton) placed at the node,
// in the parent's space; without declared bounds, a zero rectangle at the node's position.
class SkeletonAnimation : public Node {
public:
    static SkeletonAnimation* createWithData(
        SkeletonData* data);  // autoreleased; null without data
    // Loads its own copy of the data; null with an error logged when that fails.
    static SkeletonAnimation* createWithFile(const std::string& jsonPath,
                                             const std::string& atlasPath);

    ~SkeletonAnimation() override;

    SkeletonData* getSkeletonData() const { return _data.get(); }
    Skeleton* getSkeleton() { return _skeleton.get(); }
    const Skeleton* getSkeleton() const { return _skeleton.get(); }
    bool setSkin(const std::string& name) { return _skeleton->setSkin(name); }
    // Forget the pose that finished or cleared tracks hold (bones, slots or both); what plays
    // poses the skeleton again when it is drawn next.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // The pose as it would be drawn now (see Pose above).
    void computePose(SkeletonPose& pose) const;
    const SkeletonAnimationInfo* findAnimation(const std::string& name) const {
        return _data->findAnimation(name);
    }

    // Null, with a warning, for an animation the skeleton lacks or a negative track; the track
    // then stays as it was.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int trackIndex = 0) const;  // null when the track is empty
    void clearTrack(int trackIndex = 0);
    void clearTracks();

    void setMix(const std::string& from, const std::string& to, float seconds);
    void setDefaultMix(float seconds) { _defaultMix = seconds; }
    float getMix(const std::string& from, const std::string& to) const;

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // The node's listeners, for every entry of every track.
    void setStartListener(TrackEntryListener listener) { _onStart = std::move(listener); }
    void setEndListener(TrackEntryListener listener) { _onEnd = std::move(listener); }
    void setCompleteListener(TrackEntryListener listener) { _onComplete = std::move(listener); }
    void setEventListener(TrackEventListener listener) { _onEvent = std::move(listener); }
    // An entry's own listeners (the same as setting them on the entry).
    void setTrackStartListener(TrackEntry* entry, TrackEntryListener listener);
    void setTrackEndListener(TrackEntry* entry, TrackEntryListener listener);
    void setTrackCompleteListener(TrackEntry* entry, TrackEntryListener listener);
    void setTrackEventListener(TrackEntry* entry, TrackEventListener listener);

    void update(float dt) override;
    void onEnter() override;
    // The current pose: each slot's region attachment (from the current skin, else the default
    // skin) cut from the atlas, in slot order, in the slot's colour, mirrored with the skeleton.
    void draw(Renderer& renderer, const DrawState& state) override;
    Rect getBoundingBox() const override;

    bool init(SkeletonData* data);

private:
    struct Track {
        RefPtr<TrackEntry> current;
        // The pose an empty (or waiting) track keeps: the animation its last entry played, at
        // the time it stopped, and which parts of it still hold (SkeletonPose::Parts).
        const SkeletonAnimationInfo* held = nullptr;  // owned by the data
        float heldTime = 0;
        int heldParts = 0;
    };

    TrackEntry* newEntry(int trackIndex, const std::string& name, bool loop);
    Track* trackAt(int trackIndex, bool create);
    void updateTrack(int trackIndex, float dt);
    // Plays the entry from one track time to another, firing its events and completes; false
    // when a listener took the entry off the track.
    bool playSpan(int trackIndex, TrackEntry* entry, float from, float to);
    bool fireEvents(int trackIndex, TrackEntry* entry, float from, float to, bool inclusiveEnd);
    void startEntry(TrackEntry* entry);
    void endEntry(TrackEntry* entry);
    void completeEntry(TrackEntry* entry);
    bool isCurrent(int trackIndex, const TrackEntry* entry) const;
    void updateMix(TrackEntry* entry, float dt);
    static void hold(Track& track, const TrackEntry* entry);
    void releaseHeld(int parts);
    void applyEntry(SkeletonPose& pose, const TrackEntry* entry, int depth) const;

    RefPtr<SkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    std::vector<Track> _tracks;
    std::map<std::pair<std::string, std::string>, float> _mixes;
    float _defaultMix = 0;
    float _timeScale = 1;
    TrackEntryListener _onStart, _onEnd, _onComplete;
    TrackEventListener _onEvent;
    SkeletonPose _pose;                   // drawing's scratch, kept to spare allocations
    std::vector<AffineTransform> _world;  // likewise
    // Mixing's scratch, one pose per depth of mix; copying into a kept pose reuses its room.
    mutable std::vector<SkeletonPose> _mixPoses;
};

}  // namespace engine
