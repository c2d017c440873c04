#pragma once
#include "engine/scene/Node.h"

// The leaderboard panel of one level (its content is still to come).
class FriendScoreNode : public engine::Node {
public:
    static FriendScoreNode* create();
    static bool have();  // whether the running scene shows one
    void setCanChallenge(bool can) { _canChallenge = can; }
    bool getCanChallenge() const { return _canChallenge; }
    void load(int level) { _level = level; }
    int getLevel() const { return _level; }

private:
    bool _canChallenge = false;
    int _level = 0;
};
