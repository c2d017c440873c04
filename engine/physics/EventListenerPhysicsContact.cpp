/*
 * Turns the dispatcher's contact event into calls to the begin or separate callback, and carries a
 * refusal back to the sender in the shared Delivery.
 */
#include "engine/physics/EventListenerPhysicsContact.h"

namespace engine {

const char* const EventListenerPhysicsContact::EVENT_NAME = "engine.physics.contact";

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* listener = new EventListenerPhysicsContact();
    listener->autorelease();
    return listener;
}

EventListenerPhysicsContact::EventListenerPhysicsContact() : EventListenerCustom(EVENT_NAME) {
    onEvent = [this](EventCustom* event) {
        auto* delivery = static_cast<Delivery*>(event->getUserData());
        if (!delivery) return;
        if (!delivery->begin) {
            if (onContactSeparate) onContactSeparate(*delivery->contact);
        } else if (onContactBegin && !onContactBegin(*delivery->contact)) {
            // Agreement writes nothing, so a later listener that accepts can't undo an earlier
            // refusal.
            delivery->accepted = false;
        }
    };
}

}  // namespace engine
