/*
 * Carries the continue offer from its opening to its outcome. init loads the layout, binds the
 * buttons and registers the object with SdkboxAgent, so a video report can find it later. The
 * buttons, the video report and the countdown share one latch: whichever gets true from
 * _buttons.leave() decides the outcome, and hide then plays "out" before runAfter carries it out.
 * The outcome is either continueRun, which starts a run from the interrupted world's save point,
 * or closeToLostScreen.
 */
#include "play/PlayContinue.h"

#include "Flurry.h"
#include "KrAdsManager.h"
#include "KrGame.h"
#include "common/Helpers.h"
#include "common/StrConvert.h"
#include "common/VisibleRect.h"
#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "play/ControllTivi.h"
#include "play/GameOver.h"
#include "play/Hud.h"
#include "play/OverlayNames.h"
#include "play/WorldGame.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "services/UserData.h"

namespace {
const char* const kName = "PlayContinue";
const int kZOrder = 2;
const float kOfferSeconds = 6.0f;

void logContinue(const char* action, int level) {
    Flurry::logEvent(
        "PlayContinue",
        engine::ValueMap{{"action", engine::Value(action)}, {"level", engine::Value(toStr(level))}},
        false);
}
}  // namespace

bool PlayContinue::_canWatch = false;
bool PlayContinue::_canInvited = false;

PlayContinue* PlayContinue::create() {
    return engine::createAutoreleased<PlayContinue>();
}

bool PlayContinue::have() {
    return runningSceneHas(kName);
}

PlayContinue::~PlayContinue() {
    // Ends the registration made in init. A video report that arrives later fails its ticket test
    // instead of reaching a deleted object.
    SdkboxAgent::getInstance()->eraseClassName(this);
}

bool PlayContinue::init() {
    if (!Node::init()) return false;
    shown = false;
    // The video's report comes back later: it finds the offer through its registration.
    SdkboxAgent::getInstance()->pushClassName(this);
    const char* file = KrGame::getInstance()->isRewardReview() ? "cos/play_continue.csb"
                                                               : "cos/play_continue_1.csb";
    engine::Node* layout = Factory::share()->getNodeCSB(file);
    // A layout that is missing, or has no "node" child, fails init. WorldGame::matchEndGame then
    // gets no offer and opens the lost screen instead.
    if (!layout) return false;
    layout->setPosition(VisibleRect::center());
    addChild(layout);
    engine::Node* box = layout->getChildByName("node");
    if (!box) return false;
    if (engine::Node* buy = box->getChildByName("buy_btn"))
        setNodeString(buy->getChildByName("Text_2"), toStr(kPrice));
    using Type = engine::ui::Widget::TouchEventType;
    // The two static flags are read here alone, so a later change shows in the next offer and not
    // in one already open.
    enableOrDisable(box, "watch_btn", _canWatch,
                    [this](engine::Ref* s, Type t) { cb_watch(s, t); });
    enableOrDisable(box, "invite_btn", _canInvited,
                    [this](engine::Ref* s, Type t) { cb_invite(s, t); });
    _buttons.bind(box, "buy_btn", [this](engine::Ref* s, Type t) { cb_buy(s, t); });
    // Too few coins: the button stays touchable but looks disabled, so a player sees why a tap
    // on it continues nothing.
    if (auto* buy = dynamic_cast<engine::ui::Widget*>(box->getChildByName("buy_btn")))
        buy->setBright(UserData::share()->getCoin() >= kPrice);
    _buttons.bind(box, "btn_close", [this](engine::Ref* s, Type t) { cb_close(s, t); });
    addLoopingSkeleton(box->getChildByName("spineNode"), "gohan_help");
    countdown = kOfferSeconds;
    timeline = timelineOf(layout);
    registerKeys();
    return true;
}

void PlayContinue::enableOrDisable(engine::Node* box, const char* name, bool active,
                                   const ButtonHandler& handler) {
    if (active) {
        _buttons.bind(box, name, handler);
        return;
    }
    if (auto* button = dynamic_cast<engine::ui::Widget*>(box->getChildByName(name)))
        button->setEnabled(false);  // shown, not touchable
}

void PlayContinue::registerKeys() {
    selectFocusGroup(3, {0, 1});
    ControllTivi* keys = ControllTivi::share();
    keys->registerController(this);
    // The buy button holds the focus at first. Buy and close are the two buttons given a key here.
    keys->setCurrentButton(_buttons.pushKey(0, "buy_btn"));
    _buttons.pushKey(1, "btn_close");
}

void PlayContinue::addToCurrentScene() {
    addToRunningScene(this, kName, kZOrder);
}

void PlayContinue::onEnter() {
    Node::onEnter();
    show();
    KrAdsManager::getInstance()->setBannerVisible(true);
}

void PlayContinue::setup() {
    engine::logInfo("level: continue offered");
    UserData::share()->save();
}

void PlayContinue::show() {
    playOnce(timeline, "in");
    shown = true;
    countdown = kOfferSeconds;
}

float PlayContinue::hide() {
    float seconds = playOnce(timeline, "out");
    // Cleared at once, not when "out" has ended, so that countdownStep and videoWatched do nothing
    // while the offer is closing.
    shown = false;
    return seconds;
}

void PlayContinue::countdownStep(float dt) {
    // A countdown below zero has already run out. With 0.01 left, a step of 0.016 gives -0.006 and
    // closes the offer; the next call stops here.
    if (!shown || countdown < 0) return;
    countdown -= dt;
    if (countdown >= 0 || !_buttons.leave()) return;
    runAfter(this, hide(), [this] { closeToLostScreen(); });
}

void PlayContinue::cb_watch(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    // left() is only asked and leave() is not called: a video that is broken off must leave the
    // offer open and its buttons working.
    if (!touchEnded(type) || _buttons.left()) return;
    Sound::share()->PlaySoundEffect("click");
    ControllTivi::share()->backGroup();
    KrAdsManager* ads = KrAdsManager::getInstance();
    if (ads->isRewardAdReady()) {
        // The report may come after the offer is gone, or after another node took its address:
        // the ticket tells.
        SdkboxAgent::Ticket ticket = SdkboxAgent::getInstance()->ticketFor(this);
        ads->showRewardAd([ticket](bool isComplete, int) {
            if (!SdkboxAgent::getInstance()->haveClassName(ticket)) return;
            static_cast<PlayContinue*>(const_cast<void*>(ticket.object))->videoWatched(isComplete);
        });
    }
    logContinue("watch", _world ? _world->getLevelMap() : 0);
}

void PlayContinue::videoWatched(bool isComplete) {
    // An unfinished video changes nothing. A finished one is ignored if the offer was closed in
    // the meantime.
    if (!isComplete || !shown || !_buttons.leave()) return;
    engine::logInfo("level: continue for a video");
    runAfter(this, hide(), [this] {
        // Cleared before the new run starts, so the next offer comes with the video button
        // disabled.
        _canWatch = false;
        continueRun();
    });
}

void PlayContinue::cb_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || _buttons.left()) return;
    Sound::share()->PlaySoundEffect("click");
    // Coins still flying to the counter are the player's already.
    if (_world) _world->landFlyingCoins();
    UserData* data = UserData::share();
    // The price is tested first, so a tap with too few coins does not use up leave() and the offer
    // stays open. With 250 coins 50 are left; with 199 nothing is taken.
    if (data->getCoin() >= kPrice && _buttons.leave()) {
        data->setCoin(data->getCoin() - kPrice);
        engine::logInfo("level: continue bought, %d coins left", data->getCoin());
        data->save();
        // The counter has to come down with the balance: WorldGame::checkGetCoin raises the
        // balance to the counter whenever the counter is higher, which would give the price back.
        if (Hud* hud = _world ? _world->getHud() : nullptr) hud->updateCoin();
        runAfter(this, hide(), [this] { continueRun(); });
    }
    logContinue("buy", _world ? _world->getLevelMap() : 0);
}

void PlayContinue::cb_invite(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || _buttons.left()) return;
    Sound::share()->PlaySoundEffect("click");
    ControllTivi::share()->backGroup();
}

void PlayContinue::cb_close(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || !_buttons.leave()) return;
    ControllTivi::share()->backGroup();
    runAfter(this, hide(), [this] { closeToLostScreen(); });
}

void PlayContinue::continueRun() {
    // Score, stars and checkpoint are read from the old world, so this has to run while that world
    // still exists. Without a world nothing is started.
    if (!_world) return;
    Hud* hud = _world->getHud();
    startRun(_world->getLevelMap(), _world->getScoreSavePoint(),
             hud ? hud->getChalenge() : ChallengeMap(), _world->getStarSavePoint(),
             _world->getRectSavePoint());
}

void PlayContinue::closeToLostScreen() {
    GameOver* over = GameOver::create();
    if (!over) {
        // Without the lost screen the offer, already closed, would leave the run with no way on.
        if (_world) return _world->endWithoutScreen("level lost");
        return openLevelMap();
    }
    over->setWorldGame(_world);
    over->setLevelMap(_world ? _world->getLevelMap() : 0);
    over->addToCurrentScene();
    over->show(0);
    over->setup();
}
