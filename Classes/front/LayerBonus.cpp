/*
 * Shows a popup that offers one coin bonus and pays it when its button is touched. init() picks
 * the bonus from the play record and the clock, and fails when none is due. The touch runs
 * buyBtnCallback(), which stores the claim, adds the coins if that worked, and closes the popup
 * either way. _reward carries the choice between these steps, and its amount also tells
 * storeClaim() which meal slot to mark.
 */
#include "front/LayerBonus.h"

#include "common/LayoutHelpers.h"
#include "common/Timelines.h"
#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "services/SaveLoadTime.h"
#include "services/Sound.h"
#include "services/UserData.h"

namespace {

constexpr int LUNCH_SLOT = 1;
constexpr int DINNER_SLOT = 2;

}  // namespace

LayerBonus* LayerBonus::create() {
    return engine::createAutoreleased<LayerBonus>();
}

bool LayerBonus::init() {
    if (!Node::init()) return false;
    _layout = engine::LayoutReader::createNode("cos/layer_daily_reward.csb");
    if (!_layout) return false;
    _layout->setPosition(VisibleRect::center());
    _timeline = engine::LayoutReader::createTimeline("cos/layer_daily_reward.csb");
    if (_timeline) {
        _layout->runAction(_timeline.get());
        playOnce(_timeline.get(), "in");
    }
    engine::Node* panel = _layout->getChildByName("node");
    onTouchEnded(panel, "btn_yes", [this](engine::ui::Widget* b) { buyBtnCallback(b); });
    _description =
        panel ? dynamic_cast<engine::ui::Text*>(panel->getChildByName("lb_text")) : nullptr;
    _rewardLabel =
        panel ? dynamic_cast<engine::ui::Text*>(panel->getChildByName("lb_reward")) : nullptr;
    // Zero means that no bonus is due; the check at the end of init() relies on it.
    _reward = 0;

    UserData* data = UserData::share();
    // The return bonus comes first: the meal slots are not looked at then, so an open one stays
    // unclaimed.
    if (SaveLoadTime::getInstance()->isLongTimePlay()) {
        setDes("A reward for your adventure");
        setCoin(200);
    } else {
        int hour = SaveLoadTime::getInstance()->getTime().hour;
        // The whole hour counts: at 12:59 an unclaimed slot gives 50 coins, at 13:00 the reward
        // stays 0.
        if (hour == 12 && !data->isRewardTime(LUNCH_SLOT)) {
            setDes("Lunch Time 12:00pm - 1:00pm");
            setCoin(50);
        }
        if (hour == 18 && !data->isRewardTime(DINNER_SLOT)) {
            setDes("Dinner Time 6:00pm - 7:00pm");
            setCoin(100);
        }
    }
    if (_reward == 0) return false;
    addChild(_layout.get());
    return true;
}

void LayerBonus::setDes(const std::string& text) {
    if (_description) _description->setString(text);
}

void LayerBonus::setCoin(int coins) {
    _reward = coins;
    if (_rewardLabel) _rewardLabel->setString(std::to_string(coins));
}

void LayerBonus::buyBtnCallback(engine::ui::Widget* button) {
    // Disabled before anything is paid, so a second touch during the closing animation cannot
    // claim again.
    if (button) button->setEnabled(false);
    Sound::share()->PlaySoundEffect("buy_success");
    if (storeClaim()) {
        UserData* data = UserData::share();
        data->setCoin(data->getCoin() + _reward);
        data->save();
    }
    closeBtnCallBack(nullptr, engine::ui::Widget::TouchEventType::ENDED);
}

bool LayerBonus::storeClaim() {
    // The claim reaches the disk before the coins do: a game killed between the two writes loses
    // the bonus at worst, it never pays it twice. The flush also writes the day of play that
    // making the popup recorded, which is what a return bonus is claimed by.
    UserData* data = UserData::share();
    // The slot is worked out from the amount: 50 is lunch, 100 is dinner, and the return bonus of
    // 200 gives 0, which marks no slot. The amounts set in init() must stay distinct and match
    // these.
    const int slot = _reward == 50 ? LUNCH_SLOT : _reward == 100 ? DINNER_SLOT : 0;
    if (slot) data->saveRewardTime(slot, true);
    if (engine::UserDefault::getInstance()->flush()) return true;
    if (slot) data->saveRewardTime(slot, false);  // offered again once the claim can be stored
    engine::logError("bonus: the claim cannot be stored; nothing is paid");
    return false;
}

// buyBtnCallback() passes a null sender, which skips the disabling and the click sound, so a claim
// is heard only as its own effect.
void LayerBonus::closeBtnCallBack(engine::ui::Widget* sender,
                                  engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (sender) {
        sender->setEnabled(false);
        Sound::share()->PlaySoundEffect("click");
    }
    playOnce(_timeline.get(), "out");
    // The wait before removal comes from the timeline's speed, not from the length of "out": a
    // speed of 1, also assumed without a timeline, gives 0.5 seconds.
    float speed = _timeline ? _timeline->getTimeSpeed() : 1.0f;
    runAction(engine::Sequence::create(engine::DelayTime::create(speed / 2),
                                       engine::RemoveSelf::create(true)));
}
