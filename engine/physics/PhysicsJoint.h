#pragma once
#include "engine/base/Ref.h"

struct cpConstraint;

namespace engine {

class PhysicsBody;
class PhysicsWorld;

// A constraint between two bodies. Added to a world (PhysicsWorld::addJoint) it acts as soon as
// both bodies are in that world; it is removed from the world when either body leaves it or
// goes away.
class PhysicsJoint : public Ref {
public:
    ~PhysicsJoint() override;
    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }
    // Whether the two bodies still collide with each other (on by default).
    void setCollisionEnable(bool enable);
    bool isCollisionEnabled() const { return _collisionEnabled; }
    void removeFromWorld();

protected:
    PhysicsJoint() = default;
    // Takes ownership of the constraint, made on the two bodies.
    bool initJoint(PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint);

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    void forgetBody(PhysicsBody* body);

    PhysicsBody* _bodyA = nullptr;  // not owned
    PhysicsBody* _bodyB = nullptr;
    PhysicsWorld* _world = nullptr;
    cpConstraint* _constraint = nullptr;  // owned
    bool _inSpace = false;
    bool _collisionEnabled = true;
};

}  // namespace engine
