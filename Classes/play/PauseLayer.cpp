/*
 * Freezes play behind a small menu. Creating the overlay already pauses the game: init binds the
 * buttons, stops the physics world and lowers the music before the layer is in any scene. Each
 * button callback acts only on an ended touch that _buttons.leave() accepts, and restores the
 * music volume. Only resume sets the world stepping again; the other two leave the scene through a
 * curtain with the world still stopped.
 */
#include "play/PauseLayer.h"

#include "KrZovoDozoda.h"
#include "common/VisibleRect.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "play/ControllTivi.h"
#include "play/GameLayer.h"
#include "play/Hud.h"
#include "play/OverlayNames.h"
#include "services/Factory.h"
#include "services/Sound.h"

namespace {
const char* const kName = "PauseLayer";
const int kZOrder = 2;
const int kPromotionZ = 10;
const int kCurtainZ = 10;
}  // namespace

PauseLayer* PauseLayer::create() {
    return engine::createAutoreleased<PauseLayer>();
}

bool PauseLayer::have() {
    return runningSceneHas(kName);
}

bool PauseLayer::init() {
    if (!Layer::init()) return false;
    engine::Node* layout = Factory::share()->getNodeCSB("cos/pause.csb");
    // A missing layout fails here, before the world and the music are touched, so a failed create
    // leaves play running.
    if (!layout) return false;
    layout->setPosition(VisibleRect::center());
    addChild(layout, 0, "csb");
    using Type = engine::ui::Widget::TouchEventType;
    _buttons.bind(layout, "btn_resume", [this](engine::Ref* s, Type t) { cb_resume(s, t); });
    _buttons.bind(layout, "btn_menu", [this](engine::Ref* s, Type t) { cb_menu(s, t); });
    restartButton =
        _buttons.bind(layout, "btn_restart", [this](engine::Ref* s, Type t) { cb_restart(s, t); });
    timeline = timelineOf(layout);

    engine::logInfo("level: paused");
    // The held reference keeps this world's address from being reused, so the pointer comparison
    // in setStepping cannot mistake a newer world for it.
    _physics = GameLayer::_physicsWorld;
    setStepping(false);
    Sound::share()->setMusicVolume(kPausedMusicVolume);

    if (engine::Node* promotion = KrZovoDozoda::getInstance()->getMoreGameIntersDefault()) {
        promotion->setPosition(VisibleRect::center());
        addChild(promotion, kPromotionZ);
    }

    selectFocusGroup(2, {0});
    ControllTivi::share()->setCurrentButton(_buttons.pushKey(0, "btn_resume"));
    _buttons.pushKey(0, "btn_menu");
    return true;
}

void PauseLayer::setStepping(bool on) {
    // Only the world of the play scene that is still running: a world whose scene is gone, or
    // the world of a newer scene, is not this overlay's to switch.
    if (_physics && GameLayer::_physicsWorld == _physics.get()) _physics->setAutoStep(on);
}

void PauseLayer::setHud(Hud* hud) {
    _hud = hud;
    // The button is bound in init, so this works only on a created overlay. The button is hidden
    // here and not shown again.
    if (hud && restartButton && !hud->getChalenge().empty()) restartButton->setVisible(false);
}

void PauseLayer::addToCurrentScene() {
    addToRunningScene(this, kName, kZOrder);
}

void PauseLayer::cb_resume(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || !_buttons.leave()) return;
    ControllTivi::share()->backGroup();
    Sound::share()->PlaySoundEffect("click");
    Sound::share()->setMusicVolume(kMusicVolume);
    setStepping(true);
    engine::logInfo("level: play goes on");
    // This can drop the last reference to the overlay, so it comes last and no member is used
    // after it.
    removeFromParentAndCleanup(true);
}

void PauseLayer::cb_menu(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || !_buttons.leave()) return;
    Sound::share()->PlaySoundEffect("click");
    Sound::share()->setMusicVolume(kMusicVolume);
    leaveThroughCurtain(this, 0, openLevelMap);
}

void PauseLayer::cb_restart(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || !_buttons.leave()) return;
    Sound::share()->PlaySoundEffect("click");
    Sound::share()->setMusicVolume(kMusicVolume);
    int level = _hud ? _hud->getLevelMap() : 0;
    ChallengeMap challenge = _hud ? _hud->getChalenge() : ChallengeMap();
    // Level and challenge are captured as copies, because the overlay and the display may be gone
    // when the curtain runs this. Score 0, no stars and an empty rectangle start the level afresh
    // instead of at a checkpoint.
    leaveThroughCurtain(this, kCurtainZ, [level, challenge] {
        startRun(level, 0, challenge, {}, engine::Rect::ZERO);
    });
}
