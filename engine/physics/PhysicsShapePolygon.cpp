/*
 * Turns a set of points into a solid convex polygon. init() adds the offset and reduces the points
 * to their hull once, and area, moment and the Chipmunk shape are all made from that stored hull.
 * Later steps therefore need neither the offset nor another hull pass.
 */
#include "engine/physics/PhysicsShapePolygon.h"

#include "engine/physics/PhysicsConvert.h"

namespace engine {

namespace {
std::vector<cpVect> toCpPoints(const std::vector<Vec2>& points) {
    std::vector<cpVect> out;
    out.reserve(points.size());
    for (const Vec2& p : points) out.push_back(toCp(p));
    return out;
}
}  // namespace

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material,
                                                 const Vec2& offset, float border) {
    return createAutoreleased<PhysicsShapePolygon>(points, count, material, offset, border);
}

PhysicsShapePolygon* PhysicsShapePolygon::createBox(const Size& size,
                                                    const PhysicsMaterial& material,
                                                    const Vec2& offset, float border) {
    float w = size.width / 2, h = size.height / 2;
    const Vec2 corners[] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    return create(corners, 4, material, offset, border);
}

bool PhysicsShapePolygon::init(const Vec2* points, int count, const PhysicsMaterial& material,
                               const Vec2& offset, float border) {
    if (!points || count < 3 || border < 0) return false;
    std::vector<cpVect> in;
    for (int i = 0; i < count; ++i) in.push_back(toCp(points[i] + offset));
    // Sized for the worst case, where all the points lie on the hull; cpConvexHull returns how
    // many it kept. The corners of a square plus its middle go in as 5 and come out as 4.
    std::vector<cpVect> hull(in.size());
    int n = cpConvexHull(count, in.data(), hull.data(), nullptr, 0.0);
    hull.resize(static_cast<size_t>(n));
    // The area is taken with radius 0 so that the border cannot lend area to a flat hull.
    if (n < 3 || !(cpAreaForPoly(n, hull.data(), 0) > 0)) return false;  // degenerate: no area
    for (const cpVect& v : hull) _points.push_back(fromCp(v));
    _border = border;
    setMaterial(material);
    return true;
}

// The border adds a rounded rim: a 4 x 4 square with border 1 has 16 + 16 + pi, about 35.1.
float PhysicsShapePolygon::getArea() const {
    std::vector<cpVect> v = toCpPoints(_points);
    return static_cast<float>(cpAreaForPoly(static_cast<int>(v.size()), v.data(), _border));
}

// The offset passed is zero because the stored points already contain it; passing it again would
// count it twice.
float PhysicsShapePolygon::calculateMoment(float mass) const {
    std::vector<cpVect> v = toCpPoints(_points);
    return static_cast<float>(
        cpMomentForPoly(mass, static_cast<int>(v.size()), v.data(), cpvzero, _border));
}

std::vector<cpShape*> PhysicsShapePolygon::makeShapes(cpBody* body) const {
    std::vector<cpVect> v = toCpPoints(_points);
    // The raw variant skips the hull step and requires convex, counter-clockwise points, which
    // init() has ensured. Chipmunk copies them, so the local vector may go.
    return {cpPolyShapeNewRaw(body, static_cast<int>(v.size()), v.data(), _border)};
}

}  // namespace engine
