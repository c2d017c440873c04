#include "PlayTest.h"
#include "engine/scene/Sprite.h"
#include "engine/tmx/TmxMap.h"
#include "play/GameOver.h"
#include "services/UserData.h"

class FrameStepTest : public PlayTest {};

TEST_F(FrameStepTest, APausedFrameOnlyLandsCoinsAndRecyclesTheBackground) {
    startLevel(911);
    world()->setStartGame(true);
    frames(2);
    physics()->setAutoStep(false);
    engine::TmxMap* map = world()->getMapNode();
    map->setPositionX(-3000);  // leaves the first sky strips far behind
    engine::Sprite* firstSky = world()->getBackgroundStrips().at("sky").front();
    engine::Vec2 heroAt = heroNode()->getPosition();
    std::string animation = hero()->getAnimationState();
    UserData::share()->setCoin(100);
    hud()->setCoinValue(120);
    frames(30);
    EXPECT_EQ(UserData::share()->getCoin(), 120);  // the balance follows the counter up
    EXPECT_NE(world()->getBackgroundStrips().at("sky").front(), firstSky);
    EXPECT_FLOAT_EQ(map->getPositionX(), -3000);  // no scroll, no camera
    EXPECT_EQ(heroNode()->getPosition(), heroAt);
    EXPECT_EQ(hero()->getAnimationState(), animation);
    // The hero is far behind the view's left edge, yet no end check ran.
    EXPECT_FALSE(GameOver::have());

    hud()->setCoinValue(90);  // it never goes down here
    physics()->setAutoStep(true);
    frames(1);
    EXPECT_EQ(UserData::share()->getCoin(), 120);
    EXPECT_TRUE(GameOver::have()) << "the first unpaused frame finds the hero left behind";
}

TEST_F(FrameStepTest, TheIntroStartsASecondAfterTheFirstFrameAndWakesTheHero) {
    startLevel(911);
    EXPECT_FALSE(world()->getIsLoadReadyGo());
    frames(1);
    EXPECT_TRUE(world()->getIsLoadReadyGo());  // started in the first frame of the run
    advance(0.9);
    EXPECT_EQ(hero()->getAnimationState(), "sleep");
    EXPECT_EQ(timesPlayed("ready"), 0);
    advance(0.2);
    EXPECT_EQ(hero()->getAnimationState(), "wakeup");
    EXPECT_FALSE(world()->getStartGame());
    EXPECT_EQ(timesPlayed("ready"), 1);
    advance(1.0);  // the wake-up lasts 1 s and starts the run
    EXPECT_TRUE(world()->getStartGame());
    EXPECT_TRUE(hero()->isTranformRight());
    // The "ready" figure says "go" 1.2 s in and starts the level's music at "done", 1.9 s in.
    EXPECT_EQ(timesPlayed("go"), 0);
    advance(0.2);
    EXPECT_EQ(timesPlayed("go"), 1);
    EXPECT_EQ(timesPlayed("music_level_1"), 0);
    advance(0.7);
    EXPECT_EQ(timesPlayed("music_level_1"), 1);
}

TEST_F(FrameStepTest, NoScrollWhileTheHeroSleeps) {
    startLevel(911);
    engine::TmxMap* map = world()->getMapNode();
    frames(30);
    EXPECT_FLOAT_EQ(map->getPositionX(), 0);
    advance(2.2);
    float x = map->getPositionX();
    frames(10);
    EXPECT_LT(map->getPositionX(), x);  // the run is on: the map scrolls left
}
