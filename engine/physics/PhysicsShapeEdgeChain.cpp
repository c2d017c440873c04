/*
 * Builds a chain of Chipmunk segments from a list of points. init() cleans the list and settles
 * whether the chain is closed; area, moment and shapes then walk the same segments, wrapping from
 * the last point to the first when closed. Mass is spread over the segments by area.
 */
#include "engine/physics/PhysicsShapeEdgeChain.h"

#include "engine/physics/PhysicsConvert.h"

namespace engine {

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::create(const Vec2* points, int count,
                                                     const PhysicsMaterial& material,
                                                     float border) {
    return createAutoreleased<PhysicsShapeEdgeChain>(points, count, material, border, false);
}

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::createClosed(const Vec2* points, int count,
                                                           const PhysicsMaterial& material,
                                                           float border) {
    return createAutoreleased<PhysicsShapeEdgeChain>(points, count, material, border, true);
}

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::createBox(const Size& size,
                                                        const PhysicsMaterial& material,
                                                        float border, const Vec2& offset) {
    // The lines run along the rectangle's outline, so the border reaches both inwards and outwards
    // from it. Size 20 x 10 with offset (5, 0) gives corners from (-5, -5) to (15, 5).
    float w = size.width / 2, h = size.height / 2;
    const Vec2 corners[] = {offset + Vec2(-w, -h), offset + Vec2(w, -h), offset + Vec2(w, h),
                            offset + Vec2(-w, h)};
    return createClosed(corners, 4, material, border);
}

bool PhysicsShapeEdgeChain::init(const Vec2* points, int count, const PhysicsMaterial& material,
                                 float border, bool closed) {
    if (!points || count < 2 || border < 0) return false;
    for (int i = 0; i < count; ++i)
        if (_points.empty() || _points.back() != points[i]) _points.push_back(points[i]);
    // A caller may repeat the first point to close the loop: A, B, C, A becomes A, B, C, and the
    // closing segment comes from the wrap instead.
    if (closed && _points.size() > 2 && _points.back() == _points.front()) _points.pop_back();
    if (_points.size() < 2) return false;
    // Two points cannot enclose anything, so closing them would lay a second segment over the
    // first; the chain is kept open with one segment.
    _closed = closed && _points.size() > 2;
    _border = border;
    setMaterial(material);
    return true;
}

// Each segment counts with its round ends, so the overlap at a joint is counted twice. A border of
// 0 gives area 0.
float PhysicsShapeEdgeChain::getArea() const {
    double area = 0;
    for (size_t i = 0; i < segmentCount(); ++i)
        area +=
            cpAreaForSegment(toCp(_points[i]), toCp(_points[(i + 1) % _points.size()]), _border);
    return static_cast<float>(area);
}

float PhysicsShapeEdgeChain::calculateMoment(float mass) const {
    float area = getArea();
    // With a border of 0 there is no area to share the mass by, and the division below would be by
    // zero.
    if (!(area > 0)) return 0;
    double moment = 0;
    for (size_t i = 0; i < segmentCount(); ++i) {
        cpVect a = toCp(_points[i]), b = toCp(_points[(i + 1) % _points.size()]);
        // Each segment gets its share of the mass: areas 10 and 30 with mass 8 give 2 and 6.
        moment += cpMomentForSegment(mass * cpAreaForSegment(a, b, _border) / area, a, b, _border);
    }
    return static_cast<float>(moment);
}

std::vector<cpShape*> PhysicsShapeEdgeChain::makeShapes(cpBody* body) const {
    std::vector<cpShape*> shapes;
    size_t n = _points.size(), segments = segmentCount();
    for (size_t i = 0; i < segments; ++i) {
        cpVect a = toCp(_points[i]), b = toCp(_points[(i + 1) % n]);
        cpShape* s = cpSegmentShapeNew(body, a, b, _border);
        // Neighbours let Chipmunk smooth the joint; an open chain's ends point at themselves.
        bool hasPrev = _closed || i > 0, hasNext = _closed || i + 1 < segments;
        // Adding n before subtracting keeps the unsigned index from wrapping below zero. In a
        // closed chain of 4 points, segment 0 has point 3 before it, and segment 3 runs from 3 to
        // 0 with point 1 after it.
        cpVect prev = hasPrev ? toCp(_points[(i + n - 1) % n]) : a;
        cpVect next = hasNext ? toCp(_points[(i + 2) % n]) : b;
        cpSegmentShapeSetNeighbors(s, prev, next);
        shapes.push_back(s);
    }
    return shapes;
}

}  // namespace engine
