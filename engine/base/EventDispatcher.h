#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Events.h"

namespace engine {

class Scene;

// Delivers touches, keys and custom events to listeners (see Events.h for priorities).
// Touches one by one: a began goes front to back until a listener claims it; a claiming listener
// that swallows hides the touch from every listener behind it, including all-at-once ones. Moved,
// ended and cancelled go only to the listeners that claimed the touch at began.
//
// The order of each kind of listener is worked out once and kept until a listener is added or
// removed, the running scene changes, or a node is added, removed or reordered anywhere; who of
// them hears an event (enabled, running, visible) is decided at each dispatch.
class EventDispatcher {
public:
    ~EventDispatcher();
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    void dispatchEvent(Event* event);

    size_t listenerCount() const;

private:
    // The listeners of `type` that hear an event now, in order, each retained.
    std::vector<EventListener*> orderedListeners(EventListener::Type type) const;
    const std::vector<EventListener*>& sortedListeners(EventListener::Type type) const;
    bool isListening(const EventListener* listener) const;
    void purge();

    std::vector<EventListener*> _listeners;  // retained
    uint64_t _listenersVersion = 0;          // changes when one is added or dropped

    // Every listener of one kind, in dispatch order, and what the order was worked out from.
    struct SortedListeners {
        std::vector<EventListener*> listeners;
        uint64_t listenersVersion = UINT64_MAX, sceneGraphVersion = UINT64_MAX;
        const Scene* scene = nullptr;
    };
    static constexpr size_t kListenerTypes = 4;
    mutable SortedListeners _sorted[kListenerTypes];
    unsigned _order = 0;
    int _dispatching = 0;
    bool _enabled = true;
};

}  // namespace engine
