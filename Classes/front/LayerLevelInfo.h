#pragma once
#include "engine/scene/Node.h"
#include "play/ChallengeMap.h"

namespace engine {
class Timeline;
}

// The popup over the level map that shows one level: its number, the player's best score, its
// three stars and its leaderboard panel, with play and close buttons. Play closes a curtain and
// starts the level through the loading screen; the coin challenge popup starts its level through
// the same `cb_play` with a filled challenge.
//
// Once play is pressed the popup's buttons take no more taps: a second press or a close during
// the curtain would otherwise start a second level or drop the level start (and a challenge's
// bet already taken).
class LayerLevelInfo : public engine::Node {
public:
    static LayerLevelInfo* create();

    void loadInfo(int level);
    void addToCurrentScene();  // on the running scene, z order 3, named "LayerLevelInfo"
    void loadUIFriendScore();
    void cb_play(engine::Ref* sender, const ChallengeMap& challenge);
    void cb_back(engine::Ref* sender);

    int getLevelMap() const { return _level; }
    void setLevelMap(int level) { _level = level; }
    bool isStarting() const { return _starting; }

    bool init() override;
    LayerLevelInfo() = default;

private:
    void setButtonsEnabled(bool enabled);

    int _level = 0;
    engine::Timeline* _timeline = nullptr;  // the layout's, kept by the layout node
    engine::Node* _layout = nullptr;        // child "csb"
    bool _starting = false;
};
