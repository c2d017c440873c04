/*
 * Keeps the running actions of each target node and moves them on by one frame in update.
 * _elements owns one record per target, and _byTarget points into those records for lookup by
 * node. Removal has two phases: drop only marks a slot, and purge later erases marked slots and
 * gives back the references. While update runs, purging waits until its end, so callbacks may add
 * or remove actions freely during the pass.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    purge();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// The paused argument counts only when this call creates the target's record; a target that
// already has actions keeps its current state. The node is retained once per record, the action
// once per slot.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        auto element = std::make_unique<Element>();
        element->target = target;
        element->paused = paused;
        target->retain();
        e = element.get();
        // The raw pointer stays valid when _elements grows, because the vector moves the
        // unique_ptrs and not the elements they own.
        _byTarget[target] = e;
        _elements.push_back(std::move(element));
    }
    action->retain();
    Slot slot{action};
    slot.fresh = _inUpdate;
    e->slots.push_back(slot);
}

// Marks the slot and leaves it in place, so loops over the slots stay valid and the action stays
// retained until purge. A second drop of the same slot does nothing.
void ActionManager::drop(Slot& slot) {
    if (slot.removed) return;
    slot.removed = true;
    _needsPurge = true;
    // An action dropped while it runs (its own callback stopped it) must not run its later parts.
    if (_inUpdate) slot.action->requestStop();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : _elements)
        for (Slot& s : e->slots)
            if (s.action == action) drop(s);
    if (!_inUpdate) purge();
}

// Takes out only the first live action with this tag; with three of them on a target, three calls
// are needed.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (Slot& s : e->slots)
        if (!s.removed && s.action->getTag() == tag) {
            drop(s);
            break;
        }
    if (!_inUpdate) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (Slot& s : e->slots) drop(s);
    if (!_inUpdate) purge();
}

void ActionManager::removeAllActions() {
    for (auto& e : _elements)
        for (Slot& s : e->slots) drop(s);
    if (!_inUpdate) purge();
}

// The returned action is not retained for the caller. Slots already marked as removed are passed
// over, even before the purge.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots)
        if (!s.removed && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return std::count_if(e->slots.begin(), e->slots.end(),
                         [](const Slot& s) { return !s.removed; });
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : _elements) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

// Has no effect on a target without actions. The flag lives in the element, so it is lost once the
// target's last action is purged.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    _inUpdate = true;
    // The count is taken once, so targets added by a callback wait for the next frame. Elements
    // are reached by index because such an addition can reallocate the vector.
    const size_t count = _elements.size();
    for (size_t i = 0; i < count; ++i) {
        Element* e = _elements[i].get();
        if (e->paused) continue;
        for (size_t j = 0; j < e->slots.size(); ++j) {
            if (e->slots[j].removed || e->slots[j].fresh) continue;
            Action* action = e->slots[j].action;
            // The start is put off to the first step, so the action reads the target's state at
            // that moment and not when it was added.
            if (!e->slots[j].started) {
                e->slots[j].started = true;
                action->setParentAction(nullptr);
                action->startWithTarget(e->target);
            }
            action->step(dt);
            // The step may have removed this action or added others (slots may have moved).
            if (!e->slots[j].removed && action->isDone()) {
                // Marked before stop() is called, so a callback that removes this same action from
                // there finds the slot already dropped.
                e->slots[j].removed = true;
                _needsPurge = true;
                action->stop();
            }
            // A callback may have paused the target, in which case its remaining actions are held
            // back in this pass too.
            if (e->paused) break;
        }
    }
    // Cleared before the purge, so that removals made by destructors during the releases purge at
    // once.
    _inUpdate = false;
    for (auto& e : _elements)
        for (Slot& s : e->slots) s.fresh = false;
    purge();
}

void ActionManager::purge() {
    if (!_needsPurge) return;
    // Reset first, so that a nested removal during the releases can set it again and run its own
    // purge. The outer call then works only on its local lists.
    _needsPurge = false;
    std::vector<Action*> dropped;
    std::vector<Node*> droppedTargets;
    for (auto& e : _elements) {
        auto& slots = e->slots;
        for (Slot& s : slots)
            if (s.removed) dropped.push_back(s.action);
        slots.erase(
            std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.removed; }),
            slots.end());
    }
    for (auto it = _elements.begin(); it != _elements.end();) {
        if ((*it)->slots.empty()) {
            _byTarget.erase((*it)->target);
            droppedTargets.push_back((*it)->target);
            it = _elements.erase(it);
        } else {
            ++it;
        }
    }
    // Release after the bookkeeping: a release may destroy a node whose destructor calls back.
    for (Action* a : dropped) a->release();
    for (Node* n : droppedTargets) n->release();
}

}  // namespace engine
