#pragma once
#include "play/ObjectExt.h"

namespace engine {
class Node;
}

// A figure of the "bricks" layer. In play a brick is only shown: it is built with its tile's
// look and kept. The body, the hit from below and the explosion below are complete but the
// level world never calls them.
class Brick : public ObjectExt {
public:
    static Brick* create(engine::SkeletonAnimation* skeleton, WorldGame* world);

    virtual float getDelayRemovePhysics() { return _delayRemovePhysics; }
    virtual void setDelayRemovePhysics(float delay) { _delayRemovePhysics = delay; }

    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    engine::Rect boundingBox() override;
    bool init(engine::SkeletonAnimation* skeleton, WorldGame* world) override;

    void setAnimationNormal();
    void setAnimationBlock();  // a used block: the tile id of the next gid, state "block"

    void buildPhysics(engine::Node* terrain);
    void update(float dt);  // counts the remove delay down
    void setAnimationExplosive();
    void setAnimationBlink();

private:
    float _delayRemovePhysics = 0;
};
