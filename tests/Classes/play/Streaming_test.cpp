#include "LevelSketch.h"
#include "engine/tmx/TmxLayer.h"
#include "play/Brick.h"
#include "play/Enemy.h"
#include "play/EnemyData.h"
#include "play/MItem.h"
#include "play/TerrainMapData.h"

// What the level world keeps in the scene and the physics world: actors near the view, terrain
// shapes near actors, item bodies near the hero.
class StreamingTest : public SketchTest {};

TEST_F(StreamingTest, EnemiesComeWithinAHundredPointsOfTheViewAndGoBeyondOneHundredFifty) {
    // The screen is 1280 wide: one spawn 99 points beyond its right edge, one 101.
    start(flat().enemy(LevelSketch::ENE2, 1379, 64).enemy(LevelSketch::ENE2, 1381, 64));
    ASSERT_EQ(world()->getGroundEnemies().size(), 1u);
    ASSERT_EQ(world()->getEnemyRecords().size(), 1u);
    EXPECT_FLOAT_EQ(world()->getEnemyRecords()[0]->position.x, 1381);

    Enemy* enemy = world()->getGroundEnemies()[0];
    engine::SkeletonAnimation* node = enemy->getSpineNode();
    EXPECT_EQ(enemy->getTransformState(), "move_left");  // towards the hero
    EXPECT_EQ(enemy->getAnimationState(), "walk");
    // Its box (100 wide around the node) 140 points beyond the edge: it stays.
    node->setPositionX(1280 + 140 + 50);
    enemy->update(1 / 60.0f);
    world()->pushEnemykOutOfSceneToEnemyData();
    ASSERT_EQ(world()->getGroundEnemies().size(), 1u);
    // 160 beyond: it goes back to a record that remembers where it was, and its node to the pool.
    node->setPositionX(1280 + 160 + 50);
    enemy->update(1 / 60.0f);
    world()->pushEnemykOutOfSceneToEnemyData();
    EXPECT_TRUE(world()->getGroundEnemies().empty());
    ASSERT_EQ(world()->getEnemyRecords().size(), 2u);
    EXPECT_FLOAT_EQ(world()->getEnemyRecords()[1]->position.x, 1490);
    EXPECT_EQ(world()->getEnemyRecords()[1]->direction, -1);
    EXPECT_EQ(node->getParent(), nullptr);
    engine::SkeletonAnimation* again = SkeletonRendererCache::share()->getSkeletonAnimation("ene2");
    EXPECT_EQ(again, node);
    again->release();
}

TEST_F(StreamingTest, TheFirstFrameVisitsEveryTileOfTheViewOnce) {
    LevelSketch level = flat();
    for (int column = 0; column < 60; ++column)
        level.tile("items", LevelSketch::COIN, column * 32.0f, 300);
    level.tile("bricks", LevelSketch::BRICK, 320, 200)
        .tile("bricks", LevelSketch::BLOCK, 1400, 200);
    start(level);
    // The target window runs from column 0 to 40 (one tile beyond the 1280-point screen).
    ASSERT_EQ(world()->getItems().size(), 41u);
    engine::TmxLayer* items = world()->getMapNode()->getLayer("items");
    int row = 20 - 1 - 300 / 32;
    EXPECT_EQ(items->getTileGIDAt(engine::Vec2(40, row)), 0);
    EXPECT_EQ(items->getTileGIDAt(engine::Vec2(41, row)), LevelSketch::COIN);
    // Each in the middle of its tile, counted from below.
    for (MItem* coin : world()->getItems())
        EXPECT_FLOAT_EQ(coin->getSpineNode()->getPositionY(), 304);
    // Bricks are scenery: built in view with their tile's look, never given a body.
    ASSERT_EQ(world()->getBricks().size(), 1u);
    Brick* brick = world()->getBricks()[0];
    EXPECT_EQ(brick->getAnimationState(), "normal");
    frames(10);
    EXPECT_FALSE(brick->havePhysics());
}

TEST_F(StreamingTest, AnItemFarOutOfViewGoesBackToItsTile) {
    start(flat().tile("items", LevelSketch::COIN, 640, 300));
    ASSERT_EQ(world()->getItems().size(), 1u);
    MItem* coin = world()->getItems()[0];
    EXPECT_TRUE(coin->getAttribute("nodeEdgeOW", false));
    coin->getSpineNode()->setPosition(1500, 300);  // beyond the view and its 100-point margin
    world()->pushItemkOutOfSceneToTmxItemLayer();
    EXPECT_TRUE(world()->getItems().empty());
    engine::TmxLayer* items = world()->getMapNode()->getLayer("items");
    EXPECT_EQ(items->getTileGIDAt(engine::Vec2(1500 / 32, 20 - 1 - 300 / 32)), LevelSketch::COIN);
}

TEST_F(StreamingTest, AWindowOneTileHighEndsItsScan) {
    LevelSketch level(60, 1);
    level.player(200, 32).tile("items", LevelSketch::COIN, 96, 0);
    start(level);
    frames(2);
    EXPECT_EQ(world()->getItems().size(), 1u);
}

TEST_F(StreamingTest, TerrainHasShapesOnlyNearTheHeroAndWalkingEnemies) {
    LevelSketch level;
    level.player(200, 64)
        .terrain("ground", {{0, 64}, {400, 64}})        // under the hero
        .terrain("ground", {{800, 64}, {1000, 64}})     // under a walker
        .terrain("ground", {{1050, 300}, {1200, 300}})  // in view, only a flyer near it
        .enemy(LevelSketch::ENE2, 900, 64)
        .enemy(LevelSketch::FLYER, 1100, 295);
    start(level);
    frames(1);
    std::vector<float> shaped;
    for (TerrainMapData* segment : world()->getSegmentsWithShape())
        shaped.push_back(segment->bounds.getMinX());
    std::sort(shaped.begin(), shaped.end());
    EXPECT_EQ(shaped, (std::vector<float>{0, 800}));
    ASSERT_EQ(world()->getSegmentsWithoutShape().size(), 1u);
    EXPECT_EQ(world()->getSegmentsWithoutShape()[0]->shape, nullptr);
}

TEST_F(StreamingTest, AnItemHasABodyOnlyWhileItOverlapsTheHero) {
    start(flat().tile("items", LevelSketch::COIN, 640, 300));
    MItem* coin = world()->getItems()[0];
    EXPECT_FALSE(coin->havePhysics());
    world()->matchAddShapeItems(coin->boundingBox());
    EXPECT_TRUE(coin->havePhysics());
    world()->matchRemoveShapeItems(engine::Rect(0, 0, 10, 10));
    EXPECT_FALSE(coin->havePhysics());
}
