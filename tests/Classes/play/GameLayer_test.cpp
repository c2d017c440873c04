/*
 * Starts levels through the play layer and checks the scene it builds, what a fresh start or a
 * continue brings into it, and what remains after the scene is replaced. The pad, the player data,
 * the focus registry and the physics world pointer are shared between runs, so a start has to
 * connect them to its own objects and leaving play has to drop the pointers into the old run. A
 * replaced scene is given a frame before its effects are checked.
 */
#include "PlayTest.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "front/LevelMapLayer.h"
#include "play/ControllTivi.h"
#include "play/PlayContinue.h"
#include "services/UserData.h"

class GameLayerTest : public PlayTest {};

TEST_F(GameLayerTest, BuildsThePlaySceneWithItsPartsInPlace) {
    GameLayer* layer = startLevel(911);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_EQ(scene->getChildByName("GameLayer"), layer);
    EXPECT_EQ(layer->getLocalZOrder(), 0);
    ASSERT_NE(physics(), nullptr);
    EXPECT_EQ(scene->getPhysicsWorld(), physics());
    // At this speed a frame of 1/60 s covers 1/12 of a simulated second, split by the ten substeps
    // into parts of 1/120.
    EXPECT_FLOAT_EQ(physics()->getSpeed(), 5.0f);
    EXPECT_EQ(physics()->getSubsteps(), 10);
    EXPECT_EQ(physics()->getGravity(), engine::Vec2(0, -98));
    EXPECT_EQ(world()->getLocalZOrder(), 1);
    EXPECT_EQ(hud()->getLocalZOrder(), 2);
    // The pad is one shared object that becomes a child of the current layer, hidden at first.
    EXPECT_EQ(ControllGame::share()->getParent(), layer);
    EXPECT_FALSE(ControllGame::share()->isVisible());
    EXPECT_EQ(world()->getPhysicsWorld(), physics());
    EXPECT_EQ(world()->getHud(), hud());
    EXPECT_EQ(hud()->getWorldGame(), world());
    // The pad steers the hero of this run, already turned right before it wakes.
    EXPECT_EQ(ControllGame::share()->getPlayer(), hero());
    EXPECT_TRUE(hero()->isTranformRight());
    EXPECT_EQ(hero()->getAnimationState(), "sleep");
}

TEST_F(GameLayerTest, AFreshStartLightsTheStoredStarsAndRearmsBothContinues) {
    UserData::share()->setNumberStar(911, "[\"disable\",\"enable\",\"disable\"]");
    // Both flags are turned off beforehand, so finding them on later proves that the fresh start
    // set them.
    PlayContinue::_canWatch = false;
    PlayContinue::_canInvited = false;
    ASSERT_FALSE(UserData::share()->getLoadTut());
    startLevel(911);
    EXPECT_EQ(hud()->getStars(), (std::vector<std::string>{"disable", "enable", "disable"}));
    EXPECT_EQ(hud()->getScoreValue(), 0);
    EXPECT_TRUE(PlayContinue::_canWatch);
    EXPECT_TRUE(PlayContinue::_canInvited);
    EXPECT_TRUE(UserData::share()->getLoadTut());
    // A width of zero stands for having no checkpoint.
    EXPECT_EQ(world()->getRectSavePoint().size.width, 0);
}

TEST_F(GameLayerTest, AContinueCarriesItsScoreStarsAndCheckpoint) {
    // The stored stars differ from those passed below, which shows that a continue uses the passed
    // ones.
    UserData::share()->setNumberStar(912, "[\"disable\",\"enable\",\"disable\"]");
    // One flag is off and one is on, so a continue that reset either of them to a fixed value
    // could not pass unnoticed in both.
    PlayContinue::_canWatch = false;
    PlayContinue::_canInvited = true;
    engine::Rect checkpoint(2600, 64, 64, 128);
    startLevel(912, 1230, {}, {"enable", "disable", "enable"}, checkpoint);
    EXPECT_EQ(hud()->getScoreValue(), 1230);
    auto* score = dynamic_cast<engine::ui::Text*>(hud()->getScoreText());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "1230");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(hud()->getLevelText())->getString(), "912");
    EXPECT_EQ(hud()->getStars(), (std::vector<std::string>{"enable", "disable", "enable"}));
    EXPECT_FALSE(PlayContinue::_canWatch);
    EXPECT_TRUE(PlayContinue::_canInvited);
    EXPECT_EQ(world()->getRectSavePoint(), checkpoint);
    // The hero starts at the checkpoint's middle, 2600 + 64 / 2 = 2632, and 10 points above its
    // lower edge at 64.
    EXPECT_EQ(heroNode()->getPosition(), engine::Vec2(2632, 74));
}

TEST_F(GameLayerTest, EveryStartMakesANewWorldAndForgetsTheOldOne) {
    startLevel(911);
    // Only the address is compared later; nothing is read through this pointer after the second
    // start.
    engine::PhysicsWorld* first = physics();
    startLevel(911);
    EXPECT_NE(physics(), first);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getPhysicsWorld(), physics());
    // Leaving play for another screen leaves no pointer to the destroyed world.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    frames(1);
    EXPECT_EQ(GameLayer::_physicsWorld, nullptr);
    EXPECT_EQ(ControllGame::share()->getPlayer(), nullptr);
}

TEST_F(GameLayerTest, AMissingLevelFileIsLoggedAndLeadsBackToTheLevelMap) {
    engine::LogCapture log;
    // An index is stored so that the level map opened after the failure can be shown to return to
    // the same map.
    UserData::share()->setMapIndex(2);
    GameLayer* layer = GameLayer::create();
    layer->replaceScenePhysics();
    // The play scene was already put in place above, so a failed start has to replace it again and
    // not just return false.
    EXPECT_FALSE(layer->newGame(999, 0, {}, {}, engine::Rect::ZERO));
    EXPECT_TRUE(log.contains("level: cannot read level 999"));
    frames(1);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    EXPECT_EQ(running->getChildByName("GameLayer"), nullptr);
    auto* map = dynamic_cast<LevelMapLayer*>(running->getChildByName("LevelMapLayer"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapIndex(), 2);
    EXPECT_EQ(GameLayer::_physicsWorld, nullptr);
    // Keeps the level map running and touches it, so that anything the failed start left behind
    // would get the chance to act.
    frames(120);
    tap();
}

TEST_F(GameLayerTest, KeysReachTheFocusRegistryOnlyAsNavigation) {
    startLevel(911);
    // The registry's navigation does nothing, so keys change nothing on screen.
    engine::Vec2 before = heroNode()->getPosition();
    ControllTivi::share()->setRecordingForTest(true);
    // Six codes are each pressed and released, yet five requests are expected: releases ask for
    // nothing, and one of the codes is no navigation key.
    for (int code : {26, 27, 28, 29, 164, 59}) {
        engine::Director::getInstance()->queueKey(static_cast<engine::EventKeyboard::KeyCode>(code),
                                                  true);
        engine::Director::getInstance()->queueKey(static_cast<engine::EventKeyboard::KeyCode>(code),
                                                  false);
    }
    frames(1);
    // The head-up display's group, track 0 in the touch mode.
    EXPECT_EQ(ControllTivi::share()->getCurrentGroup(), 1);
    EXPECT_EQ(ControllTivi::share()->getGroups().at(1).selectActionTypes.at(0),
              ControllTivi::CT_SELECT_TOUCH);
    EXPECT_EQ(heroNode()->getPosition().x, before.x);
    EXPECT_EQ(ControllTivi::share()->getAskedForTest(),
              (std::vector<std::string>{"left", "right", "top", "bottom", "press"}));
    // Recording is switched off again because the registry lives on after this test.
    ControllTivi::share()->setRecordingForTest(false);
}
