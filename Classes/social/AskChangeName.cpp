/*
 * Builds a pop-up around one text box: init shows the stored name or asks the server for one, the
 * edit button opens the keyboard, and closing the keyboard sends the cleaned text to the server.
 * UserData is changed here only from a server reply, so the box can show text that is not stored.
 * When the player is signed in to Facebook, both the button and the box are disabled. Nodes are
 * looked up by name each time, starting from the child that init names "csb".
 */
#include "social/AskChangeName.h"

#include "KrUtils.h"
#include "common/LayoutHelpers.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/DisplayName.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"

namespace {
const char* const kLayout = "cos/ask_change_name.csb";
const char* const kName = "AskChangeName";
constexpr int kSceneZOrder = 3;
constexpr float kBlink = 0.5f;
constexpr float kCaretGap = 5;
constexpr int kCaretBlinkTag = 7;
using TouchEventType = engine::ui::Widget::TouchEventType;

// Finds nothing until init has added the layout as "csb". The box and caret lookups below pass a
// null on, so one check of their result covers the whole chain.
engine::Node* dialogNode(engine::Node* dialog) {
    engine::Node* layout = dialog->getChildByName("csb");
    return layout ? layout->getChildByName("node") : nullptr;
}
engine::ui::TextField* nameBox(engine::Node* dialog) {
    engine::Node* node = dialogNode(dialog);
    return node ? node->getChildByName<engine::ui::TextField*>("textbox") : nullptr;
}
engine::Node* caret(engine::Node* dialog) {
    engine::ui::TextField* box = nameBox(dialog);
    return box ? box->getChildByName("lb_") : nullptr;
}
}  // namespace

AskChangeName* AskChangeName::create() {
    return engine::createAutoreleased<AskChangeName>();
}

bool AskChangeName::have() {
    return runningSceneChild(kName) != nullptr;
}

void AskChangeName::addToCurrentScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->addChild(this, kSceneZOrder, kName);
}

AskChangeName::~AskChangeName() {
    SdkboxAgent::getInstance()->eraseClassName(this);
}

// The early returns let later code rely on the layout: showStoredOrFetchedName, cb_edit and
// cb_back use the box or the timeline without checking for null.
bool AskChangeName::init() {
    if (!Node::init()) return false;
    SdkboxAgent::getInstance()->pushClassName(this);
    engine::Node* layout = Factory::share()->getNodeCSB(kLayout);
    if (!layout) return false;
    addChild(layout, 0, "csb");
    layout->setPosition(VisibleRect::center());
    _timeline = timelineOf(layout);
    engine::Node* node = dialogNode(this);
    engine::ui::TextField* box = nameBox(this);
    if (!_timeline || !node || !box) return false;
    if (auto* close = node->getChildByName<engine::ui::Button*>("btn_close"))
        close->addTouchEventListener(
            [this](engine::Ref* sender, TouchEventType event) { cb_back(sender, event); });
    // Touches on the box itself are off, so the keyboard is opened from cb_edit, which also starts
    // the caret's blinking.
    box->setTouchEnabled(false);
    box->addEventListener([this](engine::Ref* sender, engine::ui::TextField::EventType event) {
        textFieldEvent(sender, event);
    });
    showStoredOrFetchedName();
    auto* edit = node->getChildByName<engine::ui::Button*>("btn_edit");
    bool signedIn = FacebookAgent::getInstance()->isLoggedIn();
    if (edit) {
        if (signedIn)
            edit->setEnabled(false);
        else
            edit->addTouchEventListener(
                [this](engine::Ref* sender, TouchEventType event) { cb_edit(sender, event); });
    }
    box->setEnabled(!signedIn);
    _timeline->play("in", false);
    return true;
}

void AskChangeName::showStoredOrFetchedName() {
    std::string stored = UserData::share()->getNameFacebook();
    if (!stored.empty()) {
        nameBox(this)->setString(stored);
        return;
    }
    ProtocolUser::getInstance()->getDataUser(
        this, KrUtils::getDeviceId(), [this](bool succeeded, const ProtocolUser::Rows& rows) {
            engine::ui::TextField* box = nameBox(this);
            if (!succeeded || rows.empty()) {
                if (box) box->setString("");
                return;
            }
            const ProtocolUser::Row& row = rows.front();
            auto column = [&row](const char* key) {
                auto it = row.find(key);
                return it == row.end() ? std::string() : it->second;
            };
            // A record without a usable name gets one from its id: id 57 gives "User57". The
            // result is stored, so the next opening finds it and sends no request.
            std::string name = cleanDisplayName(column("name"));
            if (name.empty()) name = cleanDisplayName("User" + column("id"));
            UserData::share()->setNameFacebook(name);
            if (box) box->setString(name);
        });
}

void AskChangeName::cb_edit(engine::Ref*, TouchEventType event) {
    if (event != TouchEventType::ENDED) return;
    Sound::share()->PlaySoundEffect("click");
    engine::ui::TextField* box = nameBox(this);
    box->setAttachWithIME(true);
    box->attachWithIME();
    if (engine::Node* mark = caret(this)) {
        // Without this stop, a second tap would run two blinks on the same caret, and their
        // toggles would work against each other.
        mark->stopAllActions();
        // One round lasts a second, half of it shown and half hidden. It needs both toggles to end
        // with the visibility it began with.
        engine::Action* blink = engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(kBlink), engine::ToggleVisibility::create(),
            engine::DelayTime::create(kBlink), engine::ToggleVisibility::create()));
        blink->setTag(kCaretBlinkTag);
        mark->runAction(blink);
    }
    box->setPlaceHolder(UserData::share()->getNameFacebook());
}

void AskChangeName::textFieldEvent(engine::Ref*, engine::ui::TextField::EventType event) {
    engine::ui::TextField* box = nameBox(this);
    if (!box) return;
    if (event == engine::ui::TextField::EventType::DETACH_WITH_IME) {
        std::string name = cleanDisplayName(box->getString());
        std::string deviceId = KrUtils::getDeviceId();
        // Losing the keyboard counts as confirming the name. The sign-in state is asked again
        // because init read it only once, when the dialog was built. A name that is empty after
        // cleaning, or an empty device id, sends nothing and leaves the stored name as it was.
        if (!FacebookAgent::getInstance()->isLoggedIn() && !name.empty() && !deviceId.empty()) {
            ProtocolUser::getInstance()->updateDataUser(
                this, deviceId, ProtocolUser::Fields{{"name", name}}, [name](bool succeeded) {
                    // What is stored is what the server accepted, not what the box holds now.
                    if (succeeded) UserData::share()->setNameFacebook(name);
                });
        }
        if (engine::Node* mark = caret(this)) {
            mark->stopAllActions();
            mark->setVisible(false);
        }
    }
    // Runs on every event, not only when the keyboard closes, so the caret follows the text: a
    // text 120 wide puts it at 125.
    if (engine::Node* mark = caret(this))
        mark->setPositionX(box->getVirtualRendererSize().width + kCaretGap);
}

void AskChangeName::cb_back(engine::Ref* sender, TouchEventType event) {
    if (event != TouchEventType::ENDED) return;
    // Disabled at the first release, so a second tap during the closing animation cannot start the
    // removal again.
    if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) button->setEnabled(false);
    Sound::share()->PlaySoundEffect("click");
    playOutAndRemove(this, _timeline);
}
