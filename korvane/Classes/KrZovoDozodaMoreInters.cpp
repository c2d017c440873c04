/*
 * Moves a highlight between two child nodes and acts on the highlighted one. Both key handlers
 * translate their own key codes into the same three steps: left or right flips the selection and
 * restarts the pulse, and press acts on whichever choice is selected at that moment. The close
 * choice is selected first, but nothing pulses until the first flip.
 */
#include "KrZovoDozodaMoreInters.h"

#include "KrZovoDozoda.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/MotionActions.h"
#include "engine/base/Log.h"

int KrZovoDozodaMoreInters::_showRate = 3;
int KrZovoDozodaMoreInters::_countToShow = 0;

namespace {

// Game-controller key codes.
constexpr int kPadLeft = 1012;
constexpr int kPadRight = 1013;
constexpr int kButtonA = 1004;

}  // namespace

KrZovoDozodaMoreInters* KrZovoDozodaMoreInters::create() {
    return engine::createAutoreleased<KrZovoDozodaMoreInters>();
}

KrZovoDozodaMoreInters* KrZovoDozodaMoreInters::createForTest(engine::Node* closeChoice,
                                                              engine::Node* appChoice,
                                                              int appIndex) {
    auto* layer = new KrZovoDozodaMoreInters();
    layer->autorelease();  // the pool owns it until a parent takes it
    // The qualified call runs the base class's initialisation directly; a plain init() would reach
    // the override below, which returns false.
    layer->Layer::init();
    layer->_closeChoice = closeChoice;
    layer->_appChoice = appChoice;
    layer->_appIndex = appIndex;
    layer->addChild(closeChoice);
    layer->addChild(appChoice);
    return layer;
}

bool KrZovoDozodaMoreInters::init() {
    return false;
}

void KrZovoDozodaMoreInters::setShowRate(int rate) {
    _showRate = rate;
}

void KrZovoDozodaMoreInters::left() {
    _selection = !_selection;
    animation();
}

void KrZovoDozodaMoreInters::right() {
    left();  // two choices: either way flips
}

void KrZovoDozodaMoreInters::press() {
    if (!_selection) {
        // This can drop the last reference to the layer, so no member is touched after it. The key
        // handlers read the selection once more afterwards, which is why they hold a reference of
        // their own.
        removeFromParent();
        return;
    }
    KrZovoDozoda* zovo = KrZovoDozoda::getInstance();
    // The app is looked up by index at the time of the press, so the layer keeps no pointer to an
    // app record. The layer stays on screen afterwards.
    zovo->openOtherApp(zovo->getAppDataAt(_appIndex));
}

void KrZovoDozodaMoreInters::animation() {
    for (engine::Node* choice : {_closeChoice.get(), _appChoice.get()}) {
        if (!choice) continue;
        // The pulse repeats forever, so it has to be stopped before the scale is reset; otherwise
        // it would go on changing the scale of a choice that is no longer selected.
        choice->stopAllActions();
        choice->setScale(1.0f);
    }
    engine::Node* selected = _selection ? _appChoice.get() : _closeChoice.get();
    if (!selected) return;
    selected->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.05f), engine::ScaleTo::create(0.2f, 0.95f))));
}

void KrZovoDozodaMoreInters::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
    using Key = engine::EventKeyboard::KeyCode;
    // Pressing the close choice removes the layer from its parent: it stays alive until the
    // handler is done with it.
    engine::RefPtr<KrZovoDozodaMoreInters> keepAlive(this);
    if (keyCode == Key::KEY_RIGHT_ARROW)
        right();
    else if (keyCode == Key::KEY_ENTER)
        press();
    else if (keyCode == Key::KEY_LEFT_ARROW)
        left();
    engine::logDebug("index %d", _selection ? 1 : 0);
}

void KrZovoDozodaMoreInters::onKeyUp(engine::Ref*, int keyCode, engine::Event*) {
    engine::RefPtr<KrZovoDozodaMoreInters> keepAlive(this);  // as above
    engine::logDebug("KeyUp:%d", keyCode);
    if (keyCode == kPadLeft)
        left();
    else if (keyCode == kPadRight)
        right();
    else if (keyCode == kButtonA)
        press();
    engine::logDebug("index %d", _selection ? 1 : 0);
}
