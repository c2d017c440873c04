#pragma once
#include "engine/scene/Scene.h"

class Hud;

// The pause overlay: play stands still while it is shown.
class PauseLayer : public engine::Layer {
public:
    static PauseLayer* create();
    static bool have();  // whether the running scene shows one

    void setHud(Hud* hud) { _hud = hud; }
    void addToCurrentScene();  // switches the play scene's physics stepping off
    void close();              // switches it on again and removes the overlay

private:
    Hud* _hud = nullptr;
};
