#include <set>

#include "PlayTest.h"
#include "engine/scene/Scene.h"
#include "levelplay/LevelRunner.h"
#include "levelplay/TapList.h"
#include "play/EnemyData.h"
#include "play/MItem.h"
#include "play/TerrainMapData.h"
#include "play/TmxGidData.h"
#include "support/ShippedLevels.h"

// The shipped levels played headless: each is finished by the tap list the level solver found
// for it (tests/fixtures/level/taps), and lost at its first danger without a tap.
namespace {

bool levelCompleteShown() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName("GameWin");
}

}  // namespace

class ShippedLevel : public PlayTest, public ::testing::WithParamInterface<int> {
protected:
    // The abilities of the items the level holds (its "items" layer as read at the start).
    std::set<std::string> abilitiesInLevel(LevelRunner& runner) {
        std::set<std::string> found;
        engine::TmxLayer* items = runner.world()->getMapNode()->getLayer("items");
        const engine::Size size = runner.world()->getLayerSize();
        for (int c = 0; c < int(size.width); ++c)
            for (int r = 0; r < int(size.height); ++r) {
                int gid = int(items->getTileGIDAt(engine::Vec2(float(c), float(r))));
                if (gid <= 0) continue;
                std::string ability = TmxGidData::share()->getDataWithGid(gid)["ability"];
                if (!ability.empty()) found.insert(ability);
            }
        return found;
    }

    // The run's results add up: 10 per coin, 200 per star and 30 per enemy on top of the score
    // it started with, and the counter rose by one per coin.
    void expectScoreAddsUp(LevelRunner& runner, const std::string& run) {
        const LevelRunner::RunStats& s = runner.stats();
        EXPECT_FALSE(s.scoreWentDown) << run;
        EXPECT_EQ(runner.hud()->getScoreValue(),
                  s.startScore + 10 * s.coins + 200 * s.stars + 30 * s.killCount())
            << run << ": " << s.coins << " coins, " << s.stars << " stars, " << s.killCount()
            << " enemies";
        EXPECT_EQ(runner.hud()->getCoinValue() - s.startCoinCounter, s.coins) << run;
    }
};

TEST_P(ShippedLevel, IsFinishedByItsTapList) {
    const int level = GetParam();
    TapList taps;
    std::string error;
    ASSERT_TRUE(TapList::load(fixturesDir() + "/level/taps/lv_" + std::to_string(level) + ".txt",
                              taps, error))
        << error;
    ASSERT_GT(taps.tapCount(), 0u);

    LevelRunner runner;
    runner.start(level);
    const std::set<std::string> abilities = abilitiesInLevel(runner);
    std::set<std::string> taken;
    int coins = 0;
    bool jumpedInTheAir = false, flew = false;
    int swordKills = 0;
    LevelRunner::Outcome last =
        runner.playTapList(level, taps, [&](size_t r, LevelRunner::Outcome end) {
            const std::string run = "run " + std::to_string(r + 1);
            expectScoreAddsUp(runner, run);
            taken.insert(runner.stats().abilities.begin(), runner.stats().abilities.end());
            coins += runner.stats().coins;
            jumpedInTheAir = jumpedInTheAir || runner.stats().jumpedInTheAir;
            flew = flew || runner.stats().flew;
            swordKills += runner.stats().swordKills;
            if (r + 1 < taps.runs.size()) {
                // A continue: the hero died after taking a checkpoint; the offer goes on from it.
                EXPECT_EQ(end, LevelRunner::Outcome::CONTINUE) << run;
                EXPECT_FALSE(runner.stats().deathCause.empty());
            } else {
                EXPECT_EQ(end, LevelRunner::Outcome::COMPLETE)
                    << run << " ended at x " << runner.heroX() << " (" << runner.stats().deathCause
                    << ")";
                EXPECT_GE(runner.stats().winFrame, 0);
            }
        });
    ASSERT_EQ(last, LevelRunner::Outcome::COMPLETE);
    EXPECT_TRUE(levelCompleteShown());
    // Each continue went through the offer's video, as a player's first continue of a run does.
    EXPECT_EQ(runner.videosWatched(), static_cast<int>(taps.runs.size()) - 1);
    EXPECT_GT(coins, 0);
    // Every ability the level offers is taken on the way, and a level built around one is
    // played with it: the tail's jump in the air, a flight on the cloud, enemies slain by the
    // sword.
    for (const std::string& ability : abilities) {
        EXPECT_TRUE(taken.count(ability)) << ability;
    }
    if (abilities.count("jump_the_air")) {
        EXPECT_TRUE(jumpedInTheAir);
    }
    if (abilities.count("cloud")) {
        EXPECT_TRUE(flew);
    }
    if (abilities.count("sword")) {
        EXPECT_GT(swordKills, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(shippedLevels()),
                         shippedLevelName);

class ShippedLevelWithoutTaps : public PlayTest, public ::testing::WithParamInterface<int> {
protected:
    // The x of the first thing in the way after the start: the end of the ground the hero
    // starts on, a wall, deadly terrain or an enemy's spawn.
    static float firstDanger(WorldGame* world) {
        const engine::Vec2 start = world->getStartPoint();
        float danger = 1e9f;
        std::vector<TerrainMapData*> segments = world->getSegmentsWithoutShape();
        segments.insert(segments.end(), world->getSegmentsWithShape().begin(),
                        world->getSegmentsWithShape().end());
        for (TerrainMapData* segment : segments) {
            const engine::Rect& b = segment->bounds;
            if (b.getMaxX() <= start.x) continue;
            bool flat = b.size.height == 0;
            bool underStart =
                flat && b.getMinX() <= start.x && std::fabs(b.getMinY() - start.y) < 16;
            if (underStart)
                danger = std::min(danger, b.getMaxX());
            else if (!flat || segment->kind.rfind("die", 0) == 0)
                danger = std::min(danger, b.getMinX());
        }
        for (EnemyData* enemy : world->getEnemyRecords())
            if (enemy->position.x > start.x) danger = std::min(danger, enemy->position.x);
        return danger;
    }
};

TEST_P(ShippedLevelWithoutTaps, IsLostAtItsFirstDanger) {
    LevelRunner runner;
    runner.start(GetParam());
    const float danger = firstDanger(runner.world());
    EXPECT_EQ(runner.playOut(LevelRunner::kMaxRunFrames, false), LevelRunner::Outcome::LOST);
    EXPECT_TRUE(runner.world()->getPlayer()->isDead());
    EXPECT_GT(runner.heroX(), danger - 320) << runner.stats().deathCause;
    EXPECT_LT(runner.heroX(), danger + 320) << runner.stats().deathCause;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelWithoutTaps, ::testing::ValuesIn(shippedLevels()),
                         shippedLevelName);
