#pragma once
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A line from a to b, thickened by its border on every side: the border is the segment's
// radius, so a segment at y = -10 with border 10 has its upper surface at y = 0.
class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const PhysicsMaterial& material = PhysicsMaterial(),
                                           float border = 1);
    const Vec2& getPointA() const { return _a; }
    const Vec2& getPointB() const { return _b; }
    float getBorder() const { return _border; }
    float getArea() const override;
    float calculateMoment(float mass) const override;

    PhysicsShapeEdgeSegment() : PhysicsShape(Type::EDGE_SEGMENT, PhysicsMaterial()) {}
    bool init(const Vec2& a, const Vec2& b, const PhysicsMaterial& material, float border);

protected:
    std::vector<cpShape*> makeShapes(cpBody* body) const override;

private:
    Vec2 _a, _b;
    float _border = 1;
};

}  // namespace engine
