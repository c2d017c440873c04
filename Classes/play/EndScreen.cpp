/*
 * Binds the buttons of end screens, moves the player on through a curtain and fills the challenge
 * result popup. ScreenButtons keeps each widget with its name and handler, so bind has to come
 * before pushKey and leave, which work on what it stored. The ways out pass the next step as a
 * callback to the curtain, and openLevelMap and startRun build the scene that follows. The running
 * scene is the shared state: the leaderboard panel and the challenge popup are found in it by
 * name.
 */
#include "play/EndScreen.h"

#include "KrAdsManager.h"
#include "KrGameServices.h"
#include "KrPlatform.h"
#include "KrZovoDozoda.h"
#include "common/LayoutHelpers.h"
#include "common/StrConvert.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "front/LevelMapLayer.h"
#include "front/TranScene.h"
#include "play/ControllTivi.h"
#include "play/GameLayer.h"
#include "services/SkeletonRendererCache.h"
#include "services/UserData.h"
#include "social/FriendScoreNode.h"
#include "social/LayerChallengeResult.h"

namespace {
const char* const kChallengeResult = "LayerChallengeResult";
// Lower than kEndCurtainZ, so a curtain closing over the scene also covers an open challenge
// result.
const int kChallengeResultZ = 1;
const int kEndCurtainZ = 100;  // over the end screen and its leaderboard panel

// A challenge number may be held as text or as a number; text is parsed first, so "120" and 120
// both give 120.
int intOf(const ChallengeMap& challenge, const std::string& key) {
    const engine::Value& value = engine::valueAt(challenge, key);
    if (value.getType() == engine::Value::Type::STRING) return strTo<int>(value.asString());
    return value.asInt();
}

engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}
}  // namespace

// A child that is not a widget counts as missing, because the dynamic_cast then gives null. Only
// widgets that were found are stored, which is why leave and pushKey use the pointers without a
// null check.
engine::ui::Widget* ScreenButtons::bind(engine::Node* parent, const std::string& name,
                                        const ButtonHandler& handler) {
    auto* button =
        parent ? dynamic_cast<engine::ui::Widget*>(parent->getChildByName(name)) : nullptr;
    if (!button) return nullptr;
    button->addTouchEventListener(handler);
    _buttons.push_back({name, button, handler});
    return button;
}

// A handler should go on only when this returns true; the flag stays set, so later calls return
// false without touching the widgets.
bool ScreenButtons::leave() {
    if (_left) return false;
    _left = true;
    for (const Bound& bound : _buttons) bound.button->setTouchEnabled(false);
    return true;
}

// If a name was bound twice, the first binding is the one registered.
engine::ui::Widget* ScreenButtons::pushKey(int track, const std::string& name) const {
    for (const Bound& bound : _buttons) {
        if (bound.name != name) continue;
        ControllTivi::share()->pushButton(track, bound.button, bound.handler);
        return bound.button;
    }
    return nullptr;
}

// The group is chosen first because the registry keeps its tracks per group and the later calls
// name only a track.
void selectFocusGroup(int group, std::initializer_list<int> clickTracks) {
    ControllTivi* keys = ControllTivi::share();
    keys->setCurrentGroup(group);
    keys->clearCurrentGroup();
    keys->setCurrentTrack(0);
    for (int track : clickTracks) keys->setSelectActionType(track, ControllTivi::CT_SELECT_CLICK);
}

void addLoopingSkeleton(engine::Node* holder, const std::string& name) {
    engine::SkeletonAnimation* figure = SkeletonRendererCache::share()->getSkeletonAnimation(name);
    if (!figure) return;
    // The figure must be added before the release below, since the holder's reference is what
    // keeps it alive.
    if (holder) {
        holder->addChild(figure);
        figure->setAnimation(0, "show", true);
    }
    figure->release();  // the cache handed over one reference; the holder keeps its own
}

void leaveThroughCurtain(engine::Node* parent, int zOrder, const std::function<void()>& change) {
    TranScene* curtain = TranScene::create();
    parent->addChild(curtain, zOrder);
    curtain->goOut(change);
}

void leaveEndScreen(const std::function<void()>& change) {
    engine::Scene* scene = runningScene();
    // Without a running scene there is nothing to cover, and the change is not run.
    if (!scene) return;
    leaveThroughCurtain(scene, kEndCurtainZ, change);
    leaderboardOut();
}

void openLevelMap() {
    LevelMapLayer* map = LevelMapLayer::create();
    map->replaceScene();
    map->loadDataXml(UserData::share()->getMapIndex());
    map->setup();
}

// The scene is replaced before newGame, which hands on the physics world that replaceScenePhysics
// stores.
void startRun(int level, int score, const ChallengeMap& challenge,
              const std::vector<std::string>& stars, const engine::Rect& checkpoint) {
    GameLayer* layer = GameLayer::create();
    layer->replaceScenePhysics();
    layer->newGame(level, score, challenge, stars, checkpoint);
}

void leaderboardOut() {
    if (auto* panel = dynamic_cast<FriendScoreNode*>(runningSceneChild("FriendScoreNode")))
        panel->out();
}

void openLeaderboardLater(engine::Node* owner, float delay, int level) {
    runAfter(owner, delay, [level] {
        // Checked when the delay has run out and not when the panel was asked for, so one opened
        // in the meantime counts.
        if (FriendScoreNode::have()) return;
        FriendScoreNode* panel = FriendScoreNode::create();
        if (!panel) return;
        panel->load(level);
        panel->addToCurrentScene();
    });
}

void showOrLoadInterstitial() {
    KrAdsManager* ads = KrAdsManager::getInstance();
    if (KrPlatform::isIntersAdReady())
        ads->showInterstitial([] { KrAdsManager::getInstance()->loadInterstitial(""); });
    else
        ads->loadInterstitial("");
}

void addPromotionIconsLater(engine::Node* overlay, float delay) {
    runAfter(overlay, delay, [overlay] {
        engine::Node* icons = KrZovoDozoda::getInstance()->getMoreGameListViewIconDefault();
        if (!icons) return;
        icons->setPosition(VisibleRect::left());
        overlay->addChild(icons);
    });
}

void submitTotals() {
    KrGameServices* services = KrGameServices::getInstance();
    services->submitScore("com_pebblecrest_high_score", UserData::share()->getTotalScore());
    services->submitScore("com_pebblecrest_high_dumpling", UserData::share()->getTotalStar());
}

int challengeOutcome(const ChallengeMap& challenge, int runScore) {
    int rival = intOf(challenge, "score");
    if (rival < runScore) return 1;
    if (rival > runScore) return -1;
    return 0;
}

// The winner gets panel 1, and a draw leaves the player there. With outcome -1 the player takes
// panel 2 and the rival 3 - 2 = 1; otherwise the player has 1 and the rival 3 - 1 = 2. Both
// entries carry the outcome as seen by the player, so it is not negated for the rival.
std::vector<ChallengePanel> challengePanels(const ChallengeMap& challenge, int runScore,
                                            int outcome) {
    int own = outcome == -1 ? 2 : 1;
    ChallengePanel player{own, "", "Me", runScore, intOf(challenge, "bet"), outcome};
    ChallengePanel rival{3 - own,
                         engine::valueAt(challenge, "ava").asString(),
                         engine::valueAt(challenge, "name").asString(),
                         intOf(challenge, "score"),
                         intOf(challenge, "no"),
                         outcome};
    return {player, rival};
}

void openChallengeResult(const ChallengeMap& challenge, int level, int runScore, int outcome) {
    engine::Scene* scene = runningScene();
    if (!scene || scene->getChildByName(kChallengeResult)) return;
    LayerChallengeResult* result = LayerChallengeResult::create();
    if (!result) return;
    result->setChalenge(challenge);
    result->setLevelMap(level);
    for (const ChallengePanel& p : challengePanels(challenge, runScore, outcome))
        result->setUpInfo(p.panel, p.avatar, p.name, p.score, p.amount, p.outcome);
    scene->addChild(result, kChallengeResultZ, kChallengeResult);
}
