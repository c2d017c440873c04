#pragma once
#include "play/ObjectExt.h"

// An enemy of the level, told apart by its tile's skeleton name: the walkers "ene1" (landing on
// it kills the hero) and "ene2", and the flyer "ene_fly".
class Enemy : public ObjectExt {
public:
    static Enemy* create(engine::SkeletonAnimation* skeleton, WorldGame* world);

    bool init(engine::SkeletonAnimation* skeleton, WorldGame* world) override;

    bool isEnemyFly() const;
    bool isEnemy_collisionIsDie() const;
};
