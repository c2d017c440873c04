/*
 * Shows a modal layout whose two buttons either send Facebook invitations or close it. init()
 * builds everything and fails when the layout, its timeline or its "node" child is missing, so
 * _timeline can be used without a check once it has succeeded. Pressing invite hands two addresses
 * to FacebookAgent and leaves the dialog open; pressing close plays the "out" animation and
 * removes the node shortly after. The node's name, given when it joins the scene, is what have()
 * looks for.
 */
#include "social/AskInvite.h"

#include <cstdlib>
#include <string>

#include "common/LayoutHelpers.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "social/FacebookAgent.h"

namespace {
const char* const kLayout = "cos/ask_invite_facebook.csb";
const char* const kName = "AskInvite";
// The game's page on the social network and the picture its invitations show; a build may
// point them elsewhere.
const char* const kDefaultAppLink = "https://fb.me/pebblecrest";
const char* const kDefaultPreviewImage = "https://scontent.xx.fbcdn.net/pebblecrest/invite.png";

// A variable that is set but empty counts as unset, so the fallback is used in both cases.
std::string setting(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}
constexpr int kLayoutZOrder = 1;
constexpr int kSceneZOrder = 3;
// Seconds the "out" animation gets before the node is removed; a longer animation is cut off here.
constexpr float kRemoveDelay = 0.1f;
using TouchEventType = engine::ui::Widget::TouchEventType;
}  // namespace

AskInvite* AskInvite::create() {
    return engine::createAutoreleased<AskInvite>();
}

bool AskInvite::have() {
    return runningSceneChild(kName) != nullptr;
}

void AskInvite::addToCurrentScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(this, kSceneZOrder, kName);
}

AskInvite::~AskInvite() {
    // Undoes the registration made in init(), so callbacks tied to this dialog can be recognised
    // as stale.
    SdkboxAgent::getInstance()->eraseClassName(this);
}

bool AskInvite::init() {
    if (!Node::init()) return false;
    SdkboxAgent::getInstance()->pushClassName(this);
    engine::Node* layout = Factory::share()->getNodeCSB(kLayout);
    if (!layout) return false;
    layout->setPosition(VisibleRect::center());
    addChild(layout, kLayoutZOrder);
    _timeline = timelineOf(layout);
    engine::Node* node = layout->getChildByName("node");
    if (!_timeline || !node) return false;
    // A missing button is tolerated: the dialog still opens, only without that action.
    if (auto* invite = node->getChildByName<engine::ui::Button*>("btn_login"))
        invite->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType event) { invite_cb(sender, event); });
    if (auto* close = node->getChildByName<engine::ui::Button*>("btn_close"))
        close->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType event) { close_cb(sender, event); });
    _timeline->play("in", false);
    return true;
}

void AskInvite::invite_cb(engine::Ref*, TouchEventType event) {
    if (event != TouchEventType::ENDED) return;
    Sound::share()->PlaySoundEffect("click");
    GameAnalytics::addProgressionEvent(GameAnalytics::PROGRESSION_COMPLETE, "LayerAsk",
                                       "AskInviteFriend", "Press");
    FacebookAgent::getInstance()->inviteFriends(
        setting("PEBBLECREST_INVITE_APP_LINK", kDefaultAppLink),
        setting("PEBBLECREST_INVITE_PREVIEW_IMAGE", kDefaultPreviewImage));
}

void AskInvite::close_cb(engine::Ref* sender, TouchEventType event) {
    if (event != TouchEventType::ENDED) return;
    // Disabled at once, because a second press during the delay would queue another removal.
    if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) button->setEnabled(false);
    Sound::share()->PlaySoundEffect("click");
    _timeline->play("out", false);
    runAction(engine::Sequence::create(engine::DelayTime::create(kRemoveDelay),
                                       engine::RemoveSelf::create(true)));
}
