#pragma once
#include "play/ObjectExt.h"

// A collectable of the "items" layer: a coin, one of the level's three stars, or an item that
// gives the hero an ability. The hero's touch marks it "dead"; the level world counts it.
class MItem : public ObjectExt {
public:
    static MItem* create(engine::SkeletonAnimation* skeleton, WorldGame* world);

    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    engine::Rect boundingBox() override;
    void update(const float& dt) override;
    bool init(engine::SkeletonAnimation* skeleton, WorldGame* world) override;

    bool isCoin() const;
    bool isBaoCake() const;
    void setAnimationShow();
    void setAnimationWhatever();  // a star the player collected in an earlier run
};
