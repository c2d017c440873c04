/*
 * The hero is tested mostly by setting up its state by hand and calling one step of its logic,
 * such as matchJump, transform or matchSlidingDown, instead of playing through a level.
 * PlayerTestAccess fakes what the hero is touching, landOn builds contacts for the real contact
 * handlers, and the checks read velocities, animation names and flags. The hero moves as two
 * physics bodies, one on the skeleton node and one on the wheel, so velocities are normally set on
 * both. Requests made with setIsJump stay pending until a step uses them, which is why the order
 * of calls inside a test matters.
 */
#include "PlayTest.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeEdgeChain.h"
#include "engine/skeleton/SkeletonData.h"
#include "play/Enemy.h"

// Reaches into the hero's contact sets and timers, which only physics contacts change in play.
class PlayerTestAccess {
public:
    // The contact set is keyed by the address of the contact data. A static object gives a key
    // that stays valid after the call, and the null value stands for a contact without an actor.
    // Clearing first makes repeated calls leave exactly one contact or none.
    static void setOnGround(Player* p, bool on) {
        static engine::PhysicsContactData floor;
        p->_contactBot.clear();
        if (on) p->_contactBot[&floor] = nullptr;
    }
    static void setCeiling(Player* p, bool on) {
        static engine::PhysicsContactData ceiling;
        p->_contactTop.clear();
        if (on) p->_contactTop[&ceiling] = nullptr;
    }
    // Each side has a static key of its own, so ground, ceiling and wall can be switched
    // independently.
    static void setBlockedRight(Player* p, bool on) {
        static engine::PhysicsContactData wall;
        p->_contactRight.clear();
        if (on) p->_contactRight[&wall] = nullptr;
    }
    // Stores the contact under its own data pointer, so that onContactEnd, given the same contact,
    // can find the entry.
    static void addBottom(Player* p, engine::PhysicsContact& c) {
        p->_contactBot[c.getContactData()] = nullptr;
    }
    static void setGrace(Player* p, float seconds) { p->_jumpGraceTime = seconds; }
};

namespace {

// A stand-in for an enemy or an item the hero touches.
class Figure : public ObjectExt {
public:
    void setKind(Type type, const std::string& name) {
        _type = type;
        pushAttribute("name", name);
    }
};

}  // namespace

class PlayerTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        startLevel(911);
        world()->setIsLoadReadyGo(true);  // keep the intro from waking the hero
        p = hero();
        wheel = p->getWheelNode()->getPhysicsBody();
        body = heroNode()->getPhysicsBody();
    }
    // Setting one body alone would leave the other pulling against it in the next physics step.
    void setVelocity(engine::Vec2 v) {
        body->setVelocity(v);
        wheel->setVelocity(v);
    }
    // A figure with a box body and a contact of the hero's wheel landing on it.
    engine::PhysicsContact* landOn(ObjectExt::Type type, const std::string& name) {
        auto* node = engine::Node::create();
        _keep.push_back(node);
        // The box is 40 wide and 40 high, with the node's origin in the middle of its bottom edge.
        const engine::Vec2 box[] = {{-20, 0}, {-20, 40}, {20, 40}, {20, 0}};
        node->setPhysicsBody(engine::PhysicsBody::createPolygon(box, 4));
        ObjectExt* figure = type == ObjectExt::Type::ENEMY
                                ? static_cast<ObjectExt*>(createActor<Enemy>(nullptr, world()))
                                : createActor<Figure>(nullptr, world());
        figure->setType(type);
        figure->pushAttribute("name", name);
        // The node takes over the figure here, and the release below gives up the reference from
        // its creation. _figure is then a plain pointer that stays valid as long as _keep holds
        // the node.
        node->setUserObject(figure);
        figure->release();
        _figure = figure;
        engine::PhysicsShape* wheelShape = wheel->getFirstShape();
        engine::PhysicsContactData data;
        // The contact point lies 9 below the wheel's centre and the normal points down from the
        // wheel, shape A, to the figure. Together they make the contact a landing and not a bump
        // from the side.
        data.points[0] = wheel->getPosition() - engine::Vec2(0, 9);
        data.count = 1;
        data.normal = engine::Vec2(0, -1);
        _contacts.push_back(std::make_unique<engine::PhysicsContact>(
            wheelShape, node->getPhysicsBody()->getFirstShape(), data));
        return _contacts.back().get();
    }
    bool begin(engine::PhysicsContact* c) {
        return p->onContactBegin(c->getShapeA(), c->getShapeB(), *c);
    }

    Player* p = nullptr;
    engine::PhysicsBody* wheel = nullptr;
    engine::PhysicsBody* body = nullptr;
    ObjectExt* _figure = nullptr;
    std::vector<engine::RefPtr<engine::Node>> _keep;
    // Each contact has its own allocation, so pointers handed out by landOn survive the growth of
    // the vector.
    std::vector<std::unique_ptr<engine::PhysicsContact>> _contacts;
};

TEST_F(PlayerTest, TheChooserPicksTheAnimationOfWhatTheHeroDoes) {
    struct Case {
        bool ground, fly;
        const char* transform;
        float vy;
        const char* expected;
    };
    // The rows share one hero and depend on their order: the third keeps the walk of the second,
    // and the two rises with the same input differ because the first has already been used up.
    const Case cases[] = {
        {true, false, "idle", 0, "idle"},
        {true, false, "move_right", 0, "walk"},
        {true, false, "", 0, "walk"},  // any other state keeps the animation
        {false, true, "move_right", -10, "fly"},
        {false, false, "move_right", -10, "fall"},
        {false, false, "move_right", 50, "jump"},  // the first rising step of the hero's life
        {false, false, "move_right", -10, "fall"},
        {false, false, "move_right", 50, "fall"},  // later rises leave it to the jump itself
    };
    for (const Case& c : cases) {
        PlayerTestAccess::setOnGround(p, c.ground);
        p->setFly(c.fly);
        p->setTransformState(c.transform);
        body->setVelocity(engine::Vec2(0, c.vy));
        p->matchSlidingDown();
        EXPECT_EQ(p->getAnimationState(), c.expected) << c.transform << " ground " << c.ground;
    }
}

TEST_F(PlayerTest, AGroundJumpLeavesAtJumpSpeedAndArmsTheAirJump) {
    PlayerTestAccess::setOnGround(p, true);
    setVelocity({40, 0});
    p->setIsJump(true);
    p->matchJump();
    // Both bodies get the jump speed of 215, while the horizontal speed of 40 is left alone.
    EXPECT_FLOAT_EQ(body->getVelocity().y, 215);
    EXPECT_FLOAT_EQ(wheel->getVelocity().y, 215);
    EXPECT_FLOAT_EQ(body->getVelocity().x, 40);
    EXPECT_FALSE(p->getIsJump());
    EXPECT_TRUE(p->getCanJumpTheAir());
    // The jump itself drops the ground contact, without waiting for the physics to end it, so the
    // same contact cannot serve a second ground jump.
    EXPECT_EQ(p->getBottomContactCount(), 0u);
    EXPECT_EQ(p->getAnimationState(), "jump");
    EXPECT_EQ(timesPlayed("jump_"), 1);
}

TEST_F(PlayerTest, AirJumpsNeedTheTailAndARequestWaitsForTheGround) {
    for (bool tail : {true, false}) {
        p->setTail(tail);
        PlayerTestAccess::setOnGround(p, true);
        setVelocity({0, 0});
        p->setIsJump(true);
        p->matchJump();  // from the ground
        // A negative grace time makes sure the next jump cannot pass as a late ground jump.
        PlayerTestAccess::setGrace(p, -0.1f);
        setVelocity({0, -20});
        p->setIsJump(true);
        p->matchJump();  // the tap in the air
        // With the tail the fall of -20 turns into 215 and the request is used up. Without it the
        // speed stays at -20 and the request remains pending.
        EXPECT_FLOAT_EQ(body->getVelocity().y, tail ? 215 : -20) << "tail " << tail;
        EXPECT_EQ(p->getIsJump(), !tail);
        if (tail) {
            EXPECT_EQ(p->getAnimationState(), "jump2");
        }
        setVelocity({0, -20});
        p->setIsJump(true);
        p->matchJump();  // the air jump is spent
        EXPECT_FLOAT_EQ(body->getVelocity().y, -20);
        EXPECT_TRUE(p->getIsJump());
        // The request left over from the air is used on the first step with ground contact; no new
        // setIsJump is needed.
        PlayerTestAccess::setOnGround(p, true);  // landing with the finger still down
        p->matchJump();
        EXPECT_FLOAT_EQ(body->getVelocity().y, 215);
    }
}

TEST_F(PlayerTest, LeavingTheGroundLeavesAGraceTimeByWhatWasLeft) {
    struct Case {
        bool actor;
        float later;
        bool groundJump;
    };
    // Plain ground leaves 0.2 s and an actor 0.05 s. After 0.15 s the first still has 0.05 s, so
    // the jump works; after 0.1 s the second is at -0.05 s, so it does not.
    for (Case c : {Case{false, 0.15f, true}, Case{true, 0.1f, false}}) {
        PlayerTestAccess::setOnGround(p, false);
        engine::PhysicsContact* contact = landOn(ObjectExt::Type::ENEMY, "ene3");
        PlayerTestAccess::addBottom(p, *contact);
        p->onContactEnd(c.actor ? _figure : nullptr, *contact);
        EXPECT_FLOAT_EQ(p->getJumpGraceTime(), c.actor ? 0.05f : 0.2f);
        p->setTransformState("");
        p->update(c.later);
        setVelocity({0, -30});
        // With the air jump off, only the remaining grace time can explain a speed of 215.
        p->setCanJumpTheAir(false);
        p->setIsJump(true);
        p->matchJump();
        EXPECT_EQ(body->getVelocity().y == 215, c.groundJump) << "after an actor: " << c.actor;
    }
}

TEST_F(PlayerTest, FlightRisesWhileTheFingerIsDownAndSinksAfter) {
    PlayerTestAccess::setOnGround(p, false);
    p->setFly(true);
    setVelocity({20, 0});
    p->setIsJump(true);
    // Every step with the finger down adds 5 to the climb, and the body's speed follows it.
    for (float expected : {5.0f, 10.0f, 15.0f}) {
        p->matchJump();
        EXPECT_FLOAT_EQ(p->getFlyVelocityY(), expected);
        EXPECT_FLOAT_EQ(body->getVelocity().y, expected);
    }
    EXPECT_FALSE(body->isGravityEnabled());
    p->setIsJump(false);
    p->matchJump();
    // One step after the release the climb speed falls by 7, from 15 to 8.
    EXPECT_FLOAT_EQ(p->getFlyVelocityY(), 8);
    // A ceiling while the finger is down stops the rise without touching the velocity.
    p->setIsJump(true);
    PlayerTestAccess::setCeiling(p, true);
    p->matchJump();
    EXPECT_FLOAT_EQ(p->getFlyVelocityY(), 0);
    // The stored climb speed is reset to 0, yet the body keeps the 8 of the previous step.
    EXPECT_FLOAT_EQ(body->getVelocity().y, 8);
}

TEST_F(PlayerTest, RunningRules) {
    p->setTranformRight();
    // Flying forward is capped at 100.
    PlayerTestAccess::setOnGround(p, false);
    p->setFly(true);
    setVelocity({98, 0});
    p->transform();
    // From 98 a step forward ends at the limit of 100 and does not go past it.
    EXPECT_FLOAT_EQ(body->getVelocity().x, 100);
    // A wall on the right stops a runner but not a flyer.
    PlayerTestAccess::setBlockedRight(p, true);
    p->transform();
    EXPECT_FLOAT_EQ(body->getVelocity().x, 100);
    p->setFly(false);
    PlayerTestAccess::setOnGround(p, true);
    setVelocity({60, 5});
    p->transform();
    // The wall takes away the horizontal speed only; the vertical 5 survives.
    EXPECT_FLOAT_EQ(body->getVelocity().x, 0);
    EXPECT_FLOAT_EQ(body->getVelocity().y, 5);
    // On open ground the wheel spins clockwise.
    PlayerTestAccess::setBlockedRight(p, false);
    p->transform();
    // A negative angular velocity is clockwise, which rolls the wheel to the right.
    EXPECT_FLOAT_EQ(wheel->getAngularVelocity(), -9);
    EXPECT_FALSE(heroNode()->getSkeleton()->getFlipX());
    p->setIdle();
    p->transform();
    EXPECT_FLOAT_EQ(wheel->getAngularVelocity(), 0);
}

TEST_F(PlayerTest, TheAirPushFallsOffWithSpeed) {
    // The push is full at a speed of 10, half at 35 and gone at 55. The speeds after one step are
    // therefore about 10 + 35.8 = 45.8, 35 + 17.9 = 52.9 and an unchanged 55.
    for (auto [vx, gain] :
         {std::pair{10.0f, 430 * 5 / 60.0f}, {35.0f, 215 * 5 / 60.0f}, {55.0f, 0.0f}}) {
        heroNode()->setPosition(heroNode()->getPosition().x, 600);
        p->getWheelNode()->setPosition(heroNode()->getPosition() + engine::Vec2(0, 10));
        body->setGravityEnable(false);
        wheel->setGravityEnable(false);
        PlayerTestAccess::setOnGround(p, false);
        p->setTranformRight();
        setVelocity({vx, 0});
        p->transform();
        // The push is measured after a single step of 1/60 s, before the changed speed can move
        // the hero into another range.
        physics()->step(1.0f / 60.0f);
        EXPECT_NEAR(body->getVelocity().x, vx + gain, 0.5) << "from " << vx;
    }
}

TEST_F(PlayerTest, StopJumpCutsOnlyARise) {
    setVelocity({30, 120});
    p->stopJump();
    EXPECT_EQ(body->getVelocity(), engine::Vec2(30, 0));
    // stopJump changes the skeleton's body alone; the wheel keeps its upward speed.
    EXPECT_FLOAT_EQ(wheel->getVelocity().y, 120);
    setVelocity({30, -40});
    p->stopJump();
    EXPECT_FLOAT_EQ(body->getVelocity().y, -40);
}

TEST_F(PlayerTest, ItemsGiveAbilitiesAndSkins) {
    // The vector ends up as the sole owner of the items: it retains each one before the creation
    // reference is released, so the raw pointers stay usable to the end of the test.
    std::vector<engine::RefPtr<ObjectExt>> owned;
    auto item = [&](const char* ability) {
        Figure* f = createActor<Figure>(nullptr, nullptr);
        f->pushAttribute("ability", ability);
        owned.emplace_back(f);
        f->release();
        return f;
    };
    Figure* tail = item("jump_the_air");
    Figure* sword = item("sword");
    p->eatItem(sword);
    EXPECT_EQ(heroNode()->getSkeleton()->getSkinName(), "sword");
    p->eatItem(tail);
    // The skin reflects both abilities together, and eating the sword again must not drop the tail
    // from it.
    EXPECT_EQ(heroNode()->getSkeleton()->getSkinName(), "tail_sword");
    p->eatItem(sword);
    EXPECT_EQ(heroNode()->getSkeleton()->getSkinName(), "tail_sword");
    EXPECT_TRUE(p->getTail() && p->getSword());
    p->eatItem(item(""));
    EXPECT_FALSE(p->getFly());
    world()->setIsTouch(true);  // a finger already down makes the cloud rise at once
    p->eatItem(item("cloud"));
    EXPECT_TRUE(p->getFly());
    EXPECT_TRUE(p->getIsJump());
}

TEST_F(PlayerTest, TheSwingOpensItsHitWindowAndClosesItAtTheEnd) {
    p->setSword(true);
    p->setAnimationMove();
    p->setAnimationAttack();
    EXPECT_TRUE(p->getAttacking());
    EXPECT_FALSE(p->getDamge());
    // A change of animation during the swing waits behind it.
    p->setAnimationJump();
    // The state changes at once, although track 0 goes on showing the swing until it has finished.
    EXPECT_EQ(p->getAnimationState(), "jump");
    EXPECT_EQ(heroNode()->getCurrent(0)->getAnimationName(), "attack_row");
    heroNode()->update(0.2f);  // past the "damge" event
    EXPECT_TRUE(p->getDamge());
    heroNode()->update(0.3f);  // past the end of the swing
    EXPECT_FALSE(p->getAttacking());
    // The end of the swing must close the hit window too, or the sword would go on hitting without
    // being swung.
    EXPECT_FALSE(p->getDamge());
    EXPECT_EQ(heroNode()->getCurrent(0)->getAnimationName(), "move");
}

TEST_F(PlayerTest, ASwingWithoutItsAnimationDoesNotLockTheSword) {
    // This skeleton has only "move" and "idle". Since the end of the swing is what clears the
    // attacking flag, setting it without an animation would leave it on for good.
    auto* data = engine::SkeletonData::createFromJson(
        R"({"skeleton":{},"animations":{"move":{},"idle":{}}})", "bare");
    ASSERT_NE(data, nullptr);
    engine::SkeletonAnimation* node = engine::SkeletonAnimation::createWithData(data);
    Player* bare = Player::create(node, world());
    bare->setSword(true);
    bare->setAnimationAttack();
    EXPECT_FALSE(bare->getAttacking());
    bare->release();
}

TEST_F(PlayerTest, LandingOnEnemiesStompsAllButTheFirstKind) {
    PlayerTestAccess::setOnGround(p, false);
    setVelocity({20, -50});
    EXPECT_TRUE(begin(landOn(ObjectExt::Type::ENEMY, "ene2")));
    EXPECT_TRUE(_figure->getAttribute("dead", false));
    EXPECT_EQ(_figure->getAttribute("dead_type", ""), "jump");
    // A stomp turns the fall of -50 into a small bounce of 71 and does not hurt the hero.
    EXPECT_FLOAT_EQ(body->getVelocity().y, 71);
    EXPECT_FALSE(p->getAttribute("dead", false));

    // With a jump request pending the bounce becomes a full jump.
    PlayerTestAccess::setOnGround(p, false);
    setVelocity({20, -50});
    p->setIsJump(true);
    EXPECT_TRUE(begin(landOn(ObjectExt::Type::ENEMY, "ene_fly")));
    EXPECT_FLOAT_EQ(body->getVelocity().y, 215);

    PlayerTestAccess::setOnGround(p, false);
    // The first kind reverses the outcome: the hero dies, the enemy lives, and the refused contact
    // is not counted as ground.
    EXPECT_FALSE(begin(landOn(ObjectExt::Type::ENEMY, "ene1")));
    EXPECT_TRUE(p->getAttribute("dead", false));
    EXPECT_FALSE(_figure->getAttribute("dead", false));
    EXPECT_EQ(p->getBottomContactCount(), 0u);
}

TEST_F(PlayerTest, ItemsAndOneWayPlatformsDoNotStopTheHero) {
    EXPECT_FALSE(begin(landOn(ObjectExt::Type::ITEM, "tien")));
    auto* platform = engine::Node::create();
    _keep.push_back(platform);
    platform->setName("nodeEdgeOW");
    platform->setPhysicsBody(engine::PhysicsBody::create());
    const engine::Vec2 line[] = {{0, 0}, {100, 0}};
    engine::PhysicsShape* edge =
        platform->getPhysicsBody()->addShape(engine::PhysicsShapeEdgeChain::create(line, 2));
    engine::PhysicsContactData data;
    data.count = 1;
    engine::PhysicsContact boxHit(body->getFirstShape(), edge, data);
    // The same edge is tried with both bodies. The skeleton's body passes through it, while the
    // wheel coming down from above is stopped and gains a ground contact.
    EXPECT_FALSE(p->onContactBegin(body->getFirstShape(), edge, boxHit));
    PlayerTestAccess::setOnGround(p, false);
    engine::PhysicsContactData below;
    below.points[0] = wheel->getPosition() - engine::Vec2(0, 9);
    below.count = 1;
    below.normal = engine::Vec2(0, -1);
    engine::PhysicsContact wheelLands(wheel->getFirstShape(), edge, below);
    EXPECT_TRUE(p->onContactBegin(wheel->getFirstShape(), edge, wheelLands));
    EXPECT_EQ(p->getBottomContactCount(), 1u);
}

TEST_F(PlayerTest, TheWinStopZoomsThePlayLayerAndWalksOn) {
    p->setAnimationState("preWin");
    PlayerTestAccess::setOnGround(p, false);
    p->update(1 / 60.0f);
    EXPECT_EQ(p->getAnimationState(), "preWin");  // nothing until the ground
    PlayerTestAccess::setOnGround(p, true);
    p->update(1 / 60.0f);
    EXPECT_EQ(p->getAnimationState(), "win");
    EXPECT_FLOAT_EQ(wheel->getAngularVelocity(), 0);
    p->update(1 / 60.0f);  // a second step on the ground does not start it again
    EXPECT_FLOAT_EQ(heroNode()->getCurrent(0)->getTrackTime(), 0);
    advance(0.6);
    EXPECT_NEAR(_layer->getScale(), 1.2f, 1e-4);
    // The zoom does not carry the physics shapes with it, so the bodies hold still meanwhile;
    // the pause switch stays on, and a pause that ends meanwhile does not lift the hold.
    EXPECT_TRUE(physics()->isAutoStep());
    EXPECT_TRUE(physics()->isHeld());
    // The upward speed gives the wheel a reason to move, so an unchanged position proves that the
    // hold works.
    wheel->setVelocity(engine::Vec2(0, 50));
    engine::Vec2 before = wheel->getPosition();
    // Switching auto-step off and on imitates a pause and resume in the middle of the zoom.
    physics()->setAutoStep(false);
    advance(0.1);
    physics()->setAutoStep(true);
    advance(0.1);
    EXPECT_EQ(wheel->getPosition(), before);
    // By now 0.6 + 0.1 + 0.1 + 0.8 = 1.6 s have passed since the win began, just beyond the length
    // of its animation.
    advance(0.8);  // the win animation lasts 1.5 s
    EXPECT_EQ(p->getAnimationState(), "idle");
    advance(0.3);
    EXPECT_NEAR(_layer->getScale(), 1.0f, 1e-4);
    EXPECT_FALSE(physics()->isHeld());
    advance(0.1);
    EXPECT_NE(wheel->getPosition(), before) << "the bodies move again";
}

TEST_F(PlayerTest, IdleBreaksIntoIdle2NowAndThenCountedInCalls) {
    PlayerTestAccess::setOnGround(p, true);
    p->setIdle();
    std::vector<int> idle2At;
    engine::TrackEntry* last = nullptr;
    // The limit of 1200 calls ends the loop if idle2 never comes. The slowest allowed course needs
    // 181 + 421 + 421 = 1023 calls, so it still fits.
    for (int call = 0; call < 60 * 20 && idle2At.size() < 3; ++call) {
        p->matchSlidingDown();
        engine::TrackEntry* current = heroNode()->getCurrent(0);
        // Comparing the track entry with that of the previous call counts each start of idle2
        // once, however many calls it stays on the track.
        if (current != last && current->getAnimationName() == "idle2") idle2At.push_back(call);
        last = current;
    }
    ASSERT_EQ(idle2At.size(), 3u);
    // idle2 is played under the state "idle", so the state never shows the break.
    EXPECT_EQ(p->getAnimationState(), "idle");
    // 2 to 3 seconds of calls of 1/60 s each before the first, then 3 to 7 between them.
    EXPECT_GE(idle2At[0], 120);
    // The upper bounds allow one call more than the full time, 3 * 60 + 1 = 181 and 7 * 60 + 1 =
    // 421, because adding up steps of 1/60 s can fall just short of a whole second.
    EXPECT_LE(idle2At[0], 181);
    for (size_t i = 1; i < idle2At.size(); ++i) {
        EXPECT_GE(idle2At[i] - idle2At[i - 1], 180);
        EXPECT_LE(idle2At[i] - idle2At[i - 1], 421);
    }
}
