/*
 * Implements a disc by handing its radius and offset to Chipmunk's circle functions. The inner
 * radius of 0 passed for area and moment makes it solid rather than a ring.
 */
#include "engine/physics/PhysicsShapeCircle.h"

#include "engine/physics/PhysicsConvert.h"

namespace engine {

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    return createAutoreleased<PhysicsShapeCircle>(radius, material, offset);
}

bool PhysicsShapeCircle::init(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    // Written as a negation so that NaN is refused along with zero and negative radii.
    if (!(radius > 0)) return false;
    _radius = radius;
    _offset = offset;
    setMaterial(material);
    return true;
}

float PhysicsShapeCircle::getArea() const {
    return static_cast<float>(cpAreaForCircle(0, _radius));
}

float PhysicsShapeCircle::calculateMoment(float mass) const {
    return static_cast<float>(cpMomentForCircle(mass, 0, _radius, toCp(_offset)));
}

std::vector<cpShape*> PhysicsShapeCircle::makeShapes(cpBody* body) const {
    return {cpCircleShapeNew(body, _radius, toCp(_offset))};
}

}  // namespace engine
