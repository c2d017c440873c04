#include "play/PauseLayer.h"

#include "engine/physics/PhysicsWorld.h"
#include "play/GameLayer.h"
#include "play/OverlayNames.h"

PauseLayer* PauseLayer::create() {
    return engine::createAutoreleased<PauseLayer>();
}
bool PauseLayer::have() {
    return runningSceneHas("PauseLayer");
}

void PauseLayer::addToCurrentScene() {
    addToRunningScene(this, "PauseLayer");
    if (GameLayer::_physicsWorld) GameLayer::_physicsWorld->setAutoStep(false);
}

void PauseLayer::close() {
    if (GameLayer::_physicsWorld) GameLayer::_physicsWorld->setAutoStep(true);
    removeFromParentAndCleanup(true);
}
