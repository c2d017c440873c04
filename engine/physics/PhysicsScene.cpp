/*
 * Ties the life of a physics world to that of a scene and passes the scene's physics steps on to
 * it.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsScene* PhysicsScene::create() {
    return createAutoreleased<PhysicsScene>();
}

bool PhysicsScene::init() {
    if (!Scene::init()) return false;
    _world = PhysicsWorld::create();
    if (!_world) return false;
    // The world arrives autoreleased, so this retain keeps it alive until the destructor releases
    // it.
    _world->retain();
    return true;
}

PhysicsScene::~PhysicsScene() {
    if (_world) _world->release();
}

PhysicsWorld* PhysicsScene::getPhysicsWorld() const {
    return _world;
}

void PhysicsScene::stepPhysics(float dt) {
    if (_world) _world->update(dt);
}

}  // namespace engine
