#include "front/MenuLayer.h"

#include "engine/base/Director.h"

MenuLayer* MenuLayer::create() {
    return engine::createAutoreleased<MenuLayer>();
}

void MenuLayer::replaceScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(this, 0, "MenuLayer");
    engine::Director::getInstance()->replaceScene(scene);
}
