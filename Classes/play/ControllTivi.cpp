/*
 * Turns touches and keys into the same five actions: select the button to the left, right, top or
 * bottom, or run the callback. Track and mode settings are written to whichever group current()
 * returns, so a screen picks its group before it configures anything. One instance serves the
 * whole process.
 */
#include "play/ControllTivi.h"

#include "engine/base/Events.h"
#include "engine/base/Log.h"

namespace {

// Sign-mask absolute value: the same answer as abs for every int but the lowest.
int absInt(int a) {
    // For -5 the shift gives -1, the sum is -6, and -6 ^ -1 is 5. For a positive number the shift
    // gives 0 and nothing changes.
    return (a + (a >> 31)) ^ (a >> 31);
}

}  // namespace

ControllTivi* ControllTivi::share() {
    static ControllTivi* instance = [] {
        auto* registry = new ControllTivi();
        registry->init();
        return registry;
    }();
    return instance;
}

void ControllTivi::setCurrentTrack(int track) {
    current().currentTrack = track;
}

void ControllTivi::setSelectActionType(int track, int mode) {
    current().selectActionTypes[track] = static_cast<CTSelectActionType>(mode);
}

void ControllTivi::setTrackType(int track, int kind) {
    CTGroup& group = current();
    group.trackTypes[track] = static_cast<CTTrackType>(kind);
    // Setting a track's type also resets its select mode to touch, so setSelectActionType has to
    // be called after this, not before.
    group.selectActionTypes[track] = CT_SELECT_TOUCH;
}

bool ControllTivi::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::logDebug("begin x=%f, y=%f", touch->getLocation().x, touch->getLocation().y);
    // Claims the touch; without true the moved and ended calls would not follow.
    return true;
}

void ControllTivi::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::logDebug("move x=%f, y=%f", touch->getLocation().x, touch->getLocation().y);
}

void ControllTivi::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = touch->getLocation();
    engine::logDebug("end x=%f, y=%f", p.x, p.y);
    // Swipes are measured from the design centre.
    int dx = static_cast<int>(p.x - 640.0);
    int dy = static_cast<int>(p.y - 360.0);
    // Only the end point counts, not where the touch began. Ending at (700, 500) gives dx 60 and
    // dy 140, which selects the top button. Equal distances fall to the vertical branch, and 100
    // or less on both axes is a tap.
    if (absInt(dx) > absInt(dy) && absInt(dx) > 100) {
        if (dx < 0)
            selectButtonLeft();
        else
            selectButtonRight();
    } else if (absInt(dy) > 100) {
        if (dy > 0)
            selectButtonTop();
        else
            selectButtonBot();
    } else {
        runCallBack();
    }
}

// Answers whether the key was one of the five handled here.
bool ControllTivi::pressKey(engine::EventKeyboard::KeyCode code) {
    using Key = engine::EventKeyboard::KeyCode;
    switch (code) {
        case Key::KEY_LEFT_ARROW:
            selectButtonLeft();
            return true;
        case Key::KEY_RIGHT_ARROW:
            selectButtonRight();
            return true;
        case Key::KEY_UP_ARROW:
            selectButtonTop();
            return true;
        case Key::KEY_DOWN_ARROW:
            selectButtonBot();
            return true;
        case Key::KEY_ENTER:
            runCallBack();
            return true;
        default:
            return false;
    }
}
