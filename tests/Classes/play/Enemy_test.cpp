/*
 * Checks walking and flying enemies by running whole frames and by calling update directly.
 * Walkers come from the level sketch and roll on a wheel body whose spin gives the direction;
 * flyers are built by the world from a record and are moved along its path by their own steps.
 * Direct updates are used where a value has to be read before physics alters it, or where single
 * steps are counted.
 */
#include "play/Enemy.h"
#include "LevelSketch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "play/EnemyData.h"
#include "play/MItem.h"

// Walking, turning and flying enemies, their bodies and how they leave.
class EnemyTest : public SketchTest {
protected:
    // A flyer built by the world from a record with the given path and speed.
    Enemy* flyer(std::vector<engine::Vec2> path, float speed) {
        EnemyData* record = EnemyData::create();
        record->gid = LevelSketch::FLYER;
        // Has to be read before the path is moved away below, and needs a path with at least one
        // point.
        record->position = path[0];
        record->path = std::move(path);
        Enemy* enemy = world()->buildEnemy(record);
        // Gives up the reference held here; the tests go on reading the record through the enemy.
        record->release();
        enemy->setSpeed(speed);
        _made.push_back(enemy);
        return enemy;
    }
    void TearDown() override {
        // The flyers are held by the fixture, so each is taken out of play and released before the
        // level itself is torn down.
        for (Enemy* enemy : _made) {
            enemy->removeObject();
            enemy->release();
        }
        SketchTest::TearDown();
    }
    std::vector<Enemy*> _made;
};

TEST_F(EnemyTest, AWalkerTurnsBackAtAWall) {
    LevelSketch level;
    // The hero waits right of the wall, so the walker heads right into it.
    level.terrain("ground", {{0, 64}, {1900, 64}})
        .terrain("ground", {{700, 64}, {700, 400}})
        .player(1100, 64)
        .enemy(LevelSketch::ENE2, 560, 64);
    start(level);
    ASSERT_EQ(world()->getGroundEnemies().size(), 1u);
    Enemy* enemy = world()->getGroundEnemies()[0];
    EXPECT_EQ(enemy->getTransformState(), "move_right");
    world()->stopAllActions();  // the hero sleeps on
    // The intro is stopped, so the run is marked as started by hand; the walker can then move
    // without the hero being sent off to the right.
    world()->setStartGame(true);
    hero()->setIdle();
    engine::PhysicsBody* wheel = enemy->getWheelNode()->getPhysicsBody();
    frames(2);
    enemy->update(1 / 60.0f);  // the set spin, before the physics step's friction acts on it
    EXPECT_FLOAT_EQ(wheel->getAngularVelocity(), -2);  // rolling right
    EXPECT_TRUE(enemy->getSpineNode()->getSkeleton()->getFlipX());
    EXPECT_EQ(enemy->getEnemyData()->direction, 1);
    // The limit of 120 frames makes a walker that never turns fail the next check instead of
    // hanging the test.
    for (int i = 0; i < 120 && enemy->getTransformState() == "move_right"; ++i) frames(1);
    EXPECT_EQ(enemy->getTransformState(), "move_left");
    EXPECT_LT(enemy->getSpineNode()->getPositionX(), 700);
    // The state changes first; one more update puts the opposite spin on the wheel and turns the
    // figure and the record's direction.
    enemy->update(1 / 60.0f);
    EXPECT_FLOAT_EQ(wheel->getAngularVelocity(), 2);
    EXPECT_FALSE(enemy->getSpineNode()->getSkeleton()->getFlipX());
    EXPECT_EQ(enemy->getEnemyData()->direction, -1);
    EXPECT_FLOAT_EQ(enemy->getEnemyData()->position.x, enemy->getSpineNode()->getPositionX());
}

TEST_F(EnemyTest, BodiesKeepEnemiesApartFromEachOtherAndFromItems) {
    LevelSketch level;
    level.terrain("ground", {{0, 64}, {1900, 64}})
        .player(200, 64)
        .enemy(LevelSketch::ENE1, 800, 64)
        .enemy(LevelSketch::ENE2, 800, 64);
    start(level.tile("items", LevelSketch::COIN, 800, 100));
    ASSERT_EQ(world()->getGroundEnemies().size(), 2u);
    Enemy* first = world()->getGroundEnemies()[0];
    Enemy* second = world()->getGroundEnemies()[1];
    MItem* coin = world()->getItems()[0];
    // The coin needs a body before its shape can be compared with the enemies' shapes.
    coin->buildPhysics(world()->getNodeEdge());
    engine::PhysicsShape* a = first->getSpineNode()->getPhysicsBody()->getFirstShape();
    engine::PhysicsShape* b = second->getSpineNode()->getPhysicsBody()->getFirstShape();
    engine::PhysicsShape* wheel = second->getWheelNode()->getPhysicsBody()->getFirstShape();
    engine::PhysicsShape* item = coin->getSpineNode()->getPhysicsBody()->getFirstShape();
    EXPECT_FALSE(engine::PhysicsShape::collides(*a, *b));
    EXPECT_FALSE(engine::PhysicsShape::collides(*a, *wheel));
    EXPECT_FALSE(engine::PhysicsShape::collides(*a, *item));
    // Standing on one another's place they do not push apart.
    frames(20);
    // Both began at x 800, so bodies that pushed each other away would show a gap here.
    EXPECT_NEAR(first->getSpineNode()->getPositionX(), second->getSpineNode()->getPositionX(), 1);

    Enemy* flying = flyer({{300, 400}, {300, 500}}, 2);
    engine::PhysicsBody* body = flying->getSpineNode()->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    // A flyer is placed by its update and not by forces, so it has neither a dynamic body nor a
    // wheel, and its sensor shape reports contacts without blocking anything.
    EXPECT_FALSE(body->isDynamic());
    EXPECT_TRUE(body->getFirstShape()->isSensor());
    EXPECT_EQ(flying->getWheelNode(), nullptr);
}

struct FlightCase {
    const char* name;
    float speed;
    float topStep;  // the largest step once it has sped up again
};

class FlyerSteps : public EnemyTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlyerSteps, AFlyerStopsAtEachWaypointAndSpeedsUpAgain) {
    LevelSketch level;
    start(level.terrain("ground", {{0, 64}, {1900, 64}}).player(200, 64));
    Enemy* enemy = flyer({{100, 200}, {100, 300}}, GetParam().speed);
    engine::SkeletonAnimation* node = enemy->getSpineNode();
    // The first leg at the starting step, which does not grow above the speed.
    enemy->update(1 / 60.0f);
    // The starting step is 3 whatever the speed, so 200 becomes 203 even for speed 2.
    EXPECT_FLOAT_EQ(node->getPositionY(), 203);
    EXPECT_TRUE(node->getSkeleton()->getFlipX());  // facing right while d.x >= 0
    // About 33 more steps of 3 cover the remaining 97 points; the cap of 100 calls ends the loop
    // if the waypoint is never reached.
    int calls = 0;
    while (enemy->getEnemyData()->pathIndex == 0 && calls++ < 100) enemy->update(1 / 60.0f);
    ASSERT_EQ(enemy->getEnemyData()->pathIndex, 1);
    EXPECT_FLOAT_EQ(enemy->getFlyStep(), 0);
    std::vector<float> steps;
    for (int i = 0; i < 30; ++i) {
        enemy->update(1 / 60.0f);
        steps.push_back(enemy->getFlyStep());
    }
    // After the stop the step grows by 0.2 per update. Unlimited it would be 6 after 30 updates,
    // so the last value shows the limit. The way covered is about 51 points at limit 2 and 69 at
    // limit 3, less than the leg of 100, so no second stop disturbs the count.
    EXPECT_NEAR(steps[0], 0.2f, 1e-5);
    EXPECT_NEAR(steps[1], 0.4f, 1e-5);
    EXPECT_NEAR(steps.back(), GetParam().topStep, 0.21f);
    EXPECT_LT(node->getPositionY(), 300);  // on its way back down
}

// A speed of 0 sets no limit of its own: the step grows back to the starting 3.
INSTANTIATE_TEST_SUITE_P(Speeds, FlyerSteps,
                         ::testing::Values(FlightCase{"speed2", 2, 2}, FlightCase{"noSpeed", 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, AFlyerWithoutAPathStaysPut) {
    LevelSketch level;
    start(level.terrain("ground", {{0, 64}, {1900, 64}}).player(200, 64));
    Enemy* enemy = flyer({{300, 400}}, 2);
    // Cleared only now because the helper takes the starting position from the first point.
    enemy->getEnemyData()->path.clear();
    enemy->update(1 / 60.0f);
    EXPECT_EQ(enemy->getSpineNode()->getPosition(), engine::Vec2(300, 400));
}
