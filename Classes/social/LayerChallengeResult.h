#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "play/ChallengeMap.h"

// The popup that ends a coin challenge: the player's panel and the rival's, side by side. This
// is the part the end screens use to hand it the finished game.
class LayerChallengeResult : public engine::Node {
public:
    static LayerChallengeResult* create();

    void setChalenge(const ChallengeMap& challenge) { _challenge = challenge; }
    const ChallengeMap& getChalenge() const { return _challenge; }
    void setLevelMap(int level) { _level = level; }
    int getLevelMap() const { return _level; }

    // Fills one panel (1 or 2); result is 1 when the player won, -1 when lost, 0 for a draw.
    void setUpInfo(int panel, const std::string& avatar, const std::string& name, int score,
                   int amount, int result);

private:
    ChallengeMap _challenge;
    int _level = 0;
};
