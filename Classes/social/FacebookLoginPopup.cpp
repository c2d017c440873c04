/*
 * Builds a sign-in popup from its layout and ties its two buttons to the Facebook agent. One
 * button signs in or out according to the agent's current state; the other plays the exit timeline
 * and removes the popup. A sign-in answers through two callbacks: loginResult settles the button's
 * label, and userInfoReuslt stores the player's data and pays the reward. Both need the popup's
 * registration as a live object, which init makes and the destructor ends. The kind passed by the
 * subclass decides how closing behaves.
 */
#include "social/FacebookLoginPopup.h"

#include "KrUtils.h"
#include "common/LayoutHelpers.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "services/AlertNode.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/ProtocolUser.h"

namespace {
constexpr int kSceneZOrder = 3;
constexpr int kAlertZOrder = 10;
constexpr float kAlertRise = 110;
const char* const kLogin = "Login";
const char* const kLogout = "Logout";
// The amount is written out here, so it has to be changed together with FIRST_LOGIN_REWARD.
const char* const kRewardMessage = "You received 200 Coin!";
}  // namespace

// Both strings are kept as pointers, not copied, so they must outlive the popup; string literals
// do.
FacebookLoginPopup::FacebookLoginPopup(Kind kind, const char* layout, const char* name)
    : _kind(kind), _layout(layout), _name(name) {}

FacebookLoginPopup::~FacebookLoginPopup() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}

bool FacebookLoginPopup::init() {
    if (!Node::init()) return false;
    // Registered before the layout is checked; if init then fails, the destructor still takes the
    // entry out.
    SdkboxAgent::getInstance()->pushClassName(this);
    engine::Node* layout = Factory::share()->getNodeCSB(_layout);
    if (!layout) return false;
    addChild(layout, 0, "csb");
    layout->setPosition(VisibleRect::center());
    _timeline = timelineOf(layout);
    engine::Node* frame = layout->getChildByName("node");
    auto* close = frame ? frame->getChildByName<engine::ui::Widget*>("btn_close") : nullptr;
    auto* login = frame ? frame->getChildByName<engine::ui::Widget*>("btn_login") : nullptr;
    _loginLabel = login ? login->getChildByName<engine::ui::Text*>("text") : nullptr;
    // A missing login button leaves the label null too, so this test also covers the use of login
    // below.
    if (!_timeline || !close || !_loginLabel) return false;
    close->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            cb_back(sender, type);
        });
    login->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            cb_login(sender, type);
        });
    _loginLabel->setString(FacebookAgent::getInstance()->isLoggedIn() ? kLogout : kLogin);
    _timeline->play("in", false);
    return true;
}

void FacebookLoginPopup::addToCurrentScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(this, kSceneZOrder, _name);
}

bool FacebookLoginPopup::haveNamed(const char* name) {
    return runningSceneChild(name) != nullptr;
}

void FacebookLoginPopup::cb_back(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (touchEnded(type)) close(sender);
}

// A null sender means the code closes the popup, not a tap: no click sound and no button to
// disable.
void FacebookLoginPopup::close(engine::Ref* sender) {
    // The panel leaves the register before its exit animation, so a result arriving during the
    // animation no longer reaches it. A prompt stays registered until it is destroyed.
    if (_kind == Kind::PANEL) SdkboxAgent::getInstance()->eraseClassName(this);
    if (sender) {
        if (_kind == Kind::PROMPT) {
            // Keeps a second tap during the exit animation from closing the prompt again.
            if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) button->setEnabled(false);
        }
        Sound::share()->PlaySoundEffect("click");
    }
    UserData::share()->setPressCloseWhenAskFaceBook(true);
    playOutAndRemove(this, _timeline);
}

// Signing out takes effect at once, so the label changes here; signing in only starts a request,
// and the label waits for loginResult.
void FacebookLoginPopup::cb_login(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!touchEnded(type)) return;
    Sound::share()->PlaySoundEffect("click");
    FacebookAgent* facebook = FacebookAgent::getInstance();
    if (facebook->isLoggedIn()) {
        facebook->logout();
        fbLogoutSuccess();
        return;
    }
    facebook->login(
        this, [this](bool ok, const std::string& message) { loginResult(ok, message); },
        [this](const FacebookAgent::FBGraphUser& user) { userInfoReuslt(user); });
}

void FacebookLoginPopup::loginResult(bool ok, const std::string&) {
    if (ok) {
        fbLoginSuccess();
    } else {
        fbLoginFail();
    }
}

void FacebookLoginPopup::userInfoReuslt(const FacebookAgent::FBGraphUser& user) {
    FacebookAgent* facebook = FacebookAgent::getInstance();
    facebook->savePictureFromUrl(user.uid, user.pictureURL);
    UserData::share()->setNameFacebook(user.name);
    // The record lives under the device's id: without one nothing is written (no record under
    // an id every such device would share).
    std::string deviceId = KrUtils::getDeviceId();
    if (!deviceId.empty())
        ProtocolUser::getInstance()->updateDataUser(
            this, deviceId, {{"fbid", facebook->getUserID()}, {"name", user.name}});
    payFirstLoginReward();
    if (_kind == Kind::PROMPT) close(nullptr);
}

// Pays once per player data: the flag is set and flushed first, then the coins are added and
// saved. A player with 350 coins ends with 550. A missing alert only drops the message, not the
// payment.
void FacebookLoginPopup::payFirstLoginReward() {
    UserData* data = UserData::share();
    if (data->getLoginFacebookFirst()) return;
    // The flag reaches the disk before the coins do: a crash in between loses the reward at
    // worst, it never pays it twice.
    data->setLoginFacebookFirst(true);
    if (!engine::UserDefault::getInstance()->flush()) {
        data->setLoginFacebookFirst(false);  // paid by a later sign-in instead
        return;
    }
    if (AlertNode* alert = AlertNode::create()) {
        alert->setPosition(VisibleRect::bottom() + engine::Vec2(0, kAlertRise));
        addChild(alert, kAlertZOrder);
        alert->run(kRewardMessage);
    }
    data->setCoin(data->getCoin() + FIRST_LOGIN_REWARD);
    data->save();
}

void FacebookLoginPopup::fbLoginSuccess() {
    _loginLabel->setString(kLogout);
}

// A failed sign-in can leave the agent still logged in; it is then signed out so that the label
// and the session agree. Otherwise nothing changes.
void FacebookLoginPopup::fbLoginFail() {
    FacebookAgent* facebook = FacebookAgent::getInstance();
    if (!facebook->isLoggedIn()) return;
    facebook->logout();
    fbLogoutSuccess();
}

void FacebookLoginPopup::fbLogoutSuccess() {
    _loginLabel->setString(kLogin);
}
