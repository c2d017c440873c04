/*
 * Makes one-shot changes to a target node: its visibility, its place under a parent, or a call
 * into the caller's code. The whole effect of an action sits in update, which ignores the time it
 * is given. Show and Hide reverse into each other, while the other actions reverse into a new
 * action of their own kind.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased<Show>();
}
void Show::update(float /*t*/) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}
void Hide::update(float /*t*/) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}
void ToggleVisibility::update(float /*t*/) {
    // Flips whatever visibility the node has when the action runs, so a second toggle undoes the
    // first; that is why the reverse is simply another toggle.
    if (_target) _target->setVisible(!_target->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}
bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}
void RemoveSelf::update(float /*t*/) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}
// The old parent is not remembered, so the reverse cannot put the target back; it removes it too,
// with the same cleanup flag.
RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}
bool CallFunc::init(std::function<void()> function) {
    _function = std::move(function);
    return true;
}
void CallFunc::update(float /*t*/) {
    // A copy: the function may stop this action, and with it release what it captured.
    if (auto function = _function) function();
}
CallFunc* CallFunc::clone() const {
    return create(_function);
}
CallFunc* CallFunc::reverse() const {
    return clone();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}
bool CallFuncN::init(std::function<void(Node*)> function) {
    _function = std::move(function);
    return true;
}
void CallFuncN::update(float /*t*/) {
    // Copied for the same reason as in CallFunc. An empty function is skipped, but the target is
    // passed on as it is, null included.
    if (auto function = _function) function(_target);
}
CallFuncN* CallFuncN::clone() const {
    return create(_function);
}
CallFuncN* CallFuncN::reverse() const {
    return clone();
}

}  // namespace engine
