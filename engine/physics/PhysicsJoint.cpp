/*
 * Ties a Chipmunk constraint to two bodies. Joint and bodies hold plain pointers to each other,
 * and whichever goes first clears the other's, so none is left dangling.
 */
#include "engine/physics/PhysicsJoint.h"

#include <algorithm>

#include <chipmunk/chipmunk.h>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool PhysicsJoint::initJoint(PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint) {
    _bodyA = a;
    _bodyB = b;
    _constraint = constraint;
    a->_joints.push_back(this);
    b->_joints.push_back(this);
    return true;
}

PhysicsJoint::~PhysicsJoint() {
    if (_bodyA) forgetBody(_bodyA);
    if (_bodyB) forgetBody(_bodyB);
    if (_constraint) cpConstraintFree(_constraint);
}

// Cuts the link in both directions; body must not be null. The joint itself lives on, with null on
// that side.
void PhysicsJoint::forgetBody(PhysicsBody* body) {
    auto& joints = body->_joints;
    joints.erase(std::remove(joints.begin(), joints.end(), this), joints.end());
    if (_bodyA == body) _bodyA = nullptr;
    if (_bodyB == body) _bodyB = nullptr;
}

void PhysicsJoint::setCollisionEnable(bool enable) {
    _collisionEnabled = enable;
    cpConstraintSetCollideBodies(_constraint, enable);
}

void PhysicsJoint::removeFromWorld() {
    if (_world) _world->removeJoint(this);
}

}  // namespace engine
