#include <ostream>
#include <string>

#include "FrontTest.h"
#include "common/LayoutHelpers.h"
#include "front/LayerBonus.h"
#include "services/SaveLoadTime.h"
#include "services/UserData.h"

namespace {

struct BonusCase {
    int hour, minute;
    int daysAway;  // since the last day of play
    bool lunchTaken, dinnerTaken;
    int expected;  // 0: no popup
    const char* text;
};

}  // namespace

class LayerBonusTest : public FrontTest {
protected:
    // The player was last seen on that day of December 2026.
    void lastPlayed(int day) {
        clock().setLocalTime(2026, 12, day, 9, 0, 0);
        // Called for its side effect of recording the clock's current day, so the result is
        // dropped. The clock stays on that day, and callers must set it again before creating the
        // popup.
        SaveLoadTime::getInstance()->isLongTimePlay();
    }

    // The bonus due at `hour`:05 on 27 December over a saved balance of 120 coins, shown on an
    // empty scene with its opening played; null when none is due.
    LayerBonus* showPopup(int hour) {
        clock().setLocalTime(2026, 12, 27, hour, 5, 0);
        UserData::share()->setCoin(120);
        UserData::share()->save();
        runEmptyScene();
        LayerBonus* popup = LayerBonus::create();
        if (!popup) return nullptr;
        scene()->addChild(popup, 1, "LayerBonus");
        frames(30);
        return popup;
    }
};

class CoinBonus : public LayerBonusTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(CoinBonus, IsOfferedOnlyWhenDue) {
    const BonusCase& c = GetParam();
    // Two days away gives day 25, and 0 gives the 27th itself.
    lastPlayed(27 - c.daysAway);
    clock().setLocalTime(2026, 12, 27, c.hour, c.minute, 0);
    UserData::share()->saveRewardTime(1, c.lunchTaken);
    UserData::share()->saveRewardTime(2, c.dinnerTaken);
    LayerBonus* popup = LayerBonus::create();
    ASSERT_EQ(popup != nullptr, c.expected > 0);
    if (!popup) return;
    EXPECT_EQ(popup->getCoin(), c.expected);
    EXPECT_EQ(textOf(popup, "lb_reward"), std::to_string(c.expected));
    EXPECT_EQ(textOf(popup, "lb_text"), c.text);
}

// In the first row both the return bonus and the lunch bonus are due, and the return bonus wins
// with 200. The last two rows pin the edges: 13:00 is already past lunch and 17:59 is still before
// dinner.
INSTANTIATE_TEST_SUITE_P(
    Hours, CoinBonus,
    ::testing::Values(BonusCase{12, 30, 2, false, false, 200, "A reward for your adventure"},
                      BonusCase{12, 5, 0, false, false, 50, "Lunch Time 12:00pm - 1:00pm"},
                      BonusCase{12, 5, 1, true, false, 0, ""},
                      BonusCase{18, 40, 1, false, false, 100, "Dinner Time 6:00pm - 7:00pm"},
                      BonusCase{18, 40, 0, false, true, 0, ""},
                      BonusCase{13, 0, 0, false, false, 0, ""},
                      BonusCase{17, 59, 0, false, false, 0, ""}));

TEST_F(LayerBonusTest, TheLunchBonusStillComesAfterAReturnBonusInTheSameHour) {
    lastPlayed(25);
    clock().setLocalTime(2026, 12, 27, 12, 30, 0);
    // Creating the return popup uses up the absence, so the next create falls through to the lunch
    // bonus.
    ASSERT_EQ(LayerBonus::create()->getCoin(), 200);
    LayerBonus* later = LayerBonus::create();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getCoin(), 50);
}

TEST_F(LayerBonusTest, AClaimPaysTheAmountSavesItAtOnceAndCloses) {
    LayerBonus* popup = showPopup(12);
    ASSERT_NE(popup, nullptr);
    tap(findWidget(popup, "btn_yes"));
    EXPECT_EQ(UserData::share()->getCoin(), 170);
    advance(0.4);
    EXPECT_EQ(sceneChild("LayerBonus"), popup);
    advance(0.15);
    EXPECT_EQ(sceneChild("LayerBonus"), nullptr);

    // The game is killed on the map: the coins and the claim were already written, so the
    // bonus pays once.
    killed();
    UserData::share()->Load();
    EXPECT_EQ(UserData::share()->getCoin(), 170);
    EXPECT_TRUE(UserData::share()->isRewardTime(1));
    EXPECT_EQ(LayerBonus::create(), nullptr);
}

// A claim writes two files: the claim to the settings store, the coins to the player data. The
// second write fails: either the game dies there, or it goes on and a later save writes the
// coins. Either way the next start never offers the same bonus again, so it pays once at most.
struct SecondWriteCase {
    const char* name;
    int hour;
    bool returning;  // after two days away
    int reward;
    bool killedThere;  // else the game goes on to its next save, then stops
};

void PrintTo(const SecondWriteCase& c, std::ostream* os) {
    *os << c.name;
}

class ClaimWhoseSecondWriteFails : public LayerBonusTest,
                                   public ::testing::WithParamInterface<SecondWriteCase> {};

TEST_P(ClaimWhoseSecondWriteFails, NeverPaysTwice) {
    const SecondWriteCase& c = GetParam();
    if (c.returning) {
        lastPlayed(25);
        engine::UserDefault::getInstance()->flush();  // as an earlier run left it
    }
    LayerBonus* popup = showPopup(c.hour);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getCoin(), c.reward);
    tapWhileWritesFail(findWidget(popup, "btn_yes"), 1);
    if (!c.killedThere) {
        advance(1);
        UserData::share()->save();  // the next save, at the end of a level
    }

    killed();
    UserData::share()->Load();
    EXPECT_EQ(LayerBonus::create(), nullptr) << "the same bonus is offered again";
    EXPECT_EQ(UserData::share()->getCoin(), c.killedThere ? 120 : 120 + c.reward);
}

INSTANTIATE_TEST_SUITE_P(Bonuses, ClaimWhoseSecondWriteFails,
                         ::testing::Values(SecondWriteCase{"LunchKilled", 12, false, 50, true},
                                           SecondWriteCase{"LunchSavedLater", 12, false, 50, false},
                                           SecondWriteCase{"DinnerKilled", 18, false, 100, true},
                                           SecondWriteCase{"ReturnKilled", 10, true, 200, true},
                                           SecondWriteCase{"ReturnSavedLater", 10, true, 200,
                                                           false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerBonusTest, AClaimThatCannotBeStoredPaysNothingAndIsOfferedAgain) {
    LayerBonus* popup = showPopup(12);
    ASSERT_NE(popup, nullptr);
    tapWhileWritesFail(findWidget(popup, "btn_yes"));
    EXPECT_EQ(UserData::share()->getCoin(), 120);
    advance(1);
    LayerBonus* again = LayerBonus::create();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getCoin(), 50);
}
