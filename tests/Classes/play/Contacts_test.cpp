/*
 * Plays short stretches of sketched levels to check how a one-way platform treats a moving body,
 * when a touch is taken as a jump request, and that contacts with a removed terrain shape leave
 * the hero's collision sets. Two parameterized tests keep the expected result beside each input. A
 * level is started first, then positions, velocities or world flags are changed, and only then do
 * frames run, because queued touches and physics steps take effect inside those frames.
 */
#include "LevelSketch.h"
#include "engine/physics/PhysicsBody.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/PlayContinue.h"
#include "play/TerrainMapData.h"

// The level world's contact rule for one-way platforms, and which touches make the hero jump.
class ContactsTest : public SketchTest {};

struct OneWayCase {
    const char* name;
    float startY;     // the ball's centre; the platform's surface is at 150, its edge 20 thick
    float velocityY;  // points per simulated second
    // True when the centre must finish above 150; false when it must stay below 130, which is the
    // surface less the 20 of the edge.
    bool endsAbove;
};

class OneWayRule : public ContactsTest, public ::testing::WithParamInterface<OneWayCase> {};

TEST_P(OneWayRule, ABodyRisingFasterThanFivePassesUpThroughAndAnyOtherLands) {
    LevelSketch level;
    // The platform runs through the sleeping hero's box, so it has its shape.
    level.terrain("ground", {{0, 64}, {700, 64}})
        .terrain("ow", {{100, 150}, {700, 150}})
        .player(200, 64);
    start(level);
    engine::Node* ball = engine::Node::create();
    ball->setPosition(500, GetParam().startY);
    engine::PhysicsBody* body = engine::PhysicsBody::createCircle(4);
    // Gravity would change the speed on the way, so it is off and the contact rule meets the ball
    // at about the speed given in the case.
    body->setGravityEnable(false);
    ball->setPhysicsBody(body);
    world()->getMapNode()->addChild(ball);
    body->setVelocity(engine::Vec2(0, GetParam().velocityY));
    // If a frame is a sixtieth of a second and physics runs at speed 5, this is 12.5 simulated
    // seconds. A ball rising at 6 can then cover 75 points, from 120 to about 195.
    frames(150);
    if (GetParam().endsAbove) {
        EXPECT_GT(ball->getPositionY(), 150) << GetParam().name;
    } else {
        EXPECT_LT(ball->getPositionY(), 130) << GetParam().name;
    }
    // A landed ball's centre is one radius over the surface, 150 + 4 = 154. Being above 150 alone
    // would not prove that it landed.
    if (GetParam().velocityY < 0) {
        EXPECT_NEAR(ball->getPositionY(), 154, 2) << "it rests on the surface";
    }
}

// 6 and 5 lie on either side of the limit: exactly 5 is not faster than five, so the platform
// holds that ball back.
INSTANTIATE_TEST_SUITE_P(Bodies, OneWayRule,
                         ::testing::Values(OneWayCase{"risingAt6", 120, 6, true},
                                           OneWayCase{"risingAt5", 120, 5, false},
                                           OneWayCase{"falling", 170, -20, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TouchCase {
    const char* name;
    bool started, won, paused, dead;
    const char* overlay;  // "" for none
    bool taken;
};

class TouchGate : public ContactsTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchGate, ATapJumpsOnlyWhileTheRunIsOn) {
    const TouchCase& c = GetParam();
    LevelSketch level;
    start(level.terrain("ground", {{0, 64}, {1900, 64}}).player(200, 64));
    world()->stopAllActions();  // no ready-go intro
    world()->setStartGame(c.started);
    world()->setWinGame(c.won);
    if (c.dead) hero()->setDead();
    // The screens are added without their setup, so their presence in the scene must be enough to
    // refuse the touch.
    if (std::string(c.overlay) == "GameOver") GameOver::create()->addToCurrentScene();
    if (std::string(c.overlay) == "GameWin") GameWin::create()->addToCurrentScene();
    if (std::string(c.overlay) == "PlayContinue") PlayContinue::create()->addToCurrentScene();
    physics()->setAutoStep(!c.paused);
    auto* director = engine::Director::getInstance();
    director->queueTouchBegan(1, engine::Vec2(900, 500));
    frames(1);
    EXPECT_EQ(world()->getIsTouch(), c.taken);
    // The release is checked only for a touch that was taken: lifting the finger must clear both
    // the held touch and the jump request.
    if (!c.taken) return;
    director->queueTouchEnded(1, engine::Vec2(900, 500));
    frames(1);
    EXPECT_FALSE(world()->getIsTouch());
    EXPECT_FALSE(hero()->getIsJump());
}

// The first row is the accepted touch; each other row changes exactly one of its conditions, so a
// failing row names the condition that is no longer respected.
INSTANTIATE_TEST_SUITE_P(
    States, TouchGate,
    ::testing::Values(TouchCase{"running", true, false, false, false, "", true},
                      TouchCase{"intro", false, false, false, false, "", false},
                      TouchCase{"won", true, true, false, false, "", false},
                      TouchCase{"paused", true, false, true, false, "", false},
                      TouchCase{"dead", true, false, false, true, "", false},
                      TouchCase{"lost", true, false, false, false, "GameOver", false},
                      TouchCase{"complete", true, false, false, false, "GameWin", false},
                      TouchCase{"continue", true, false, false, false, "PlayContinue", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactsTest, ATakenTouchRequestsAJumpThatTheNextStepMakes) {
    LevelSketch level;
    start(level.terrain("ground", {{0, 64}, {1900, 64}}).player(200, 64));
    run();
    frames(20);  // running on the ground
    auto* director = engine::Director::getInstance();
    director->queueTouchBegan(1, engine::Vec2(100, 100));
    frames(1);
    EXPECT_TRUE(world()->getIsTouch());
    frames(5);
    EXPECT_GT(heroNode()->getPositionY(), 70);
}

TEST_F(ContactsTest, ATerrainShapeTakenAwayLeavesNoContactBehind) {
    LevelSketch level;
    level.terrain("ground", {{0, 64}, {400, 64}})
        .terrain("ground", {{1000, 64}, {1400, 64}})
        .player(200, 64);
    start(level);
    frames(5);
    ASSERT_FALSE(hero()->getShapeCollisionBot().empty());
    // Kept only to compare addresses, since the shape is freed later in the test.
    engine::PhysicsShape* under = hero()->getShapeCollisionBot()[0];
    // The hero is carried to the other ground: the first loses its shape, which is freed.
    heroNode()->setPosition(1200, 64);
    // The wheel is a node of its own and has to be carried along with the hero's node, 10 points
    // above the ground line.
    hero()->getWheelNode()->setPosition(1200, 74);
    frames(3);
    for (TerrainMapData* segment : world()->getSegmentsWithoutShape()) {
        if (segment->bounds.getMinX() == 0) {
            EXPECT_EQ(segment->shape, nullptr);
        }
    }
    for (engine::PhysicsShape* shape : hero()->getAllShapeCollision()) EXPECT_NE(shape, under);
    frames(5);  // the death checks read the sets every frame
    EXPECT_FALSE(hero()->isDead());
}
