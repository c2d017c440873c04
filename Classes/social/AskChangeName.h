#pragma once
#include "engine/scene/Node.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace engine {
class Timeline;
}  // namespace engine

// The dialog in which a player who is not signed in to Facebook sets the display name the score
// server lists them under.
class AskChangeName : public engine::Node {
public:
    bool init() override;
    static AskChangeName* create();  // autoreleased, null when the layout is missing
    static bool have();              // whether the running scene shows one
    void addToCurrentScene();

    void cb_back(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void cb_edit(engine::Ref* sender, engine::ui::Widget::TouchEventType event);
    void textFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType event);

    ~AskChangeName() override;

private:
    void showStoredOrFetchedName();

    engine::Timeline* _timeline = nullptr;  // the layout node's, kept alive by it
};
