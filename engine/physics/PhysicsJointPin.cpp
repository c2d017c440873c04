#include "engine/physics/PhysicsJointPin.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsConvert.h"

namespace engine {

PhysicsJointPin* PhysicsJointPin::create(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot) {
    return createAutoreleased<PhysicsJointPin>(a, b, pivot);
}

bool PhysicsJointPin::init(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot) {
    if (!a || !b || a == b) return false;
    // The anchors are taken from where the nodes are now, not where the bodies last stepped.
    a->syncFromNode();
    b->syncFromNode();
    return initJoint(a, b, cpPivotJointNew(a->_body, b->_body, toCp(pivot)));
}

}  // namespace engine
