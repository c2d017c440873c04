#pragma once
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct cpSpace;
struct cpArbiter;

namespace engine {

class PhysicsBody;
class PhysicsContact;
class PhysicsJoint;
class PhysicsShape;

// The simulation of one physics scene, on Chipmunk2D.
//
// Each frame the scene calls `update(dt)`. While auto-step is on it steps the world by
// speed x dt of simulated time, split into `substeps` equal Chipmunk steps; while it is off
// nothing moves, no time is saved up for later and no contact events come. `step(dt)` steps
// whatever the switch says.
//
// Around a step: bodies take their nodes' places, forces applied this frame act on every
// substep, contact callbacks run, and after the last substep dynamic bodies' nodes take the
// bodies' places. Bodies, shapes and joints added or removed from inside a callback take effect
// right after the substep that ran it.
class PhysicsWorld : public Ref {
public:
    static constexpr Vec2 DEFAULT_GRAVITY{0, -98};
    static PhysicsWorld* create();
    ~PhysicsWorld() override;

    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    void setSubsteps(int substeps) { _substeps = substeps > 0 ? substeps : 1; }
    int getSubsteps() const { return _substeps; }
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    // A hold stops the frame's step as auto-step off does, but it is a state of its own:
    // switching auto-step neither sets nor lifts it, and code that looks at auto-step to see
    // whether play is paused does not see it.
    void setHeld(bool held) { _held = held; }
    bool isHeld() const { return _held; }

    void update(float dt);  // the frame's step, when auto-step is on and no hold is set
    void step(float dt);    // one frame of dt seconds regardless of auto-step
    // Inside a step or a removal: structural changes wait until it is over.
    bool isLocked() const;

    const std::vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    void removeBody(PhysicsBody* body);

    void addJoint(PhysicsJoint* joint);  // retained until removed
    void removeJoint(PhysicsJoint* joint);
    void removeAllJoints();
    const std::vector<PhysicsJoint*>& getAllJoints() const { return _joints; }

    // Shapes under a point in world space: all of them, or the first found.
    std::vector<PhysicsShape*> getShapes(const Vec2& point) const;
    PhysicsShape* getShape(const Vec2& point) const;

    PhysicsWorld() = default;
    bool init();

private:
    friend class PhysicsBody;
    friend class PhysicsJoint;

    // Marks a stretch in which structural changes must wait; they run when the outermost ends.
    struct Busy {
        explicit Busy(PhysicsWorld* world);
        ~Busy();
        PhysicsWorld* _world;
    };

    // Runs now, or after the current substep or removal while the world is locked.
    void whenUnlocked(std::function<void()> operation);
    void runDeferred();

    void addBody(PhysicsBody* body);
    void removeShape(PhysicsShape* shape);
    void addBodyNow(PhysicsBody* body);
    void removeBodyNow(PhysicsBody* body);
    void addShapeNow(PhysicsShape* shape);
    void removeShapeNow(PhysicsShape* shape);
    void activateJoints(PhysicsBody* body);
    void activateJoint(PhysicsJoint* joint);
    void deactivateJoint(PhysicsJoint* joint);

    friend struct PhysicsWorldCallbacks;
    bool beginContact(cpArbiter* arbiter);
    void separateContact(cpArbiter* arbiter);
    void deliverSeparate(PhysicsContact* contact);
    bool dispatch(PhysicsContact* contact, bool begin);

    cpSpace* _space = nullptr;  // owned
    float _speed = 1.0f;
    int _substeps = 1;
    bool _autoStep = true;
    bool _held = false;
    int _depth = 0;
    bool _tearingDown = false;
    std::vector<PhysicsBody*> _bodies;       // in the space, retained
    std::vector<PhysicsJoint*> _joints;      // retained
    std::vector<PhysicsContact*> _contacts;  // owned, begun and not yet separated
    std::vector<std::function<void()>> _deferred;
};

}  // namespace engine
