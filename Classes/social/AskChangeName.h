#pragma once
#include "engine/scene/Node.h"

// The prompt that lets the player choose a display name (its content is still to come).
class AskChangeName : public engine::Node {
public:
    static AskChangeName* create();
    static bool have();        // whether the running scene shows one
    void addToCurrentScene();  // on the running scene, z order 3, named "AskChangeName"
};
