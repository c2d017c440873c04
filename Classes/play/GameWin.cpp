/*
 * Builds the win screen and writes the result of the run into UserData. init loads the layout and
 * starts the "in" animation, then setup reads score and stars from the world's Hud, fills the
 * labels, stores the result and either shows the screen or opens the challenge result. The storing
 * sits in a static helper shared with recordWithoutScreen, so both paths keep the same records.
 * Next and replay end the screen through leave, while rate, leaderboard and share keep it open.
 * The share ends in a callback that may come after the screen is gone.
 */
#include "play/GameWin.h"

#include "KrAdsManager.h"
#include "KrGameServices.h"
#include "KrUtils.h"
#include "common/ActionText.h"
#include "common/Helpers.h"
#include "common/StrConvert.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/RenderTexture.h"
#include "play/ControllTivi.h"
#include "play/Hud.h"
#include "play/OverlayNames.h"
#include "play/WorldGame.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/FacebookAgent.h"

namespace {
const char* const kName = "GameWin";
const int kZOrder = 2;
const int kStars = 3;
const char* const kSharePicture = "fb_bramblet_image.png";
const int kShareWidth = 1200;
const int kShareHeight = 630;

// The stars pop in one after another once the screen has grown in.
const float kFirstStarDelay = 1.0f;
const float kStarInterval = 0.4f;
const float kStarPopScale = 3.0f;
const float kStarSoundDelay = 0.03f;
const float kStarSettle = 0.07f;

// Writes the states as a bracketed list of quoted words: enable, disable, enable becomes
// ["enable","disable","enable"], and an empty vector becomes []. Nothing is escaped, so a state
// must not contain a quote; Hud supplies just "enable" and "disable".
std::string starText(const std::vector<std::string>& states) {
    std::string text = "[";
    for (size_t i = 0; i < states.size(); ++i) text += (i ? ",\"" : "\"") + states[i] + "\"";
    return text + "]";
}
}  // namespace

GameWin* GameWin::create() {
    return engine::createAutoreleased<GameWin>();
}

bool GameWin::have() {
    return runningSceneHas(kName);
}

bool GameWin::askBox() {
    return false;
}

GameWin::~GameWin() {
    stars.clear();
    SdkboxAgent::getInstance()->eraseClassName(this);
}

bool GameWin::init() {
    if (!Layer::init()) return false;
    SdkboxAgent::getInstance()->pushClassName(this);
    engine::Node* layout = Factory::share()->getNodeCSB("cos/game_win.csb");
    if (!layout) return false;
    layout->setPosition(VisibleRect::center());
    addChild(layout);
    engine::Node* box = layout->getChildByName("node");
    if (!box) return false;
    for (int i = 1; i <= kStars; ++i)
        if (engine::Node* star = box->getChildByName("ui_banh_bao_end_" + toStr(i)))
            stars.emplace_back(star);
    _scoreText = box->getChildByName("lb_score");
    _bestScoreText = box->getChildByName("lb_best");
    bindButtons(box);
    addLoopingSkeleton(box->getChildByName("spineNode"), "gohan_win");
    timeline = timelineOf(layout);
    // The totals as they stood before this level's result is recorded.
    submitTotals();
    // The animation starts here and not from the opener, unlike in GameOver, so the star delays
    // that setup starts run alongside it.
    show();
    registerKeys();
    addPromotionIconsLater(this, 1.0f);
    showOrLoadInterstitial();
    return true;
}

void GameWin::bindButtons(engine::Node* box) {
    using Type = engine::ui::Widget::TouchEventType;
    _buttons.bind(box, "fb_btn", [this](engine::Ref* s, Type t) { cb_facebook(s, t); });
    _buttons.bind(box, "rate_btn", [this](engine::Ref* s, Type t) { cb_rate(s, t); });
    _buttons.bind(box, "replay_btn", [this](engine::Ref* s, Type t) { cb_replay(s, t); });
    _buttons.bind(box, "ld_btn", [this](engine::Ref* s, Type t) { cb_lb(s, t); });
    _buttons.bind(box, "next_btn", [this](engine::Ref* s, Type t) { cb_next(s, t); });
}

void GameWin::registerKeys() {
    // The share button is bound for touch but not added to the key focus. Next is pushed last and
    // still starts as the current button.
    selectFocusGroup(3, {0});
    _buttons.pushKey(0, "rate_btn");
    _buttons.pushKey(0, "replay_btn");
    _buttons.pushKey(0, "ld_btn");
    ControllTivi* keys = ControllTivi::share();
    keys->setCurrentButton(_buttons.pushKey(0, "next_btn"));
    keys->registerController(this);
}

void GameWin::addToCurrentScene() {
    addToRunningScene(this, kName, kZOrder);
}

float GameWin::show() {
    return playOnce(timeline, "in");
}

// Asks for no rating: it counts the finished game, requests an interstitial and turns the banner
// on. Each call counts one more game, so setup calls it once.
void GameWin::showRateAlert() {
    UserData::share()->setWinNumber(UserData::share()->getWinNumber() + 1);
    KrAdsManager::getInstance()->showInterstitial(nullptr);
    KrAdsManager::getInstance()->setBannerVisible(true);
}

void GameWin::setup() {
    showRateAlert();
    Hud* hud = _world ? _world->getHud() : nullptr;
    std::vector<std::string> states = hud ? hud->getStars() : std::vector<std::string>();
    int score = hud ? hud->getScoreValue() : 0;
    // Read before storeResult can replace it, so the label shows the best score from before this
    // run. With 300 stored and 450 scored, the label says 300 while 450 is saved.
    int best = UserData::share()->getScore(_level);
    engine::logInfo("level: level %d complete, score %d, stars %s", _level, score,
                    starText(states).c_str());

    setNodeString(_scoreText, "0");
    setNodeString(_bestScoreText, toStr(best));
    if (_scoreText) _scoreText->runAction(ActionText::create(1.0f, float(score), true, "", ""));
    storeResult(_world, _level, states, score);
    popInStars(states);

    ChallengeMap challenge = hud ? hud->getChalenge() : ChallengeMap();
    if (!challenge.empty()) {
        setVisible(false);
        openChallengeResult(challenge, _level, score, challengeOutcome(challenge, score));
    } else {
        setVisible(true);
        loadUIFriendScore();
    }
    // Saving last covers the records from storeResult as well as anything the opening of the
    // challenge result changed in UserData.
    UserData::share()->save();
}

// Star i waits 1.0 + 0.4 * i seconds, so the three start at 1.0, 1.4 and 1.8. Each jumps to triple
// size, plays its sound 0.03 seconds later and shrinks to normal size in 0.07. The delay follows
// the slot and not the number of stars won: with the middle one missing, the third still starts at
// 1.8.
void GameWin::popInStars(const std::vector<std::string>& states) {
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::Node* star = stars[i].get();
        star->setScale(0);
        // A star that was not collected stays at scale 0, and so does one without a state, as when
        // there is no Hud and the list is empty.
        if (i >= states.size() || states[i] != "enable") continue;
        std::string sound = "map_" + toStr(int(i) + 1) + "stars";
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(kFirstStarDelay + kStarInterval * float(i)),
            engine::ScaleTo::create(0, kStarPopScale), engine::DelayTime::create(kStarSoundDelay),
            engine::CallFunc::create([sound] { Sound::share()->PlaySoundEffect(sound); }),
            engine::ScaleTo::create(kStarSettle, 1.0f)));
    }
}

void GameWin::storeResult(WorldGame* world, int level, const std::vector<std::string>& states,
                          int score) {
    // Coins still on their way to the counter belong to this run's balance: they land before it
    // is uploaded, and before a won challenge adds its payout, which the balance then no longer
    // follows the counter past.
    if (world) world->landFlyingCoins();
    UserData* data = UserData::share();
    // Only a strictly better score is stored and marked for upload. With 300 stored, another 300
    // changes nothing and 301 replaces it.
    if (data->getScore(level) < score) {
        data->setScore(level, score);
        // The mark must be set before saveDataGameToServer below, which sends the pending levels;
        // set after it, the new best would miss this upload.
        data->setLevelSentToServerFail(level);
    }
    data->saveDataGameToServer();
    // The list replaces the stored one whole; nothing is merged here.
    data->setNumberStar(level, starText(states));
    // Replaying an old level must not lower the progress: winning level 3 with 7 already complete
    // leaves 7.
    if (data->getLevelMapComplete() < level) data->setLevelMapComplete(level);
}

void GameWin::recordWithoutScreen(WorldGame* world, int level) {
    UserData* data = UserData::share();
    // Repeats the count from showRateAlert, which cannot be used here because it also brings up
    // ads. This path opens no challenge result either. A record added to setup outside storeResult
    // has to be added here too.
    data->setWinNumber(data->getWinNumber() + 1);
    Hud* hud = world ? world->getHud() : nullptr;
    std::vector<std::string> states = hud ? hud->getStars() : std::vector<std::string>();
    int score = hud ? hud->getScoreValue() : 0;
    engine::logInfo("level: level %d complete, score %d, stars %s", level, score,
                    starText(states).c_str());
    storeResult(world, level, states, score);
    data->save();
}

void GameWin::loadUIFriendScore() {
    openLeaderboardLater(this, 1.0f, _level);
}

void GameWin::leave(const std::function<void()>& change) {
    // askBox comes first: if it ever returned true, the buttons would not yet be marked as left
    // and could still be used.
    if (askBox() || !_buttons.leave()) return;
    leaveEndScreen(change);
}

void GameWin::cb_next(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    // left only asks, so a late tap makes no click; the marking itself happens in leave.
    if (!touchEnded(type) || _buttons.left()) return;
    Sound::share()->PlaySoundEffect("click");
    leave(openLevelMap);
}

void GameWin::cb_replay(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || _buttons.left()) return;
    Sound::share()->PlaySoundEffect("click");
    int level = _level;
    // A replay is always a plain game from the stored stars, never the challenge again.
    leave([level] { startRun(level, 0, ChallengeMap(), {}, engine::Rect::ZERO); });
}

void GameWin::cb_rate(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || _buttons.left()) return;
    Sound::share()->PlaySoundEffect("click");
    // Does not call leave, so the other buttons keep working when the player comes back.
    KrUtils::rateGame();
}

void GameWin::cb_lb(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || _buttons.left()) return;
    Sound::share()->PlaySoundEffect("click");
    // Sent again because init submitted the totals before setup stored this level's result.
    submitTotals();
    KrGameServices::getInstance()->showLeaderBoardIntent("All");
}

void GameWin::cb_facebook(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type) || _buttons.left()) return;
    Sound::share()->PlaySoundEffect("click");
    engine::Node* picture = engine::LayoutReader::createNode("cos/fb_share_image.csb");
    if (!picture) return;
    // This is the stored best, not the score of the run just played, so the picture can show a
    // higher number than the screen.
    setNodeString(picture->getChildByName("lb_score"), toStr(UserData::share()->getScore(_level)));
    setNodeString(picture->getChildByName("lb_level"), toStr(_level));
    picture->setPosition(engine::Vec2::ZERO);
    engine::RenderTexture* texture = engine::RenderTexture::create(
        kShareWidth, kShareHeight, engine::RenderTexture::PixelFormat::RGBA8888);
    texture->begin();
    // The picture belongs to no scene, so nothing else would draw it. It is visited by hand, at
    // the origin and with the identity transform, and the visit has to stay between begin and end
    // to land in the texture.
    picture->visit(engine::AffineTransform::IDENTITY);
    texture->end();
    // The texture keeps itself alive until the file is written; the screen may be gone by then.
    SdkboxAgent::Ticket ticket = SdkboxAgent::getInstance()->ticketFor(this);
    bool started = texture->saveToFile(
        kSharePicture, true, [ticket](engine::RenderTexture*, const std::string& path) {
            // The pointer in the ticket may be used only after this check. Capturing this instead
            // would leave no way to tell that the screen was destroyed while the file was being
            // written.
            if (!SdkboxAgent::getInstance()->haveClassName(ticket)) return;
            static_cast<GameWin*>(const_cast<void*>(ticket.object))->shareFacebook(path);
        });
    if (!started) engine::logError("level: the share picture cannot be written");
}

void GameWin::shareFacebook(const std::string& path) {
    // The empty callback ignores the outcome, so a cancelled or failed share changes nothing on
    // the screen.
    FacebookAgent::getInstance()->shareDialogPhoto(
        this, "", path, [](FacebookAgent::FBShareRESULT, const std::string&) {});
}
