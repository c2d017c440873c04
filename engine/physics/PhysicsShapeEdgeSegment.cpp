/*
 * Implements a single thick line by handing its two end points and border to Chipmunk's segment
 * functions. The same three values serve for area, moment and the shape itself, so they agree on
 * the geometry.
 */
#include "engine/physics/PhysicsShapeEdgeSegment.h"

#include "engine/physics/PhysicsConvert.h"

namespace engine {

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                         const PhysicsMaterial& material,
                                                         float border) {
    return createAutoreleased<PhysicsShapeEdgeSegment>(a, b, material, border);
}

bool PhysicsShapeEdgeSegment::init(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                   float border) {
    // Equal end points leave the segment without a direction, and so without a normal to push
    // along. A border of 0 is accepted but gives area 0, hence no mass from density.
    if (a == b || border < 0) return false;
    _a = a;
    _b = b;
    _border = border;
    setMaterial(material);
    return true;
}

float PhysicsShapeEdgeSegment::getArea() const {
    return static_cast<float>(cpAreaForSegment(toCp(_a), toCp(_b), _border));
}

float PhysicsShapeEdgeSegment::calculateMoment(float mass) const {
    return static_cast<float>(cpMomentForSegment(mass, toCp(_a), toCp(_b), _border));
}

std::vector<cpShape*> PhysicsShapeEdgeSegment::makeShapes(cpBody* body) const {
    return {cpSegmentShapeNew(body, toCp(_a), toCp(_b), _border)};
}

}  // namespace engine
