#include <fstream>

#include "PlayTest.h"
#include "play/Enemy.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/MItem.h"
#include "play/PlayContinue.h"

// The shipped levels played headless, start to end, with the tap lists kept beside the tests.
class LevelFinishTest : public PlayTest, public ::testing::WithParamInterface<int> {
protected:
    // Frames from the start of the level at which the finger goes down; it stays down 12 frames.
    static std::vector<int> tapFrames(int level) {
        std::ifstream in(fixturesDir() + "/level/taps/lv_" + std::to_string(level) + ".txt");
        std::vector<int> taps;
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') taps.push_back(std::stoi(line));
        return taps;
    }

    bool ended() const { return GameWin::have() || GameOver::have() || PlayContinue::have(); }

    // Plays until an end screen opens or the frame limit, tapping as listed.
    int play(const std::vector<int>& taps, int limit = 60 * 60) {
        auto* director = engine::Director::getInstance();
        size_t next = 0;
        int frame = 1;
        for (; frame < limit && !ended(); ++frame) {
            if (next < taps.size() && frame == taps[next])
                director->queueTouchBegan(1, engine::Vec2(640, 300));
            if (next < taps.size() && frame == taps[next] + 12) {
                director->queueTouchEnded(1, engine::Vec2(640, 300));
                ++next;
            }
            frames(1);
            sawEnemy = sawEnemy || !world()->getGroundEnemies().empty() ||
                       !world()->getFlyEnemies().empty();
        }
        return frame;
    }

    bool sawEnemy = false;
};

TEST_P(LevelFinishTest, TheTapListFinishesTheLevel) {
    const std::vector<int> taps = tapFrames(GetParam());
    ASSERT_FALSE(taps.empty());
    startLevel(GetParam());
    play(taps);
    ASSERT_TRUE(GameWin::have()) << "level " << GetParam() << " ended at x "
                                 << heroNode()->getPositionX();
    EXPECT_FALSE(GameOver::have());
    EXPECT_FALSE(PlayContinue::have());
    EXPECT_TRUE(world()->getWinGame());
    EXPECT_FALSE(heroNode()->isVisible());
    EXPECT_GT(heroNode()->getPositionX(), world()->getDoorPointX());
    if (GetParam() > 1) EXPECT_TRUE(sawEnemy);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelFinishTest, ::testing::Values(1, 2, 3));

TEST_F(LevelFinishTest, LevelOneIsLostWithoutATap) {
    startLevel(1);
    int frame = play({});
    ASSERT_TRUE(GameOver::have()) << "still running after " << frame << " frames";
    EXPECT_TRUE(hero()->isDead());
    EXPECT_FALSE(GameWin::have());
    // The hero ran into the first gap: it is lost well before the win line.
    EXPECT_LT(heroNode()->getPositionX(), world()->getWinPointX());
}

// Under the sanitizer build this is the leak run: a level started, played with enemies and items
// streaming in and out, and started again, twice over.
TEST_F(LevelFinishTest, StartPlayAndRestartLeaveNothingBehind) {
    for (int run = 0; run < 2; ++run) {
        startLevel(3);
        play(tapFrames(3), 700);  // past the walker, the flyer and the cloud
        EXPECT_FALSE(GameOver::have());
    }
    startLevel(2);
    play(tapFrames(2), 500);
    EXPECT_TRUE(sawEnemy);
}
