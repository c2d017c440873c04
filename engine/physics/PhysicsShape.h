#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpBody;
struct cpShape;

namespace engine {

class PhysicsBody;

// One piece of a body's outline. Geometry is in points relative to the body's centre (the node's
// position plus the body's position offset); node scale is not applied.
//
// Filtering between two shapes A and B:
//   - the same negative group: they never collide and never call back;
//   - the same positive group: they always collide;
//   - otherwise they collide when (A.category & B.collision) and (B.category & A.collision);
//   - a touching pair reaches the contact listeners when (A.category & B.contactTest) or
//     (B.category & A.contactTest). All masks default to every bit set.
// A sensor reports contacts but never pushes. Two bodies that are both non-dynamic never touch.
//
// The Chipmunk shapes behind a PhysicsShape exist only while it belongs to a body.
class PhysicsShape : public Ref {
public:
    static constexpr uint32_t ALL_BITS = 0xFFFFFFFFu;
    enum class Type { CIRCLE, POLYGON, EDGE_SEGMENT, EDGE_CHAIN };

    ~PhysicsShape() override;

    Type getType() const { return _type; }
    PhysicsBody* getBody() const { return _body; }

    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);
    float getDensity() const { return _material.density; }
    void setDensity(float density);
    float getRestitution() const { return _material.restitution; }
    void setRestitution(float restitution);
    float getFriction() const { return _material.friction; }
    void setFriction(float friction);

    // The area in square points (edges count their border as thickness) and density x area.
    virtual float getArea() const = 0;
    float getMass() const { return _material.density * getArea(); }
    // Moment of inertia about the body's centre for the given mass.
    virtual float calculateMoment(float mass) const = 0;

    void setSensor(bool sensor);
    bool isSensor() const { return _sensor; }
    void setGroup(int group);
    int getGroup() const { return _group; }
    void setCategoryBitmask(uint32_t bits) { _categoryBitmask = bits; }
    uint32_t getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(uint32_t bits) { _collisionBitmask = bits; }
    uint32_t getCollisionBitmask() const { return _collisionBitmask; }
    void setContactTestBitmask(uint32_t bits) { _contactTestBitmask = bits; }
    uint32_t getContactTestBitmask() const { return _contactTestBitmask; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Whether the point (world space) lies inside; false while the shape has no body.
    bool containsPoint(const Vec2& worldPoint) const;

    // The filtering rules above.
    static bool collides(const PhysicsShape& a, const PhysicsShape& b);
    static bool reportsContact(const PhysicsShape& a, const PhysicsShape& b);

protected:
    PhysicsShape(Type type, const PhysicsMaterial& material) : _type(type), _material(material) {}
    // Makes the Chipmunk shapes on `body`, which become owned by this shape.
    virtual std::vector<cpShape*> makeShapes(cpBody* body) const = 0;

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    void attach(PhysicsBody* body);  // builds the Chipmunk shapes
    void detach();                   // frees them
    void applyProperties();
    void materialChanged();

    Type _type;
    PhysicsMaterial _material;
    PhysicsBody* _body = nullptr;   // the owner, which retains this shape
    std::vector<cpShape*> _shapes;  // owned
    bool _sensor = false;
    int _group = 0;
    uint32_t _categoryBitmask = ALL_BITS;
    uint32_t _collisionBitmask = ALL_BITS;
    uint32_t _contactTestBitmask = ALL_BITS;
    int _tag = 0;
};

}  // namespace engine
