/*
 * Keeps a shape's settings apart from the Chipmunk shapes that carry them out. The setters here
 * store the value first and then push it to whatever Chipmunk shapes exist, so settings made
 * before the shape joins a body are kept and applied by attach(). The two static rules are what
 * PhysicsWorld consults when a contact begins.
 */
#include "engine/physics/PhysicsShape.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsShape::~PhysicsShape() {
    detach();
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    _material = material;
    materialChanged();
}

void PhysicsShape::setDensity(float density) {
    _material.density = density;
    materialChanged();
}

void PhysicsShape::setRestitution(float restitution) {
    _material.restitution = restitution;
    applyProperties();
}

void PhysicsShape::setFriction(float friction) {
    _material.friction = friction;
    applyProperties();
}

// Density feeds into the body's mass, so unlike restitution or friction it also needs
// updateMass().
void PhysicsShape::materialChanged() {
    applyProperties();
    if (_body) _body->updateMass();
}

void PhysicsShape::setSensor(bool sensor) {
    _sensor = sensor;
    applyProperties();
}

void PhysicsShape::setGroup(int group) {
    _group = group;
    applyProperties();
}

// The query returns a signed distance, negative inside, so a point exactly on the outline (0)
// counts as inside.
bool PhysicsShape::containsPoint(const Vec2& worldPoint) const {
    for (cpShape* s : _shapes) {
        cpPointQueryInfo info;
        if (cpShapePointQuery(s, toCp(worldPoint), &info) <= 0) return true;
    }
    return false;
}

// Two shapes in group 2 collide even with masks of 0, two in group -1 do not, and groups 2 and 3
// fall through to the masks.
bool PhysicsShape::collides(const PhysicsShape& a, const PhysicsShape& b) {
    if (a._group != 0 && a._group == b._group) return a._group > 0;
    return (a._categoryBitmask & b._collisionBitmask) != 0 &&
           (b._categoryBitmask & a._collisionBitmask) != 0;
}

// A shared positive group is no shortcut here: the pair collides, but is reported only if a
// contact test mask matches.
bool PhysicsShape::reportsContact(const PhysicsShape& a, const PhysicsShape& b) {
    if (a._group < 0 && a._group == b._group) return false;
    return (a._categoryBitmask & b._contactTestBitmask) != 0 ||
           (b._categoryBitmask & a._contactTestBitmask) != 0;
}

// The user data leads from a Chipmunk shape back to this object, which the world's callbacks and
// queries rely on.
void PhysicsShape::attach(PhysicsBody* body) {
    detach();
    _body = body;
    _shapes = makeShapes(body->_body);
    for (cpShape* s : _shapes) cpShapeSetUserData(s, this);
    applyProperties();
}

// Freeing a Chipmunk shape does not take it out of its space, so the world removes it from there
// first.
void PhysicsShape::detach() {
    for (cpShape* s : _shapes) cpShapeFree(s);
    _shapes.clear();
    _body = nullptr;
}

// The cast sign-extends, so equal negative groups stay equal and never become 0, which is
// CP_NO_GROUP.
void PhysicsShape::applyProperties() {
    // Chipmunk filters only the negative groups; masks and positive groups are decided when a
    // contact begins, where the rules above can be applied as a whole.
    cpShapeFilter filter = cpShapeFilterNew(
        _group < 0 ? static_cast<cpGroup>(static_cast<intptr_t>(_group)) : CP_NO_GROUP,
        CP_ALL_CATEGORIES, CP_ALL_CATEGORIES);
    for (cpShape* s : _shapes) {
        cpShapeSetFriction(s, _material.friction);
        cpShapeSetElasticity(s, _material.restitution);
        cpShapeSetSensor(s, _sensor);
        cpShapeSetFilter(s, filter);
    }
}

}  // namespace engine
