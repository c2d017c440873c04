#pragma once
#include "engine/scene/Scene.h"

class WorldGame;

// The continue offer: shown after a death once a checkpoint was taken.
class PlayContinue : public engine::Layer {
public:
    static PlayContinue* create();
    static bool have();  // whether the running scene shows one

    void setWorldGame(WorldGame* world) { _world = world; }
    void addToCurrentScene();
    void setup();

    // Whether the video and the invite continues may still be offered in this series of runs.
    static bool _canWatch;
    static bool _canInvited;

private:
    WorldGame* _world = nullptr;  // the run it belongs to
};
