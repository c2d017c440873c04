#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpBody;

namespace engine {

class Node;
class PhysicsJoint;
class PhysicsShape;
class PhysicsWorld;

// A rigid body carried by one node (Node::setPhysicsBody). It joins the physics world of the
// node's scene when the node enters the running scene and leaves it when the node exits, or
// when it is taken off the node.
//
// Node and body stay in sync around every world step: before it the body takes its node's world
// position plus the position offset (the body's centre) and its rotation; after it a dynamic
// body's node takes the body's place, converted to its parent's space. Moving a node or any
// ancestor therefore carries the body along. A non-dynamic body is kinematic: it follows its
// node and is never moved by the simulation; it keeps its own velocity (zero unless set), so a
// moving ancestor such as a scrolling map neither pushes nor drags what rests on it.
//
// Mass: density x area summed over the shapes. A dynamic body whose shapes weigh nothing (all
// densities 0, or no shapes) gets DEFAULT_MASS, spread over its shapes by area. With rotation
// disabled the moment is infinite: collisions never turn the body, but an angular velocity set on
// it is kept and turns it.
//
// Forces: applyForce adds a force for the frame it is applied in; it acts over every substep of
// that frame's world step (or the remaining ones, when applied from a contact callback) and is
// cleared after it.
//
// Filtering setters on the body (group, bitmasks) apply to every shape it has and to shapes added
// later; a shape's own setters change that shape only.
class PhysicsBody : public Ref {
public:
    static constexpr float DEFAULT_MASS = 1.0f;

    static PhysicsBody* create();  // dynamic, no shapes
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PhysicsMaterial(),
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size,
                                  const PhysicsMaterial& material = PhysicsMaterial(),
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material = PhysicsMaterial(),
                                      const Vec2& offset = Vec2::ZERO);
    // Edge bodies are made non-dynamic. The border is the segments' radius.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PhysicsMaterial(),
                                          float border = 1);
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const PhysicsMaterial& material = PhysicsMaterial(),
                                        float border = 1);
    static PhysicsBody* createEdgePolygon(const Vec2* points, int count,
                                          const PhysicsMaterial& material = PhysicsMaterial(),
                                          float border = 1);
    static PhysicsBody* createEdgeBox(const Size& size,
                                      const PhysicsMaterial& material = PhysicsMaterial(),
                                      float border = 1, const Vec2& offset = Vec2::ZERO);

    ~PhysicsBody() override;

    // Shapes. A shape belongs to one body at a time; adding one that has another body fails (null).
    PhysicsShape* addShape(PhysicsShape* shape);
    void removeShape(PhysicsShape* shape);
    void removeShape(int tag);
    void removeAllShapes();
    const std::vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getShape(int tag) const;
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.front(); }

    Node* getNode() const { return _node; }
    PhysicsWorld* getWorld() const { return _world; }
    // Leaves the world now (contacts get their separate first); the node keeps the body, which
    // joins again when the node next enters the running scene.
    void removeFromWorld();

    // The node's place in world space (the body's centre minus the offset) and rotation
    // (degrees, clockwise).
    Vec2 getPosition() const;
    float getRotation() const;
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }

    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }

    void setVelocity(const Vec2& velocity);  // points per simulated second
    Vec2 getVelocity() const;
    void setAngularVelocity(float radiansPerSecond);  // counter-clockwise positive
    float getAngularVelocity() const;
    // A force in world axes at `offset` from the body's centre (body axes), for this frame.
    void applyForce(const Vec2& force, const Vec2& offset = Vec2::ZERO);
    void resetForces();
    // An instant change of momentum at `offset` from the centre (body axes).
    void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::ZERO);

    float getMass() const;
    float getMoment() const;

    void setGroup(int group);
    int getGroup() const { return _group; }
    void setCategoryBitmask(uint32_t bits);
    uint32_t getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(uint32_t bits);
    uint32_t getCollisionBitmask() const { return _collisionBitmask; }
    void setContactTestBitmask(uint32_t bits);
    uint32_t getContactTestBitmask() const { return _contactTestBitmask; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Called by Node.
    virtual void onNodeEnter(Node* node);
    virtual void onNodeExit(Node* node);
    virtual void onNodeAttached(Node* node);
    virtual void onNodeDetached(Node* node);

    PhysicsBody();
    bool init();

private:
    friend class PhysicsWorld;
    friend class PhysicsShape;
    friend class PhysicsJoint;
    friend class PhysicsJointPin;
    struct Force {
        Vec2 force, offset;
    };
    struct Placement {
        Vec2 position;
        float rotation = 0;
        bool operator==(const Placement& o) const {
            return position == o.position && rotation == o.rotation;
        }
    };
    enum FilterFlag : unsigned { GROUP = 1, CATEGORY = 2, COLLISION = 4, CONTACT_TEST = 8 };

    Placement nodePlacement() const;  // the node's world position and rotation
    void syncFromNode();              // body takes the node's place when the node moved
    void syncToNode();                // the node takes a dynamic body's place
    void applyFrameForces();
    void updateMass();
    void applyBodyFilters(PhysicsShape* shape) const;
    void applyType();
    void dropJoints();
    void detachShape(PhysicsShape* shape);

    cpBody* _body = nullptr;  // owned
    Node* _node = nullptr;    // the node owns this body
    PhysicsWorld* _world = nullptr;
    bool _inSpace = false;
    bool _leaving = false;
    bool _removalPending = false;        // a removal waits for the world to unlock
    std::vector<PhysicsShape*> _shapes;  // retained
    std::vector<PhysicsJoint*> _joints;  // not owned; each joint tells its bodies when it goes
    std::vector<Force> _forces;
    Vec2 _positionOffset;
    Placement _lastPlacement;
    bool _placementKnown = false;
    // Where the body was when it last met its node (either way): a body still there has
    // nothing to give its node.
    Vec2 _metPosition;
    double _metAngle = 0;
    bool _dynamic = true;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    int _group = 0;
    uint32_t _categoryBitmask = 0xFFFFFFFFu;
    uint32_t _collisionBitmask = 0xFFFFFFFFu;
    uint32_t _contactTestBitmask = 0xFFFFFFFFu;
    unsigned _filtersSet = 0;
    int _tag = 0;
};

}  // namespace engine
