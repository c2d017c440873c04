#pragma once
#include "engine/scene/Scene.h"

// The main menu (its content is still to come).
class MenuLayer : public engine::Layer {
public:
    static MenuLayer* create();
    void replaceScene();  // a new scene holding the menu replaces the running one
};
