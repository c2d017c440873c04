#pragma once
#include "engine/scene/Scene.h"

class WorldGame;

// The level lost screen: shown after a death without a checkpoint.
class GameOver : public engine::Layer {
public:
    static GameOver* create();
    static bool have();  // whether the running scene shows one

    void setWorldGame(WorldGame* world) { _world = world; }
    void addToCurrentScene();
    void setLevelMap(int level) { _level = level; }
    void show(float delay);
    void setup();

private:
    WorldGame* _world = nullptr;  // the run it belongs to
    int _level = 0;
    float _showDelay = 0;
};
