/*
 * Runs per-frame updates and timers on the thread that calls update, and holds functions queued by
 * other threads until runQueuedFunctions. During a pass, scheduling only appends and unscheduling
 * only flags, so indices stay valid; sweeping and sorting wait until the callbacks have run. Pause
 * state is kept per target, apart from the entries, and is shared by a target's update and timers.
 * The mutex guards the queue alone, so the rest belongs to one thread.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    for (UpdateEntry& e : _updates) {
        if (e.target == target && !e.removed) {
            e.callback = std::move(callback);
            if (e.priority != priority) {
                e.priority = priority;
                if (_inUpdate) {
                    _updatesUnsorted = true;
                } else {
                    sortUpdates();
                }
            }
            return;
        }
    }
    // The argument counts only for a target with no pause record yet; after that, pauseTarget and
    // resumeTarget decide.
    if (!_paused.count(target)) _paused[target] = paused;
    UpdateEntry entry{target, priority, _order++, std::move(callback)};
    auto pos = std::upper_bound(
        _updates.begin(), _updates.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
            // The newest order number is the highest, so among equal priorities the entry lands
            // last: priorities 0, 0, 5 take a new 0 at index 2.
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
    if (_inUpdate) {
        _updates.push_back(std::move(entry));  // sorted in after the pass
        _updatesUnsorted = true;
    } else {
        _updates.insert(pos, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (UpdateEntry& e : _updates)
        if (e.target == target && !e.removed) {
            e.removed = true;
            _removedAny = true;
        }
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!_paused.count(target)) _paused[target] = paused;
    for (Timer& t : _timers) {
        if (t.target == target && t.key == key && !t.removed) {
            // Scheduling a live key again replaces its interval and callback but keeps elapsed
            // time, delay, repeat and firing count.
            t.interval = interval;
            t.callback = std::move(callback);
            return;
        }
    }
    Timer timer{target, key, std::move(callback), interval, delay, 0, repeat};
    timer.fresh = _inUpdate;
    _timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (Timer& t : _timers)
        if (t.target == target && t.key == key && !t.removed) {
            t.removed = true;
            _removedAny = true;
        }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    for (Timer& t : _timers)
        if (t.target == target && !t.removed) {
            t.removed = true;
            _removedAny = true;
        }
    // Forgets the pause too, so the next scheduling for this target sets it afresh.
    _paused.erase(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const Timer& t : _timers)
        if (t.target == target && t.key == key && !t.removed) return true;
    return false;
}

void Scheduler::pauseTarget(const void* target) {
    _paused[target] = true;
}
void Scheduler::resumeTarget(const void* target) {
    _paused[target] = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _paused.find(target);
    return it != _paused.end() && it->second;
}

void Scheduler::update(float dt) {
    _inUpdate = true;
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (_updates[i].removed || isTargetPaused(_updates[i].target)) continue;
        Callback cb = _updates[i].callback;  // the entry may move while it runs
        cb(dt);
    }
    const size_t timerCount = _timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& t = _timers[i];
        // An update callback may have added timers before timerCount was read; the fresh flag
        // holds those back until the next frame.
        if (t.removed || t.fresh || isTargetPaused(t.target)) continue;
        t.elapsed += dt;
        double due = t.fired == 0 && t.delay > 0 ? t.delay : t.interval;
        if (t.elapsed + kTimeEpsilon < due) continue;
        // Interval 0.5 with frames of 0.3: the second frame reaches 0.6, fires and keeps 0.1.
        t.elapsed -= due;
        // A remainder of a whole interval or more is dropped, so a long frame causes no burst of
        // catch-up firings: 1.2 against 0.5 leaves 0.7, which becomes 0.
        if (t.elapsed >= t.interval) t.elapsed = 0;
        ++t.fired;
        // With repeat 2 the third firing is the last.
        bool last = t.repeat != REPEAT_FOREVER && t.fired > t.repeat;
        // Flagged before the callback runs, so that the callback can schedule the same key anew.
        if (last) t.removed = _removedAny = true;
        Callback cb = t.callback;
        // An every-frame timer (interval 0) hears the frame's time, like an update.
        cb(static_cast<float>(std::max(due, static_cast<double>(dt))));
    }
    _inUpdate = false;

    if (_removedAny) {
        _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                      [](const UpdateEntry& e) { return e.removed; }),
                       _updates.end());
        _timers.erase(std::remove_if(_timers.begin(), _timers.end(),
                                     [](const Timer& t) { return t.removed; }),
                      _timers.end());
        _removedAny = false;
    }
    if (_updatesUnsorted) {
        sortUpdates();
        _updatesUnsorted = false;
    }
    // Fresh timers were appended, so they sit at the tail and the scan can stop at the first older
    // one.
    for (size_t i = _timers.size(); i > 0 && _timers[i - 1].fresh; --i)
        _timers[i - 1].fresh = false;
}

void Scheduler::sortUpdates() {
    std::stable_sort(
        _updates.begin(), _updates.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
}

void Scheduler::performFunctionInGameThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queued.push_back(std::move(fn));
}

size_t Scheduler::runQueuedFunctions() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        batch.swap(_queued);
    }
    // Run without the lock, so a function may queue another one, which waits for the next call.
    for (auto& fn : batch) fn();
    return batch.size();
}

void Scheduler::clearForTest() {
    // Must not run inside update, which indexes these lists with counts taken earlier.
    _updates.clear();
    _timers.clear();
    _updatesUnsorted = _removedAny = false;
    _paused.clear();
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queued.clear();
}

}  // namespace engine
