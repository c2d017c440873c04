#pragma once
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// The control points of a spline path.
class PointArray : public Ref {
public:
    static PointArray* create(size_t capacity = 0);
    bool init(size_t capacity);
    void addControlPoint(const Vec2& point) { _points.push_back(point); }
    void insertControlPoint(const Vec2& point, size_t index);
    void replaceControlPoint(const Vec2& point, size_t index);
    void removeControlPointAtIndex(size_t index);
    // Indices outside the array read as the nearest end point (and ZERO when empty).
    Vec2 getControlPointAtIndex(long index) const;
    size_t count() const { return _points.size(); }
    const std::vector<Vec2>& getControlPoints() const { return _points; }
    PointArray* clone() const;
    PointArray* reverse() const;

private:
    std::vector<Vec2> _points;
};

// The point at t (0 to 1) of a cardinal spline through `points`, passing through every point,
// the time split evenly between the segments. Tension 0 is a Catmull-Rom curve; 1 gives
// straight lines between the points.
Vec2 cardinalSplineAt(const PointArray& points, float tension, float t);

// Moves the target through the points (in the parent's space); the path starts at the first
// point, not at the target's position.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);
    bool init(float duration, PointArray* points, float tension);
    void update(float t) override;
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;  // the same path walked backwards
    PointArray* getPoints() const { return _points.get(); }

protected:
    virtual Vec2 place(const Vec2& splinePoint) const { return splinePoint; }
    RefPtr<PointArray> _points;
    float _tension = 0;
};

// The points are offsets from the target's position when the action starts.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);
    void startWithTarget(Node* target) override;
    CardinalSplineBy* clone() const override;
    CardinalSplineBy* reverse() const override;  // back along the path to the start

protected:
    Vec2 place(const Vec2& splinePoint) const override { return _origin + splinePoint; }
    Vec2 _origin;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);
    bool init(float duration, PointArray* points) {
        return CardinalSplineTo::init(duration, points, 0);
    }
    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);
    bool init(float duration, PointArray* points) {
        return CardinalSplineTo::init(duration, points, 0);
    }
    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;
};

}  // namespace engine
