/*
 * Defines the events and listeners that the event dispatcher works with. An event carries a touch
 * list, a key code or a name with a user pointer, and the base class adds a stop flag and the
 * current target for handlers to read. A listener holds the callbacks for one kind of event
 * together with its registration state, which has no public setters beyond the enabled flag and is
 * open to the dispatcher through friendship. Touches, nodes and user data are held as plain
 * pointers that own nothing.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

// One finger. Locations are in design-resolution points, y up.
class Touch : public Ref {
public:
    // All three locations start out equal, so getDelta() is zero until the first moveTo().
    Touch(int id, const Vec2& location)
        : _id(id), _start(location), _previous(location), _location(location) {}
    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    // Saves the current location as the previous one before overwriting it, so getDelta() covers
    // just the latest step: at (10, 10), a move to (13, 14) gives (3, 4). Calling it twice with
    // the same location makes the delta zero.
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _start, _previous, _location;
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // One-way: no method clears the flag, so a stopped event object stays stopped if it is used
    // again.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    // Takes over the list of pointers but retains none of the touches, so they must stay alive as
    // long as the event is in use.
    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _code(code), _touches(std::move(touches)) {}
    EventCode getEventCode() const { return _code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    EventCode _code;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    // Integer key codes as the platform delivers them.
    enum class KeyCode : int {
        KEY_NONE = 0,
        // Back and escape share the value 6, so a handler cannot tell them apart, and a switch
        // with a case for each does not compile.
        KEY_BACK = 6,
        KEY_ESCAPE = 6,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_SPACE = 59,
        KEY_ENTER = 164,
    };
    EventKeyboard(KeyCode code, bool pressed)
        : Event(Type::KEYBOARD), _code(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _code;
    bool _pressed;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::CUSTOM), _name(std::move(name)) {}
    const std::string& getEventName() const { return _name; }
    // The event neither copies nor frees the data; the receiver must know its real type to cast it
    // back.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    void* _userData = nullptr;
};

// Listeners. A listener with scene-graph priority belongs to a node and hears events only while
// the node is in the running scene and visible with all its ancestors; front-most nodes hear
// first. Fixed-priority listeners hear in priority order: below 0 before the scene graph, above
// 0 after it.
class EventListener : public Ref {
public:
    // The dispatcher keeps one sorted list per value in an array of kListenerTypes, which is 4, so
    // a new kind needs that constant raised too.
    enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };
    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    Node* getSceneGraphNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    // Each derived class passes its own kind here and no setter changes it, so the tag tells which
    // class a base pointer can be cast to.
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _removed = false;
    // Null by default, and a plain pointer: storing a node here does not by itself keep it alive.
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned _order = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Callbacks start out empty, and calling an empty std::function throws std::bad_function_call,
    // so test each one before invoking it.
    std::function<bool(Touch*, Event*)> onTouchBegan;  // true claims the touch
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;
    bool _swallow = false;
    // Ids rather than Touch pointers, so an entry does not depend on the life of a Touch object; a
    // list, because several fingers can be claimed at once.
    std::vector<int> _claimed;  // touch ids this listener took at began
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return _eventName; }
    std::function<void(EventCustom*)> onEvent;

    // Leaves the event name empty, and there is no public setter to fill it in afterwards.
    EventListenerCustom() : EventListener(Type::CUSTOM) {}

protected:
    // For listeners that hear one fixed event, such as the physics contact listener.
    explicit EventListenerCustom(std::string eventName)
        : EventListener(Type::CUSTOM), _eventName(std::move(eventName)) {}

private:
    std::string _eventName;
};

}  // namespace engine
