/*
 * Runs a Chipmunk space for the engine: it brings node positions in, steps, writes the results
 * back, and turns Chipmunk's begin and separate callbacks into contact events. The space must not
 * be changed while Chipmunk is stepping it, so changes to bodies and shapes go through
 * whenUnlocked(), which runs them at once or queues them for runDeferred(). Adding or removing a
 * body and removing a shape also hold a Busy guard, so what listeners ask for meanwhile waits its
 * turn. Listed bodies and joints are retained, and a contact is owned by the world from begin to
 * separate.
 */
#include "engine/physics/PhysicsWorld.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Node.h"

namespace engine {

// Chipmunk calls plain functions, so these pass the call on to the world that init() stored as the
// handler's user data.
struct PhysicsWorldCallbacks {
    static cpBool begin(cpArbiter* arbiter, cpSpace*, cpDataPointer world) {
        return static_cast<PhysicsWorld*>(world)->beginContact(arbiter);
    }
    static void separate(cpArbiter* arbiter, cpSpace*, cpDataPointer world) {
        static_cast<PhysicsWorld*>(world)->separateContact(arbiter);
    }
};

namespace {
// Debian's Chipmunk is a debug build whose cpSpaceNew prints a banner on standard output; the
// host's own output there must stay readable, so the banner goes to /dev/null. Only the game
// thread writes to standard output.
cpSpace* newSpaceQuietly() {
    // Text already buffered must reach the real output before the descriptor is switched, or it
    // would go to /dev/null with the banner.
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when the old descriptor was saved, since otherwise it could not be put back;
    // on failure the banner is simply printed.
    bool redirected = saved >= 0 && devNull >= 0 && dup2(devNull, STDOUT_FILENO) >= 0;
    cpSpace* space = cpSpaceNew();
    // The banner may still sit in the buffer, so it is flushed before standard output is restored.
    std::fflush(stdout);
    if (redirected) dup2(saved, STDOUT_FILENO);
    if (saved >= 0) close(saved);
    if (devNull >= 0) close(devNull);
    return space;
}

template <class T>
bool eraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

PhysicsWorld* PhysicsWorld::create() {
    return createAutoreleased<PhysicsWorld>();
}

bool PhysicsWorld::init() {
    _space = newSpaceQuietly();
    if (!_space) return false;
    cpSpaceSetGravity(_space, toCp(DEFAULT_GRAVITY));
    // The default handler serves pairs that have no handler of their own. Only begin and separate
    // are replaced here.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_space);
    handler->beginFunc = PhysicsWorldCallbacks::begin;
    handler->separateFunc = PhysicsWorldCallbacks::separate;
    handler->userData = this;
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    // Nobody hears contacts of a world that goes away: its scene and listeners are going too.
    _tearingDown = true;
    // Queued operations are dropped, not run: they would add to or change a world that is being
    // emptied. Joints and bodies then leave while the space still exists, and the space is freed
    // last.
    _deferred.clear();
    removeAllJoints();
    std::vector<PhysicsBody*> bodies = _bodies;
    for (PhysicsBody* body : bodies) removeBodyNow(body);
    for (PhysicsContact* contact : _contacts) delete contact;
    _contacts.clear();
    if (_space) cpSpaceFree(_space);
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    cpSpaceSetGravity(_space, toCp(gravity));
}
Vec2 PhysicsWorld::getGravity() const {
    return fromCp(cpSpaceGetGravity(_space));
}

// Stepping

void PhysicsWorld::update(float dt) {
    // When the world does not step by itself, the frame's forces are still cleared below, so they
    // do not pile up from frame to frame.
    if (_autoStep && !_held) {
        step(dt);
        return;
    }
    for (PhysicsBody* body : _bodies) body->resetForces();
}

void PhysicsWorld::step(float dt) {
    // A callback or queued operation may drop the last outside reference to the world, so it holds
    // itself until the step is done.
    RefPtr<PhysicsWorld> keep(this);
    if (dt > 0 && _speed > 0) {
        // The world stays locked throughout, so the body list cannot change under the loops:
        // what a node's move or a callback adds or removes waits for the end of the substep or
        // of the step.
        ++_depth;
        for (PhysicsBody* body : _bodies) body->syncFromNode();
        // For dt 0.02, speed 2 and 4 substeps, each substep advances 0.01.
        double substep = static_cast<double>(dt) * _speed / _substeps;
        for (int i = 0; i < _substeps; ++i) {
            // Chipmunk clears a body's force once it has been used for the velocity, so the forces
            // go on again before each substep.
            for (PhysicsBody* body : _bodies) body->applyFrameForces();
            cpSpaceStep(_space, substep);
            // Runs queued work although _depth is still raised, since only Chipmunk's own lock
            // matters here. Anything these operations request in turn is queued again and picked
            // up by the same drain.
            runDeferred();
        }
        for (size_t i = 0; i < _bodies.size(); ++i) _bodies[i]->syncToNode();
        --_depth;
    }
    // Done even when dt or the speed is 0, so forces given to a paused world do not build up.
    for (PhysicsBody* body : _bodies) body->resetForces();
    runDeferred();
}

// _depth covers the world's own loops and guarded sections; Chipmunk's lock covers its step and
// its callbacks.
bool PhysicsWorld::isLocked() const {
    return _depth > 0 || cpSpaceIsLocked(_space);
}

void PhysicsWorld::whenUnlocked(std::function<void()> operation) {
    if (isLocked()) {
        _deferred.push_back(std::move(operation));
        return;
    }
    operation();
}

void PhysicsWorld::runDeferred() {
    if (cpSpaceIsLocked(_space)) return;
    while (!_deferred.empty()) {
        std::vector<std::function<void()>> operations;
        // Swapping the queue out lets an operation add new ones without disturbing this loop, and
        // a nested drain cannot run the same operation twice. The outer loop repeats until nothing
        // new has been queued.
        operations.swap(_deferred);
        for (auto& operation : operations) operation();
    }
}

PhysicsWorld::Busy::Busy(PhysicsWorld* world) : _world(world) {
    ++_world->_depth;
}

PhysicsWorld::Busy::~Busy() {
    // With nested guards, only the outermost one drains the queue.
    if (--_world->_depth == 0) _world->runDeferred();
}

// Bodies and shapes

void PhysicsWorld::addBody(PhysicsBody* body) {
    // The captured reference keeps the body alive if the addition has to wait.
    RefPtr<PhysicsBody> keep(body);
    whenUnlocked([this, keep] { addBodyNow(keep.get()); });
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->_world != this) return;
    RefPtr<PhysicsBody> keep(body);
    RefPtr<Node> node(body->_node);  // readable until the separates have gone out
    body->_removalPending = true;
    whenUnlocked([this, keep, node] {
        keep->_removalPending = false;
        removeBodyNow(keep.get());
    });
}

void PhysicsWorld::removeShape(PhysicsShape* shape) {
    RefPtr<PhysicsShape> keep(shape);
    RefPtr<PhysicsBody> body(shape->_body);
    RefPtr<Node> node(body->_node);
    whenUnlocked([this, keep, body, node] {
        // The shape may have moved to another body, or to none, while this waited; then there is
        // nothing left to do.
        if (keep->_body != body.get()) return;
        if (body->_inSpace && body->_world == this) removeShapeNow(keep.get());  // separates first
        body->detachShape(keep.get());
    });
}

void PhysicsWorld::addBodyNow(PhysicsBody* body) {
    // Ignores a body that is already in a space, which also absorbs a repeated add.
    if (body->_inSpace) return;
    Busy busy(this);
    body->retain();
    _bodies.push_back(body);
    body->_world = this;
    // Set before the shapes and joints below, because addShapeNow() and activateJoint() turn away
    // a body that is not marked as in the space.
    body->_inSpace = true;
    body->resetForces();
    body->syncFromNode();
    cpSpaceAddBody(_space, body->_body);
    for (PhysicsShape* shape : body->_shapes) addShapeNow(shape);
    activateJoints(body);
}

void PhysicsWorld::removeBodyNow(PhysicsBody* body) {
    if (!body->_inSpace || body->_world != this || body->_leaving) return;
    Busy busy(this);
    // Separate listeners run during the removal and may lead back here; the flag makes such a
    // second call return at once.
    body->_leaving = true;
    // Shapes first: Chipmunk reports separates for removed shapes, not for removed bodies.
    std::vector<RefPtr<PhysicsShape>> shapes(body->_shapes.begin(), body->_shapes.end());
    for (auto& shape : shapes) removeShapeNow(shape.get());
    // Works on a copy, so the loop does not depend on the body's own list staying as it is while
    // joints are released.
    std::vector<PhysicsJoint*> joints = body->_joints;
    for (PhysicsJoint* joint : joints) removeJoint(joint);
    cpSpaceRemoveBody(_space, body->_body);
    body->_inSpace = false;
    body->_world = nullptr;
    body->_leaving = false;
    body->resetForces();
    // The node was kept until here so that separate listeners could still reach it. It is
    // forgotten only if it no longer holds this body.
    if (body->_node && body->_node->getPhysicsBody() != body) body->_node = nullptr;
    eraseOne(_bodies, body);
    // Comes last because it may destroy the body.
    body->release();
}

void PhysicsWorld::addShapeNow(PhysicsShape* shape) {
    PhysicsBody* body = shape->_body;
    if (!body || body->_world != this || !body->_inSpace) return;
    // Skips shapes already in a space, as Chipmunk does not accept the same shape twice.
    for (cpShape* s : shape->_shapes)
        if (!cpShapeGetSpace(s)) cpSpaceAddShape(_space, s);
}

void PhysicsWorld::removeShapeNow(PhysicsShape* shape) {
    Busy busy(this);
    for (cpShape* s : shape->_shapes)
        if (cpShapeGetSpace(s) == _space) cpSpaceRemoveShape(_space, s);
    // Chipmunk has sent the separates it knows of; anything still open closes here.
    for (size_t i = 0; i < _contacts.size();) {
        if (_contacts[i]->involves(shape)) {
            deliverSeparate(_contacts[i]);
            // Listeners have just run and the list may have changed, so the scan starts over. It
            // still ends, since the delivered contact has left the list.
            i = 0;
        } else {
            ++i;
        }
    }
}

// Joints

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint || joint->_world == this || !joint->_bodyA || !joint->_bodyB) return;
    if (joint->_world) joint->_world->removeJoint(joint);
    joint->retain();
    joint->_world = this;
    _joints.push_back(joint);
    RefPtr<PhysicsJoint> keep(joint);
    // The joint is listed at once but may not become active yet. If one of its bodies is not in
    // the space, addBodyNow() tries again when that body arrives.
    whenUnlocked([this, keep] { activateJoint(keep.get()); });
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint) {
    if (!joint || joint->_world != this) return;
    RefPtr<PhysicsJoint> keep(joint);
    // Only a constraint that Chipmunk is holding has to wait for its lock; an inactive joint can
    // leave at once, even in the middle of a step.
    if (joint->_inSpace && cpSpaceIsLocked(_space)) {
        whenUnlocked([this, keep] { removeJoint(keep.get()); });
        return;
    }
    deactivateJoint(joint);
    joint->_world = nullptr;
    if (eraseOne(_joints, joint)) joint->release();
}

void PhysicsWorld::removeAllJoints() {
    std::vector<RefPtr<PhysicsJoint>> joints(_joints.begin(), _joints.end());
    for (auto& joint : joints) removeJoint(joint.get());
}

void PhysicsWorld::activateJoints(PhysicsBody* body) {
    for (PhysicsJoint* joint : body->_joints)
        if (joint->_world == this) activateJoint(joint);
}

void PhysicsWorld::activateJoint(PhysicsJoint* joint) {
    if (joint->_world != this || joint->_inSpace) return;
    PhysicsBody* a = joint->_bodyA;
    PhysicsBody* b = joint->_bodyB;
    if (!a || !b || !a->_inSpace || !b->_inSpace || a->_world != this || b->_world != this) return;
    // Chipmunk aborts on a joint that nothing can move: it waits until a body of it is dynamic.
    if (!a->isDynamic() && !b->isDynamic()) return;
    cpSpaceAddConstraint(_space, joint->_constraint);
    joint->_inSpace = true;
}

void PhysicsWorld::deactivateJoint(PhysicsJoint* joint) {
    if (!joint->_inSpace) return;
    cpSpaceRemoveConstraint(_space, joint->_constraint);
    joint->_inSpace = false;
}

// Contacts

bool PhysicsWorld::beginContact(cpArbiter* arbiter) {
    // Returning false from begin makes Chipmunk ignore the pair until it separates.
    if (_tearingDown) return false;
    CP_ARBITER_GET_SHAPES(arbiter, sa, sb);
    auto* a = static_cast<PhysicsShape*>(cpShapeGetUserData(sa));
    auto* b = static_cast<PhysicsShape*>(cpShapeGetUserData(sb));
    if (!a || !b || !a->_body || !b->_body) return true;
    // Nothing moves either party: they may overlap but never touch.
    if (!a->_body->isDynamic() && !b->_body->isDynamic()) return false;
    bool collide = PhysicsShape::collides(*a, *b);
    // Whether a pair collides and whether it is reported are separate questions; a pair that is
    // not reported gets no contact object.
    if (!PhysicsShape::reportsContact(*a, *b)) return collide;
    auto* contact = new PhysicsContact(a, b, PhysicsContact::measure(arbiter));
    _contacts.push_back(contact);
    // Lets separateContact() find this contact again; the list, not the arbiter, owns it.
    cpArbiterSetUserData(arbiter, contact);
    bool accepted = dispatch(contact, true);
    // A listener can refuse a collision but cannot force one: if the masks forbid it, listeners
    // hear of the overlap and nothing is pushed.
    return accepted && collide;
}

void PhysicsWorld::separateContact(cpArbiter* arbiter) {
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
    // Pairs that were never reported carry no contact.
    if (!contact) return;
    // Cleared first, because deliverSeparate() deletes the contact and the arbiter would keep a
    // dangling pointer.
    cpArbiterSetUserData(arbiter, nullptr);
    deliverSeparate(contact);
}

void PhysicsWorld::deliverSeparate(PhysicsContact* contact) {
    // Leaving the list before the dispatch means each contact is delivered and deleted once, even
    // if a listener's action leads back here.
    if (!eraseOne(_contacts, contact)) return;
    if (!_tearingDown) dispatch(contact, false);
    delete contact;
}

bool PhysicsWorld::dispatch(PhysicsContact* contact, bool begin) {
    // The verdict starts as true and is read back after the dispatch, so a contact nobody refuses
    // is accepted. For separates the result is not used.
    EventListenerPhysicsContact::Delivery delivery{contact, begin, true};
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        EventListenerPhysicsContact::EVENT_NAME, &delivery);
    return delivery.accepted;
}

// Queries

std::vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) const {
    std::vector<PhysicsShape*> found;
    // A maximum distance of 0 limits the result to shapes that contain the point.
    cpSpacePointQuery(
        _space, toCp(point), 0, CP_SHAPE_FILTER_ALL,
        [](cpShape* s, cpVect, cpFloat, cpVect, void* data) {
            auto* list = static_cast<std::vector<PhysicsShape*>*>(data);
            auto* shape = static_cast<PhysicsShape*>(cpShapeGetUserData(s));
            // One PhysicsShape can stand behind several Chipmunk shapes, as an edge chain does, so
            // a point near a joint could otherwise list it twice.
            if (shape && std::find(list->begin(), list->end(), shape) == list->end())
                list->push_back(shape);
        },
        &found);
    return found;
}

// Gives the first shape the query reported; where several overlap, the choice follows no drawing
// order.
PhysicsShape* PhysicsWorld::getShape(const Vec2& point) const {
    std::vector<PhysicsShape*> found = getShapes(point);
    return found.empty() ? nullptr : found.front();
}

}  // namespace engine
