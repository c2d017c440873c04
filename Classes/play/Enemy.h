#pragma once
#include "engine/base/Ref.h"
#include "play/EnemyData.h"
#include "play/ObjectExt.h"

namespace engine {
class Node;
class PhysicsBody;
}  // namespace engine

// An enemy of a level: two walkers ("ene1", "ene2") that roll on a wheel and turn back at walls,
// and a flyer ("ene_fly") that shuttles along its record's path without touching anything. It
// writes where it is, its heading and its path progress into its record, so an enemy built again
// after leaving the view goes on from there.
class Enemy : public ObjectExt {
public:
    static Enemy* create(engine::SkeletonAnimation* skeleton, WorldGame* world);

    virtual engine::Node* getWheelNode() { return _wheelNode; }
    virtual void setWheelNode(engine::Node* node) { _wheelNode = node; }
    virtual float getSpeed() { return _speed; }
    virtual void setSpeed(float speed) { _speed = speed; }

    // The enemy keeps a reference to its record while it lives.
    void setEnemyData(EnemyData* data) { _enemyData = data; }
    EnemyData* getEnemyData() const { return _enemyData.get(); }
    float getFlyStep() const { return _flyStep; }

    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    engine::Rect boundingBox() override;
    engine::Rect boundingBoxUnderAttack() override;
    void update(const float& dt) override;
    bool init(engine::SkeletonAnimation* skeleton, WorldGame* world) override;

    void buildPhysics(engine::Node* terrain);
    bool isEnemyFly() const;
    bool isEnemy_collisionIsDie() const;

    void setMoveLeft();
    void setMoveRight();
    void transform();

    void setAnimationWalk();
    void setAnimationFly();
    void setAnimationIdle();
    void setAnimationDead_jump();
    void setAnimationDead2_sword();

    // Takes the enemy out of play, right before the world releases it: a living enemy's node
    // goes back to the pool at once, a dead one's after its death animation.
    void removeObject();

private:
    void walk();
    void fly();
    void playDeath(const std::string& animation, const std::string& soundKey);
    engine::PhysicsBody* wheelBody() const;

    engine::Node* _wheelNode = nullptr;  // owned by the map
    float _speed = 0;
    engine::RefPtr<EnemyData> _enemyData;
    float _flyStep = 3.0f;
};
