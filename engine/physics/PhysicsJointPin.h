#pragma once
#include "engine/base/Geometry.h"
#include "engine/physics/PhysicsJoint.h"

namespace engine {

// Holds one point of each body together: the two bodies turn freely about a common pivot.
class PhysicsJointPin : public PhysicsJoint {
public:
    // `pivot` is in world space, where both bodies' nodes are now. Null when a body is missing or
    // both are the same.
    static PhysicsJointPin* create(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);

    PhysicsJointPin() = default;
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);
};

}  // namespace engine
