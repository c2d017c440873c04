#pragma once
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A solid convex polygon: the convex hull of the points given, in any winding. The border
// rounds its corners and grows it outwards.
class PhysicsShapePolygon : public PhysicsShape {
public:
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const PhysicsMaterial& material = PhysicsMaterial(),
                                       const Vec2& offset = Vec2::ZERO, float border = 0);
    // An axis-aligned box centred on `offset`.
    static PhysicsShapePolygon* createBox(const Size& size,
                                          const PhysicsMaterial& material = PhysicsMaterial(),
                                          const Vec2& offset = Vec2::ZERO, float border = 0);
    // The hull, counter-clockwise, offset included.
    const std::vector<Vec2>& getPoints() const { return _points; }
    float getBorder() const { return _border; }
    float getArea() const override;
    float calculateMoment(float mass) const override;

    PhysicsShapePolygon() : PhysicsShape(Type::POLYGON, PhysicsMaterial()) {}
    bool init(const Vec2* points, int count, const PhysicsMaterial& material, const Vec2& offset,
              float border);

protected:
    std::vector<cpShape*> makeShapes(cpBody* body) const override;

private:
    std::vector<Vec2> _points;
    float _border = 0;
};

}  // namespace engine
