#pragma once
#include "engine/scene/Scene.h"

// The level map: the screen every level is chosen from and every run returns to. Every entry
// calls create, replaceScene, loadDataXml with the map number and setup, in that order.
class LevelMapLayer : public engine::Layer {
public:
    static LevelMapLayer* create();

    void replaceScene();             // a new scene holding this layer replaces the running one
    void loadDataXml(int mapIndex);  // the map to show
    void setup();

    int getMapIndex() const { return _mapIndex; }

private:
    int _mapIndex = 0;
};
