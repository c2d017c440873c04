#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "play/ChallengeMap.h"

namespace engine::ui {
class Text;
}

class WorldGame;

// The head-up display of a level: score, coins, level number, the three star slots, the pause
// button and, in a coin challenge, the bar on which the player's marker creeps towards and past
// the rival's. It also keeps the run's score, coin count and star states.
class Hud : public engine::Node {
public:
    static Hud* create();

    virtual WorldGame* getWorldGame() { return _world; }
    virtual void setWorldGame(WorldGame* world) { _world = world; }
    virtual engine::Node* getCoinText() { return _coinText; }
    virtual void setCoinText(engine::Node* text) { _coinText = text; }
    virtual engine::Node* getScoreText() { return _scoreText; }
    virtual void setScoreText(engine::Node* text) { _scoreText = text; }
    virtual int getCoinValue() { return _coinValue; }
    virtual void setCoinValue(int value) { _coinValue = value; }
    virtual int getScoreValue() { return _scoreValue; }
    virtual void setScoreValue(int value) { _scoreValue = value; }
    virtual ChallengeMap getChalenge() { return _challenge; }
    virtual void setChalenge(ChallengeMap challenge) { _challenge = std::move(challenge); }
    virtual int getLevelMap() { return _level; }
    virtual void setLevelMap(int level) { _level = level; }
    virtual engine::Node* getLevelText() { return _levelText; }
    virtual void setLevelText(engine::Node* text) { _levelText = text; }

    void setLevel(int level);
    void setup();
    void plusScore(int points);
    void plusCoin();
    void updateCoin();
    void eatStar(int slot, const std::string& animation);
    bool haveEnableStar(int slot) const;
    std::vector<std::string> getStars() const;
    void cb_pause(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    void update(float dt) override;  // the challenge bar
    bool init() override;

    engine::Node* getAvatar1() const { return _avatar1; }
    engine::Node* getAvatar2() const { return _avatar2; }
    engine::Node* getScoreBar() const { return _scoreBar; }
    engine::Node* getChallengeNode() const { return _challengeNode; }
    engine::Node* getStarNode(int slot) const;

private:
    int rivalScore() const;
    float barRatio(int score) const;  // where a score sits on the bar, as a share of its width

    WorldGame* _world = nullptr;  // a sibling in the play layer
    engine::Node* _coinText = nullptr;
    engine::Node* _scoreText = nullptr;
    int _coinValue = 0;
    int _scoreValue = 0;
    ChallengeMap _challenge;
    int _level = 0;
    engine::Node* _levelText = nullptr;
    std::vector<std::pair<std::string, engine::Node*>> _stars;
    engine::Node* _challengeNode = nullptr;
    engine::Node* _avatar1 = nullptr;
    engine::Node* _avatar2 = nullptr;
    engine::Node* _scoreBar = nullptr;
};
