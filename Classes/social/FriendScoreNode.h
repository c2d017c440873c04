#pragma once
#include "engine/scene/Scene.h"

// The level's leaderboard panel over an end screen. This is the part the end screens use: the
// panel is made, told its level and added to the running scene; leaving the screen slides it
// out.
class FriendScoreNode : public engine::Layer {
public:
    static FriendScoreNode* create();
    static bool have();  // whether the running scene shows one

    ~FriendScoreNode() override;

    void addToCurrentScene();
    void load(int level);
    // Leaves the live-object registry (no reply reaches the panel any more); the node stays.
    void out();

    int getLevel() const { return _level; }
    // Whether the panel may offer a coin challenge against a rival (from the level popup).
    void setCanChallenge(bool can) { _canChallenge = can; }
    bool getCanChallenge() const { return _canChallenge; }

    bool init() override;

private:
    int _level = 0;
    bool _canChallenge = false;
};
