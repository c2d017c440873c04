/*
 * Gives a pickup its body, notes the hero's touch and plays its animations. Contact only sets the
 * "dead" attribute; the item is not removed here. Once setAnimationBlink has given the skeleton
 * node away, the item goes on without one, and boundingBox and buildPhysics allow for that.
 */
#include "play/MItem.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/skeleton/SkeletonAnimation.h"

MItem* MItem::create(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    return createActor<MItem>(skeleton, world);
}

bool MItem::init(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    ObjectExt::init(skeleton, world);
    _type = Type::ITEM;
    return true;
}

bool MItem::isCoin() const {
    return getAttribute("name", "") == "tien";
}

bool MItem::isBaoCake() const {
    return getAttribute("name", "") == "bao_cake";
}

void MItem::buildPhysics(engine::Node*) {
    // A counted star has handed its node on; it never gets a body again.
    if (!_spineNode || getAttribute("destroy", false)) return;
    // Half the width, so a bao_cake gets a box of 80 by 40 and other items one of 20 by 40.
    float halfWidth = isBaoCake() ? 40 : 10;
    const engine::Vec2 box[] = {
        {-halfWidth, -20}, {-halfWidth, 20}, {halfWidth, 20}, {halfWidth, -20}};
    engine::PhysicsBody* body =
        engine::PhysicsBody::createPolygon(box, 4, engine::PhysicsMaterial(0, 0, 0));
    body->setRotationEnable(false);
    body->setDynamic(false);
    body->setGroup(-3);
    body->setContactTestBitmask(engine::PhysicsShape::ALL_BITS);
    _spineNode->setPhysicsBody(body);
    _spineNode->setUserObject(this);
}

bool MItem::onContactBegin(engine::PhysicsShape*, engine::PhysicsShape* other,
                           engine::PhysicsContact&) {
    ObjectExt* actor = actorOf(other);
    if (actor && actor->getType() == Type::PLAYER) pushAttribute("dead", true);
    // False makes the engine ignore the collision, so the hero passes through the item instead of
    // bumping into it.
    return false;
}

engine::Rect MItem::boundingBox() {
    if (!_spineNode) return engine::Rect::ZERO;
    engine::Vec2 p = _spineNode->getPosition();
    return engine::Rect(p.x - 36, p.y - 36, 64, 64);
}

void MItem::update(const float&) {}

void MItem::setAnimationShow() {
    setSpineAnimation("show", true, true);
}

void MItem::setAnimationWhatever() {
    setSpineAnimation("whatever", true, true);
}

void MItem::setAnimationBlink() {
    engine::SkeletonAnimation* node = _spineNode;
    if (!node) return;
    // Started while _spineNode is still set. Clearing the user object and then the member cuts
    // both links before handBackAfter takes the node.
    engine::TrackEntry* entry = setSpineAnimation("blink", false, true);
    node->setUserObject(nullptr);
    _spineNode = nullptr;
    handBackAfter(node, entry);
}
