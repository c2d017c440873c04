/*
 * Routes each host event to its receiver with one switch. Background and foreground calls reach
 * the application before this returns, so they overtake touches, keys and typing that still wait
 * in the director's queue.
 */
#include "HostInput.h"

#include "engine/base/Director.h"
#include "engine/platform/Application.h"

void deliverHostEvent(const HostEvent& e, engine::Application& app) {
    auto* d = engine::Director::getInstance();
    // There is no default case: a new kind does nothing until it gets a case here.
    switch (e.kind) {
        case HostEvent::Kind::TOUCH_DOWN:
            d->queueTouchBegan(e.id, e.point);
            break;
        case HostEvent::Kind::TOUCH_MOVE:
            d->queueTouchMoved(e.id, e.point);
            break;
        case HostEvent::Kind::TOUCH_UP:
            d->queueTouchEnded(e.id, e.point);
            break;
        case HostEvent::Kind::KEY_DOWN:
            // `id` holds a key code for the two key kinds, not a touch id.
            d->queueKey(static_cast<engine::EventKeyboard::KeyCode>(e.id), true);
            break;
        case HostEvent::Kind::KEY_UP:
            d->queueKey(static_cast<engine::EventKeyboard::KeyCode>(e.id), false);
            break;
        case HostEvent::Kind::BACKGROUND:
            app.applicationDidEnterBackground();
            break;
        case HostEvent::Kind::FOREGROUND:
            app.applicationWillEnterForeground();
            break;
        case HostEvent::Kind::TEXT:
            d->queueKeyboardText(e.text);
            break;
        case HostEvent::Kind::TEXT_DELETE:
            d->queueKeyboardDelete();
            break;
        case HostEvent::Kind::KEYBOARD_CLOSE:
            d->queueKeyboardClose();
            break;
    }
}
