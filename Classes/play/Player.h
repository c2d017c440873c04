#pragma once
#include "play/ObjectExt.h"

namespace engine {
class Node;
class PhysicsBody;
}  // namespace engine

// The hero: the skeleton "gohan" standing on a wheel. It runs right by itself, jumps on a tap
// (once more in the air with the tail), flies with the cloud and swings the sword; its
// animation follows what it does.
class Player : public ObjectExt {
public:
    static Player* create(engine::SkeletonAnimation* skeleton, WorldGame* world);

    virtual bool getIsJump() { return _isJump; }
    virtual void setIsJump(bool value) { _isJump = value; }
    virtual bool getCanJumpTheAir() { return _canJumpTheAir; }
    virtual void setCanJumpTheAir(bool value) { _canJumpTheAir = value; }
    virtual bool getTail() { return _tail; }
    virtual void setTail(bool value) { _tail = value; }
    virtual bool getSword() { return _sword; }
    virtual void setSword(bool value) { _sword = value; }
    virtual bool getAttacking() { return _attacking; }
    virtual void setAttacking(bool value) { _attacking = value; }
    virtual bool getDamge() { return _damge; }
    virtual void setDamge(bool value) { _damge = value; }
    virtual bool getFly() { return _fly; }
    virtual void setFly(bool value) { _fly = value; }
    virtual engine::Node* getWheelNode() { return _wheelNode; }
    virtual void setWheelNode(engine::Node* node) { _wheelNode = node; }

    bool onContactBegin(engine::PhysicsShape* own, engine::PhysicsShape* other,
                        engine::PhysicsContact& contact) override;
    void onContactEnd(ObjectExt* other, engine::PhysicsContact& contact) override;
    engine::Rect boundingBox() override;
    engine::Rect boundingBoxAutoAttack() override;
    engine::Rect boundingBoxWeapon() override;
    void update(const float& dt) override;
    bool init(engine::SkeletonAnimation* skeleton, WorldGame* world) override;

    // Transform states: what the hero does.
    void setTranformRight();
    void setTranformLeft();
    void setIdle();
    void setDead();
    bool isDead();
    bool isTranformRight();
    bool isTransformLeft();

    // Animations on track 0.
    void setAnimationSleep();
    void setAnimationwakeup();
    void setAnimationIdle();
    void setAnimationMove();
    void setAnimationJump();
    void setAnimationJumpTheAir();
    void setAnimationFall();
    void setAnimationFly();
    void setAnimationWin();
    void setAnimationDead();
    void setAnimationSlidingDown();
    void setAnimationAttack();
    void matchSlidingDown();

    // Abilities from an item's "ability" attribute.
    void eatItem(ObjectExt* item);

    // Bodies and movement.
    void buildPhysics();
    void transform();
    void matchJump();
    void stopJump();

    float getFlyVelocityY() const { return _flyVelocityY; }
    float getJumpGraceTime() const { return _jumpGraceTime; }
    size_t getBottomContactCount() const { return _contactBot.size(); }

private:
    friend class PlayerTestAccess;
    // Plays a running animation, or queues it behind a swing so the swing plays out.
    void setLoopingState(const std::string& state, const std::string& animation);
    engine::PhysicsBody* mainBody() const;
    engine::PhysicsBody* wheelBody() const;
    void setBothVelocities(const engine::Vec2& velocity);
    void setGravity(bool on);
    void playRandomSound(const char* prefix);

    bool _isJump = false;
    bool _canJumpTheAir = false;
    bool _tail = false;
    bool _sword = false;
    bool _attacking = false;
    bool _damge = false;
    bool _fly = false;
    engine::Node* _wheelNode = nullptr;  // owned by the map
    float _flyVelocityY = 0;
    float _idleTime = 0;
    float _jumpAnimationDelay = 1.0f / 70.0f;
    float _jumpGraceTime = 0;
};
