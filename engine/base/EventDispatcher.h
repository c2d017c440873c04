#pragma once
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
    std::vector<EventListener*> orderedListeners(EventListener::Type type) const;
    bool isListening(const EventListener* listener) const;
    void purge();

    std::vector<EventListener*> _listeners;  // retained
    unsigned _order = 0;
    int _dispatching = 0;
    bool _enabled = true;
};

}  // namespace engine
