#pragma once
#include "engine/scene/Scene.h"

namespace engine {

// A scene that carries a physics world and steps it at the physics step of every frame.
class PhysicsScene : public Scene {
public:
    static PhysicsScene* create();
    PhysicsWorld* getPhysicsWorld() const override;
    void stepPhysics(float dt) override;

    ~PhysicsScene() override;
    bool init() override;

private:
    PhysicsWorld* _world = nullptr;  // owned
};

}  // namespace engine
