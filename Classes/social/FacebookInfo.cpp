#include "social/FacebookInfo.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

FacebookInfo* FacebookInfo::create() {
    return engine::createAutoreleased<FacebookInfo>();
}

bool FacebookInfo::have() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName("FacebookInfo");
}

void FacebookInfo::addToCurrentScene() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->addChild(this, 3, "FacebookInfo");
}
