#pragma once
#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Per-frame updates and timers, keyed by an opaque target (a node) and a text key.
//
// Within one `update(dt)`: first every per-frame update in priority order (lower first, then
// order of scheduling), then every timer in order of scheduling. Entries added during the pass
// run from the next frame; entries removed during it do not run again. A paused target's
// entries neither run nor age.
//
// Timers: one scheduled with interval T (and no delay) fires in the first frame whose
// accumulated time reaches T, then every T, keeping the remainder so it does not drift; it fires
// at most once per frame. With a delay D, the first firing is at D, the next ones every T after.
// `repeat` counts the firings after the first (REPEAT_FOREVER never ends). The callback gets
// its due time (the interval, or the delay), and an every-frame timer the frame's dt.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;
    using Callback = std::function<void(float)>;

    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    void schedule(Callback callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void update(float dt);

    // Runs `fn` on the game thread at the start of a later frame. Safe from any thread.
    void performFunctionInGameThread(std::function<void()> fn);
    // Runs what was queued before this call (step 1 of the frame); returns how many ran.
    size_t runQueuedFunctions();

    void clearForTest();

private:
    struct UpdateEntry {
        const void* target;
        int priority;
        unsigned order;
        Callback callback;
        bool removed = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval, delay, elapsed = 0;
        unsigned repeat, fired = 0;
        bool removed = false;
        bool fresh = true;  // added during the current pass
    };

    void sortUpdates();

    std::vector<UpdateEntry> _updates;
    std::vector<Timer> _timers;
    std::unordered_map<const void*, bool> _paused;
    unsigned _order = 0;
    bool _inUpdate = false;
    bool _updatesUnsorted = false;  // an update came or changed priority during a pass
    bool _removedAny = false;       // something to sweep after the pass

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queued;
};

}  // namespace engine
