/*
 * Copies a Chipmunk arbiter's contact points and normal into engine data that doesn't depend on
 * the arbiter.
 */
#include "engine/physics/PhysicsContact.h"

#include <algorithm>

#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

PhysicsContactData PhysicsContact::measure(cpArbiter* arbiter) {
    PhysicsContactData data;
    cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
    // The cap keeps the loop inside the points array. Surfaces at x 4 and 6 give a point at 5.
    data.count = std::min(set.count, PhysicsContactData::POINT_MAX);
    for (int i = 0; i < data.count; ++i)
        data.points[i] = fromCp(cpvlerp(set.points[i].pointA, set.points[i].pointB, 0.5));
    data.normal = fromCp(set.normal);
    return data;
}

}  // namespace engine
