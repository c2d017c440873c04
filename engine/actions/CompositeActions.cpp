/*
 * Actions built from other actions: in order, side by side, or repeated. The parent turns its own
 * progress into a time in seconds, and from that the local progress of each child, which it
 * starts, updates and stops itself. RepeatForever differs in that it has no end to measure against
 * and so drives its child through step. After a child ends, the parents check for a stop request
 * before going on, since a callback may have removed the whole action.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

namespace engine {

namespace {
// A repeat-forever of a very short action catches up at most this many rounds in one frame.
constexpr int kMaxRoundsPerFrame = 1000;

float totalDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    float sum = 0;
    for (const auto& a : actions) sum += a->getDuration();
    return sum;
}

std::vector<FiniteTimeAction*> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions) copies.push_back(a->clone());
    return copies;
}

// Dropping nulls here also removes the closing nullptr of the older create form, and lets the
// duration code call every entry without a check.
std::vector<RefPtr<FiniteTimeAction>> keepNonNull(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* a : actions)
        if (a) kept.emplace_back(a);
    return kept;
}
}  // namespace

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}
DelayTime* DelayTime::clone() const {
    return create(_duration);
}
DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

// ---- Sequence

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    _actions = keepNonNull(actions);
    return initWithDuration(totalDuration(_actions));
}

// Only resets the progress. The first child is started by update, like the ones after it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _index = 0;
    _indexStarted = false;
    _indexStart = 0;
}

// Only the current child can be running: earlier ones were stopped in update and later ones have
// not started. Clearing the flag keeps a second stop from reaching the child again.
void Sequence::stop() {
    if (_indexStarted && _index < _actions.size()) _actions[_index]->stop();
    _indexStarted = false;
    ActionInterval::stop();
}

// With children of 1 and 2 seconds, t = 0.5 is time 1.5. The first child gets update(1) and is
// stopped, _indexStart becomes 1, and the second is started and gets 0.5 / 2 = 0.25.
void Sequence::update(float t) {
    const float time = t * _duration;
    while (_index < _actions.size()) {
        FiniteTimeAction* action = _actions[_index].get();
        if (!_indexStarted) {
            action->setParentAction(this);
            action->startWithTarget(_target);
            _indexStarted = true;
        }
        const float d = action->getDuration();
        const float local = time - _indexStart;
        // The test d > 0 keeps children without duration out of the division; they finish at once.
        // At t = 1 every remaining child is completed, whatever rounding has done to the times.
        if (d > 0 && t < 1 && local < d - endSlack(_duration)) {
            action->update(local / d);
            return;
        }
        action->update(1);
        action->stop();
        _indexStart += d;
        ++_index;
        _indexStarted = false;
        // The index has already moved on and the flag is cleared, so a later stop() does not stop
        // the finished child twice.
        if (isStopRequested()) return;
    }
}

Sequence* Sequence::clone() const {
    return createWithVector(cloneAll(_actions));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it)
        reversed.push_back((*it)->reverse());
    return createWithVector(reversed);
}

// ---- Spawn

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    _actions = keepNonNull(actions);
    float longest = 0;
    for (const auto& a : _actions) longest = std::max(longest, a->getDuration());
    return initWithDuration(longest);
}

// All children take their start state here, before any of them has changed the target.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (auto& a : _actions) {
        a->setParentAction(this);
        a->startWithTarget(target);
    }
}

// Children that finished early were stopped in update and are skipped. The size check covers a
// stop before the first start, when _finished is still empty.
void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i)
        if (i < _finished.size() && !_finished[i]) _actions[i]->stop();
    _finished.assign(_actions.size(), true);
    ActionInterval::stop();
}

// With children of 1 and 4 seconds, t = 0.5 is time 2: the first is completed and marked, the
// second gets 2 / 4 = 0.5. Later updates pass over the marked one.
void Spawn::update(float t) {
    const float time = t * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions[i].get();
        const float d = action->getDuration();
        if (d > 0 && t < 1 && time < d - endSlack(_duration)) {
            action->update(time / d);
            continue;
        }
        action->update(1);
        action->stop();
        _finished[i] = true;
        if (isStopRequested()) return;
    }
}

Spawn* Spawn::clone() const {
    return createWithVector(cloneAll(_actions));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& a : _actions) reversed.push_back(a->reverse());
    return createWithVector(reversed);
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

// Fails on a null action. With times 0 the duration is 0 and update runs no round.
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    _inner = action;
    _times = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _done = 0;
    _innerStarted = false;
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

// For 3 rounds of 0.5 seconds, t = 0.5 is time 0.75: the first round completes, and the second is
// started and gets 0.25 / 0.5 = 0.5. An inner action without duration runs all its rounds in a
// single update.
void Repeat::update(float t) {
    const float d = _inner->getDuration();
    const float time = t * _duration;
    while (_done < _times) {
        if (!_innerStarted) {
            _inner->setParentAction(this);
            _inner->startWithTarget(_target);
            _innerStarted = true;
        }
        // The round's start is multiplied out from the count, so rounding errors do not add up
        // over many rounds.
        const float local = time - static_cast<float>(_done) * d;
        if (d > 0 && t < 1 && local < d - endSlack(_duration)) {
            _inner->update(local / d);
            return;
        }
        _inner->update(1);
        _inner->stop();
        ++_done;
        _innerStarted = false;
        if (isStopRequested()) return;
    }
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}
Repeat* Repeat::reverse() const {
    return create(_inner->reverse(), _times);
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

// The duration is that of one round; it does not end the action, since isDone stays false.
bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    return initWithDuration(action->getDuration());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->setParentAction(this);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// A long frame can cover several rounds. If an inner action of 0.5 seconds reaches 1.2, 0.7 is
// left over; the restarted round takes that and ends as well, and 0.2 goes into the one after. The
// loop ends when a round is unfinished, a stop is requested or the round limit is reached.
void RepeatForever::step(float dt) {
    _inner->step(dt);
    for (int round = 0; _inner->isDone() && !isStopRequested() && round < kMaxRoundsPerFrame;
         ++round) {
        // Read before the restart, which begins a new round in the same inner action.
        const float over = _inner->getElapsed() - _inner->getDuration();
        _inner->stop();
        _inner->setParentAction(this);
        _inner->startWithTarget(_target);
        _inner->step(0);  // the new round's time 0, in the frame the old one ended
        if (over <= endSlack(_inner->getDuration())) break;
        _inner->step(over);
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}
RepeatForever* RepeatForever::reverse() const {
    return create(_inner->reverse());
}

}  // namespace engine
