/*
 * Runs the settings popup, whose least obvious part is the path of the display name. On opening,
 * `init` shows the stored name or has `fetchName` ask the server for one. `cb_edit` opens the
 * keyboard, and its closing reaches `textFieldEvent`, which cleans the text and passes it to
 * `sendName`. The switches act on the shared `Sound` object, and the crosses are redrawn from its
 * flags. Server replies arrive later, so the popup is registered as live before any request is
 * made.
 */
#include "front/LayerSetting.h"

#include "KrUtils.h"
#include "common/LayoutHelpers.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "front/MenuLayer.h"
#include "front/TranScene.h"
#include "services/Factory.h"
#include "services/SdkboxAgent.h"
#include "services/Sound.h"
#include "services/UserData.h"
#include "social/DisplayName.h"
#include "social/FacebookAgent.h"
#include "social/ProtocolUser.h"

namespace {

constexpr int CARET_BLINK_TAG = 71;

// A visible cross means the switch is off. A null button or one without an "x" child is ignored.
void showCross(engine::Node* button, bool visible) {
    if (engine::Node* x = button ? button->getChildByName("x") : nullptr) x->setVisible(visible);
}

}  // namespace

LayerSetting* LayerSetting::create() {
    return engine::createAutoreleased<LayerSetting>();
}

LayerSetting::~LayerSetting() {
    // The counterpart of the registration in `init`; without it the destroyed popup would still be
    // listed as live.
    SdkboxAgent::getInstance()->eraseClassName(this);
}

bool LayerSetting::init() {
    if (!Node::init()) return false;
    // Must come before `fetchName` below, whose reply uses this object.
    SdkboxAgent::getInstance()->pushClassName(this);
    engine::Node* layout = Factory::share()->getNodeCSB("cos/layer_setting.csb");
    if (!layout) return true;
    layout->setPosition(VisibleRect::center());
    addChild(layout, 0, "csb");
    _timeline = timelineOf(layout);
    _panel = layout->getChildByName("node");

    onTouchEnded(_panel, "btn_close", [this](engine::ui::Widget* b) { cb_close(b); });
    onTouchEnded(_panel, "btn_menu", [this](engine::ui::Widget*) { cb_backToTitle(); });
    engine::ui::Widget* music =
        onTouchEnded(_panel, "btn_music", [this](engine::ui::Widget* b) { cb_music(b); });
    engine::ui::Widget* sound =
        onTouchEnded(_panel, "btn_sound", [this](engine::ui::Widget* b) { cb_sound(b); });
    onTouchEnded(_panel, "btn_rate", [this](engine::ui::Widget*) { cb_rate(); });

    _textBox = dynamic_cast<engine::ui::TextField*>(findWidget(_panel, "textbox"));
    if (_textBox) {
        // Touching the field itself does not start editing; the keyboard is opened by `cb_edit`.
        _textBox->setTouchEnabled(false);
        _textBox->addEventListener(
            [this](engine::Ref* sender, engine::ui::TextField::EventType event) {
                textFieldEvent(sender, event);
            });
        _caret = _textBox->getChildByName("lb_");
    }

    std::string stored = UserData::share()->getNameFacebook();
    if (!stored.empty())
        showName(stored);
    else
        fetchName();

    engine::ui::Widget* edit = findWidget(_panel, "btn_edit");
    // With a Facebook login the edit button is disabled and never gets a handler.
    if (FacebookAgent::getInstance()->isLoggedIn()) {
        if (edit) edit->setEnabled(false);
        if (_textBox) _textBox->setEnabled(false);
    } else {
        onTouchEnded(_panel, "btn_edit", [this](engine::ui::Widget*) { cb_edit(); });
        if (_textBox) _textBox->setEnabled(true);
    }

    _panelBlack = _panel ? _panel->getChildByName("panelBlack") : nullptr;
    if (_panelBlack) {
        _panelBlack->setVisible(false);
        if (auto* cover = dynamic_cast<engine::ui::Widget*>(_panelBlack))
            cover->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType) {
                // There is no check of the touch phase, so the first contact already hides the
                // cover.
                _panelBlack->setVisible(false);
            });
    }
    showCross(sound, !Sound::share()->_soundOn);
    showCross(music, !Sound::share()->_musicOn);
    playOnce(_timeline, "in");
    return true;
}

void LayerSetting::addToCurrentScene() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->addChild(this, 3, "LayerSetting");
}

void LayerSetting::showName(const std::string& name) {
    if (_textBox) _textBox->setString(name);
    placeCaret();
}

void LayerSetting::fetchName() {
    std::string device = KrUtils::getDeviceId();
    if (device.empty()) {  // no record to ask for
        showName("");
        return;
    }
    ProtocolUser::getInstance()->getDataUser(
        this, device, [this](bool succeeded, const ProtocolUser::Rows& rows) {
            // A failed or empty reply clears the field but stores nothing, so the next opening
            // asks the server again.
            if (!succeeded || rows.empty()) {
                showName("");
                return;
            }
            // Gives an empty string for a column the row lacks, instead of failing.
            auto field = [&rows](const char* key) {
                auto it = rows.front().find(key);
                return it == rows.front().end() ? std::string() : it->second;
            };
            std::string name = cleanDisplayName(field("name"));
            // When the server's name is missing or cleans to nothing, one is built from the id: id
            // 42 gives "User42", which is cleaned in turn. Storing a non-empty result spares the
            // next opening the request.
            if (name.empty()) name = cleanDisplayName("User" + field("id"));
            UserData::share()->setNameFacebook(name);
            showName(name);
        });
}

void LayerSetting::sendName(const std::string& name) {
    std::string device = KrUtils::getDeviceId();
    if (device.empty()) return;  // nowhere to send it: nothing is stored either
    ProtocolUser::getInstance()->updateDataUser(this, device, {{"name", name}},
                                                [name](bool succeeded) {
                                                    if (succeeded)
                                                        UserData::share()->setNameFacebook(name);
                                                });
}

void LayerSetting::placeCaret() {
    // Puts the caret 5 units past the width of the field, so it has to be called again whenever
    // the text changes.
    if (_caret && _textBox) _caret->setPositionX(_textBox->getContentSize().width + 5);
}

void LayerSetting::cb_sound(engine::ui::Widget* button) {
    // The click is requested before the switch flips, so it falls under the old setting; the cross
    // is read afterwards and shows the new one.
    Sound::share()->PlaySoundEffect("click");
    Sound::share()->SoundOnOff();
    showCross(button, !Sound::share()->_soundOn);
}

void LayerSetting::cb_music(engine::ui::Widget* button) {
    Sound::share()->PlaySoundEffect("click");
    Sound::share()->MusicOnOff();
    showCross(button, !Sound::share()->_musicOn);
}

void LayerSetting::cb_rate() {
    Sound::share()->PlaySoundEffect("click");
    KrUtils::rateGame();
}

void LayerSetting::cb_close(engine::ui::Widget* button) {
    // Prevents a second close while the closing clip plays.
    if (button) button->setEnabled(false);
    Sound::share()->PlaySoundEffect("click");
    playOutAndRemove(this, _timeline);
}

void LayerSetting::cb_backToTitle() {
    Sound::share()->PlaySoundEffect("click");
    playOnce(_timeline, "out");
    // Three steps in a row: the closing clip plays to its end, the curtain closes, and only then
    // is the menu created and shown. The popup has to stay alive until then, as the curtain is its
    // child.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(animationSeconds(_timeline, "out")),
                                 engine::CallFunc::create([this] {
                                     TranScene* curtain = TranScene::create();
                                     addChild(curtain, 10);
                                     curtain->goOut([] {
                                         if (MenuLayer* menu = MenuLayer::create())
                                             menu->replaceScene();
                                     });
                                 })));
}

void LayerSetting::cb_edit() {
    Sound::share()->PlaySoundEffect("click");
    if (_panelBlack) _panelBlack->setVisible(true);
    if (!_textBox) return;
    _textBox->setAttachWithIME(true);
    _textBox->attachWithIME();
    if (_caret) {
        // Stops an earlier blink first. Two running at once would both toggle the caret and upset
        // its rhythm. One cycle lasts a second, with a toggle after each half.
        _caret->stopAllActions();
        auto* blink = engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::ToggleVisibility::create(),
            engine::DelayTime::create(0.5f), engine::ToggleVisibility::create()));
        blink->setTag(CARET_BLINK_TAG);
        _caret->runAction(blink);
    }
    // With the field emptied, the stored name shows as the placeholder.
    _textBox->setPlaceHolder(UserData::share()->getNameFacebook());
}

// Only the closing of the keyboard commits the name; every event, typing included, moves the
// caret.
void LayerSetting::textFieldEvent(engine::Ref*, engine::ui::TextField::EventType event) {
    if (event == engine::ui::TextField::EventType::DETACH_WITH_IME) {
        if (_panelBlack) _panelBlack->setVisible(false);
        // The login is checked again here, as it may have changed since `init` set up the edit
        // button.
        if (_textBox && !FacebookAgent::getInstance()->isLoggedIn()) {
            std::string name = cleanDisplayName(_textBox->getString());
            if (name != _textBox->getString()) _textBox->setString(name);
            // An empty result is not sent, so clearing the field leaves the stored name unchanged.
            if (!name.empty()) sendName(name);
        }
        if (_caret) {
            _caret->stopAllActions();
            // The blink may have stopped in its visible half, so the caret is hidden explicitly.
            _caret->setVisible(false);
        }
    }
    placeCaret();
}
