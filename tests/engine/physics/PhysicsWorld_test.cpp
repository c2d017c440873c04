/*
 * Drives a physics scene through simulated frames and checks how bodies move, which contact events
 * arrive and how nodes and bodies keep each other's places. The fixture starts the scene and
 * registers one listener, which stores every begin and separate in `heard` and then calls an
 * optional hook that the test supplies. Tests place named nodes with bodies, run time forward,
 * then count events by node name and compare positions. Several tests remove nodes or bodies from
 * inside a hook, so they also fix the order in which removal and events happen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// The zero density makes a ball take PhysicsBody::DEFAULT_MASS, which a test below checks, so
// tests that depend on mass read it from the body.
const PhysicsMaterial kSolid(0, 0, 1);

// Follows shape, body and node and gives "<gone>" if a link is null. A separate that came after
// its body had left the node would be stored under that name, so a count for "ball" would miss it
// and the test would fail.
std::string nodeName(const PhysicsShape* shape) {
    PhysicsBody* body = shape ? shape->getBody() : nullptr;
    Node* node = body ? body->getNode() : nullptr;
    return node ? node->getName() : "<gone>";
}

// A running physics scene with one contact listener that records every event.
class PhysicsTest : public EngineTest {
protected:
    // `data` is copied during the callback so that tests can read it later. `address` is kept for
    // comparing two events and is not dereferenced.
    struct Heard {
        bool begin;
        std::string a, b;
        PhysicsContactData data;
        const PhysicsContactData* address;
    };

    void SetUp() override {
        EngineTest::SetUp();
        scene = PhysicsScene::create();
        world = scene->getPhysicsWorld();
        Director::getInstance()->runWithScene(scene);
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactBegin = [this](PhysicsContact& c) {
            // The event is stored before the hook runs, so the names are those from before the
            // hook changed anything.
            heard.push_back({true, nodeName(c.getShapeA()), nodeName(c.getShapeB()),
                             *c.getContactData(), c.getContactData()});
            // Without a hook the contact is accepted; returning false makes the pair pass through
            // each other.
            return onBegin ? onBegin(c) : true;
        };
        listener->onContactSeparate = [this](PhysicsContact& c) {
            heard.push_back({false, nodeName(c.getShapeA()), nodeName(c.getShapeB()),
                             *c.getContactData(), c.getContactData()});
            if (onSeparate) onSeparate(c);
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, scene);
    }

    // The position is in the parent's space, and the scene is the parent when none is given.
    // Position and body are set before the node joins the tree, so the body enters the world at
    // the node's starting place.
    Node* place(PhysicsBody* body, const Vec2& position, const std::string& name,
                Node* parent = nullptr) {
        Node* node = Node::create();
        node->setName(name);
        node->setPosition(position);
        node->setPhysicsBody(body);
        (parent ? parent : scene)->addChild(node);
        return node;
    }
    // The node stands at the origin, so `y` is the chain's height in the world as well. The
    // surface lies at y + border: -10 with a border of 10 puts it at 0.
    Node* ground(float y, float border, const std::string& name = "ground") {
        const Vec2 points[] = {
            {-300, y}, {-100, y}, {300, y}};  // the ball lands clear of the joint
        return place(PhysicsBody::createEdgeChain(points, 3, kSolid, border), Vec2::ZERO, name);
    }
    Node* ball(const Vec2& position, const std::string& name = "ball") {
        return place(PhysicsBody::createCircle(10, kSolid), position, name);
    }
    // Which shape is A and which is B is not fixed, so a pair matches in either order.
    int count(bool begin, const std::string& x, const std::string& y) const {
        int n = 0;
        for (const Heard& h : heard)
            if (h.begin == begin && ((h.a == x && h.b == y) || (h.a == y && h.b == x))) ++n;
        return n;
    }

    PhysicsScene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    std::vector<Heard> heard;
    std::function<bool(PhysicsContact&)> onBegin;
    std::function<void(PhysicsContact&)> onSeparate;
};

// restingY is chainY + border + the ball's radius of 10: -10 + 10 + 10 = 10, -10 + 2 + 10 = 2 and
// 20 + 0.5 + 10 = 30.5.
struct RestCase {
    float chainY, border, restingY;
};

class CircleOnEdgeChain : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(CircleOnEdgeChain, RestsOnTheSurfaceTheBorderMakes) {
    const RestCase& c = GetParam();
    // At speed 5 a frame of 1/60 s simulates 1/12 s, so the three seconds below cover 15 simulated
    // ones, enough for the ball to come to rest.
    world->setSpeed(5);
    world->setSubsteps(10);
    ground(c.chainY, c.border);
    Node* b = ball(Vec2(0, 60));
    advance(3.0);
    EXPECT_NEAR(b->getPositionY(), c.restingY, 0.15f);
    EXPECT_NEAR(b->getPositionX(), 0, 0.01f);
    // One begin in the whole run means the ball settled without bouncing off and touching again.
    EXPECT_EQ(count(true, "ball", "ground"), 1);
}

INSTANTIATE_TEST_SUITE_P(Borders, CircleOnEdgeChain,
                         ::testing::Values(RestCase{-10, 10, 10}, RestCase{-10, 2, 2},
                                           RestCase{20, 0.5f, 30.5f}));

// Only an equal, negative group switches contact off. The cases also cover two different negative
// groups, two zeros and an equal positive group, and all of those still touch.
struct GroupCase {
    int groupA, groupB;
    bool touches;
};

class GroupFilter : public PhysicsTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupFilter, SameNegativeGroupNeverCallsBack) {
    const GroupCase& c = GetParam();
    ground(-10, 10);
    // The lower ball starts at its resting height: the surface is at 0 and the radius is 10. The
    // upper one has a gap of 10 to fall before the two would touch, and would then rest at 10 + 2
    // * 10 = 30.
    Node* lower = ball(Vec2(0, 10), "lower");
    Node* upper = ball(Vec2(0, 40), "upper");
    // The groups are set after the bodies joined the scene but before the first frame, so no
    // contact can begin under the old values.
    lower->getPhysicsBody()->setGroup(c.groupA);
    upper->getPhysicsBody()->setGroup(c.groupB);
    advance(2.0);
    EXPECT_EQ(count(true, "lower", "upper") > 0, c.touches);
    // Without a collision the upper ball sinks onto the ground through the lower one.
    EXPECT_NEAR(upper->getPositionY(), c.touches ? 30 : 10, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupFilter,
                         ::testing::Values(GroupCase{-1, -1, false}, GroupCase{-1, -2, true},
                                           GroupCase{0, 0, true}, GroupCase{3, 3, true}));

TEST_F(PhysicsTest, SensorReportsBeginAndSeparateWithPointsAndNeverPushes) {
    auto* gateBody = PhysicsBody::createBox(Size(100, 20), kSolid);
    gateBody->setDynamic(false);
    // A sensor reports contacts without pushing, so the ball gets both events and keeps falling.
    gateBody->getFirstShape()->setSensor(true);
    place(gateBody, Vec2(0, 0), "gate");
    Node* b = ball(Vec2(0, 40));
    advance(3.0);
    ASSERT_EQ(count(true, "ball", "gate"), 1);
    ASSERT_EQ(count(false, "ball", "gate"), 1);
    // The gate's bottom face is at -10 and the radius is 10, so contact ends at -20 and -30 is
    // well past it.
    EXPECT_LT(b->getPositionY(), -30);  // fell straight through
    const Heard& begin = heard.front();
    ASSERT_GE(begin.data.count, 1);
    EXPECT_NEAR(begin.data.points[0].x, 0, 1.0f);
    EXPECT_NEAR(begin.data.points[0].y, 10, 1.0f);  // at the gate's top face
    // The slots after `count` must be zero, so a handler that reads too far finds no leftover
    // points.
    for (int i = begin.data.count; i < PhysicsContactData::POINT_MAX; ++i)
        EXPECT_EQ(begin.data.points[i], Vec2::ZERO);
    // The normal points from A to B: downwards when A is the ball above the gate.
    EXPECT_NEAR(begin.data.normal.y, begin.a == "ball" ? -1 : 1, 0.01f);
}

TEST_F(PhysicsTest, ContactsStillReachAListenerWhoseNodeIsHidden) {
    auto* gateBody = PhysicsBody::createBox(Size(100, 20), kSolid);
    gateBody->setDynamic(false);
    gateBody->getFirstShape()->setSensor(true);
    place(gateBody, Vec2(0, 0), "gate");
    ball(Vec2(0, 40));
    // Runs frame by frame and stops at the first event, so the scene is hidden while the ball is
    // still inside the gate. The limit of 180 frames ends the loop if no contact comes.
    for (int i = 0; i < 180 && heard.empty(); ++i) frames(1);
    ASSERT_EQ(count(true, "ball", "gate"), 1);
    scene->setVisible(false);  // hiding is for drawing and touches, not for contacts
    advance(3.0);
    EXPECT_EQ(count(false, "ball", "gate"), 1);
}

TEST_F(PhysicsTest, RefusedBeginIgnoresThePairUntilItSeparates) {
    ground(-10, 10);
    Node* b = ball(Vec2(0, 40));
    // The refusal holds for as long as the pair overlaps, so the hook is asked once and not in
    // every step on the way through. The separate still arrives.
    onBegin = [](PhysicsContact&) { return false; };
    advance(3.0);
    EXPECT_LT(b->getPositionY(), -40);  // passed through the ground
    EXPECT_EQ(count(true, "ball", "ground"), 1);
    EXPECT_EQ(count(false, "ball", "ground"), 1);
    ASSERT_EQ(heard.size(), 2u);
    // Both events point to the same contact data, so a handler can tell that a separate belongs to
    // an earlier begin.
    EXPECT_EQ(heard[0].address, heard[1].address);
}

TEST_F(PhysicsTest, RemovingATouchingBodyDeliversSeparateFirst) {
    ground(-10, 10);
    Node* b = ball(Vec2(0, 15));
    b->setUserObject(Node::create());
    // This extra reference is given back by the release at the end of the test.
    b->getUserObject()->retain();  // outlives the node, like an actor
    Ref* actor = b->getUserObject();
    bool readable = false;
    onSeparate = [&](PhysicsContact& c) {
        // Picks the ball's shape by name because it may be A or B.
        PhysicsShape* mine = nodeName(c.getShapeA()) == "ball" ? c.getShapeA() : c.getShapeB();
        // Evaluated inside the handler, while the removal is under way: the shape must still lead
        // to the body, the node and the node's user object. `b` is not used after the removal.
        readable =
            mine->getBody() && mine->getBody()->getNode() == b && b->getUserObject() == actor;
    };
    advance(1.0);
    ASSERT_EQ(count(true, "ball", "ground"), 1);
    b->removeFromParent();
    // No frame has run since the removal, so the separate came from inside removeFromParent. The
    // half second that follows must not bring a second one.
    EXPECT_EQ(count(false, "ball", "ground"), 1);
    EXPECT_TRUE(readable);
    advance(0.5);
    EXPECT_EQ(count(false, "ball", "ground"), 1);
    actor->release();
}

// The handler calls removeFromParent on a node that is already inside removeFromParent, so the
// inner call finishes first and the outer one resumes with the node already gone.
TEST_F(PhysicsTest, ASeparateHandlerMayRemoveTheNodeThatIsLeaving) {
    ground(-10, 10);
    Node* holder = Node::create();
    scene->addChild(holder);
    // Holding a reference keeps the node alive through both removals, so its parent and reference
    // count can be read afterwards.
    RefPtr<Node> b = place(PhysicsBody::createCircle(10, kSolid), Vec2(0, 15), "ball", holder);
    // A removal that remembered the ball's index from before the handler ran would now take out
    // this sibling, which has moved up to index 0.
    RefPtr<Node> sibling = Node::create();
    holder->addChild(sibling.get());
    onSeparate = [&](PhysicsContact&) { b->removeFromParent(); };
    advance(1.0);
    ASSERT_EQ(count(true, "ball", "ground"), 1);
    b->removeFromParent();
    EXPECT_EQ(count(false, "ball", "ground"), 1);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(holder->getChildren(), std::vector<Node*>{sibling.get()});
    // The one reference left is the one held by `b`; a second release or a leaked retain would
    // change the count.
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(PhysicsTest, ASeparateHandlerMayRemoveTheParentOfTheNodeThatIsLeaving) {
    ground(-10, 10);
    Node* holder = Node::create();
    scene->addChild(holder);
    Node* b = place(PhysicsBody::createCircle(10, kSolid), Vec2(0, 15), "ball", holder);
    // The handler detaches the holder while the holder is still removing its child, so the outer
    // call must cope with its own parent node leaving the tree.
    onSeparate = [&](PhysicsContact&) { holder->removeFromParent(); };
    advance(1.0);
    ASSERT_EQ(count(true, "ball", "ground"), 1);
    b->removeFromParent();
    EXPECT_EQ(count(false, "ball", "ground"), 1);
    EXPECT_EQ(scene->getChildByName("ball"), nullptr);
    EXPECT_EQ(scene->getChildren().size(), 1u);  // the ground
}

TEST_F(PhysicsTest, ASeparateHandlerMayRemoveTheNodeWhoseBodyIsTakenAway) {
    ground(-10, 10);
    Node* b = ball(Vec2(0, 15));
    onSeparate = [&](PhysicsContact&) { b->removeFromParent(); };
    advance(1.0);
    ASSERT_EQ(count(true, "ball", "ground"), 1);
    // Here the separate comes from taking the body off the node, and the handler then removes the
    // node whose setPhysicsBody is still running.
    b->setPhysicsBody(nullptr);
    EXPECT_EQ(count(false, "ball", "ground"), 1);
    EXPECT_EQ(scene->getChildByName("ball"), nullptr);
    EXPECT_EQ(world->getAllBodies().size(), 1u);  // the ground
}

// A begin arrives in the middle of a substep, when the body cannot leave the world yet. The node
// leaves the tree at once, the body follows when the substep ends, and the separate is still
// delivered under the node's name.
TEST_F(PhysicsTest, RemovalFromInsideABeginIsDeferredAndStillSeparates) {
    ground(-10, 10);
    Node* b = ball(Vec2(0, 15));
    // Keeps the node alive once the scene has let go of it, since the hook and the last check
    // still read it.
    RefPtr<Node> keep(b);
    bool removedInStep = false;
    onBegin = [&](PhysicsContact&) {
        b->removeFromParent();
        removedInStep =
            b->getPhysicsBody()->getWorld() != nullptr;  // still in until the substep ends
        return true;
    };
    advance(0.5);
    EXPECT_TRUE(removedInStep);
    EXPECT_EQ(count(true, "ball", "ground"), 1);
    ASSERT_EQ(count(false, "ball", "ground"), 1);
    EXPECT_EQ(heard.back().a == "ball" || heard.back().b == "ball",
              true);  // node named while separating
    EXPECT_EQ(b->getPhysicsBody()->getWorld(), nullptr);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsNodeWhenAnAncestorMoves) {
    Node* map = Node::create();
    scene->addChild(map);
    auto* platformBody = PhysicsBody::createBox(Size(200, 20), kSolid);
    platformBody->setDynamic(false);
    Node* platform = place(platformBody, Vec2(100, 0), "platform", map);
    Node* rider = place(PhysicsBody::createCircle(10, kSolid), Vec2(100, 20), "rider", map);
    advance(1.0);
    // The resting height is measured, not assumed, so that the later comparison shows just the
    // effect of moving the map.
    float restingY = rider->getPositionY();
    map->setPosition(-30, 5);
    frames(1);
    // Body positions are in world space and node positions in the map's: 100 - 30 = 70 and 0 + 5 =
    // 5 for the body, while the node keeps (100, 0).
    EXPECT_TRUE(platformBody->getPosition().fuzzyEquals(Vec2(70, 5), 0.001f));
    EXPECT_TRUE(platform->getPosition().fuzzyEquals(Vec2(100, 0), 0.001f));
    // The rider came along with the map and still rests where it was in map space.
    EXPECT_NEAR(rider->getPositionX(), 100, 0.01f);
    EXPECT_NEAR(rider->getPositionY(), restingY, 0.2f);
    EXPECT_NEAR(rider->getPhysicsBody()->getPosition().x, 70, 0.01f);
}

TEST_F(PhysicsTest, AutoStepOffMeansNoMotionAndNoEvents) {
    ground(-10, 10);
    // The surface is at 0 and the ball's lowest point at -5, so a single step would already report
    // a contact. An empty `heard` therefore shows that no step ran.
    Node* b = ball(Vec2(0, 5));  // already overlapping the ground
    b->getPhysicsBody()->setVelocity(Vec2(20, 0));
    world->setAutoStep(false);
    advance(1.0);
    EXPECT_EQ(b->getPosition(), Vec2(0, 5));
    EXPECT_TRUE(heard.empty());
    world->setAutoStep(true);
    frames(1);
    EXPECT_EQ(count(true, "ball", "ground"), 1);
    // One frame at a speed of 20 moves the ball about 0.33, while the paused second would have
    // added 20.
    EXPECT_LT(b->getPositionX(), 1.0f);  // one frame of motion, not a second's worth saved up
}

TEST_F(PhysicsTest, AForceActsOverEverySubstepOfItsFrameOnly) {
    world->setSpeed(5.0f);
    world->setSubsteps(10);
    Node* pushed = ball(Vec2(0, 0), "pushed");
    PhysicsBody* body = pushed->getPhysicsBody();
    body->setGravityEnable(false);
    // A frame without the force comes first, so the body is in the running world, still at rest,
    // when the force is applied.
    frames(1);
    body->applyForce(Vec2(600, 0));
    frames(1);
    // F / m over the frame's simulated time (speed x dt), not more for more substeps.
    const float expected = 600 / body->getMass() * 5.0f / 60;
    EXPECT_NEAR(body->getVelocity().x, expected, expected * 1e-3f);
    // Three more frames leave the velocity as it was, so the force was cleared after its frame.
    frames(3);
    EXPECT_NEAR(body->getVelocity().x, expected, expected * 1e-3f);
}

TEST_F(PhysicsTest, DensityZeroGetsTheDefaultMassAndRotationOffKeepsASetSpin) {
    Node* spinner = ball(Vec2(0, 0), "spinner");
    PhysicsBody* body = spinner->getPhysicsBody();
    body->setGravityEnable(false);
    EXPECT_FLOAT_EQ(body->getMass(), PhysicsBody::DEFAULT_MASS);
    EXPECT_TRUE(std::isfinite(body->getMoment()) && body->getMoment() > 0);
    body->setRotationEnable(false);
    // An infinite moment means that no torque can change the spin, yet a spin set directly is kept
    // and still turns the node.
    EXPECT_TRUE(std::isinf(body->getMoment()));
    body->setAngularVelocity(2.0f);
    advance(1.0);
    EXPECT_FLOAT_EQ(body->getAngularVelocity(), 2.0f);
    // Two radians are about 115 degrees; the absolute value leaves the direction of the turn open.
    EXPECT_GT(std::abs(spinner->getRotation()), 90.0f);  // about 2 radians turned
}

TEST_F(PhysicsTest, APinBetweenTwoBodiesThatCannotMoveWaitsUntilOneCan) {
    Node* upper = ball(Vec2(0, 100), "upper");
    Node* lower = ball(Vec2(0, 50), "lower");
    world->addJoint(
        PhysicsJointPin::create(upper->getPhysicsBody(), lower->getPhysicsBody(), Vec2(0, 100)));
    upper->getPhysicsBody()->setDynamic(false);
    lower->getPhysicsBody()->setDynamic(false);
    frames(10);  // a solver given such a pin would stop the process here
    lower->getPhysicsBody()->setDynamic(true);
    advance(1.0);
    // The ball starts 50 below the pin and should stay there. Without the joint it would drop
    // about 49 in this second, to a distance near 99.
    EXPECT_NEAR(lower->getPosition().distance(Vec2(0, 100)), 50, 1.0f);  // hangs from the pin
}

TEST_F(PhysicsTest, DisabledGravityBodyKeepsItsVelocity) {
    Node* floating = ball(Vec2(0, 0), "floating");
    // Starting 300 higher keeps the two balls apart for the whole second.
    Node* falling = ball(Vec2(0, 300), "falling");
    floating->getPhysicsBody()->setGravityEnable(false);
    for (Node* n : {floating, falling}) n->getPhysicsBody()->setVelocity(Vec2(30, 0));
    advance(1.0);
    EXPECT_TRUE(floating->getPhysicsBody()->getVelocity().fuzzyEquals(Vec2(30, 0), 0.001f));
    EXPECT_NEAR(floating->getPositionX(), 30, 0.1f);
    EXPECT_NEAR(floating->getPositionY(), 0, 0.001f);
    // One second of falling from no vertical speed gives the world's gravity, -98.
    EXPECT_NEAR(falling->getPhysicsBody()->getVelocity().y, -98, 0.5f);
}

// Counts the places the physics layer gives it.
class CountingNode : public Node {
public:
    static CountingNode* create() { return createAutoreleased<CountingNode>(); }
    // Counts a placement before passing it on, so a write of an unchanged position counts too.
    void setPosition(const Vec2& position) override {
        ++moves;
        Node::setPosition(position);
    }
    using Node::setPosition;
    int moves = 0;
};

TEST_F(PhysicsTest, OnlyABodyThatMovedPlacesItsNode) {
    // A turned and scaled map makes every conversion from world to map space inexact.
    Node* map = Node::create();
    map->setRotation(30);
    map->setScale(1.3f);
    scene->addChild(map);
    auto add = [&](const Vec2& at) {
        CountingNode* node = CountingNode::create();
        node->setPosition(at);
        auto* body = PhysicsBody::createCircle(10, kSolid);
        body->setGravityEnable(false);
        node->setPhysicsBody(body);
        map->addChild(node);
        // Clears the count from the setPosition above, so that later moves are those made while
        // frames run.
        node->moves = 0;
        return node;
    };
    CountingNode* still = add(Vec2(100.3f, 20.7f));
    CountingNode* moving = add(Vec2(-200.1f, 50.2f));
    moving->getPhysicsBody()->setVelocity(Vec2(30, 0));
    for (int i = 0; i < 30; ++i) {
        map->setPosition(map->getPosition() + Vec2(-1.37f, 0.11f));  // the camera scrolls
        frames(1);
    }
    EXPECT_EQ(still->moves, 0);
    EXPECT_EQ(still->getPosition(),
              Vec2(100.3f, 20.7f));  // exactly: no round trip through the world
    // The resting body still has to follow the scrolling map in the world, although its node is
    // not written.
    EXPECT_TRUE(still->getPhysicsBody()->getPosition().fuzzyEquals(
        map->convertToWorldSpace(Vec2(100.3f, 20.7f)), 0.001f));
    // One placement for each of the 30 frames.
    EXPECT_EQ(moving->moves, 30);
}

}  // namespace
