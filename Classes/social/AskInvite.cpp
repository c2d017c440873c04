#include "social/AskInvite.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

AskInvite* AskInvite::create() {
    return engine::createAutoreleased<AskInvite>();
}

bool AskInvite::have() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName("AskInvite");
}

void AskInvite::addToCurrentScene() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->addChild(this, 3, "AskInvite");
}
