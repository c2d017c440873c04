#pragma once
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine {
class Timeline;
}  // namespace engine

// The dialog that asks the player to invite Facebook friends to the game.
class AskInvite : public engine::Node {
public:
    bool init() override;
    static AskInvite* create();  // autoreleased, null when the layout is missing
    static bool have();          // whether the running scene shows one
    void addToCurrentScene();

    void invite_cb(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void close_cb(engine::Ref* sender, engine::ui::Widget::TouchEventType event);

    ~AskInvite() override;

private:
    engine::Timeline* _timeline = nullptr;  // the layout node's, kept alive by it
};
