#pragma once
#include <array>
#include <string>

#include "engine/scene/Scene.h"
#include "play/ChallengeMap.h"

namespace engine {
class SkeletonAnimation;
class Timeline;
}  // namespace engine

// The screen between the front end and a level: loads every skeleton the level needs, shows the
// running hero with a random tip while the layout's "run" animation plays once, then starts the
// chosen level (with the friend challenge, if any). Callers make it, put it on stage with
// replaceScene and set the level (and challenge) before it enters.
class LoadingLayer : public engine::Layer {
public:
    static const std::array<std::string, 8> TIPS;

    static LoadingLayer* create();  // autoreleased; null when the layer fails to initialise

    void replaceScene();  // a new scene holding this layer replaces the running one

    void setLevelMap(int level) { _level = level; }
    int getLevelMap() const { return _level; }
    void setChalenge(const ChallengeMap& challenge) { _challenge = challenge; }
    ChallengeMap getChalenge() const { return _challenge; }

    bool init() override;
    void onEnter() override;

private:
    void showTip(engine::Node* layout);
    void addHero(engine::Node* layout);
    void startLevel();

    ChallengeMap _challenge;
    engine::Timeline* _timeline = nullptr;       // owned by the layout node
    engine::SkeletonAnimation* _hero = nullptr;  // owned by the node tree
    float _runTime = 0;
    int _level = 0;
};
