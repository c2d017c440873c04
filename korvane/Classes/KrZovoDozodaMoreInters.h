#pragma once
#include "engine/base/Events.h"
#include "engine/scene/Scene.h"

// A two-choice promotion layer for remote-control and game-controller navigation: one choice
// closes the layer, the other opens a promoted app. Its initialisation always fails, so no
// screen shows one; the launch code only sets the show rate.
class KrZovoDozodaMoreInters : public engine::Layer {
public:
    static int _showRate;
    static int _countToShow;

    static KrZovoDozodaMoreInters* create();  // always null: initialisation fails
    // Test hook: a layer on two given choice nodes, without the failing initialisation.
    static KrZovoDozodaMoreInters* createForTest(engine::Node* closeChoice, engine::Node* appChoice,
                                                 int appIndex);
    static void setShowRate(int rate);

    void left();
    void right();
    void press();
    void animation();
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event);
    void onKeyUp(engine::Ref* controller, int keyCode, engine::Event* event);

    bool isAppChoiceSelected() const { return _selection; }

    bool init() override;
    KrZovoDozodaMoreInters() = default;
    ~KrZovoDozodaMoreInters() override = default;

private:
    engine::RefPtr<engine::Node> _closeChoice;
    engine::RefPtr<engine::Node> _appChoice;
    bool _selection = false;  // false: the close choice
    int _appIndex = 0;
};
