#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "play/EndScreen.h"

namespace engine {
class Timeline;
}

class WorldGame;

// The level complete screen, opened when the hero walks through the exit. It records the run's
// result (finished games, best score with its upload mark, stars, highest completed level),
// shows the stars one after another while the score counts up, and offers next, replay, rate,
// the leaderboards and a share of the score picture. A challenge game hands its outcome to the
// challenge result popup instead of showing the screen.
//
// Openers call create, setWorldGame, setLevelMap, addToCurrentScene and setup, in that order.
class GameWin : public engine::Layer {
public:
    static GameWin* create();
    static bool have();    // whether the running scene shows one
    static bool askBox();  // never a question before leaving

    ~GameWin() override;

    engine::Node* getScoreText() const { return _scoreText; }
    void setScoreText(engine::Node* text) { _scoreText = text; }
    engine::Node* getBestScoreText() const { return _bestScoreText; }
    void setBestScoreText(engine::Node* text) { _bestScoreText = text; }
    WorldGame* getWorldGame() const { return _world; }
    void setWorldGame(WorldGame* world) { _world = world; }
    int getLevelMap() const { return _level; }
    void setLevelMap(int level) { _level = level; }

    void addToCurrentScene();
    void setup();
    float show();  // plays "in"; its length in seconds
    void showRateAlert();
    void loadUIFriendScore();

    void cb_facebook(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_rate(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_replay(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_lb(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_next(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void shareFacebook(const std::string& path);

    const std::vector<engine::RefPtr<engine::Node>>& getStarNodes() const { return stars; }

    bool init() override;

    // Stores the result of a won level whose screen cannot be built, as the screen would have
    // (finished games, best score and its upload, stars, highest level, coins), and saves it.
    static void recordWithoutScreen(WorldGame* world, int level);

private:
    void bindButtons(engine::Node* box);
    void registerKeys();
    void popInStars(const std::vector<std::string>& states);
    // Lands the coins still flying, stores a better best score with its upload mark, sends the
    // pending uploads, and stores the star states and the highest completed level.
    static void storeResult(WorldGame* world, int level, const std::vector<std::string>& states,
                            int score);
    void leave(const std::function<void()>& change);

    engine::Node* _scoreText = nullptr;      // the layout's "lb_score"
    engine::Node* _bestScoreText = nullptr;  // the layout's "lb_best"
    WorldGame* _world = nullptr;             // the finished run, a sibling in the scene
    int _level = 0;
    engine::Timeline* timeline = nullptr;             // the layout's
    std::vector<engine::RefPtr<engine::Node>> stars;  // the three star nodes, in order
    ScreenButtons _buttons;
};
