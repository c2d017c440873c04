#pragma once
#include "engine/scene/Node.h"

// The dialog about the player's Facebook connection (its content is still to come).
class FacebookInfo : public engine::Node {
public:
    static FacebookInfo* create();
    static bool have();        // whether the running scene shows one
    void addToCurrentScene();  // on the running scene, z order 3, named "FacebookInfo"
};
