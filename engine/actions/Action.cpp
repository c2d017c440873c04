#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
}

void Action::stop() { _target = nullptr; }

bool Action::isDone() const { return true; }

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
    float t = _duration > 0 ? std::min(1.0f, std::max(0.0f, _elapsed / _duration)) : 1.0f;
    update(t);
}

bool ActionInterval::isDone() const { return _elapsed >= _duration - 1e-6f; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float /*dt*/) {
    _done = true;
    update(1);
}

}  // namespace engine
