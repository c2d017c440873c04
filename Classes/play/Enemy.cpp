#include "play/Enemy.h"

Enemy* Enemy::create(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    return createActor<Enemy>(skeleton, world);
}

bool Enemy::init(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    ObjectExt::init(skeleton, world);
    _type = Type::ENEMY;
    return true;
}

bool Enemy::isEnemyFly() const {
    return getAttribute("name", "") == "ene_fly";
}
bool Enemy::isEnemy_collisionIsDie() const {
    return getAttribute("name", "") == "ene1";
}
