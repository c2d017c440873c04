/*
 * Runs the loading screen until it hands over to the play scene. openLoading puts the screen in
 * place with a level and perhaps a friend challenge, the tests let its two seconds pass, and
 * runningGame then finds the play layer, through which world and hud show what was passed on. The
 * tip test builds screens under different random seeds without running them.
 */
#include <set>

#include "../play/PlayTest.h"
#include "engine/base/Random.h"
#include "engine/ui/Text.h"
#include "front/LoadingLayer.h"
#include "services/UserData.h"

class LoadingLayerTest : public PlayTest {
protected:
    LoadingLayer* openLoading(int level, const ChallengeMap* challenge = nullptr) {
        LoadingLayer* loading = LoadingLayer::create();
        // The swap takes place in the next frame, so the level and the challenge set after this
        // call are still in place before the screen enters.
        loading->replaceScene();
        loading->setLevelMap(level);
        if (challenge) loading->setChalenge(*challenge);
        frames(1);  // the scene swap: the screen enters
        return loading;
    }

    // The play scene's layer, once it runs.
    GameLayer* runningGame() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        auto* layer = scene ? scene->getChildByName<GameLayer*>("GameLayer") : nullptr;
        // Kept in _layer as well as returned, so the tests call this once the game runs and before
        // they use world() or hud(). While the loading screen is still up it is set to null.
        _layer = layer;
        return layer;
    }
};

TEST_F(LoadingLayerTest, StartsThePlainLevelWhenItsRunAnimationHasPlayedOnce) {
    UserData::share()->setNumberStar(2, "[\"enable\",\"disable\",\"disable\"]");
    LoadingLayer* loading = openLoading(2);
    EXPECT_EQ(loading->getLevelMap(), 2);
    auto* hero = dynamic_cast<engine::SkeletonAnimation*>(
        loading->findChildByName("spineGohan")->getChildren().at(0));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->getCurrent(0), nullptr);
    EXPECT_EQ(hero->getCurrent(0)->getAnimationName(), "move");
    EXPECT_TRUE(hero->getCurrent(0)->getLoop());
    EXPECT_EQ(hero->getSkeleton()->getSkinName(), "average");
    // Only the node tree holds the hero: the cache's reference was given back.
    EXPECT_EQ(hero->getReferenceCount(), 1u);
    // "run" spans frames 0 to 120: two seconds of the loading screen.
    advance(1.95);
    // 1.95 s is just short of the two seconds; the next 0.1 s passes them.
    EXPECT_EQ(runningGame(), nullptr);
    advance(0.1);
    ASSERT_NE(runningGame(), nullptr);
    EXPECT_EQ(world()->getLevelMap(), 2);
    EXPECT_EQ(hud()->getScoreValue(), 0);
    EXPECT_TRUE(hud()->getChalenge().empty());
    // No star states passed: the level's stored ones apply; no checkpoint.
    EXPECT_EQ(hud()->getStars(), (std::vector<std::string>{"enable", "disable", "disable"}));
    EXPECT_EQ(world()->getRectSavePoint().size.width, 0);
}

TEST_F(LoadingLayerTest, PassesTheFriendChallengeOn) {
    ChallengeMap challenge{{"score", engine::Value(900)},
                           {"bet", engine::Value(50)},
                           {"name", engine::Value("Ann")},
                           {"no", engine::Value(2)}};
    LoadingLayer* loading = openLoading(1, &challenge);
    // Read back from the loading screen first, then from the play scene, so a lost value can be
    // traced to one of the two steps.
    EXPECT_EQ(loading->getChalenge().at("name").asString(), "Ann");
    advance(2.05);
    ASSERT_NE(runningGame(), nullptr);
    EXPECT_EQ(hud()->getChalenge().at("score").asInt(), 900);
    EXPECT_EQ(hud()->getChalenge().at("bet").asInt(), 50);
}

TEST_F(LoadingLayerTest, EveryTipCanAppear) {
    const std::set<std::string> tips{"Some coin can not eat",
                                     "Tap to jump",
                                     "Hold to jump higher",
                                     "Tail give you ability double jump",
                                     "Cloud give you ability fly",
                                     "Sword give you ability attack monsters",
                                     "Tap when jump on monster to jump higher",
                                     "Dangerous everywhere. Becareful!"};
    std::set<std::string> seen;
    // Fixed seeds make the run repeatable. The loop ends once eight different texts have been
    // seen, or after 200 seeds; a tip that did not come up, or a text outside the list, makes the
    // two sets differ.
    for (uint32_t seed = 1; seed <= 200 && seen.size() < tips.size(); ++seed) {
        engine::setRandomSeed(seed);
        LoadingLayer* loading = LoadingLayer::create();
        // The tip is chosen while the layer is being created, so no scene has to run.
        auto* tip = dynamic_cast<engine::ui::Text*>(loading->findChildByName("Text_1"));
        ASSERT_NE(tip, nullptr);
        seen.insert(tip->getString());
    }
    EXPECT_EQ(seen, tips);
}
