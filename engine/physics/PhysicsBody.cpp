/*
 * Couples a scene node to a Chipmunk body and keeps its shapes, joints, mass and filters in step.
 * Node hooks drive joining and leaving the world. Placement flows both ways: syncFromNode copies a
 * moved node into the body and syncToNode writes a dynamic body's result back, each noting where
 * the two met so that rounding isn't taken for movement. Space insertions and type changes go
 * through the world's whenUnlocked when a step is running.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapeEdgeChain.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// A body with nothing to measure (no shapes, or shapes without area) turns like a disc of
// radius sqrt(2): moment = mass.
constexpr double MOMENT_PER_MASS_WITHOUT_AREA = 1.0;

// Replaces Chipmunk's velocity update but still calls the standard one, so damping and forces act
// as usual on a body whose gravity is off.
void integrateVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    auto* self = static_cast<PhysicsBody*>(cpBodyGetUserData(body));
    cpBodyUpdateVelocity(body, self && !self->isGravityEnabled() ? cpvzero : gravity, damping, dt);
}

// A null shape gives a null body. The type is set before the shape is added, so updateMass leaves
// a non-dynamic body alone.
PhysicsBody* withShape(PhysicsShape* shape, bool dynamic) {
    if (!shape) return nullptr;
    PhysicsBody* body = PhysicsBody::create();
    body->setDynamic(dynamic);
    body->addShape(shape);
    return body;
}

// Sums the node's own rotation and those of its ancestors, in degrees. Null gives 0, which
// syncToNode relies on for a node without a parent.
float worldRotation(const Node* node) {
    float degrees = 0;
    for (; node; node = node->getParent()) degrees += node->getRotation();
    return degrees;
}

cpVect rotated(const Vec2& v, double angle) {
    return cpvrotate(toCp(v), cpvforangle(angle));
}
}  // namespace

PhysicsBody::PhysicsBody() = default;

PhysicsBody* PhysicsBody::create() {
    return createAutoreleased<PhysicsBody>();
}

bool PhysicsBody::init() {
    _body = cpBodyNew(DEFAULT_MASS, DEFAULT_MASS * MOMENT_PER_MASS_WITHOUT_AREA);
    // integrateVelocity is handed only the cpBody and finds its PhysicsBody through this pointer.
    cpBodySetUserData(_body, this);
    cpBodySetVelocityUpdateFunc(_body, integrateVelocity);
    return true;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    return withShape(PhysicsShapeCircle::create(radius, material, offset), true);
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                    const Vec2& offset) {
    return withShape(PhysicsShapePolygon::createBox(size, material, offset), true);
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count,
                                        const PhysicsMaterial& material, const Vec2& offset) {
    return withShape(PhysicsShapePolygon::create(points, count, material, offset), true);
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b,
                                            const PhysicsMaterial& material, float border) {
    return withShape(PhysicsShapeEdgeSegment::create(a, b, material, border), false);
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count,
                                          const PhysicsMaterial& material, float border) {
    return withShape(PhysicsShapeEdgeChain::create(points, count, material, border), false);
}

PhysicsBody* PhysicsBody::createEdgePolygon(const Vec2* points, int count,
                                            const PhysicsMaterial& material, float border) {
    return withShape(PhysicsShapeEdgeChain::createClosed(points, count, material, border), false);
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                        float border, const Vec2& offset) {
    return withShape(PhysicsShapeEdgeChain::createBox(size, material, border, offset), false);
}

PhysicsBody::~PhysicsBody() {
    // Joints go first because their constraints refer to _body, which must be freed last. Shapes
    // can outlive the body through other references, so each is detached before it is released.
    dropJoints();
    for (PhysicsShape* shape : _shapes) {
        shape->detach();
        shape->release();
    }
    _shapes.clear();
    if (_body) cpBodyFree(_body);
}

void PhysicsBody::dropJoints() {
    // forgetBody erases from _joints during the loop, so the loop needs a copy.
    std::vector<PhysicsJoint*> joints = _joints;
    for (PhysicsJoint* joint : joints) {
        // removeJoint may drop the last other reference, and forgetBody still has to run on the
        // joint.
        joint->retain();
        if (joint->_world) joint->_world->removeJoint(joint);
        joint->forgetBody(this);
        joint->release();
    }
    _joints.clear();
}

// Shapes

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape) return nullptr;
    // Adding a shape this body already has returns it unchanged, without a second retain.
    if (shape->_body) return shape->_body == this ? shape : nullptr;
    shape->retain();
    _shapes.push_back(shape);
    shape->attach(this);
    applyBodyFilters(shape);
    updateMass();
    if (_inSpace) {
        // The insertion may wait for the world to unlock, so the closure holds its own reference
        // to the shape.
        RefPtr<PhysicsShape> keep(shape);
        PhysicsWorld* world = _world;
        world->whenUnlocked([world, keep] { world->addShapeNow(keep.get()); });
    }
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    if (!shape || shape->_body != this) return;
    // A shape in the space leaves through the world, which owes its contacts their separate first;
    // outside the space it can go at once.
    if (_inSpace) {
        _world->removeShape(shape);
        return;
    }
    detachShape(shape);
}

// Undoes addShape. A shape that isn't in the list is left alone, so it can't be released twice.
// The release comes last because it may free the shape.
void PhysicsBody::detachShape(PhysicsShape* shape) {
    auto it = std::find(_shapes.begin(), _shapes.end(), shape);
    if (it == _shapes.end()) return;
    _shapes.erase(it);
    shape->detach();
    updateMass();
    shape->release();
}

void PhysicsBody::removeShape(int tag) {
    removeShape(getShape(tag));
}

void PhysicsBody::removeAllShapes() {
    // removeShape can change _shapes, so the loop runs over a copy that also keeps the shapes
    // alive.
    std::vector<RefPtr<PhysicsShape>> shapes(_shapes.begin(), _shapes.end());
    for (auto& shape : shapes) removeShape(shape.get());
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (PhysicsShape* shape : _shapes)
        if (shape->getTag() == tag) return shape;
    return nullptr;
}

void PhysicsBody::removeFromWorld() {
    if (_world) _world->removeBody(this);
}

// Node hooks

void PhysicsBody::onNodeAttached(Node* node) {
    _node = node;
    // The remembered placement belongs to an earlier node or none, so the new node's place is
    // taken even if the numbers match.
    _placementKnown = false;
    syncFromNode();
}

void PhysicsBody::onNodeDetached(Node* node) {
    if (_node != node) return;
    // A removal still waiting for the end of a substep keeps the node readable until it has run.
    if (_removalPending) return;
    _node = nullptr;
    // Still in a world without having left it: the node is going away with its scene while the
    // world lives on elsewhere. Leave now, without the node.
    if (_world) _world->removeBody(this);
}

void PhysicsBody::onNodeEnter(Node* node) {
    Scene* scene = node->getScene();
    PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    if (!world) return;
    // A body is in one world at a time, so it leaves the old one before joining the new.
    if (_world && _world != world) _world->removeBody(this);
    world->addBody(this);
}

void PhysicsBody::onNodeExit(Node* /*node*/) {
    removeFromWorld();
}

// Placement

PhysicsBody::Placement PhysicsBody::nodePlacement() const {
    // Needs a non-null _node. Its position is in the parent's space and has to be converted;
    // without a parent it already is the world position.
    Placement p;
    Node* parent = _node->getParent();
    p.position = parent ? parent->convertToWorldSpace(_node->getPosition()) : _node->getPosition();
    p.rotation = worldRotation(_node);
    return p;
}

void PhysicsBody::syncFromNode() {
    if (!_node) return;
    Placement p = nodePlacement();
    // Only a node that moved moves the body: the body keeps its own precision otherwise.
    if (_placementKnown && p == _lastPlacement) return;
    _lastPlacement = p;
    _placementKnown = true;
    // Nodes turn clockwise in degrees, Chipmunk counter-clockwise in radians. A node at 90 degrees
    // gives -pi/2, and an offset of (10, 0) then puts the centre at (0, -10) from the node.
    double angle = -degreesToRadians(p.rotation);
    cpBodySetAngle(_body, angle);
    cpBodySetPosition(_body, cpvadd(toCp(p.position), rotated(_positionOffset, angle)));
    // Read back through the same conversion syncToNode uses, so an unmoved body compares exactly
    // equal there.
    _metPosition = fromCp(cpBodyGetPosition(_body));
    _metAngle = cpBodyGetAngle(_body);
}

void PhysicsBody::syncToNode() {
    if (!_node || !_dynamic) return;
    double angle = cpBodyGetAngle(_body);
    const Vec2 position = fromCp(cpBodyGetPosition(_body));
    // Without this test a resting body would rewrite its node with rounded values on each sync.
    if (_placementKnown && position == _metPosition && angle == _metAngle) return;
    _metPosition = position;
    _metAngle = angle;
    // The reverse of syncFromNode: the centre minus the turned offset is the node's place.
    Vec2 world = fromCp(cpvsub(cpBodyGetPosition(_body), rotated(_positionOffset, angle)));
    Node* parent = _node->getParent();
    _node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    // A node's rotation is relative to its parent: a world rotation of 50 under a parent at 20
    // gives 30.
    _node->setRotation(static_cast<float>(-radiansToDegrees(static_cast<float>(angle))) -
                       worldRotation(parent));
    // Read back from the node, not taken from the body: the trip through the parent's space can
    // round, and the next syncFromNode would mistake the difference for a move.
    _lastPlacement = nodePlacement();
    _placementKnown = true;
}

Vec2 PhysicsBody::getPosition() const {
    double angle = cpBodyGetAngle(_body);
    return fromCp(cpvsub(cpBodyGetPosition(_body), rotated(_positionOffset, angle)));
}

float PhysicsBody::getRotation() const {
    return -radiansToDegrees(static_cast<float>(cpBodyGetAngle(_body)));
}

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    _positionOffset = offset;
    // The offset isn't part of Placement, so syncFromNode would skip a node that hasn't moved.
    _placementKnown = false;
    syncFromNode();
}

// Dynamics

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == _dynamic) return;
    _dynamic = dynamic;
    // isDynamic changes at once, but the Chipmunk type waits while the world is locked. applyType
    // reads _dynamic when it runs, so after several changes in one step the last one counts.
    if (_world && _world->isLocked()) {
        RefPtr<PhysicsBody> self(this);
        _world->whenUnlocked([self] { self->applyType(); });
    } else {
        applyType();
    }
}

void PhysicsBody::applyType() {
    if (_dynamic) {
        cpBodySetType(_body, CP_BODY_TYPE_DYNAMIC);
        // Chipmunk accepts a mass only on a dynamic body, so the type is set first. Shapes changed
        // while the body was kinematic are counted now.
        updateMass();
        if (_world) _world->activateJoints(this);
        return;
    }
    if (_world)
        for (PhysicsJoint* joint : _joints) {
            PhysicsBody* other = joint->_bodyA == this ? joint->_bodyB : joint->_bodyA;
            // A joint between two non-dynamic bodies is taken out of action before the type
            // changes; activateJoints is called when this body turns dynamic again.
            if (other && !other->isDynamic()) _world->deactivateJoint(joint);
        }
    cpBodySetType(_body, CP_BODY_TYPE_KINEMATIC);
}

void PhysicsBody::setRotationEnable(bool enable) {
    _rotationEnabled = enable;
    updateMass();
}

void PhysicsBody::setGravityEnable(bool enable) {
    _gravityEnabled = enable;
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    cpBodySetVelocity(_body, toCp(velocity));
}
Vec2 PhysicsBody::getVelocity() const {
    return fromCp(cpBodyGetVelocity(_body));
}
void PhysicsBody::setAngularVelocity(float w) {
    cpBodySetAngularVelocity(_body, w);
}
float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(_body));
}

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    // Outside a world there is no step to use the force up, so it is dropped instead of piling up.
    if (_world) _forces.push_back({force, offset});
}

void PhysicsBody::resetForces() {
    _forces.clear();
}

// Chipmunk clears a body's force after each velocity update, so the list is kept and can be
// applied again for every substep. The offset is converted each time and so follows the body as it
// turns.
void PhysicsBody::applyFrameForces() {
    if (!_dynamic) return;
    for (const Force& f : _forces)
        cpBodyApplyForceAtWorldPoint(_body, toCp(f.force),
                                     cpBodyLocalToWorld(_body, toCp(f.offset)));
}

// Changes the velocity at once and, unlike applyForce, also works outside a world. A non-dynamic
// body ignores it.
void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    if (_dynamic)
        cpBodyApplyImpulseAtWorldPoint(_body, toCp(impulse),
                                       cpBodyLocalToWorld(_body, toCp(offset)));
}

float PhysicsBody::getMass() const {
    return static_cast<float>(cpBodyGetMass(_body));
}
float PhysicsBody::getMoment() const {
    return static_cast<float>(cpBodyGetMoment(_body));
}

void PhysicsBody::updateMass() {
    if (!_dynamic) return;
    double mass = 0, area = 0, moment = 0;
    for (PhysicsShape* shape : _shapes) {
        mass += std::max(0.0f, shape->getMass());
        area += shape->getArea();
    }
    if (mass > 0) {
        for (PhysicsShape* shape : _shapes)
            moment += shape->calculateMoment(std::max(0.0f, shape->getMass()));
    } else {
        mass = DEFAULT_MASS;
        if (area > 0)
            for (PhysicsShape* shape : _shapes)
                moment +=
                    shape->calculateMoment(static_cast<float>(mass * shape->getArea() / area));
    }
    // Chipmunk aborts on a zero moment or mass: keep both positive and finite.
    if (!(moment > 0) || !std::isfinite(moment)) moment = mass * MOMENT_PER_MASS_WITHOUT_AREA;
    // Must follow the finite check, which would replace the infinity with an ordinary moment.
    if (!_rotationEnabled) moment = INFINITY;
    cpBodySetMass(_body, mass);
    cpBodySetMoment(_body, moment);
}

// Filtering

void PhysicsBody::applyBodyFilters(PhysicsShape* shape) const {
    // A filter never set on the body leaves the shape's own value in place instead of overwriting
    // it with the body's default.
    if (_filtersSet & GROUP) shape->setGroup(_group);
    if (_filtersSet & CATEGORY) shape->setCategoryBitmask(_categoryBitmask);
    if (_filtersSet & COLLISION) shape->setCollisionBitmask(_collisionBitmask);
    if (_filtersSet & CONTACT_TEST) shape->setContactTestBitmask(_contactTestBitmask);
}

void PhysicsBody::setGroup(int group) {
    _group = group;
    // The flag records that the setter was used, which the value can't show: 0 is also the default
    // group.
    _filtersSet |= GROUP;
    for (PhysicsShape* shape : _shapes) shape->setGroup(group);
}

void PhysicsBody::setCategoryBitmask(uint32_t bits) {
    _categoryBitmask = bits;
    _filtersSet |= CATEGORY;
    for (PhysicsShape* shape : _shapes) shape->setCategoryBitmask(bits);
}

void PhysicsBody::setCollisionBitmask(uint32_t bits) {
    _collisionBitmask = bits;
    _filtersSet |= COLLISION;
    for (PhysicsShape* shape : _shapes) shape->setCollisionBitmask(bits);
}

void PhysicsBody::setContactTestBitmask(uint32_t bits) {
    _contactTestBitmask = bits;
    _filtersSet |= CONTACT_TEST;
    for (PhysicsShape* shape : _shapes) shape->setContactTestBitmask(bits);
}

}  // namespace engine
