#include "front/LevelMapLayer.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"

LevelMapLayer* LevelMapLayer::create() {
    return engine::createAutoreleased<LevelMapLayer>();
}

void LevelMapLayer::replaceScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(this, 0, "LevelMapLayer");
    engine::Director::getInstance()->replaceScene(scene);
}

void LevelMapLayer::loadDataXml(int mapIndex) {
    _mapIndex = mapIndex;
}

void LevelMapLayer::setup() {
    engine::logInfo("level map: map %d", _mapIndex);
}
