#include "PlayTest.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Sprite.h"
#include "play/DecorData.h"
#include "play/EnemyData.h"
#include "play/MItem.h"
#include "play/SavePointData.h"
#include "play/TerrainMapData.h"

// The level file's records, read from the fixture levels 901 (every group) and 902 (none).
class LevelFileTest : public PlayTest {
protected:
    WorldGame* load(int level) {
        WorldGame* w = WorldGame::create();
        _keep = w;
        EXPECT_TRUE(w->loadTmxMap(level));
        w->loadMapProperties();
        w->loadDataEnemy();
        w->loadTerrain();
        w->loadFlyPoint();
        w->loadSavePoint();
        w->loadDataDecor();
        return w;
    }
    engine::RefPtr<WorldGame> _keep;
};

TEST_F(LevelFileTest, LinesDefaultToTheMapWidthLessTwoHundred) {
    WorldGame* bare = load(902);  // 100 tiles of 32 points, no terrain group
    EXPECT_EQ(bare->getWinPointX(), 3000);
    EXPECT_EQ(bare->getDoorPointX(), 3000);
    EXPECT_EQ(bare->getStartPoint(), engine::Vec2(0, 0));
    EXPECT_TRUE(bare->getSegmentsWithoutShape().empty());
    EXPECT_FLOAT_EQ(bare->getSpeedScrollMap(), 0);
    EXPECT_FALSE(bare->getKeepJumpHigher());
    EXPECT_EQ(bare->getMusic(), "");

    WorldGame* full = load(901);  // "win" at x 2500.7, no "door"
    EXPECT_EQ(full->getWinPointX(), 2500);
    EXPECT_EQ(full->getDoorPointX(), 3000);
    EXPECT_EQ(full->getStartPoint(), engine::Vec2(64, 100));
    EXPECT_FLOAT_EQ(full->getSpeedScrollMap(), 3.5f);
    EXPECT_TRUE(full->getKeepJumpHigher());
    EXPECT_EQ(full->getMusic(), "music_level_1");
}

TEST_F(LevelFileTest, APolylineYieldsOneSegmentPerDistinctStep) {
    // "die" through (0,0), (100,0), (100,0), (200,50).
    const auto& segments = load(901)->getSegmentsWithoutShape();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->kind, "die");
    EXPECT_EQ(segments[0]->endpoints.first, engine::Vec2(0, 0));
    EXPECT_EQ(segments[0]->endpoints.second, engine::Vec2(100, 0));
    EXPECT_EQ(segments[0]->bounds, engine::Rect(0, 0, 100, 0));
    EXPECT_EQ(segments[1]->endpoints.second, engine::Vec2(200, 50));
    EXPECT_EQ(segments[1]->bounds, engine::Rect(100, 0, 100, 50));
    EXPECT_EQ(segments[1]->shape, nullptr);
}

TEST_F(LevelFileTest, EnemyRecordsStandOnTheirObjectWithAnOptionalPath) {
    const auto& enemies = load(901)->getEnemyRecords();
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[0]->position, engine::Vec2(116, 72));
    EXPECT_EQ(enemies[0]->gid, 8);
    EXPECT_EQ(enemies[0]->path, (std::vector<engine::Vec2>{{116, 72}, {316, 72}}));
    EXPECT_EQ(enemies[0]->direction, 0);
    EXPECT_TRUE(enemies[1]->path.empty());
}

TEST_F(LevelFileTest, DecorationsAreKeptInAscendingXWithLaterOnesFirstOnTies) {
    // Read with minimum x 300, 100, 200, 100 and the gids 11, 12, 11, 13.
    const auto& decor = load(901)->getDecorRecords();
    ASSERT_EQ(decor.size(), 4u);
    std::vector<float> xs;
    std::vector<int> gids;
    for (DecorData* d : decor) {
        xs.push_back(d->bounds.getMinX());
        gids.push_back(d->gid);
    }
    EXPECT_EQ(xs, (std::vector<float>{100, 100, 200, 300}));
    EXPECT_EQ(gids, (std::vector<int>{13, 12, 11, 11}));
    EXPECT_EQ(decor[0]->skeleton, nullptr);
}

TEST_F(LevelFileTest, GatesAndCheckpointsGetTheirAreasAndSkeletons) {
    WorldGame* w = load(901);
    // The gate at x 500, y 64, 40 x 80 on a map 20 tiles of 32 points high.
    ASSERT_EQ(w->getGateRects().size(), 1u);
    EXPECT_EQ(w->getGateRects()[0], engine::Rect(500, 114, 40, 940));
    engine::Node* gate = w->getMapNode()->findChildByName("gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->getPosition(), engine::Vec2(520, 144));

    ASSERT_EQ(w->getSavePoints().size(), 1u);
    SavePointData* point = w->getSavePoints()[0];
    EXPECT_EQ(point->bounds, engine::Rect(700, 64, 64, 128));
    ASSERT_NE(point->flag, nullptr);
    EXPECT_EQ(point->flag->getName(), "flag");
    EXPECT_EQ(point->flag->getPosition(), engine::Vec2(732, 64));
    EXPECT_EQ(point->flag->getCurrent(0)->getAnimationName(), "below");
}

TEST_F(LevelFileTest, BackgroundLayersStopAtTheFirstMissingNumber) {
    WorldGame* w = load(901);  // bg_1 and bg_3
    const auto& strips = w->getBackgroundStrips();
    ASSERT_EQ(strips.size(), 1u);
    const std::vector<engine::Sprite*> test = strips.at("test");
    ASSERT_EQ(test.size(), 3u);
    EXPECT_FLOAT_EQ(test[0]->getPositionX(), -1);
    EXPECT_FLOAT_EQ(test[1]->getPositionX(), 598);
    EXPECT_FLOAT_EQ(test[2]->getPositionX(), 1197);
    engine::Vec2 ratio, offset;
    ASSERT_TRUE(w->getParallaxNode()->getRatioOf(test[0]->getParent(), ratio, offset));
    EXPECT_EQ(ratio, engine::Vec2(0.5f, 0));

    // The first recycling puts the third strip before the first.
    w->updateBg();
    const auto& after = w->getBackgroundStrips().at("test");
    EXPECT_EQ(after[0], test[2]);
    EXPECT_FLOAT_EQ(after[0]->getPositionX(), -600);
}

TEST_F(LevelFileTest, RecyclingStripsOfUnequalWidthEnds) {
    WorldGame* w = load(902);
    w->buildBg("uneq", 0, 1.0f);  // 600 and 100 points wide
    const std::vector<engine::Sprite*> strips = w->getBackgroundStrips().at("uneq");
    ASSERT_EQ(strips.size(), 2u);
    // Where the narrow strip would be handed back and forth between the two moves.
    strips[0]->setPositionX(-100);
    strips[1]->setPositionX(499);
    w->updateBg();
    // The frame's recycling ended with the strips still one band, each overlapping the one
    // before by a point, and the band reaching the view's left edge.
    const std::vector<engine::Sprite*> after = w->getBackgroundStrips().at("uneq");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_FLOAT_EQ(after[1]->getBoundingBox().getMinX(), after[0]->getBoundingBox().getMaxX() - 1);
    EXPECT_LE(after[0]->getBoundingBox().getMinX(), 0);
    EXPECT_GE(after[1]->getBoundingBox().getMaxX(), 0);
}

TEST_F(LevelFileTest, StarsAreBuiltAtOnceInColumnOrderAndKeepTheirSlots) {
    startLevel(911, 0, {}, {"disable", "enable", "disable"});
    const auto& stars = world()->getStars();
    ASSERT_EQ(stars.size(), 3u);
    float previous = -1;
    for (MItem* star : stars) {
        EXPECT_TRUE(star->isBaoCake());
        EXPECT_GT(star->getSpineNode()->getPositionX(), previous);
        previous = star->getSpineNode()->getPositionX();
    }
    // Level 911's stars stand at x 900, 1800 and 2700, in the middle of their tiles.
    EXPECT_FLOAT_EQ(stars[0]->getSpineNode()->getPositionX(), 900 - 900 % 32 + 16);
    EXPECT_EQ(stars[0]->getSpineNode()->getCurrent(0)->getAnimationName(), "show");
    EXPECT_EQ(stars[1]->getSpineNode()->getCurrent(0)->getAnimationName(), "whatever");
    EXPECT_EQ(stars[1]->getAttribute("gid", 0), 2);
    EXPECT_TRUE(stars[1]->getAttribute("nodeEdgeOW", false));
    // Their tiles are cleared once built; the coins wait for the view.
    engine::TmxLayer* items = world()->getMapNode()->getLayer("items");
    int left = 0;
    for (int c = 0; c < 110; ++c)
        for (int r = 0; r < 25; ++r)
            left += items->getTileGIDAt(engine::Vec2(float(c), float(r))) == 2;
    EXPECT_EQ(left, 0);
}
