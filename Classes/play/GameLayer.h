#pragma once
#include <string>
#include <vector>

#include "engine/base/Events.h"
#include "engine/scene/Scene.h"
#include "play/ChallengeMap.h"

namespace engine {
class PhysicsScene;
class PhysicsWorld;
}  // namespace engine

// The layer of the play scene: makes the scene with its physics world and assembles one run of
// a level (the level world, the head-up display and the hidden control pad). Every way into a
// level calls create, replaceScenePhysics and newGame, in that order.
class GameLayer : public engine::Layer {
public:
    // The physics world of the play scene made last. Its automatic stepping is the game's
    // pause switch. Cleared when that scene goes, so it never points at a destroyed world.
    static engine::PhysicsWorld* _physicsWorld;

    static GameLayer* create();
    ~GameLayer() override;

    void replaceScenePhysics();
    void replaceScenePhysics(
        engine::PhysicsScene* scene);  // onto a physics scene made by the caller
    // False, with the level logged, when the level file cannot be read; the level map then
    // replaces the play scene, and a challenge's stake, taken before the level started, is
    // given back and saved.
    bool newGame(int level, int score, ChallengeMap challenge, std::vector<std::string> stars,
                 const engine::Rect& checkpoint);

    void onKeyPressed(engine::EventKeyboard::KeyCode code, engine::Event* event);
    void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);

    bool init() override;

private:
    static void giveBackStake(const ChallengeMap& challenge);

    engine::PhysicsWorld* _ownWorld = nullptr;  // the world of this layer's scene
};
