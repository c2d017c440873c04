#pragma once
#include "engine/scene/Scene.h"

class WorldGame;

// The level complete screen: shown when the hero passes the exit.
class GameWin : public engine::Layer {
public:
    static GameWin* create();
    static bool have();  // whether the running scene shows one

    void setWorldGame(WorldGame* world) { _world = world; }
    void addToCurrentScene();
    void setLevelMap(int level) { _level = level; }
    void setup();

private:
    WorldGame* _world = nullptr;  // the run it belongs to
    int _level = 0;
};
