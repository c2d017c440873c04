#include "social/AskChangeName.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

AskChangeName* AskChangeName::create() {
    return engine::createAutoreleased<AskChangeName>();
}

bool AskChangeName::have() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName("AskChangeName");
}

void AskChangeName::addToCurrentScene() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->addChild(this, 3, "AskChangeName");
}
