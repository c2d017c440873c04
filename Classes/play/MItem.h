#pragma once
#include "play/ObjectExt.h"

namespace engine {
class Node;
}

// A collectable of the "items" layer: a coin, one of the level's three stars, or an ability
// item. The hero's touch marks it "dead"; the level world then counts it and removes it. Items
// never push or stop anything.
class MItem : public ObjectExt {
public:
    static MItem* create(engine::SkeletonAnimation* skeleton, WorldGame* world);

    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    engine::Rect boundingBox() override;
    void update(const float& dt) override;
    bool init(engine::SkeletonAnimation* skeleton, WorldGame* world) override;

    bool isCoin() const;
    bool isBaoCake() const;  // a star
    void buildPhysics(engine::Node* terrain);

    void setAnimationShow();
    void setAnimationWhatever();  // a star collected in an earlier run
    // A collected star blinks and its node goes back to the pool; the star keeps no node.
    void setAnimationBlink();
};
