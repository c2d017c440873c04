#pragma once
#include <functional>

#include "engine/base/Events.h"

namespace engine {

class PhysicsContact;

// Hears the contacts of the running scene's physics world. Register it with the director's event
// dispatcher like any listener: with scene-graph priority on a node it hears while that node is
// in the running scene and visible (and stops for good when the node is cleaned up); with a
// fixed priority it always hears.
//
// onContactBegin returning false makes the world ignore the pair until it separates; the pair
// still gets its onContactSeparate. With several listeners every one is asked and the pair
// collides only when all agree. Every begin is followed by exactly one separate: when the shapes
// part, or when a shape or body is removed while touching (the separate comes first, while the
// node and its user object are still readable). Begins and separates of parting shapes come only
// from the world's step.
class EventListenerPhysicsContact : public EventListenerCustom {
public:
    static const char* const EVENT_NAME;
    static EventListenerPhysicsContact* create();

    std::function<bool(PhysicsContact&)> onContactBegin;  // missing: accept
    std::function<void(PhysicsContact&)> onContactSeparate;

    EventListenerPhysicsContact();

    // What the world sends through the dispatcher as the event's user data.
    struct Delivery {
        PhysicsContact* contact;
        bool begin;
        bool accepted;  // begin: cleared by any listener that refuses
    };
};

}  // namespace engine
