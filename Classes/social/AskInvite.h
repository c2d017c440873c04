#pragma once
#include "engine/scene/Node.h"

// The prompt that invites the player to invite friends (its content is still to come).
class AskInvite : public engine::Node {
public:
    static AskInvite* create();
    static bool have();        // whether the running scene shows one
    void addToCurrentScene();  // on the running scene, z order 3, named "AskInvite"
};
