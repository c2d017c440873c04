/*
 * Checks the bookkeeping an actor does for its attributes, its contacts and its animation names,
 * without stepping the physics world. The fixture poses a box and a wheel at known places, and the
 * contact tests hand the actor contacts built by hand with chosen points and normals. A contact is
 * filed through matchContactPosition, dropped through onContactEnd, and read back either by side
 * or as a list of the other parties' shapes. Filing must come before the end call, since a contact
 * that was never filed has nothing to remove.
 */
#include "PlayTest.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapeEdgeChain.h"

namespace {

// An actor with a box on its skeleton node and a wheel on a second node, as the hero has.
class TestActor : public ObjectExt {
public:
    using ObjectExt::_contactBot;
    using ObjectExt::_contactLeft;
    using ObjectExt::_contactRight;
    using ObjectExt::_contactTop;
};

}  // namespace

// Expected sides depend on the coordinates set up here, so moving a node or resizing a shape means
// recalculating the points in the tests. The box's sides lie at x 90 and 110 (100 plus or minus
// 10) and its top at y 185 (100 + 10 + 75).
class ObjectExtTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        skeleton = SkeletonRendererCache::share()->getSkeletonAnimation("gohan");
        skeleton->setPosition(100, 100);
        const engine::Vec2 box[] = {{-10, 0}, {-10, 75}, {10, 75}, {10, 0}};
        auto* body = engine::PhysicsBody::createPolygon(box, 4);
        body->setPositionOffset(engine::Vec2(0, 10));  // centre at (100, 110)
        skeleton->setPhysicsBody(body);
        wheel = engine::Node::create();
        // Balanced by the release in TearDown, as are the retains on the other plain nodes.
        wheel->retain();
        wheel->setPosition(100, 110);
        wheel->setPhysicsBody(engine::PhysicsBody::createCircle(10));
        // The actor is given only the skeleton; the wheel reaches it solely as the shape passed to
        // matchContactPosition.
        actor = createActor<TestActor>(skeleton, nullptr);
        ground = engine::Node::create();
        ground->retain();
        ground->setPhysicsBody(engine::PhysicsBody::create());
        oneWay = engine::Node::create();
        oneWay->retain();
        // Apart from this name the platform is set up exactly like the ground, with the same line
        // as its shape.
        oneWay->setName("nodeEdgeOW");
        oneWay->setPhysicsBody(engine::PhysicsBody::create());
        const engine::Vec2 line[] = {{0, 0}, {200, 0}};
        groundShape =
            ground->getPhysicsBody()->addShape(engine::PhysicsShapeEdgeChain::create(line, 2));
        oneWayShape =
            oneWay->getPhysicsBody()->addShape(engine::PhysicsShapeEdgeChain::create(line, 2));
    }
    void TearDown() override {
        // The actor goes before the nodes it was built around, and the base fixture is torn down
        // last.
        actor->release();
        skeleton->release();
        wheel->release();
        ground->release();
        oneWay->release();
        PlayTest::TearDown();
    }
    engine::PhysicsShape* boxShape() const { return skeleton->getPhysicsBody()->getFirstShape(); }
    engine::PhysicsShape* wheelShape() const { return wheel->getPhysicsBody()->getFirstShape(); }

    // A contact of `own` (as shape A) with `other`, its points and normal as given.
    engine::PhysicsContact* contact(engine::PhysicsShape* own, engine::PhysicsShape* other,
                                    std::vector<engine::Vec2> points, engine::Vec2 normal) {
        // Nothing has to touch for real: the shapes say who meets, while the points and normal
        // alone say where.
        engine::PhysicsContactData data;
        for (size_t i = 0; i < points.size(); ++i) data.points[i] = points[i];
        data.count = int(points.size());
        data.normal = normal;
        // The fixture owns each contact through its own pointer, so growth of the vector doesn't
        // move a contact whose data the actor may have filed.
        _contacts.push_back(std::make_unique<engine::PhysicsContact>(own, other, data));
        return _contacts.back().get();
    }
    std::string sideOf(engine::PhysicsContact* c) const {
        // The actor's side containers are keyed by the address of the contact data, so two
        // contacts between the same shapes stay distinct. If a contact were filed under several
        // sides, the first one tested here would be reported.
        const engine::PhysicsContactData* key = c->getContactData();
        if (actor->_contactBot.count(key)) return "bottom";
        if (actor->_contactTop.count(key)) return "top";
        if (actor->_contactLeft.count(key)) return "left";
        if (actor->_contactRight.count(key)) return "right";
        return "none";
    }

    engine::SkeletonAnimation* skeleton = nullptr;
    engine::Node* wheel = nullptr;
    engine::Node* ground = nullptr;
    engine::Node* oneWay = nullptr;
    engine::PhysicsShape* groundShape = nullptr;
    engine::PhysicsShape* oneWayShape = nullptr;
    TestActor* actor = nullptr;
    std::vector<std::unique_ptr<engine::PhysicsContact>> _contacts;
};

TEST_F(ObjectExtTest, AttributesTravelAsText) {
    actor->pushAttribute("dead", true);
    actor->pushAttribute("gid", 12);
    EXPECT_TRUE(actor->getAttribute("dead", false));
    EXPECT_EQ(actor->getAttribute<std::string>("dead", ""), "yes");
    EXPECT_EQ(actor->getAttribute("gid", 0), 12);
    // A key that was never pushed yields the caller's default.
    EXPECT_EQ(actor->getAttribute("speed", 0), 0);
    EXPECT_EQ(actor->getAttribute("name", "none"), "none");
    actor->pushAttribute("name", "abc");
    // The key exists, so the default of true isn't used: text that can't be read as yes gives
    // false.
    EXPECT_FALSE(actor->getAttribute("name", true));  // not a form of yes
}

TEST_F(ObjectExtTest, ContactsAreSortedBySideOfTheOtherParty) {
    struct Case {
        const char* what;
        bool wheel;
        bool oneWayOther;
        std::vector<engine::Vec2> points;
        engine::Vec2 normal;
        const char* side;
    };
    // Some rows differ in one respect to pin a boundary. The wheel counts a point 9 below its
    // centre (110 - 101) but not one 0.5 below. The ceiling at y 185 is "top" with two points and
    // "none" with one. The point level with the centre is "right" although its normal points
    // mostly upward.
    const Case cases[] = {
        {"wheel on ground 9 below its centre", true, false, {{100, 101}}, {0, -1}, "bottom"},
        {"wheel, point only 0.5 below", true, false, {{100, 109.5f}}, {0, -1}, "none"},
        {"box on a one-way platform", false, true, {{95, 100}, {105, 100}}, {0, -1}, "none"},
        {"box against a wall on its left", false, false, {{90, 120}, {90, 140}}, {-1, 0}, "left"},
        {"box against a wall on its right",
         false,
         false,
         {{110, 120}, {110, 140}},
         {1, 0},
         "right"},
        {"box level with its centre", false, false, {{105, 110}}, {0.1f, 1}, "right"},
        {"box under a ceiling", false, false, {{95, 185}, {105, 185}}, {0, 1}, "top"},
        {"box, one point neither level nor steep", false, false, {{95, 185}}, {0, 1}, "none"},
    };
    for (const Case& c : cases) {
        engine::PhysicsShape* own = c.wheel ? wheelShape() : boxShape();
        engine::PhysicsContact* made =
            contact(own, c.oneWayOther ? oneWayShape : groundShape, c.points, c.normal);
        // Contacts from earlier rows stay filed in the actor, which is harmless because each row
        // looks up only its own.
        actor->matchContactPosition(own, c.oneWayOther ? oneWayShape : groundShape, *made);
        EXPECT_EQ(sideOf(made), c.side) << c.what;
    }
}

TEST_F(ObjectExtTest, SeparationRemovesOnlyItsOwnContact) {
    engine::PhysicsContact* floor = contact(wheelShape(), groundShape, {{100, 101}}, {0, -1});
    engine::PhysicsContact* wall =
        contact(boxShape(), groundShape, {{110, 120}, {110, 140}}, {1, 0});
    // Joins the same two shapes as the wall contact but is never filed, so a removal that matched
    // by shapes would wrongly drop the wall.
    engine::PhysicsContact* stray = contact(boxShape(), groundShape, {{95, 185}}, {0, 1});
    actor->matchContactPosition(wheelShape(), groundShape, *floor);
    actor->matchContactPosition(boxShape(), groundShape, *wall);
    actor->onContactEnd(nullptr, *stray);
    // Both remaining contacts are with the one ground shape, so the list holds an entry per
    // contact and doesn't merge equal shapes.
    EXPECT_EQ(actor->getAllShapeCollision().size(), 2u);
    actor->onContactEnd(nullptr, *wall);
    EXPECT_EQ(sideOf(wall), "none");
    EXPECT_EQ(sideOf(floor), "bottom");
}

TEST_F(ObjectExtTest, ListsContactsBottomLeftRightTop) {
    const engine::Vec2 line[] = {{0, 0}, {1, 0}};
    std::vector<engine::PhysicsShape*> others;
    // One shape per side, since the lists return shapes and a shared one couldn't reveal the
    // order. Index 0 will be bottom, 1 left, 2 right and 3 top.
    for (int i = 0; i < 4; ++i)
        others.push_back(
            ground->getPhysicsBody()->addShape(engine::PhysicsShapeEdgeChain::create(line, 2)));
    // Filed in reverse, top first and bottom last, so the expected order can't come from the order
    // of arrival.
    actor->matchContactPosition(boxShape(), others[3],
                                *contact(boxShape(), others[3], {{95, 185}, {105, 185}}, {0, 1}));
    actor->matchContactPosition(boxShape(), others[2],
                                *contact(boxShape(), others[2], {{110, 120}, {110, 140}}, {1, 0}));
    actor->matchContactPosition(boxShape(), others[1],
                                *contact(boxShape(), others[1], {{90, 120}, {90, 140}}, {-1, 0}));
    actor->matchContactPosition(wheelShape(), others[0],
                                *contact(wheelShape(), others[0], {{100, 101}}, {0, -1}));
    EXPECT_EQ(actor->getAllShapeCollision(), others);
    // The result runs left, right, top, unlike the order in the method's name, and leaves out the
    // bottom.
    EXPECT_EQ(actor->getShapeCollision_Top_Left_right(),
              (std::vector<engine::PhysicsShape*>{others[1], others[2], others[3]}));
}

TEST_F(ObjectExtTest, AnimationsRememberTheLastTwoNamesAndMixBetweenThem) {
    actor->setSpineAnimation("idle", true, false);
    engine::TrackEntry* move = actor->setSpineAnimation("move", true, true);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(actor->getAnimationNameOld(), "idle");
    EXPECT_EQ(actor->getAnimationNameNew(), "move");
    EXPECT_FLOAT_EQ(skeleton->getMix("idle", "move"), 0.2f);
    // An unknown animation name is reported by a null entry, so callers have to check before using
    // the result.
    EXPECT_EQ(actor->setSpineAnimation("no_such", true, false), nullptr);
    // Adding queues the animation behind the current one instead of replacing it, hence the look
    // at the next entry on track 0.
    actor->addSpineAnimation("fall", false, false);
    EXPECT_EQ(skeleton->getCurrent(0)->getNext()->getAnimationName(), "fall");
}
