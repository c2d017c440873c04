/*
 * Adds an overlay to the running scene under the name that later finds it; with no running scene
 * it adds nothing.
 */
#include "play/OverlayNames.h"

#include "common/LayoutHelpers.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

bool runningSceneHas(const std::string& name) {
    return runningSceneChild(name) != nullptr;
}

void addToRunningScene(engine::Node* overlay, const std::string& name, int zOrder) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(overlay, zOrder, name);
}
