#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "play/EndScreen.h"

namespace engine {
class PhysicsWorld;
class Timeline;
}  // namespace engine

class Hud;

// The pause overlay of the head-up display's pause button. Play stands still while it is open:
// the play scene's physics world stops stepping and the music is turned down. It offers resume,
// the level map and a restart of the level (not in a challenge game). It stores nothing.
class PauseLayer : public engine::Layer {
public:
    static constexpr float kPausedMusicVolume = 0.1f;
    static constexpr float kMusicVolume = 0.5f;

    static PauseLayer* create();
    static bool have();  // whether the running scene shows one

    Hud* getHud() const { return _hud; }
    void setHud(Hud* hud);  // a challenge game hides the restart button
    void addToCurrentScene();

    void cb_resume(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_menu(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_restart(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::Widget* getRestartButton() const { return restartButton; }

    bool init() override;

private:
    void setStepping(bool on);

    engine::Timeline* timeline = nullptr;           // the layout's; nothing plays on it
    Hud* _hud = nullptr;                            // a sibling in the scene
    engine::ui::Widget* restartButton = nullptr;    // the layout's "btn_restart"
    engine::RefPtr<engine::PhysicsWorld> _physics;  // the world paused by this overlay
    ScreenButtons _buttons;
};
