/*
 * Keeps a brick's current look in _animationState and its lasting condition in attributes, and
 * turns a hit on its underside into a flag. The normal, block and explosion looks return early
 * when already shown, so repeated calls do not restart them. A used brick is marked through
 * "state" and "gid", a hit one through "collision_bottom" and an exploded one through "dead"; this
 * code only sets the marks. Contacts are judged on the body buildPhysics makes, so it has to run
 * before them.
 */
#include "play/Brick.h"

#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "play/GameLayer.h"

namespace {

const float kBrickSize = 72;

}  // namespace

Brick* Brick::create(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    return createActor<Brick>(skeleton, world);
}

bool Brick::init(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    ObjectExt::init(skeleton, world);
    _delayRemovePhysics = 0;
    _type = Type::BRICK;
    return true;
}

// A square of 76 around the node's position, slightly larger than the 72 of the body: a brick at
// (100, 200) covers x 62 to 138 and y 162 to 238.
engine::Rect Brick::boundingBox() {
    if (!_spineNode) return engine::Rect::ZERO;
    engine::Vec2 p = _spineNode->getPosition();
    return engine::Rect(p.x - 38, p.y - 38, 76, 76);
}

void Brick::setAnimationNormal() {
    if (_animationState == "normal") return;
    _animationState = "normal";
    setSpineAnimation("normal", false, true);
}

void Brick::setAnimationBlock() {
    if (_animationState == "block") return;
    _animationState = "block";
    setSpineAnimation("transform", false, true);
    if (havePhysics())
        for (engine::PhysicsShape* shape : _spineNode->getPhysicsBody()->getShapes())
            shape->setDensity(100);
    // The attribute guards the gid separately from the look. A gid of 14 becomes 15 once; a brick
    // that already carries the state "block" changes its look but keeps its gid.
    if (getAttribute("state", "") != "block") {
        pushAttribute("gid", getAttribute("gid", 0) + 1);
        pushAttribute("state", "block");
    }
}

// --- body and hits ------------------------------------------------------------------------------

void Brick::buildPhysics(engine::Node*) {
    if (!_spineNode) return;
    engine::PhysicsBody* body = engine::PhysicsBody::createBox(engine::Size(kBrickSize, 70),
                                                               engine::PhysicsMaterial(0, 0, 0));
    // The box is 70 high, so its top lies at 35; this edge runs one unit above it and gives the
    // upper side a material of its own.
    body->addShape(engine::PhysicsShapeEdgeSegment::create(
        engine::Vec2(-35, 36), engine::Vec2(35, 36), engine::PhysicsMaterial(0, 0, 1.0f)));
    body->setRotationEnable(false);
    body->setGroup(-2);
    body->setContactTestBitmask(engine::PhysicsShape::ALL_BITS);
    // The engine has no groove joint to let a brick travel up in its slot: every brick body
    // stands still.
    body->setDynamic(false);
    _spineNode->setPhysicsBody(body);
    _spineNode->setUserObject(this);
}

// Answering false drops the contact. Items pass through bricks; other contacts hold, except a hit
// from below on a brick that has another brick right under it.
bool Brick::onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                           engine::PhysicsContact& contact) {
    ObjectExt* actor = actorOf(other);
    if (actor && actor->getType() == Type::ITEM) return false;
    const engine::PhysicsContactData* data = contact.getContactData();
    if (data->count < 2 || getAttribute("change_static_body", false)) return true;
    engine::PhysicsBody* body = own->getBody();
    engine::Vec2 centre = body->getPosition() + body->getPositionOffset();
    const engine::Vec2* p = data->points;
    // Both contact points must lie level, within 0.1, and the first below the centre. With the
    // centre at y 200, points at 165 and 165.05 count as a hit from below, while 165 and 180 are a
    // touch on the side.
    bool hitFromBelow = p[0].y < centre.y && std::fabs(double(p[0].y) - double(p[1].y)) < 0.1;
    if (!hitFromBelow) return true;
    if (engine::PhysicsWorld* world = GameLayer::_physicsWorld) {
        // One brick size below the centre is the middle of the neighbouring cell. A brick there
        // covers this underside, so the contact is dropped.
        ObjectExt* below = actorOf(world->getShape(centre - engine::Vec2(0, kBrickSize)));
        if (below && below->getType() == Type::BRICK) return false;
    }
    if (body->isDynamic()) _delayRemovePhysics = 0.5f;
    // Sends the hitter down at 150 while keeping its sideways speed.
    if (engine::PhysicsBody* hitter = other->getBody())
        hitter->setVelocity(engine::Vec2(hitter->getVelocity().x, -150));
    body->applyForce(engine::Vec2(0, 100000));
    pushAttribute("collision_bottom", true);
    return true;
}

void Brick::update(float dt) {
    // Stops once the value is below zero: a delay of 0 drops to -dt on the first update and then
    // stays there.
    if (_delayRemovePhysics >= 0) _delayRemovePhysics -= dt;
}

void Brick::setAnimationExplosive() {
    if (_animationState == "explose" || _animationState == "block") return;
    _animationState = "explose";
    engine::TrackEntry* entry = setSpineAnimation("explose", false, true);
    // Without the animation no track end would ever set "dead", so the brick becomes a used block
    // instead. That call is not stopped by its own guard, since the state is "explose" by now.
    if (!entry) {
        setAnimationBlock();
        return;
    }
    // The body leaves the world at once, so nothing collides with the brick while the explosion
    // still plays.
    if (havePhysics()) _spineNode->getPhysicsBody()->removeFromWorld();
    // The node keeps the brick alive for as long as its track can end.
    _spineNode->setUserObject(this);
    _spineNode->setTrackEndListener(entry,
                                    [this](engine::TrackEntry*) { pushAttribute("dead", true); });
}

void Brick::setAnimationBlink() {
    if (_animationState == "normal") return;
    if (_spineNode) _spineNode->setAnimation(0, "blink", false);
}
