#include "play/MItem.h"

#include "engine/skeleton/SkeletonAnimation.h"

MItem* MItem::create(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    return createActor<MItem>(skeleton, world);
}

bool MItem::init(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    ObjectExt::init(skeleton, world);
    _type = Type::ITEM;
    return true;
}

bool MItem::onContactBegin(engine::PhysicsShape*, engine::PhysicsShape* other,
                           engine::PhysicsContact&) {
    ObjectExt* actor = actorOf(other);
    if (actor && actor->getType() == Type::PLAYER) pushAttribute("dead", true);
    return false;  // items never push or stop anything
}

engine::Rect MItem::boundingBox() {
    if (!_spineNode) return engine::Rect::ZERO;
    engine::Vec2 p = _spineNode->getPosition();
    return engine::Rect(p.x - 36, p.y - 36, 64, 64);
}

void MItem::update(const float&) {}

bool MItem::isCoin() const {
    return getAttribute("name", "") == "tien";
}
bool MItem::isBaoCake() const {
    return getAttribute("name", "") == "bao_cake";
}

void MItem::setAnimationShow() {
    setSpineAnimation("show", true, true);
}
void MItem::setAnimationWhatever() {
    setSpineAnimation("whatever", true, true);
}
