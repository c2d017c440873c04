/*
 * Drives the running hero with two joined bodies: an upright box that meets walls and ceilings,
 * and a wheel below it that finds the ground and rolls forward. buildPhysics must come before any
 * movement, since the movement code skips missing bodies. update chooses between death, the win
 * sequence and normal running, where the sorted contacts decide the animation and the drive.
 * matchJump is separate from update and turns the _isJump request into a jump, an air jump or a
 * climb in flight. Animation listeners report back by setting the state strings and flags.
 */
#include "play/Player.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "play/Enemy.h"
#include "play/GameLayer.h"
#include "play/WorldGame.h"
#include "services/Sound.h"

namespace {

// Movement, in the physics world's units per second (the world runs five times faster than
// the frame clock).
const float kWheelSpin = -9.0f;  // clockwise: the wheel rolls to the right
const float kPushSlow = 430.0f;
const float kPushFast = 215.0f;
const float kPushSlowBelow = 20.0f;
const float kPushNoneFrom = 50.0f;
// In flight the forward speed grows by this much per transform call: from 0 it reaches the limit
// of 100 at the 17th call, after 96 at the 16th.
const float kFlyForwardStep = 6.0f;
const float kFlyForwardMax = 100.0f;
const float kJumpSpeed = 215.0f;
// About a third of the jump speed, so a stomp gives a small hop unless a jump is requested as
// well.
const float kStompBounce = 71.0f;
const float kFlyRiseStep = 5.0f;
const float kFlySinkStep = 7.0f;
// How long a jump from the ground is still accepted after the last ground contact ends; it is
// shorter after leaving another actor.
const float kGraceAfterTerrain = 0.2f;
const float kGraceAfterActor = 0.05f;
const float kStep = 1.0f / 60.0f;  // the chooser counts in frames, not in elapsed time

// Must stay equal to the name used in ObjectExt.cpp, which leaves the same shapes out of the side
// sets.
const char kOneWayHolder[] = "nodeEdgeOW";

void playSound(const std::string& name) {
    Sound::share()->PlaySoundEffect(name, false);
}

}  // namespace

Player* Player::create(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    return createActor<Player>(skeleton, world);
}

bool Player::init(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    ObjectExt::init(skeleton, world);
    // Abilities are reset together with the motion flags, so a newly initialised hero has no tail,
    // sword or flight.
    _isJump = _canJumpTheAir = _tail = _sword = _attacking = _damge = _fly = false;
    _wheelNode = nullptr;
    _flyVelocityY = 0;
    _idleTime = 0;
    // Just under one step of 1/60, so the first rising step takes it below zero and triggers the
    // check in matchSlidingDown exactly once.
    _jumpAnimationDelay = 1.0f / 70.0f;
    _jumpGraceTime = 0;
    _type = Type::PLAYER;
    return true;
}

// --- transform states ---------------------------------------------------------------------------

void Player::setTranformRight() {
    setTransformState("move_right");
}
void Player::setTranformLeft() {
    setTransformState("move_left");
}
void Player::setIdle() {
    setTransformState("idle");
}
void Player::setDead() {
    setTransformState("dead");
}
bool Player::isDead() {
    return _transformState == "dead";
}
bool Player::isTranformRight() {
    return _transformState == "move_right";
}
bool Player::isTransformLeft() {
    return _transformState == "move_left";
}

// --- rectangles ---------------------------------------------------------------------------------

engine::Rect Player::boundingBox() {
    if (!_spineNode) return engine::Rect::ZERO;
    engine::Vec2 p = _spineNode->getPosition();
    // The box is 40 wide and centred on the node, and reaches from 30 below to 110 above it: at
    // (100, 50) it covers x 80 to 120 and y 20 to 160.
    return engine::Rect(p.x - 20, p.y - 30, 40, 140);
}

engine::Rect Player::boundingBoxAutoAttack() {
    if (!_spineNode) return engine::Rect::ZERO;
    engine::Vec2 p = _spineNode->getPosition();
    // A square ahead of the hero on the right only, which is the direction of the run.
    return engine::Rect(p.x + 20, p.y + 20, 50, 50);
}

engine::Rect Player::boundingBoxWeapon() {
    if (!_spineNode) return engine::Rect::ZERO;
    engine::Vec2 p = _spineNode->getPosition();
    return engine::Rect(p.x + 10, p.y + 20, 50, 50);
}

// --- animations ---------------------------------------------------------------------------------

void Player::setAnimationSleep() {
    // Like the other setters, this returns when the state is already set; calling it each step
    // would otherwise restart the animation.
    if (_animationState == "sleep") return;
    setSpineAnimation("sleep", true, true);
    _animationState = "sleep";
}

void Player::setAnimationwakeup() {
    if (_animationState == "wakeup") return;
    engine::TrackEntry* entry = setSpineAnimation("wakeup", false, true);
    _animationState = "wakeup";
    // The world's start flag and the hero's movement begin together, when the wake-up animation
    // ends.
    auto start = [this](engine::TrackEntry*) {
        engine::logInfo("level: the hero wakes and runs");
        if (_world) _world->setStartGame(true);
        setTranformRight();
    };
    // Without a wake-up animation there is nothing to wait for: the run starts at once rather
    // than never.
    if (entry)
        entry->setEndListener(start);
    else
        start(nullptr);
}

void Player::setAnimationIdle() {
    // A swing is not cut short by idling; the idle loop can be set once the swing has ended.
    if (_attacking) return;
    if (_animationState != "idle") {
        setSpineAnimation("idle", true, true);
        _idleTime = engine::random(2.0f, 3.0f);
        _animationState = "idle";
        return;
    }
    // Counted per call, so 2.5 seconds last about 150 calls. The state stays "idle" while the
    // "idle2" variation plays, which keeps this countdown going.
    _idleTime -= kStep;
    if (_idleTime < 0) {
        _idleTime = engine::random(3.0f, 7.0f);
        setSpineAnimation("idle2", true, true);
        addSpineAnimation("idle", true, true);
    }
}

void Player::setLoopingState(const std::string& state, const std::string& animation) {
    if (_animationState == state) return;
    // During a swing the new loop is queued behind it instead of replacing it, so the attack plays
    // to its end while the state already changes.
    if (_attacking)
        addSpineAnimation(animation, true, false);
    else
        setSpineAnimation(animation, true, true);
    _animationState = state;
}

void Player::setAnimationMove() {
    setLoopingState("walk", "move");
}
void Player::setAnimationJump() {
    setLoopingState("jump", "jump");
}
void Player::setAnimationJumpTheAir() {
    setLoopingState("jump2", "jump2");
}
void Player::setAnimationFall() {
    setLoopingState("fall", "fall");
}

void Player::setAnimationFly() {
    if (_animationState == "fly") return;
    // Coming from the slide there is no blend; from any other state the old pose blends into the
    // flight pose.
    setSpineAnimation("drive", true, _animationState != "sliding_down");
    _animationState = "fly";
    // The flight animation has replaced a running swing, so the hero must not stay marked as
    // attacking.
    _attacking = false;
}

void Player::setAnimationSlidingDown() {
    if (_animationState == "sliding_down") return;
    setSpineAnimation("slide", true, false);
    _animationState = "sliding_down";
}

void Player::setAnimationAttack() {
    if (_attacking || !_sword || _animationState == "sliding_down") return;
    // Read before the next call overwrites it with "attack_row"; it names the loop to go back to
    // after the swing.
    std::string resume = getAnimationNameNew();
    engine::TrackEntry* swing = setSpineAnimation("attack_row", false, false);
    playSound("attack");
    // A skeleton without the swing would otherwise leave the hero attacking for good, and no
    // later swing could start.
    if (!swing) return;
    addSpineAnimation(resume, true, false);
    swing->setEndListener([this](engine::TrackEntry*) {
        _attacking = false;
        _damge = false;
    });
    // The damage flag goes up at the swing's own event rather than at its start, and comes down
    // when the swing ends.
    swing->setEventListener([this](engine::TrackEntry*, const engine::SkeletonEvent& event) {
        if (event.name == "damge") _damge = true;
    });
    _attacking = true;
}

namespace {

// Searched by name on each use, because the end of the win animation comes later, when the layer
// may no longer be there.
engine::Node* playLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName("GameLayer") : nullptr;
}

// Physics shapes do not grow with the nodes that carry them, so while the play layer is zoomed
// the hero's body and the ground's would no longer meet and the hero would sink through the
// floor. The hero stands still for the celebration anyway: the bodies hold still with it. The
// hold is not the pause switch, so the camera, enemies, items and the end checks go on.
void holdPhysics(bool hold) {
    if (GameLayer::_physicsWorld) GameLayer::_physicsWorld->setHeld(hold);
}

}  // namespace

void Player::setAnimationWin() {
    if (_animationState == "win") return;
    engine::TrackEntry* entry = setSpineAnimation("win", false, true);
    _animationState = "win";
    _attacking = false;
    engine::Node* layer = playLayer();
    if (layer) {
        layer->runAction(engine::ScaleTo::create(0.5f, 1.2f));
        holdPhysics(true);
    }
    if (!entry) {
        if (layer) layer->setScale(1.0f);
        // Without a track entry no end listener would come to lift the hold.
        holdPhysics(false);
        return;
    }
    // The sounds follow events inside the animation, so they keep time with the pose; the level
    // music stops at the "win" event.
    entry->setEventListener([](engine::TrackEntry*, const engine::SkeletonEvent& event) {
        if (event.name == "win") {
            playSound("win_boy");
            Sound::share()->StopMusic();
        } else if (event.name == "music") {
            playSound("win");
        }
    });
    entry->setEndListener([this](engine::TrackEntry*) {
        if (engine::Node* layer = playLayer()) {
            // The bodies are released only after the layer is back at scale 1, where they fit the
            // ground again.
            layer->runAction(
                engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.0f),
                                         engine::CallFunc::create([] { holdPhysics(false); })));
        } else {
            holdPhysics(false);
        }
        // Leaves the "win" state, so the next update returns to the normal running branch.
        _animationState = "idle";
    });
}

void Player::setAnimationDead() {
    if (_animationState == "dead") return;
    setSpineAnimation("dead", false, _animationState != "sliding_down");
    _animationState = "dead";
    _attacking = false;
    // Both bodies leave the physics world so the dead hero no longer collides. The state check
    // above makes this happen once.
    if (engine::PhysicsBody* body = mainBody()) body->removeFromWorld();
    if (engine::PhysicsBody* body = wheelBody()) body->removeFromWorld();
}

// --- per-step logic -----------------------------------------------------------------------------

void Player::update(const float& dt) {
    // Death is tested first, so neither the win sequence nor movement can replace the death
    // animation.
    if (_transformState == "dead") {
        setAnimationDead();
        return;
    }
    if (_animationState != "win" && _animationState != "preWin") {
        matchSlidingDown();
        transform();
    } else {
        // A hero who was flying has no gravity; turning it on brings him down, and the win
        // animation waits for ground contact.
        setGravity(true);
        if (!_contactBot.empty()) setAnimationWin();
        // Sideways motion stops while the vertical speed is kept, so the hero drops straight down.
        // The wheel's spin is cleared too, or it would roll him on.
        if (engine::PhysicsBody* body = mainBody())
            body->setVelocity(engine::Vec2(0, body->getVelocity().y));
        if (engine::PhysicsBody* wheel = wheelBody()) {
            wheel->setVelocity(engine::Vec2(0, wheel->getVelocity().y));
            wheel->setAngularVelocity(0);
        }
    }
    // The time for a late jump runs down only in the air; onContactEnd sets it when the ground is
    // lost.
    if (_contactBot.empty()) _jumpGraceTime -= dt;
}

void Player::matchSlidingDown() {
    // Chooses the animation by priority: ground contact first, then flight, then rising or
    // falling. On the ground only "idle" and "move_right" have an animation here.
    if (!_contactBot.empty()) {
        if (_transformState == "idle")
            setAnimationIdle();
        else if (_transformState == "move_right")
            setAnimationMove();
        return;
    }
    if (_fly) {
        setAnimationFly();
        return;
    }
    engine::PhysicsBody* body = mainBody();
    float vy = body ? body->getVelocity().y : 0;
    if (vy > 0) {
        // Only the first rising step of the hero's life starts "jump" here; later jumps set
        // their animation when they are made.
        if (_jumpAnimationDelay > 0 && _jumpAnimationDelay - kStep <= 0) setAnimationJump();
        _jumpAnimationDelay -= kStep;
    } else {
        setAnimationFall();
    }
}

void Player::transform() {
    engine::PhysicsBody* body = mainBody();
    engine::PhysicsBody* wheel = wheelBody();
    if (_transformState == "idle" || _transformState == "dead") {
        if (wheel) wheel->setAngularVelocity(0);
        return;
    }
    if (_transformState != "move_right" || !body) return;
    if (_spineNode) _spineNode->getSkeleton()->setFlipX(false);
    engine::Vec2 v = body->getVelocity();
    // Against a wall on the right the forward speed is removed and the vertical one kept, so the
    // hero slides along it instead of being pressed into it. In flight the speeds are left alone.
    if (!_contactRight.empty()) {
        if (!_fly) setBothVelocities(engine::Vec2(0, v.y));
        return;
    }
    if (_contactBot.empty()) {
        if (_fly) {
            setBothVelocities(engine::Vec2(std::min(v.x + kFlyForwardStep, kFlyForwardMax), v.y));
        } else if (v.x < kPushNoneFrom) {
            // The push in the air fades as speed builds up: at 10 the force is 430, at 30 it is
            // 215, and from 50 on there is none. Box and wheel get the same force so neither drags
            // the other.
            engine::Vec2 push(v.x < kPushSlowBelow ? kPushSlow : kPushFast, 0);
            body->applyForce(push);
            if (wheel) wheel->applyForce(push);
        }
    }
    // On the ground this spin is the only drive, through the wheel's friction. It is set in the
    // air as well, so the wheel is already turning when it lands.
    if (wheel) wheel->setAngularVelocity(kWheelSpin);
}

void Player::matchJump() {
    if (_animationState == "win" || _animationState == "preWin") return;
    engine::PhysicsBody* body = mainBody();
    if (!body) return;
    engine::Vec2 v = body->getVelocity();
    if (_fly) {
        // In flight the vertical speed comes from _flyVelocityY alone, so gravity must not add to
        // it.
        setGravity(false);
        if (v.x < 0) v.x = 0;
        if (_isJump) {
            // Under a ceiling the climb speed is dropped, so that on release the hero sinks at
            // once instead of first using up stored speed.
            if (!_contactTop.empty()) {
                _flyVelocityY = 0;
                return;
            }
            // The speed builds up per call: four calls with the request held give 5, 10, 15 and
            // 20, and three calls after release bring it to 13, 6 and -1.
            _flyVelocityY += kFlyRiseStep;
        } else {
            if (!_contactBot.empty()) {
                _flyVelocityY = 0;
                return;
            }
            _flyVelocityY -= kFlySinkStep;
        }
        setBothVelocities(engine::Vec2(v.x, _flyVelocityY));
        return;
    }
    if (!_isJump) return;
    setGravity(true);
    // A jump counts as made from the ground while the grace time is not yet negative, so a press
    // just after running off an edge still works.
    if (!_contactBot.empty() || _jumpGraceTime >= 0) {
        setBothVelocities(engine::Vec2(v.x, kJumpSpeed));
        setAnimationJump();
        // The request is used up by the jump; in flight it stays set and acts as a held button
        // instead.
        _isJump = false;
        _canJumpTheAir = true;
        _jumpGraceTime = 0;
        // Emptied before the physics reports the separation. onContactEnd then finds no ground
        // contact to lose and does not start a new grace time, which would allow another ground
        // jump in mid-air.
        _contactBot.clear();
        playRandomSound("jump_");
    } else if (_canJumpTheAir) {
        // The chance for an air jump is spent even without the tail. In that case _isJump stays
        // set, so the request can still be met on landing.
        _canJumpTheAir = false;
        if (_tail) {
            setBothVelocities(engine::Vec2(v.x, kJumpSpeed));
            setAnimationJumpTheAir();
            _isJump = false;
            playRandomSound("jump_");
        }
    }
}

void Player::stopJump() {
    engine::PhysicsBody* body = mainBody();
    if (!body) return;
    engine::Vec2 v = body->getVelocity();
    // Cuts a rise short, which makes the jump lower; a hero already falling keeps his speed.
    if (v.y > 0) body->setVelocity(engine::Vec2(v.x, 0));
}

// --- contacts -----------------------------------------------------------------------------------

bool Player::onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                            engine::PhysicsContact& contact) {
    ObjectExt* actor = actorOf(other);
    // Refusing the contact lets the hero run through items; they are not sorted as ground or wall.
    if (actor && actor->getType() == Type::ITEM) return false;
    engine::PhysicsBody* body = mainBody();
    engine::Node* otherNode = other->getBody() ? other->getBody()->getNode() : nullptr;
    // Only the box passes through one-way edges; the wheel goes on to the sorting and can stand on
    // them.
    if (own->getBody() == body && otherNode && otherNode->getName() == kOneWayHolder) return false;

    // The size before sorting shows afterwards whether this very contact was added as ground.
    size_t before = _contactBot.size();
    matchContactPosition(own, other, contact);
    if (!_contactBot.empty()) {
        // The landing sound needs the first ground contact and a visible fall, so rolling from one
        // ground shape to the next stays silent.
        if (before == 0 && _animationState == "fall") playRandomSound("land_");
        if (_contactBot.size() > before) {
            if (auto* enemy = dynamic_cast<Enemy*>(actor)) {
                if (enemy->isEnemy_collisionIsDie()) {
                    // Landing on this kind kills the hero; it passes into the enemy.
                    pushAttribute("dead", true);
                    // The refused contact was already filed as ground; left in the set, it would
                    // make the hero count as standing.
                    _contactBot.erase(contact.getContactData());
                    return false;
                }
                enemy->pushAttribute("dead", true);
                enemy->pushAttribute("dead_type", "jump");
                if (body) setBothVelocities(engine::Vec2(body->getVelocity().x, kStompBounce));
                // The enemy is still in the ground set at this point, so a waiting jump request
                // turns the small bounce of 71 into a full jump of 215.
                matchJump();
            }
            _flyVelocityY = 0;
        }
        // Standing on something renews the chance for an air jump, even if this contact was a
        // wall.
        _canJumpTheAir = true;
    }
    // Hitting a ceiling while rising ends the rise at once, so the hero does not hang there until
    // gravity has used up his speed.
    if (!_contactTop.empty() && body && body->getVelocity().y > 0) {
        setBothVelocities(engine::Vec2(body->getVelocity().x, 0));
        _flyVelocityY = 0;
    }
    return true;
}

void Player::onContactEnd(ObjectExt* other, engine::PhysicsContact& contact) {
    size_t before = _contactBot.size();
    ObjectExt::onContactEnd(other, contact);
    // The grace time starts only when the last ground contact goes. Going from two ground shapes
    // to one changes nothing; from one to none after terrain gives 0.2, about 12 updates of 1/60.
    if (before >= 1 && _contactBot.empty())
        _jumpGraceTime = other ? kGraceAfterActor : kGraceAfterTerrain;
}

// --- abilities ----------------------------------------------------------------------------------

void Player::eatItem(ObjectExt* item) {
    if (!_spineNode || !item) return;
    // An item without this attribute yields an empty string, matches no ability and leaves without
    // a sound.
    std::string ability = item->getAttribute("ability", "");
    if (ability == "jump_the_air") {
        // Each of the two skins checks for the other ability, so tail and sword end in the
        // combined skin in whichever order they are taken.
        _spineNode->setSkin(_sword ? "tail_sword" : "tail");
        _tail = true;
    } else if (ability == "sword") {
        _spineNode->setSkin(_tail ? "tail_sword" : "sword");
        _sword = true;
    } else if (ability == "cloud") {
        _fly = true;
        // Flight takes over the current touch, so a finger already down lifts the hero without a
        // new press.
        _isJump = _world && _world->getIsTouch();
    } else {
        return;
    }
    playSound("eat_item");
}

// --- bodies -------------------------------------------------------------------------------------

engine::PhysicsBody* Player::mainBody() const {
    return _spineNode ? _spineNode->getPhysicsBody() : nullptr;
}

engine::PhysicsBody* Player::wheelBody() const {
    return _wheelNode ? _wheelNode->getPhysicsBody() : nullptr;
}

void Player::setBothVelocities(const engine::Vec2& velocity) {
    // The two bodies are pinned together; giving a speed to only one would make the joint pull it
    // back.
    if (engine::PhysicsBody* body = mainBody()) body->setVelocity(velocity);
    if (engine::PhysicsBody* wheel = wheelBody()) wheel->setVelocity(velocity);
}

void Player::setGravity(bool on) {
    if (engine::PhysicsBody* body = mainBody()) body->setGravityEnable(on);
    if (engine::PhysicsBody* wheel = wheelBody()) wheel->setGravityEnable(on);
}

void Player::playRandomSound(const char* prefix) {
    // Appends a number from 1 to 7, so "jump_" becomes for example "jump_3"; sounds with all seven
    // endings must exist for each prefix.
    playSound(prefix + std::to_string(engine::random(1, 7)));
}

void Player::buildPhysics() {
    if (!_spineNode) return;
    const engine::Vec2 box[] = {{-10, 0}, {-10, 75}, {10, 75}, {10, 0}};
    engine::PhysicsBody* body =
        engine::PhysicsBody::createPolygon(box, 4, engine::PhysicsMaterial(0, 0, 0.5f));
    // Raised by 10, the box covers heights 10 to 85 above the node. The wheel of radius 10,
    // centred at 10, covers 0 to 20, so it touches the floor and the box does not.
    body->setPositionOffset(engine::Vec2(0, 10));
    body->setRotationEnable(false);
    body->setContactTestBitmask(0xFFFFFFFF);
    // Shapes that share a negative group do not collide, which lets box and wheel overlap.
    body->setGroup(-1);
    _spineNode->setPhysicsBody(body);
    _spineNode->setUserObject(this);

    engine::Node* wheelNode = engine::Node::create();
    wheelNode->setPosition(_spineNode->getPosition() + engine::Vec2(0, 10));
    engine::PhysicsBody* wheel =
        engine::PhysicsBody::createCircle(10, engine::PhysicsMaterial(0, 0.05f, 1.0f));
    wheel->setRotationEnable(false);
    wheel->setContactTestBitmask(0xFFFFFFFF);
    wheel->setGroup(-1);
    wheelNode->setPhysicsBody(wheel);
    // Both nodes carry the hero as user object, so actorOf finds him from a shape of either body.
    wheelNode->setUserObject(this);
    if (_spineNode->getParent()) _spineNode->getParent()->addChild(wheelNode);
    _wheelNode = wheelNode;

    // The joint anchor is needed in world coordinates, while the wheel node's position is relative
    // to its parent.
    engine::Vec2 anchor =
        wheelNode->getParent()
            ? wheelNode->getParent()->convertToWorldSpace(wheelNode->getPosition())
            : wheelNode->getPosition();
    // The pin keeps the wheel under the box and still lets it turn. It needs both bodies, so it is
    // made last, and only when a physics world exists.
    if (engine::PhysicsWorld* world = GameLayer::_physicsWorld)
        world->addJoint(engine::PhysicsJointPin::create(body, wheel, anchor));
}
