#pragma once
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "social/FacebookAgent.h"

namespace engine {
class Timeline;
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine

// What the Facebook sign-in popups share: one button that signs in or out (its label reads
// "Login" or "Logout") and a close button. After a sign-in the popup caches the player's picture,
// stores the Facebook name as the display name, attaches the Facebook id and name to the device's
// record on the score server, and pays 200 coins for the first sign-in of this player data.
// The popup is registered as a live object from its build to its destruction (the panel also
// leaves on its close button), so a sign-in result for a closed panel is dropped.
class FacebookLoginPopup : public engine::Node {
public:
    static constexpr int FIRST_LOGIN_REWARD = 200;

    void addToCurrentScene();
    bool init() override;

    void cb_back(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cb_login(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void loginResult(bool ok, const std::string& message);
    void userInfoReuslt(const FacebookAgent::FBGraphUser& user);
    void fbLoginSuccess();
    void fbLoginFail();
    void fbLogoutSuccess();

protected:
    enum class Kind { PROMPT, PANEL };
    FacebookLoginPopup(Kind kind, const char* layout, const char* name);
    ~FacebookLoginPopup() override;
    static bool haveNamed(const char* name);

private:
    void close(engine::Ref* sender);
    void payFirstLoginReward();

    Kind _kind;
    const char* _layout;
    const char* _name;
    engine::ui::Text* _loginLabel = nullptr;  // owned by the node tree
    engine::Timeline* _timeline = nullptr;    // the layout's own, kept alive by the layout node
};
