/*
 * Builds the lost screen in two stages: init loads the layout and starts sounds, ads and key focus
 * before any run is known, and setup later reads the result through the world's Hud. Both button
 * callbacks go through leave, which lets one scene change through and hands it to leaveEndScreen
 * as a closure. The layer and its layout are hidden separately: show delays the layout, setup
 * decides about the whole layer.
 */
#include "play/GameOver.h"

#include "KrAdsManager.h"
#include "common/ActionText.h"
#include "common/Helpers.h"
#include "common/StrConvert.h"
#include "common/VisibleRect.h"
#include "engine/base/Log.h"
#include "play/ControllTivi.h"
#include "play/Hud.h"
#include "play/OverlayNames.h"
#include "play/WorldGame.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "services/UserData.h"

namespace {
const char* const kName = "GameOver";
const int kZOrder = 2;
// The loss is a moment to take in before the panel and the icons arrive.
const float kPromotionDelay = 2.5f;
const float kLeaderboardDelay = 2.5f;
}  // namespace

GameOver* GameOver::create() {
    return engine::createAutoreleased<GameOver>();
}

bool GameOver::have() {
    return runningSceneHas(kName);
}

GameOver::~GameOver() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}

bool GameOver::init() {
    if (!Layer::init()) return false;
    SdkboxAgent::getInstance()->pushClassName(this);
    _layout = Factory::share()->getNodeCSB("cos/game_over.csb");
    // A missing layout, or a missing "node" box below, fails init before the played game is
    // counted and before any sound or ad starts.
    if (!_layout) return false;
    _layout->setPosition(VisibleRect::center());
    addChild(_layout, 0, "csb");
    engine::Node* box = _layout->getChildByName("node");
    if (!box) return false;
    _scoreText = box->getChildByName("lb_score");
    _bestScoreText = box->getChildByName("lb_best");
    using Type = engine::ui::Widget::TouchEventType;
    _buttons.bind(box, "replay_btn", [this](engine::Ref* s, Type t) { cb_replay(s, t); });
    _buttons.bind(box, "menu_btn", [this](engine::Ref* s, Type t) { cb_menu(s, t); });
    addLoopingSkeleton(box->getChildByName("spineNode"), "gohan_cry");
    timeline = timelineOf(_layout);

    UserData::share()->setPlayedTime(UserData::share()->getPlayedTime() + 1);
    Sound::share()->PlaySoundEffect("gameover");
    Sound::share()->StopMusic();
    showOrLoadInterstitial();
    addPromotionIconsLater(this, kPromotionDelay);
    registerKeys();
    return true;
}

void GameOver::registerKeys() {
    selectFocusGroup(4, {0});
    ControllTivi* keys = ControllTivi::share();
    // Replay gets the focus first. Both buttons go to index 0, the one entry given to
    // selectFocusGroup, under the names init has already bound.
    keys->setCurrentButton(_buttons.pushKey(0, "replay_btn"));
    _buttons.pushKey(0, "menu_btn");
    keys->registerController(this);
}

void GameOver::addToCurrentScene() {
    addToRunningScene(this, kName, kZOrder);
}

float GameOver::show(float delay) {
    return showAfter(this, _layout, timeline, delay,
                     [] { KrAdsManager::getInstance()->setBannerVisible(true); });
}

float GameOver::hide() {
    return playOnce(timeline, "out");
}

void GameOver::setup() {
    // The win counter grows after a loss too, as it does in GameWin, so it counts finished games
    // and not victories.
    UserData::share()->setWinNumber(UserData::share()->getWinNumber() + 1);
    Hud* hud = _world ? _world->getHud() : nullptr;
    int score = hud ? hud->getScoreValue() : 0;
    int best = UserData::share()->getScore(_level);
    engine::logInfo("level: level %d lost, score %d", _level, score);
    setNodeString(_scoreText, "0");
    setNodeString(_bestScoreText, toStr(best));
    // The conversion to float keeps whole scores exact up to 16,777,216.
    if (_scoreText) _scoreText->runAction(ActionText::create(1.0f, float(score), true, "", ""));
    // Coins still on their way to the counter belong to this run's balance, the one uploaded.
    if (_world) _world->landFlyingCoins();
    UserData::share()->saveDataGameToServer();
    UserData::share()->save();

    ChallengeMap challenge = hud ? hud->getChalenge() : ChallengeMap();
    if (!challenge.empty()) {
        // Hiding the layer also covers the layout that show reveals later, so the delayed showing
        // cannot bring this screen up behind the challenge result.
        setVisible(false);
        // The fixed -1 is the lost outcome; GameWin works its outcome out from the score instead.
        openChallengeResult(challenge, _level, score, -1);
    } else {
        setVisible(true);
        loadUIFriendScore();
    }
}

void GameOver::loadUIFriendScore() {
    openLeaderboardLater(this, kLeaderboardDelay, _level);
}

void GameOver::leave(const std::function<void()>& change) {
    // Once a button has left the screen, a second tap stops here, with no click and no second
    // scene change.
    if (!_buttons.leave()) return;
    Sound::share()->PlaySoundEffect("click");
    leaveEndScreen(change);
}

void GameOver::cb_replay(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type)) return;
    // Copied so that the closure holds the number and not this screen, and works whenever
    // leaveEndScreen calls it.
    int level = _level;
    // A replay is always a plain game from the stored stars, never the challenge again.
    leave([level] { startRun(level, 0, ChallengeMap(), {}, engine::Rect::ZERO); });
}

void GameOver::cb_menu(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type)) return;
    leave(openLevelMap);
}
