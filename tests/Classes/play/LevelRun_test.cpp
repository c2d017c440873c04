#include <fstream>
#include <set>

#include "PlayTest.h"
#include "common/VisibleRect.h"
#include "engine/tmx/TmxMap.h"
#include "play/Enemy.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/MItem.h"
#include "services/UserData.h"

// The shipped levels played headless with the tap lists kept under tests/fixtures/level/taps.
class LevelRunTest : public PlayTest {
protected:
    // Frames from the start of the level at which the finger goes down; it stays down 12 frames.
    static std::vector<int> tapFrames(const std::string& name) {
        std::ifstream in(fixturesDir() + "/level/taps/" + name);
        std::vector<int> taps;
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') taps.push_back(std::stoi(line));
        return taps;
    }
};

class LevelFinished : public LevelRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelFinished, WithItsScriptedTapList) {
    const int level = GetParam();
    const std::vector<int> taps = tapFrames("lv_" + std::to_string(level) + ".txt");
    ASSERT_FALSE(taps.empty());
    startLevel(level);  // frame 0
    auto* director = engine::Director::getInstance();
    engine::TmxMap* map = world()->getMapNode();
    size_t next = 0;
    int frame = 1;
    bool sawRun = false, sawJump = false, sawScroll = false;
    float groundY = heroNode()->getPositionY();
    const int coinsAtStart = hud()->getCoinValue();
    std::set<Enemy*> killed;
    auto noteKills = [&] {
        for (const std::vector<Enemy*>* list :
             {&world()->getGroundEnemies(), &world()->getFlyEnemies()})
            for (Enemy* enemy : *list)
                if (enemy->getAttribute("dead", false)) killed.insert(enemy);
    };
    for (; frame < 60 * 60 && !world()->getWinGame(); ++frame) {
        if (next < taps.size() && frame == taps[next])
            director->queueTouchBegan(1, engine::Vec2(640, 300));
        if (next < taps.size() && frame == taps[next] + 12) {
            director->queueTouchEnded(1, engine::Vec2(640, 300));
            ++next;
        }
        float mapX = map->getPositionX();
        frames(1);
        noteKills();
        if (!world()->getStartGame()) {
            EXPECT_FLOAT_EQ(map->getPositionX(), mapX)
                << "the map waits for the hero, frame " << frame;
            groundY = heroNode()->getPositionY();
            continue;
        }
        sawRun = sawRun || hero()->getAnimationState() == "walk";
        sawScroll = sawScroll || map->getPositionX() < mapX;
        sawJump = sawJump || heroNode()->getPositionY() > groundY + 100;
        // The camera keeps the running hero at the centre or to its left, never past it, until
        // the map's right edge reaches the screen's.
        bool atRightEdge =
            map->getPositionX() + map->getContentSize().width <= VisibleRect::right().x + 0.5f;
        if (!atRightEdge) {
            EXPECT_LE(heroOnScreen().x, VisibleRect::center().x + 12) << "frame " << frame;
        }
        ASSERT_FALSE(GameOver::have())
            << "lost at frame " << frame << ", x " << heroNode()->getPositionX();
    }
    EXPECT_TRUE(sawRun);
    EXPECT_TRUE(sawScroll);
    EXPECT_TRUE(sawJump);
    EXPECT_EQ(next, taps.size());
    ASSERT_TRUE(world()->getWinGame());
    EXPECT_GT(heroNode()->getPositionX(), world()->getWinPointX());
    EXPECT_FALSE(hero()->isDead());
    // Levels 2 and 3 have a checkpoint on the way, which the run took.
    if (level > 1) {
        EXPECT_GT(world()->getRectSavePoint().size.width, 0);
        EXPECT_TRUE(world()->getSavePoints().empty());
    }

    // The hero walks on to the door and the level-complete screen opens.
    for (int wait = 0; wait < 60 * 10 && !GameWin::have(); ++wait) {
        frames(1);
        noteKills();
    }
    ASSERT_TRUE(GameWin::have());
    EXPECT_FALSE(GameOver::have());
    frames(120);  // the last coins land on the counter
    // Every point of the score is accounted for: 10 a coin, 200 a star, 30 an enemy.
    int stars = 0;
    for (MItem* star : world()->getStars()) stars += star->getAttribute("destroy", false);
    int coins = hud()->getCoinValue() - coinsAtStart;
    EXPECT_GT(hud()->getScoreValue(), 0);
    EXPECT_EQ(hud()->getScoreValue(), 10 * coins + 200 * stars + 30 * int(killed.size()))
        << coins << " coins, " << stars << " stars, " << killed.size() << " enemies";
    EXPECT_EQ(UserData::share()->getScore(level), hud()->getScoreValue());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFinished, ::testing::Values(1, 2, 3));

TEST_F(LevelRunTest, LevelOneIsLostWithoutATap) {
    startLevel(1);
    for (int frame = 0; frame < 60 * 20 && !GameOver::have(); ++frame) frames(1);
    ASSERT_TRUE(GameOver::have());  // no checkpoint was taken: the level lost screen
    EXPECT_TRUE(hero()->isDead());
    EXPECT_GE(timesPlayed("fall"), 1);
    EXPECT_FALSE(world()->getWinGame());
    // The hero fell into the first gap, which starts at x 1216.
    EXPECT_GT(heroNode()->getPositionX(), 1216);
    EXPECT_LT(heroNode()->getPositionX(), 1400);
}
