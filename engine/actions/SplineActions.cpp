/*
 * Moves a node along a smooth curve through a list of points. PointArray holds the points,
 * cardinalSplineAt turns them and a time into a position, and CardinalSplineTo::update passes that
 * through place, where the By form adds the node's position at the start. The Catmull-Rom classes
 * are the same actions with tension 0. An action refers to the array it was given, so later edits
 * to that array change its path; clone and reverse work on copies.
 */
#include "engine/actions/SplineActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

// ---- PointArray

PointArray* PointArray::create(size_t capacity) {
    return createAutoreleased<PointArray>(capacity);
}

bool PointArray::init(size_t capacity) {
    _points.reserve(capacity);
    return true;
}

void PointArray::insertControlPoint(const Vec2& point, size_t index) {
    // An index past the end is cut to the size, which turns the insert into an append.
    _points.insert(_points.begin() + static_cast<long>(std::min(index, _points.size())), point);
}

void PointArray::replaceControlPoint(const Vec2& point, size_t index) {
    // An index outside the array is ignored here, not clamped as in insertControlPoint.
    if (index < _points.size()) _points[index] = point;
}

void PointArray::removeControlPointAtIndex(size_t index) {
    if (index < _points.size()) _points.erase(_points.begin() + static_cast<long>(index));
}

Vec2 PointArray::getControlPointAtIndex(long index) const {
    if (_points.empty()) return Vec2::ZERO;
    long last = static_cast<long>(_points.size()) - 1;
    // Lets the spline ask for neighbours just outside the array: with 4 points, index -1 reads
    // point 0 and index 4 reads point 3.
    return _points[static_cast<size_t>(std::clamp(index, 0L, last))];
}

PointArray* PointArray::clone() const {
    PointArray* copy = create(_points.size());
    copy->_points = _points;
    return copy;
}

PointArray* PointArray::reverse() const {
    // Turns a copy round, because an action may be holding this array.
    PointArray* copy = clone();
    std::reverse(copy->_points.begin(), copy->_points.end());
    return copy;
}

// Finds the segment that t falls in and blends its end points p1 and p2 with the tangents there.
// With 4 points there are 3 segments, so t = 0.5 gives p = 1.5: segment 1, with u = 0.5. A single
// point is returned as it is.
Vec2 cardinalSplineAt(const PointArray& points, float tension, float t) {
    const long n = static_cast<long>(points.count());
    if (n < 2) return points.getControlPointAtIndex(0);
    const long segments = n - 1;
    const float p = t * static_cast<float>(segments);
    // At t = 1 floor(p) equals the number of segments; the clamp keeps the last segment, with u =
    // 1, which gives exactly its end point.
    const long index = std::clamp(static_cast<long>(std::floor(p)), 0L, segments - 1);
    const float u = p - static_cast<float>(index);
    const Vec2 p0 = points.getControlPointAtIndex(index - 1);
    const Vec2 p1 = points.getControlPointAtIndex(index);
    const Vec2 p2 = points.getControlPointAtIndex(index + 1);
    const Vec2 p3 = points.getControlPointAtIndex(index + 2);
    // Hermite form: the tangent at each point is s times the chord between its neighbours.
    const float s = (1 - tension) / 2;
    // At either end of the path the missing neighbour repeats the end point, so that tangent comes
    // from one segment alone.
    const Vec2 m1 = (p2 - p0) * s;
    const Vec2 m2 = (p3 - p1) * s;
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

// ---- CardinalSplineTo, CardinalSplineBy

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    return createAutoreleased<CardinalSplineTo>(duration, points, tension);
}

bool CardinalSplineTo::init(float duration, PointArray* points, float tension) {
    // update and clone use _points unchecked, so a null array has to fail here.
    if (!points) return false;
    _points = points;
    _tension = tension;
    return initWithDuration(duration);
}

void CardinalSplineTo::update(float t) {
    // An empty array would read as ZERO and send the node there, so the target is left alone.
    if (!_target || _points->count() == 0) return;
    _target->setPosition(place(cardinalSplineAt(*_points, _tension, t)));
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return create(_duration, _points->clone(), _tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(_duration, _points->reverse(), _tension);
}

namespace {
// Offsets walked backwards, relative to where the forward path ends.
PointArray* reversedOffsets(const PointArray& points) {
    // reverse returns a copy, so the forward action's points stay as they are. Offsets (0, 0),
    // (10, 0), (10, 5) become (0, 0), (0, -5), (-10, -5).
    PointArray* reversed = points.reverse();
    Vec2 end = points.getControlPointAtIndex(static_cast<long>(points.count()) - 1);
    for (size_t i = 0; i < reversed->count(); ++i)
        reversed->replaceControlPoint(reversed->getControlPointAtIndex(static_cast<long>(i)) - end,
                                      i);
    return reversed;
}
}  // namespace

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    return createAutoreleased<CardinalSplineBy>(duration, points, tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    // Taken once, so place adds the same origin in each step.
    _origin = target->getPosition();
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return create(_duration, _points->clone(), _tension);
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    return create(_duration, reversedOffsets(*_points), _tension);
}

// ---- CatmullRomTo, CatmullRomBy

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points) {
    return createAutoreleased<CatmullRomTo>(duration, points);
}
CatmullRomTo* CatmullRomTo::clone() const {
    return create(_duration, _points->clone());
}
CatmullRomTo* CatmullRomTo::reverse() const {
    return create(_duration, _points->reverse());
}

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points) {
    return createAutoreleased<CatmullRomBy>(duration, points);
}
CatmullRomBy* CatmullRomBy::clone() const {
    return create(_duration, _points->clone());
}
CatmullRomBy* CatmullRomBy::reverse() const {
    // Offsets have to be measured again from the far end; the absolute points of CatmullRomTo only
    // need their order turned.
    return create(_duration, reversedOffsets(*_points));
}

}  // namespace engine
