#pragma once
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "play/EndScreen.h"

namespace engine {
class Timeline;
}

class WorldGame;

// The continue offer, opened instead of the level lost screen when the hero dies after taking a
// checkpoint. The run goes on from the checkpoint, with its score, stars and challenge, after a
// rewarded video (once per run) or for 200 coins; closing the offer opens the level lost screen.
//
// Openers call create, setWorldGame, addToCurrentScene and setup, in that order; entering the
// scene shows the offer and the banner.
class PlayContinue : public engine::Node {
public:
    static const int kPrice = 200;

    static PlayContinue* create();
    static bool have();  // whether the running scene shows one

    // Whether the video continue is offered: set by every run that starts from score 0, cleared
    // by a video continue. The invite continue follows it and is never cleared.
    static bool _canWatch;
    static bool _canInvited;

    ~PlayContinue() override;

    WorldGame* getWorldGame() const { return _world; }
    void setWorldGame(WorldGame* world) { _world = world; }
    void addToCurrentScene();
    void setup();
    void show();
    float hide();  // plays "out"; its length
    bool isShown() const { return shown; }
    // Counts the offer's time down while shown and closes it when the time is up. Nothing
    // schedules it: the offer waits for a button.
    void countdownStep(float dt);

    void cb_watch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_invite(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    bool init() override;
    void onEnter() override;

private:
    void enableOrDisable(engine::Node* box, const char* name, bool active,
                         const ButtonHandler& handler);
    void registerKeys();
    void videoWatched(bool isComplete);
    void continueRun();
    void closeToLostScreen();

    WorldGame* _world = nullptr;  // the interrupted run, a sibling in the scene
    float countdown = 6.0f;
    engine::Timeline* timeline = nullptr;  // the layout's
    bool shown = false;
    ScreenButtons _buttons;
};
