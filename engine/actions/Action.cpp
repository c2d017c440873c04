#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
    _stopRequested = false;
}

bool Action::isStopRequested() const {
    for (const Action* a = this; a; a = a->_parentAction)
        if (a->_stopRequested) return true;
    return false;
}

void Action::stop() {
    _target = nullptr;
}

bool Action::isDone() const {
    return true;
}

bool ActionInterval::initWithDuration(float duration) {
    // A zero duration would divide by zero; such an action completes in its first step.
    _duration = duration;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    // The step that finishes the action gets exactly 1, however the frame times rounded.
    float t = isDone() ? 1.0f : std::min(1.0f, std::max(0.0f, _elapsed / _duration));
    update(t);
}

float ActionInterval::endSlack(float duration) {
    return 1e-6f + duration * 1e-5f;
}

bool ActionInterval::isDone() const {
    return _elapsed >= _duration - endSlack(_duration);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float /*dt*/) {
    _done = true;
    update(1);
}

}  // namespace engine
