#include "social/AskLoginFacebook.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

AskLoginFacebook* AskLoginFacebook::create() {
    return engine::createAutoreleased<AskLoginFacebook>();
}

bool AskLoginFacebook::have() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName("AskLoginFacebook");
}

void AskLoginFacebook::addToCurrentScene() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->addChild(this, 3, "AskLoginFacebook");
}
