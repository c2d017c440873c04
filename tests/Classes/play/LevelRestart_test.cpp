#include <fstream>

#include "PlayTest.h"
#include "play/Enemy.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/MItem.h"
#include "play/PlayContinue.h"

// Whole runs of the shipped levels with enemies and items streaming in and out. Under the
// sanitizer build this is the leak run: the process ends with nothing of the runs left behind.
class LevelRestartTest : public PlayTest {
protected:
    static std::vector<int> tapFrames(int level) {
        std::ifstream in(fixturesDir() + "/level/taps/lv_" + std::to_string(level) + ".txt");
        std::vector<int> taps;
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') taps.push_back(std::stoi(line));
        return taps;
    }

    // Plays with the level's tap list (the finger down 12 frames) for at most `limit` frames.
    void play(int level, int limit) {
        const std::vector<int> taps = tapFrames(level);
        auto* director = engine::Director::getInstance();
        size_t next = 0;
        for (int frame = 1; frame < limit && !GameWin::have() && !GameOver::have(); ++frame) {
            if (next < taps.size() && frame == taps[next])
                director->queueTouchBegan(1, engine::Vec2(640, 300));
            if (next < taps.size() && frame == taps[next] + 12) {
                director->queueTouchEnded(1, engine::Vec2(640, 300));
                ++next;
            }
            frames(1);
            enemiesSeen += world()->getGroundEnemies().size() + world()->getFlyEnemies().size();
            itemsSeen += world()->getItems().size();
        }
    }

    size_t enemiesSeen = 0, itemsSeen = 0;
};

TEST_F(LevelRestartTest, StartPlayAndRestartLeaveNothingBehind) {
    for (int run = 0; run < 2; ++run) {
        startLevel(913);
        play(913, 700);  // past the walker, the flyer, the cloud and the gate
        EXPECT_FALSE(GameOver::have());
        EXPECT_FALSE(hero()->getFly());  // the gate took the cloud back
    }
    startLevel(912);
    play(912, 60 * 60);
    EXPECT_TRUE(GameWin::have());
    EXPECT_GT(enemiesSeen, 0u);
    EXPECT_GT(itemsSeen, 0u);
    EXPECT_GE(timesPlayed("coin_collect"), 1);
    EXPECT_GE(timesPlayed("eat_item"), 2);
}
