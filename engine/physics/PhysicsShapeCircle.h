/*
 * Declares a disc that stores only its radius and its offset from the body's centre, from which
 * area, moment and the Chipmunk shape are worked out on demand. The constructor leaves the radius
 * at 0, which init() does not accept, so a disc is usable only after init() has returned true.
 */
#pragma once
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A solid disc.
class PhysicsShapeCircle : public PhysicsShape {
public:
    static PhysicsShapeCircle* create(float radius,
                                      const PhysicsMaterial& material = PhysicsMaterial(),
                                      const Vec2& offset = Vec2::ZERO);
    float getRadius() const { return _radius; }
    const Vec2& getOffset() const { return _offset; }
    float getArea() const override;
    float calculateMoment(float mass) const override;

    PhysicsShapeCircle() : PhysicsShape(Type::CIRCLE, PhysicsMaterial()) {}
    bool init(float radius, const PhysicsMaterial& material, const Vec2& offset);

protected:
    std::vector<cpShape*> makeShapes(cpBody* body) const override;

private:
    float _radius = 0;
    Vec2 _offset;
};

}  // namespace engine
