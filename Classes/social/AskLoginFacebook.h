#pragma once
#include "engine/scene/Node.h"

// The prompt that invites the player to log in with Facebook (its content is still to come).
class AskLoginFacebook : public engine::Node {
public:
    static AskLoginFacebook* create();
    static bool have();        // whether the running scene shows one
    void addToCurrentScene();  // on the running scene, z order 3, named "AskLoginFacebook"
};
