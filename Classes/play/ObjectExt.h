#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/StrConvert.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class PhysicsContact;
struct PhysicsContactData;
class PhysicsShape;
class SkeletonAnimation;
class TrackEntry;
}  // namespace engine

class WorldGame;

// The logic side of one figure of a level that acts or can be touched (the hero, an enemy, a
// brick, an item): it plays animations on its skeleton node, gives that node its physics body,
// and sorts the contacts of its shapes by side, which the level world reads to decide deaths,
// hits and pick-ups. The world and the actor also exchange facts through the attribute map.
class ObjectExt : public engine::Ref {
public:
    enum class Type : int32_t { PLAYER = 0, BRICK = 1, ITEM = 2, ENEMY = 3 };
    // Keyed by the contact's data record, which stays put from begin to separate.
    using ContactSet = std::map<const engine::PhysicsContactData*, engine::PhysicsShape*>;

    ~ObjectExt() override = default;

    virtual bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                                engine::PhysicsContact& contact);
    virtual void onContactPostSolve(ObjectExt* other, engine::PhysicsContact& contact);
    virtual void onContactEnd(ObjectExt* other, engine::PhysicsContact& contact);
    virtual engine::Rect boundingBox();
    virtual engine::Rect boundingBoxAutoAttack();
    virtual engine::Rect boundingBoxWeapon();
    virtual engine::Rect boundingBoxUnderAttack();
    virtual void update(const float& dt);
    virtual bool init(engine::SkeletonAnimation* skeleton, WorldGame* world);

    virtual std::string getTransformState() { return _transformState; }
    virtual void setTransformState(std::string state) { _transformState = std::move(state); }
    virtual std::string getAnimationState() { return _animationState; }
    virtual void setAnimationState(std::string state) { _animationState = std::move(state); }
    virtual WorldGame* getWorldGame() { return _world; }
    virtual void setWorldGame(WorldGame* world) { _world = world; }
    virtual std::string getAnimationNameOld() { return _animationNameOld; }
    virtual void setAnimationNameOld(std::string name) { _animationNameOld = std::move(name); }
    virtual std::string getAnimationNameNew() { return _animationNameNew; }
    virtual void setAnimationNameNew(std::string name) { _animationNameNew = std::move(name); }
    virtual engine::SkeletonAnimation* getSpineNode() { return _spineNode; }
    virtual void setSpineNode(engine::SkeletonAnimation* node) { _spineNode = node; }
    virtual Type getType() { return _type; }
    virtual void setType(Type type) { _type = type; }

    template <class T>
    T getAttribute(const std::string& key, const T& defaultValue) const {
        auto it = _attributes.find(key);
        return it == _attributes.end() ? defaultValue : strTo<T>(it->second);
    }
    std::string getAttribute(const std::string& key, const char* defaultValue) const {
        return getAttribute<std::string>(key, defaultValue);
    }
    template <class T>
    void pushAttribute(const std::string& key, const T& value) {
        _attributes[key] = toStr(value);
    }
    void eraseAttribute(const std::string& key) { _attributes.erase(key); }

    bool havePhysics() const;
    void removePhysics();
    engine::TrackEntry* setSpineAnimation(const std::string& name, const bool& loop, bool mix);
    void addSpineAnimation(const std::string& name, const bool& loop, bool mix);
    void matchContactPosition(engine::PhysicsShape* own, engine::PhysicsShape* other,
                              engine::PhysicsContact& contact);

    std::vector<engine::PhysicsShape*> getShapeCollisionTop() const {
        return shapesOf(_contactTop);
    }
    std::vector<engine::PhysicsShape*> getShapeCollisionBot() const {
        return shapesOf(_contactBot);
    }
    std::vector<engine::PhysicsShape*> getShapeCollisionLeft() const {
        return shapesOf(_contactLeft);
    }
    std::vector<engine::PhysicsShape*> getShapeCollisionRight() const {
        return shapesOf(_contactRight);
    }
    std::vector<engine::PhysicsShape*> getAllShapeCollision() const;
    std::vector<engine::PhysicsShape*> getShapeCollision_Top_Left_right() const;

    // The actor a shape belongs to: its body's node's user object, when that is an actor.
    static ObjectExt* actorOf(engine::PhysicsShape* shape);

    // Gives a node back to the skeleton pool under its name when the entry's track ends (at once
    // without an entry), taking over the caller's reference. Until then the node's parent keeps
    // it; a node that goes with its parent first is simply freed.
    static void handBackAfter(engine::SkeletonAnimation* node, engine::TrackEntry* entry);

protected:
    ObjectExt() = default;
    static std::vector<engine::PhysicsShape*> shapesOf(const ContactSet& set);
    void setMixFromLast();

    std::map<std::string, std::string> _attributes;
    ContactSet _contactTop;
    ContactSet _contactBot;
    ContactSet _contactLeft;
    ContactSet _contactRight;
    std::string _transformState;
    std::string _animationState;
    WorldGame* _world = nullptr;  // the level world that made the actor
    std::string _animationNameOld;
    std::string _animationNameNew;
    engine::SkeletonAnimation* _spineNode = nullptr;  // the map owns it
    Type _type = Type::PLAYER;
};

// Builds an actor of class T with one reference held by the caller; null when init fails.
template <class T>
T* createActor(engine::SkeletonAnimation* skeleton, WorldGame* world) {
    T* actor = new T();
    if (!actor->init(skeleton, world)) {
        delete actor;
        return nullptr;
    }
    return actor;
}
