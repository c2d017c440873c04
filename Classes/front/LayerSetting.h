#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace engine {
class Timeline;
}

// The settings popup over the level map: sound and music switches, rating, the way back to the
// main menu, and the player's display name. The name comes from the player data or, when none is
// stored, from the score server; a player logged in with Facebook cannot edit it. An edited name
// is sent when the keyboard closes and stored once the server accepts it.
//
// Names are cleaned as every display name is (cleanDisplayName) before they are stored or sent.
// Without a device id nothing is asked or sent.
// Registered as a live object from creation to destruction, so late server replies are dropped.
class LayerSetting : public engine::Node {
public:
    static LayerSetting* create();
    void addToCurrentScene();  // on the running scene, z order 3, named "LayerSetting"

    void cb_sound(engine::ui::Widget* button);
    void cb_music(engine::ui::Widget* button);
    void cb_rate();
    void cb_backToTitle();
    void cb_close(engine::ui::Widget* button);
    void cb_edit();
    void textFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType event);

    engine::ui::TextField* getTextBox() const { return _textBox; }

    bool init() override;
    LayerSetting() = default;
    ~LayerSetting() override;

private:
    void fetchName();
    void showName(const std::string& name);
    void sendName(const std::string& name);
    void placeCaret();

    engine::Timeline* _timeline = nullptr;  // the layout's, kept by the layout node
    // All of these belong to the popup's node tree.
    engine::Node* _panel = nullptr;
    engine::ui::TextField* _textBox = nullptr;
    engine::Node* _caret = nullptr;
    engine::Node* _panelBlack = nullptr;
};
