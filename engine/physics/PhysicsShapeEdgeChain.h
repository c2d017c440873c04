#pragma once
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A run of edge segments through the points, each with the border as its radius. A closed chain
// also joins the last point to the first (an edge box or edge polygon). Joints between
// neighbouring segments are smoothed, so a body slides over them without catching.
// Consecutive repeated points make no segment; a chain needs at least two distinct points.
class PhysicsShapeEdgeChain : public PhysicsShape {
public:
    static PhysicsShapeEdgeChain* create(const Vec2* points, int count,
                                         const PhysicsMaterial& material = PhysicsMaterial(),
                                         float border = 1);
    static PhysicsShapeEdgeChain* createClosed(const Vec2* points, int count,
                                               const PhysicsMaterial& material = PhysicsMaterial(),
                                               float border = 1);
    static PhysicsShapeEdgeChain* createBox(const Size& size,
                                            const PhysicsMaterial& material = PhysicsMaterial(),
                                            float border = 1, const Vec2& offset = Vec2::ZERO);
    const std::vector<Vec2>& getPoints() const { return _points; }
    bool isClosed() const { return _closed; }
    float getBorder() const { return _border; }
    float getArea() const override;
    float calculateMoment(float mass) const override;

    PhysicsShapeEdgeChain() : PhysicsShape(Type::EDGE_CHAIN, PhysicsMaterial()) {}
    bool init(const Vec2* points, int count, const PhysicsMaterial& material, float border,
              bool closed);

protected:
    std::vector<cpShape*> makeShapes(cpBody* body) const override;

private:
    size_t segmentCount() const { return _closed ? _points.size() : _points.size() - 1; }
    std::vector<Vec2> _points;
    float _border = 1;
    bool _closed = false;
};

}  // namespace engine
