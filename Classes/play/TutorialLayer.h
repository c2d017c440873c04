#pragma once
#include "engine/scene/Scene.h"

// The tutorial pages shown over a level.
class TutorialLayer : public engine::Layer {
public:
    static bool have();  // whether the running scene shows them
};
