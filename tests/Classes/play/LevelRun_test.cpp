#include "common/VisibleRect.h"
#include "engine/tmx/TmxMap.h"
#include "play/GameOver.h"
#include "play/PlayTest.h"

// Level 1 played headless: flat ground with two gaps and no enemies, taps at the gaps.
class LevelRunTest : public PlayTest {};

TEST_F(LevelRunTest, LevelOneIsFinishedWithAScriptedTapList) {
    startLevel(1);
    advance(2.5);  // the intro and the wake-up
    ASSERT_TRUE(world()->getStartGame());
    ASSERT_EQ(hero()->getAnimationState(), "walk");
    float mapBefore = world()->getMapNode()->getPositionX();

    // Seconds after the start of the run when the finger goes down, held for 0.2 s.
    const double taps[] = {TAP_TIMES};
    double now = 0;
    float highest = 0;
    for (double at : taps) {
        advance(at - now);
        float ground = heroNode()->getPositionY();
        tap(12);
        now = at + 13 / 60.0;
        highest = std::max(highest, heroNode()->getPositionY() - ground);
    }
    EXPECT_GT(highest, 0);
    EXPECT_LT(world()->getMapNode()->getPositionX(), mapBefore);  // scrolled and followed
    EXPECT_NEAR(heroOnScreen().x, VisibleRect::center().x, 40);  // the camera keeps it centred
    for (int frame = 0; frame < 60 * 30 && !world()->getWinGame(); ++frame) frames(1);
    EXPECT_TRUE(world()->getWinGame());
    EXPECT_FALSE(GameOver::have());
    EXPECT_FALSE(hero()->isDead());
    EXPECT_GT(heroNode()->getPositionX(), world()->getWinPointX());
}
