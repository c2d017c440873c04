#pragma once
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace engine {
class Timeline;
}

// The sign-in calendar: 25 day cells, one reward a day (coins, or an item amount on days 6, 12,
// 18 and 24), claimed with one button once per day. Its state is the daily events store; the
// rewards change the progress in memory and reach the player-data file at once, so leaving the
// game right after a claim loses nothing. No screen opens it yet.
class LayerDailyBonus : public engine::Node {
public:
    static constexpr int DAYS = 25;

    struct DayReward {
        int coins = 0;                  // 0 on an item day
        int itemId = 0;                 // 0 on a coin day
        int amount = 0;                 // coins or items
        const char* picture = nullptr;  // the item's sprite frame, or null for the cell's own
    };
    static DayReward rewardOfDay(int day);  // day 1 to 25

    static LayerDailyBonus* create();

    void createDailyNode();
    void setButtonAndValueByDay(engine::Node* cell, int day);
    void reward(int day);
    void setSignInNumber(int days);
    void showAction();
    void hideAction();
    void backCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buyCallback() {}
    void claimCallback() {}

    engine::ui::ScrollView* getScrollView() const { return _scrollView; }
    engine::ui::Widget* getClaimButton() const { return _claimButton; }
    engine::ui::Text* getTodayLabel() const { return _todayLabel; }

    bool init() override;
    LayerDailyBonus() = default;

private:
    void claim(int index, engine::Node* cell);

    engine::Node* _layout = nullptr;  // child, tag 1001
    engine::RefPtr<engine::Timeline> _timeline;
    // All of these belong to the popup's node tree.
    engine::ui::Widget* _claimButton = nullptr;
    engine::ui::ScrollView* _scrollView = nullptr;
    engine::ui::Text* _signInNumber = nullptr;
    engine::ui::Text* _todayLabel = nullptr;
};
