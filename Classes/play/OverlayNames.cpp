#include "play/OverlayNames.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

bool runningSceneHas(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName(name);
}

void addToRunningScene(engine::Node* overlay, const std::string& name, int zOrder) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(overlay, zOrder, name);
}
