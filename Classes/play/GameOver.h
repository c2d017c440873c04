#pragma once
#include <functional>

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "play/EndScreen.h"

namespace engine {
class Timeline;
}

class WorldGame;

// The level lost screen, opened after a death without a checkpoint (two seconds later) or when
// the continue offer is closed (at once). It counts the game, stops the music, counts the run's
// score up under the stored best, sends the pending uploads and saves; a lost run changes no
// best score, stars or highest level. It offers replay and the level map. A challenge game hands
// a lost outcome to the challenge result popup instead of showing the screen.
//
// Openers call create, setWorldGame, setLevelMap, addToCurrentScene, show and setup, in that
// order.
class GameOver : public engine::Layer {
public:
    static GameOver* create();
    static bool have();  // whether the running scene shows one

    ~GameOver() override;

    engine::Node* getScoreText() const { return _scoreText; }
    void setScoreText(engine::Node* text) { _scoreText = text; }
    engine::Node* getBestScoreText() const { return _bestScoreText; }
    void setBestScoreText(engine::Node* text) { _bestScoreText = text; }
    WorldGame* getWorldGame() const { return _world; }
    void setWorldGame(WorldGame* world) { _world = world; }
    int getLevelMap() const { return _level; }
    void setLevelMap(int level) { _level = level; }

    void addToCurrentScene();
    // Keeps the layout hidden for `delay` seconds, then shows it with the banner and plays
    // "in"; gives delay + the length of "in".
    float show(float delay);
    float hide();  // plays "out"; its length
    void setup();
    void loadUIFriendScore();

    void cb_replay(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_menu(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    bool init() override;

private:
    void registerKeys();
    void leave(const std::function<void()>& change);

    engine::Node* _scoreText = nullptr;      // the layout's "lb_score"
    engine::Node* _bestScoreText = nullptr;  // the layout's "lb_best"
    WorldGame* _world = nullptr;             // the lost run, a sibling in the scene
    int _level = 0;
    engine::Timeline* timeline = nullptr;  // the layout's
    engine::Node* _layout = nullptr;       // child "csb"
    ScreenButtons _buttons;
};
