#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct cpArbiter;

namespace engine {

class PhysicsShape;

// Where two shapes touch, as measured when the contact began: up to four points (world space,
// midway between the two surfaces), how many there are, and the normal pointing from shape A to
// shape B. Unused point slots are zero.
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    Vec2 normal;
};

// Two shapes touching, from begin to separate. The contact and its data keep their addresses for
// that whole time, so either can key a table of contacts in progress. Both shapes stay readable
// (with their bodies and nodes) until the separate has been delivered.
class PhysicsContact {
public:
    PhysicsShape* getShapeA() const { return _shapeA.get(); }
    PhysicsShape* getShapeB() const { return _shapeB.get(); }
    const PhysicsContactData* getContactData() const { return &_data; }

    PhysicsContact(PhysicsShape* a, PhysicsShape* b, const PhysicsContactData& data)
        : _shapeA(a), _shapeB(b), _data(data) {}
    PhysicsContact(const PhysicsContact&) = delete;
    PhysicsContact& operator=(const PhysicsContact&) = delete;

    // The world's bookkeeping.
    static PhysicsContactData measure(cpArbiter* arbiter);
    bool involves(const PhysicsShape* shape) const { return _shapeA == shape || _shapeB == shape; }

private:
    RefPtr<PhysicsShape> _shapeA, _shapeB;
    PhysicsContactData _data;
};

}  // namespace engine
