/*
 * Builds the calendar by cloning one model cell from the layout 25 times and ties today's claim to
 * a single shared button. `init` loads the layout, looks up its named controls, fills the cells
 * and starts the opening animation; the looked-up controls are checked for null before use, so a
 * layout lacking one gives a reduced popup. `rewardOfDay` is the one reward table, read both for a
 * cell's text and for the payment, so the two agree. Progress comes from `DailyEvents` as a count
 * n of claimed days: cells with an index below n are dark and index n is next.
 */
#include "front/LayerDailyBonus.h"

#include "common/VisibleRect.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/ui/TextBMFont.h"
#include "services/DailyEvents.h"
#include "services/Sound.h"
#include "services/UserData.h"

namespace {

constexpr int LAYOUT_TAG = 1001;
constexpr const char* LAYOUT_FILE = "cos/layer_dailybonus.csb";

}  // namespace

// An item day leaves `coins` at 0 and a coin day leaves `itemId` at 0; `reward` chooses what to
// pay by `itemId`. `amount` repeats the coins on a coin day because the cell's text reads `amount`
// alone.
LayerDailyBonus::DayReward LayerDailyBonus::rewardOfDay(int day) {
    switch (day) {
        case 6:
            return {0, 1, 6, "btnDailyItem1.png"};
        case 12:
            return {0, 6, 5, "btnDailyItem2.png"};
        case 18:
            return {0, 5, 4, "btnDailyItem3.png"};
        case 24:
            return {0, 8, 4, "btnDailyItem4.png"};
        case 19:
            return {400, 0, 400, nullptr};
        case 20:
            return {460, 0, 460, nullptr};
        case 21:
            return {500, 0, 500, nullptr};
        case 22:
            return {600, 0, 600, nullptr};
        case 23:
            return {700, 0, 700, nullptr};
        case 25:
            return {800, 0, 800, nullptr};
        default:
            // Days 6 and 12 have returned above, so day 5 gives 20 * 5 = 100 coins and day 17
            // gives 340. A day outside 1 to 25 gets the empty reward: no coins, no item, no
            // picture.
            if (day >= 1 && day <= 17) return {20 * day, 0, 20 * day, nullptr};
            return {};
    }
}

LayerDailyBonus* LayerDailyBonus::create() {
    return engine::createAutoreleased<LayerDailyBonus>();
}

bool LayerDailyBonus::init() {
    if (!Node::init()) return false;
    _layout = engine::LayoutReader::createNode(LAYOUT_FILE);
    // A layout that cannot be loaded still counts as success: the popup exists but stays empty,
    // with no calendar and no animation.
    if (!_layout) return true;
    _timeline = engine::LayoutReader::createTimeline(LAYOUT_FILE);
    if (_timeline) _layout->runAction(_timeline.get());
    _layout->setPosition(VisibleRect::center());
    addChild(_layout, 1, LAYOUT_TAG);

    engine::Node* main = _layout->getChildByName("mainNode");
    if (main) {
        _scrollView = dynamic_cast<engine::ui::ScrollView*>(main->getChildByName("scrollView"));
        _signInNumber = dynamic_cast<engine::ui::Text*>(main->getChildByName("lbSignInNumber"));
        _todayLabel = dynamic_cast<engine::ui::Text*>(main->getChildByName("lbTodaySignIn"));
        if (auto* close = dynamic_cast<engine::ui::Widget*>(main->findChildByName("btnClose")))
            close->addTouchEventListener(
                [this](engine::Ref* s, engine::ui::Widget::TouchEventType t) {
                    backCallback(s, t);
                });
    }
    _claimButton = dynamic_cast<engine::ui::Widget*>(_layout->findChildByName("btnClaim"));
    // Shown here as well because `createDailyNode` returns before its own update when the model
    // cell or the scroll view is missing.
    setSignInNumber(DailyEvents::getInstance()->getSignInBonusDayNumber());
    createDailyNode();
    showAction();
    return true;
}

void LayerDailyBonus::createDailyNode() {
    engine::Node* model = _layout ? _layout->getChildByName("dailyNode") : nullptr;
    if (!model || !_scrollView) return;
    DailyEvents* daily = DailyEvents::getInstance();
    // Whether today may be claimed is asked first: a new month starts the calendar again, and the
    // count read after that is the one the cells must show.
    const bool claimable = daily->isDailySignInBonus();
    const int n = daily->getSignInBonusDayNumber();
    if (_signInNumber) setSignInNumber(n);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            // Cells run left to right from the top row down: r = 1, c = 2 is index 7, placed at x
            // 240, y 360, and shows day 8, "x 160".
            const int i = 5 * r + c;
            engine::Node* cell = engine::ui::cloneNodeTree(model);
            if (!cell) continue;
            cell->setVisible(true);  // the layout keeps its model hidden
            cell->setPosition(engine::Vec2(120.0f * c, 480.0f - 120.0f * r));
            cell->setTag(i);
            setButtonAndValueByDay(cell, i + 1);
            // With n = 3, indexes 0 to 2 (days 1 to 3) go dark and index 3 is the one that can
            // receive the claim.
            if (i < n)
                if (engine::Node* dark = cell->getChildByName("blackPanel")) dark->setVisible(true);
            if (i == n) {
                // Today's cell wears its frame, claimable or taken.
                if (engine::Node* mark = cell->getChildByName("today")) mark->setVisible(true);
                if (claimable) {
                    if (_todayLabel) _todayLabel->setVisible(false);
                    // Just the cell at index n attaches a listener, so the shared button pays for
                    // one day. The lambda holds a plain pointer to the cell, which relies on cell
                    // and button living in the same popup tree.
                    if (_claimButton)
                        _claimButton->addTouchEventListener(
                            [this, i, cell](engine::Ref*, engine::ui::Widget::TouchEventType t) {
                                if (t == engine::ui::Widget::TouchEventType::ENDED) claim(i, cell);
                            });
                } else {
                    if (_todayLabel) _todayLabel->setVisible(true);
                    if (_claimButton) _claimButton->setEnabled(false);
                }
            }
            _scrollView->addChild(cell);
        }
    }
}

// `day` counts from 1, unlike the cell's tag. Day 5 reads "x 100" and day 6 reads "x 6"; a coin
// day returns before the picture step and keeps the button image and the `pn` mark as the model
// has them.
void LayerDailyBonus::setButtonAndValueByDay(engine::Node* cell, int day) {
    DayReward reward = rewardOfDay(day);
    if (auto* value = dynamic_cast<engine::ui::TextBMFont*>(cell->getChildByName("lbValue")))
        value->setString("x " + std::to_string(reward.amount));
    if (!reward.picture) return;
    if (auto* button = dynamic_cast<engine::ui::Button*>(cell->getChildByName("btn")))
        button->loadTextureNormal(reward.picture, engine::ui::TextureResType::PLIST);
    if (engine::Node* mark = cell->getChildByName("pn")) mark->setVisible(true);
}

// Changes the progress in memory only, so the caller has to save, as `claim` does. It pays on each
// call; the once-a-day check is made in `claim`.
void LayerDailyBonus::reward(int day) {
    DayReward reward = rewardOfDay(day);
    UserData* data = UserData::share();
    if (reward.itemId)
        data->saveItemAmount(reward.itemId, data->getItemAmount(reward.itemId, 0) + reward.amount);
    else
        data->setCoin(data->getCoin() + reward.coins);
}

void LayerDailyBonus::claim(int index, engine::Node* cell) {
    // One claim a day is the store's rule, not only the button's: a tap that reaches the button
    // after today's claim pays nothing.
    if (!_claimButton || !_claimButton->isEnabled()) return;
    if (!DailyEvents::getInstance()->isDailySignInBonus()) return;
    Sound::share()->PlaySoundEffect("click");
    if (_todayLabel) _todayLabel->setVisible(true);
    if (engine::Node* dark = cell->getChildByName("blackPanel")) dark->setVisible(true);
    // From here the enabled check at the top turns away further taps in this popup, also after a
    // failed flush.
    _claimButton->setEnabled(false);
    // The day's claim reaches the disk before its reward does: a game killed between the two
    // writes loses the day's reward at worst, it never pays a day twice. Storing the day number
    // writes the settings at once, so the claim's day is set before it and goes with it; the
    // flush below tries once more when that write failed and tells whether the claim is stored.
    DailyEvents::getInstance()->setDailySignInBonusDay();
    // The stored number is a count of claimed days, not an index: claiming index 6 stores 7, so
    // the next build darkens indexes 0 to 6.
    DailyEvents::getInstance()->setSignInBonusDayNumber(index + 1);
    setSignInNumber(index + 1);
    if (!engine::UserDefault::getInstance()->flush()) {
        engine::logError("daily bonus: the claim cannot be stored; nothing is paid");
        return;
    }
    reward(index + 1);
    UserData::share()->save();
    // The event carries the index from 0, so day 1 is reported as 0.
    GameAnalytics::addDesignEvent("DailyBonus", index);
}

void LayerDailyBonus::setSignInNumber(int days) {
    if (_signInNumber) _signInNumber->setString(std::to_string(days));
}

// The timeline holds both movements: frames 0 to 30 open the popup, 30 to 60 close it. The scroll
// view stays hidden for the first half second and is then shown by the delayed call.
void LayerDailyBonus::showAction() {
    if (_scrollView) _scrollView->setVisible(false);
    if (_timeline) _timeline->gotoFrameAndPlay(0, 30, false);
    runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                                     if (_scrollView) _scrollView->setVisible(true);
                                 })));
}

void LayerDailyBonus::hideAction() {
    if (_timeline) _timeline->gotoFrameAndPlay(30, 60, false);
    if (_scrollView) _scrollView->setVisible(false);
}

void LayerDailyBonus::backCallback(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    Sound::share()->PlaySoundEffect("click");
    hideAction();
    // Removal waits half a second so that the closing frames started by `hideAction` can be seen;
    // removing the popup at once would cut them off.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                       engine::RemoveSelf::create(true)));
}
