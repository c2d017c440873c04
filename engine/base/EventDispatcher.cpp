/*
 * Keeps registered listeners in one list and delivers touches, keys and custom events to them in
 * priority order. Each dispatch asks orderedListeners for a retained snapshot, which filters the
 * cached order of sortedListeners down to those able to hear now. Handlers may add or remove
 * listeners freely: removal just marks a listener, and purge drops the marked ones when the
 * outermost dispatch has finished. Whatever changes the list must raise its version, or the cached
 * order goes stale.
 */
#include "engine/base/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    // The pool drops this reference when it is cleared, so a listener must be added to a
    // dispatcher or retained before then to survive.
    l->autorelease();
    return l;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* l = new EventListenerTouchAllAtOnce();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* l = new EventListenerCustom();
    l->_eventName = eventName;
    l->onEvent = std::move(callback);
    l->autorelease();
    return l;
}

EventDispatcher::~EventDispatcher() {
    for (EventListener* l : _listeners) l->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener can be registered once at a time; adding it again does nothing until purge has
    // cleared the flag.
    if (!listener || !node || listener->_registered) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    // Priority 0 is the mark of a listener tied to a node, and both sorting and isListening rely
    // on it.
    listener->_fixedPriority = 0;
    listener->_order = _order++;
    _listeners.push_back(listener);
    ++_listenersVersion;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    if (!listener || listener->_registered) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = nullptr;
    // Since 0 means tied to a node, a caller's 0 becomes 1; otherwise the listener, having no
    // node, would never hear anything.
    listener->_fixedPriority = fixedPriority == 0 ? 1 : fixedPriority;
    listener->_order = _order++;
    _listeners.push_back(listener);
    ++_listenersVersion;
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& name, std::function<void(EventCustom*)> callback) {
    EventListenerCustom* l = EventListenerCustom::create(name, std::move(callback));
    addEventListenerWithFixedPriority(l, 1);
    // The dispatcher owns the listener, so the returned pointer stays good until removal unless
    // the caller retains it.
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    listener->_removed = true;
    // The listener may remain in the list until a running dispatch ends, and the node could be
    // gone by then, so the pointer is cleared at once.
    listener->_node = nullptr;
    purge();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : _listeners)
        if (l->_node == node && !l->_removed) {
            l->_removed = true;
            l->_node = nullptr;
        }
    if (recursive && node)
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    purge();
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    for (EventListener* l : _listeners)
        if (l->getType() == EventListener::Type::CUSTOM &&
            static_cast<EventListenerCustom*>(l)->getEventName() == name)
            l->_removed = true;
    purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : _listeners) {
        l->_removed = true;
        l->_node = nullptr;
    }
    purge();
}

void EventDispatcher::purge() {
    // A dispatch still reads the list and its listeners, so marked ones stay until the count is
    // back to 0. Dispatches can nest, and just the outermost one gets past this line.
    if (_dispatching > 0) return;
    std::vector<EventListener*> dropped;
    // The marked listeners are collected before the erase, because remove_if leaves unspecified
    // values in the tail it cuts off.
    for (EventListener* l : _listeners)
        if (l->_removed) dropped.push_back(l);
    if (dropped.empty()) return;
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                    [](EventListener* l) { return l->_removed; }),
                     _listeners.end());
    ++_listenersVersion;
    // Releasing comes after the list is whole again, so a destructor that runs here finds no
    // dropped entry in it. Clearing both flags allows a listener someone else still holds to be
    // registered again.
    for (EventListener* l : dropped) {
        l->_registered = false;
        l->_removed = false;
        l->release();
    }
}

size_t EventDispatcher::listenerCount() const {
    // Listeners marked during a dispatch no longer count, though they are still in the list.
    return std::count_if(_listeners.begin(), _listeners.end(),
                         [](EventListener* l) { return !l->_removed; });
}

bool EventDispatcher::isListening(const EventListener* l) const {
    if (l->_removed || !l->_enabled) return false;
    // Fixed-priority listeners have no node, so the running, visibility and scene tests below do
    // not apply to them.
    if (l->_fixedPriority != 0) return true;
    Node* node = l->_node;
    if (!node || !node->isRunning()) return false;
    // Hiding a node stops what a player aims at it (touches, keys), not what the game posts to
    // it: a physics contact heard at begin must be heard at its separate too.
    bool aimed = l->getType() != EventListener::Type::CUSTOM;
    if (aimed && !node->isVisibleInTree()) return false;
    const Node* root = node;
    while (root->getParent()) root = root->getParent();
    // The node's topmost ancestor must be the running scene, so nodes in a pending or detached
    // tree hear nothing.
    return root == Director::getInstance()->getRunningScene();
}

namespace {
// Back-to-front order of the running scene, as the visit pass draws it.
void numberNodes(Node* node, std::unordered_map<const Node*, unsigned>& order, unsigned& counter) {
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z order, as it stops at the first one that is not
    // negative. A parent with children at z -1 and 0 gives the first child 1, itself 2 and the
    // second child 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberNodes(children[i], order, counter);
    order[node] = ++counter;
    for (; i < children.size(); ++i) numberNodes(children[i], order, counter);
}
}  // namespace

const std::vector<EventListener*>& EventDispatcher::sortedListeners(
    EventListener::Type type) const {
    SortedListeners& sorted = _sorted[size_t(type)];
    const Scene* running = Director::getInstance()->getRunningScene();
    // The order is reused while the listener list, the running scene and the scene graph version
    // are unchanged, which spares a tree walk and a sort per event. Enabled and visible states are
    // left out because isListening tests them on each dispatch.
    if (sorted.listenersVersion == _listenersVersion && sorted.scene == running &&
        sorted.sceneGraphVersion == Node::getSceneGraphVersion()) {
        return sorted.listeners;
    }
    std::vector<EventListener*>& result = sorted.listeners;
    result.clear();
    for (EventListener* l : _listeners)
        if (l->getType() == type) result.push_back(l);
    std::unordered_map<const Node*, unsigned> order;
    // The tree is walked just when a listener of this type is tied to a node.
    bool needOrder = std::any_of(result.begin(), result.end(),
                                 [](EventListener* l) { return l->_fixedPriority == 0; });
    if (needOrder && running) {
        unsigned counter = 0;
        numberNodes(const_cast<Scene*>(running), order, counter);
    }
    auto rank = [&](EventListener* l) {
        // Negative priorities come first, then node listeners, then positive ones. Priorities 2
        // and -1 with one node listener run as -1, node, 2.
        return l->_fixedPriority < 0 ? 0 : l->_fixedPriority == 0 ? 1 : 2;
    };
    auto place = [&](const Node* node) {
        auto it = order.find(node);
        // Numbering starts at 1, so a node outside the running scene gets 0 and sorts behind the
        // others.
        return it == order.end() ? 0u : it->second;
    };
    std::stable_sort(result.begin(), result.end(), [&](EventListener* a, EventListener* b) {
        int ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        if (ra != 1) {
            // Among fixed priorities the lower value goes first, and equal values keep their order
            // of registration.
            if (a->_fixedPriority != b->_fixedPriority)
                return a->_fixedPriority < b->_fixedPriority;
            return a->_order < b->_order;
        }
        unsigned oa = place(a->_node), ob = place(b->_node);
        // Higher numbers are drawn later and so lie in front: a node numbered 7 is asked before
        // one numbered 3.
        if (oa != ob) return oa > ob;  // front-most first
        return a->_order > b->_order;  // the later listener of one node first
    });
    sorted.listenersVersion = _listenersVersion;
    sorted.sceneGraphVersion = Node::getSceneGraphVersion();
    sorted.scene = running;
    return result;
}

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) const {
    std::vector<EventListener*> result;
    for (EventListener* l : sortedListeners(type))
        if (isListening(l)) {
            // The reference keeps a listener alive if a handler removes it mid-dispatch, and the
            // caller must release each one afterwards. The result is a copy, so listeners added by
            // a handler first hear the next event.
            l->retain();
            result.push_back(l);
        }
    return result;
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    if (!_enabled) return;
    // Holds back purge, so listeners removed by handlers stay in the list until this dispatch
    // ends.
    ++_dispatching;
    EventTouch event(code, {touch});
    bool swallowed = false;

    std::vector<EventListener*> oneByOne = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    for (EventListener* base : oneByOne) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        // The removed flag is tested again because an earlier handler in this loop may have
        // removed the listener.
        if (swallowed || l->_removed) continue;
        event.setCurrentTarget(l->_node);
        auto claimed = std::find(l->_claimed.begin(), l->_claimed.end(), touch->getID());
        if (code == EventTouch::EventCode::BEGAN) {
            if (l->onTouchBegan && l->onTouchBegan(touch, &event)) {
                // Returning true from onTouchBegan claims the touch id; moves and the end then go
                // just to listeners holding that claim.
                l->_claimed.push_back(touch->getID());
                if (l->_swallow) swallowed = true;
            }
        } else if (claimed != l->_claimed.end()) {
            if (code == EventTouch::EventCode::MOVED) {
                if (l->onTouchMoved) l->onTouchMoved(touch, &event);
            } else {
                // The claim is dropped before the handler runs, while the iterator is surely
                // valid, since a handler may start another dispatch that changes the list.
                l->_claimed.erase(claimed);
                auto& handler =
                    code == EventTouch::EventCode::ENDED ? l->onTouchEnded : l->onTouchCancelled;
                if (handler) handler(touch, &event);
            }
            // A swallowing listener that claimed the touch also keeps its moves and end from the
            // listeners behind it.
            if (l->_swallow) swallowed = true;
        }
        // Stopping the event has the effect of swallowing it, so the all-at-once listeners are
        // passed over too.
        if (event.isStopped()) swallowed = true;
    }
    // A listener that stopped hearing (hidden, removed) before its touch ended forgets it.
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED)
        for (EventListener* base : _listeners)
            if (base->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
                // Goes through the full list, as a hidden listener is not in the snapshot. A claim
                // left behind would match a later touch with the same id, sending its moves to a
                // listener that never accepted it.
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(base)->_claimed;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), touch->getID()),
                              claimed.end());
            }

    if (!swallowed) {
        std::vector<EventListener*> allAtOnce =
            orderedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
        // Touches are dispatched singly, so these handlers receive a list of exactly one.
        std::vector<Touch*> touches{touch};
        for (EventListener* base : allAtOnce) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (event.isStopped() || l->_removed) continue;
            event.setCurrentTarget(l->_node);
            switch (code) {
                case EventTouch::EventCode::BEGAN:
                    if (l->onTouchesBegan) l->onTouchesBegan(touches, &event);
                    break;
                case EventTouch::EventCode::MOVED:
                    if (l->onTouchesMoved) l->onTouchesMoved(touches, &event);
                    break;
                case EventTouch::EventCode::ENDED:
                    if (l->onTouchesEnded) l->onTouchesEnded(touches, &event);
                    break;
                case EventTouch::EventCode::CANCELLED:
                    if (l->onTouchesCancelled) l->onTouchesCancelled(touches, &event);
                    break;
            }
        }
        for (EventListener* l : allAtOnce) l->release();
    }
    for (EventListener* l : oneByOne) l->release();
    // The count must drop before purge is called, or purge would return without removing anything.
    --_dispatching;
    purge();
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    // While disabled, events are dropped rather than kept for later.
    if (!_enabled) return;
    ++_dispatching;
    EventKeyboard event(code, pressed);
    std::vector<EventListener*> listeners = orderedListeners(EventListener::Type::KEYBOARD);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        // A handler that stops the event hides the key from the listeners after it.
        if (event.isStopped() || l->_removed) continue;
        event.setCurrentTarget(l->_node);
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(code, &event);
    }
    for (EventListener* l : listeners) l->release();
    --_dispatching;
    purge();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // The event can live on the stack because handlers run before dispatchEvent returns, so they
    // must not keep its pointer.
    EventCustom event(name);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event) {
    // Touch and key events are ignored here; they go through dispatchTouch and dispatchKey.
    if (!_enabled || !event || event->getType() != Event::Type::CUSTOM) return;
    auto* custom = static_cast<EventCustom*>(event);
    ++_dispatching;
    std::vector<EventListener*> listeners = orderedListeners(EventListener::Type::CUSTOM);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerCustom*>(base);
        // The sorted order covers custom listeners of every name, so the name is matched here.
        if (event->isStopped() || l->_removed || l->getEventName() != custom->getEventName())
            continue;
        if (l->onEvent) l->onEvent(custom);
    }
    for (EventListener* l : listeners) l->release();
    --_dispatching;
    purge();
}

}  // namespace engine
