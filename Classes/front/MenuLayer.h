#pragma once
#include <string>

#include "engine/base/Events.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "social/FacebookAgent.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

// The main menu: the title board with its three animated figures, the wobbling play button and
// the Facebook login/logout button. Play takes a new player straight into the first level and
// everybody else to the level map. It retries pending score uploads when it opens.
class MenuLayer : public engine::Layer {
public:
    static int _showInterFirstTime;

    static MenuLayer* create();  // autoreleased; null when the layer fails to initialise
    ~MenuLayer() override;

    void replaceScene();  // a new scene holding this layer replaces the running one
    void runScene();      // the same as the first scene of the process

    void cb_play(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_facebook(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void loginResult(bool success, const std::string& message);
    void userInfoReuslt(const FacebookAgent::FBGraphUser& user);
    void fbLoginSuccess();
    void fbLoginFail();
    void fbLogoutSuccess();

    bool init() override;

private:
    void setUpButtons(engine::Node* layout);
    void setUpKeys(engine::Node* layout);
    static void openPlay();

    engine::ui::Text* _facebookText = nullptr;  // owned by the node tree
};
