#include <cstdlib>
#include <string>

#include "FrontTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "front/LayerDailyBonus.h"
#include "services/DailyEvents.h"
#include "services/UserData.h"
#include "support/Pixels.h"

class LayerDailyBonusTest : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        clock().setLocalTime(2026, 12, 20, 10, 0, 0);
        runEmptyScene();
    }
    // `days` cells claimed, the last one on `lastDay` of the month before today (or this one).
    void claimed(int days, int month, int lastDay) {
        // The claim day is taken from the clock, so the clock has to be moved before
        // setDailySignInBonusDay. It stays there afterwards, and a test must set its own "today"
        // before opening the popup.
        clock().setLocalTime(2026, month, lastDay, 10, 0, 0);
        DailyEvents::getInstance()->setSignInBonusDayNumber(days);
        DailyEvents::getInstance()->setDailySignInBonusDay();
    }
    LayerDailyBonus* open() {
        LayerDailyBonus* popup = LayerDailyBonus::create();
        scene()->addChild(popup, 5);
        // Gives the popup time to finish appearing before a test taps it.
        frames(40);
        return popup;
    }
    static engine::Node* cell(LayerDailyBonus* popup, int index) {
        return popup->getScrollView()->getChildByTag(index);
    }
    static std::string value(LayerDailyBonus* popup, int index) {
        auto* label =
            dynamic_cast<engine::ui::TextBMFont*>(cell(popup, index)->getChildByName("lbValue"));
        // The marker keeps a cell without a label apart from one whose label is empty.
        return label ? label->getString() : "<none>";
    }
    static bool dark(LayerDailyBonus* popup, int index) {
        return cell(popup, index)->getChildByName("blackPanel")->isVisible();
    }
};

TEST_F(LayerDailyBonusTest, CellsShowTheRewardOfTheirDay) {
    LayerDailyBonus* popup = open();
    struct Case {
        int day;
        const char* label;
        const char* picture;  // null: the cell's own
    };
    for (const Case& c :
         {Case{1, "x 20", nullptr}, Case{5, "x 100", nullptr}, Case{6, "x 6", "btnDailyItem1.png"},
          Case{11, "x 220", nullptr}, Case{12, "x 5", "btnDailyItem2.png"},
          Case{17, "x 340", nullptr}, Case{18, "x 4", "btnDailyItem3.png"},
          Case{20, "x 460", nullptr}, Case{23, "x 700", nullptr},
          Case{24, "x 4", "btnDailyItem4.png"}, Case{25, "x 800", nullptr}}) {
        engine::Node* here = cell(popup, c.day - 1);
        ASSERT_NE(here, nullptr) << c.day;
        EXPECT_EQ(value(popup, c.day - 1), c.label) << c.day;
        auto* button = dynamic_cast<engine::ui::Button*>(here->getChildByName("btn"));
        EXPECT_EQ(button->getNormalFile() == (c.picture ? c.picture : "ui/daily_coin.png"), true)
            << c.day << " " << button->getNormalFile();
        EXPECT_EQ(here->getChildByName("pn")->isVisible(), c.picture != nullptr) << c.day;
    }
    EXPECT_EQ(cell(popup, 7)->getPosition(), engine::Vec2(240, 360));
}

// What a player sees of the calendar: every cell shows its amount in the bundled bitmap font,
// and only today's cell wears the frame that marks it.
TEST_F(LayerDailyBonusTest, CellsShowTheirAmountsAndTodaysCellIsMarked) {
    claimed(3, 12, 19);
    clock().setLocalTime(2026, 12, 20, 10, 0, 0);
    LayerDailyBonus* popup = open();
    for (int i = 0; i < 25; ++i) {
        engine::Node* here = cell(popup, i);
        ASSERT_NE(here, nullptr);
        EXPECT_TRUE(here->isVisible()) << i;
        EXPECT_EQ(here->getChildByName("today")->isVisible(), i == 3) << i;
    }
    engine::Node* label = cell(popup, 10)->getChildByName("lbValue");  // neither taken nor today
    engine::Rect box(label->convertToWorldSpace(engine::Vec2::ZERO), label->getContentSize());
    engine::RefPtr<engine::Image> image = pixels::draw(scene(), 1280, 720);
    int ink = 0;
    for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
        for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
            engine::Color4B c = pixels::at(image.get(), x, y);
            ink += std::abs(c.r - 70) < 12 && std::abs(c.g - 45) < 12 &&
                   std::abs(c.b - 20) < 12;  // the font's dark brown
        }
    EXPECT_GT(ink, 40) << "the amount of an open cell is drawn";
}

TEST_F(LayerDailyBonusTest, OneClaimADaySavedAtOnce) {
    LayerDailyBonus* popup = open();
    EXPECT_FALSE(popup->getTodayLabel()->isVisible());
    tap(popup->getClaimButton());
    EXPECT_EQ(UserData::share()->getCoin(), 20);
    EXPECT_EQ(DailyEvents::getInstance()->getSignInBonusDayNumber(), 1);
    EXPECT_TRUE(dark(popup, 0));
    EXPECT_TRUE(popup->getTodayLabel()->isVisible());
    tap(popup->getClaimButton());
    // Re-enabling the button takes away the protection of its disabled state, so the next tap
    // shows that the claim itself refuses a second payment on the same day.
    popup->getClaimButton()->setEnabled(true);  // even a button made pressable again pays once
    tap(popup->getClaimButton());
    EXPECT_EQ(UserData::share()->getCoin(), 20);

    killed();  // the claim and its coins were written at once
    UserData::share()->Load();
    EXPECT_EQ(UserData::share()->getCoin(), 20);
    EXPECT_EQ(DailyEvents::getInstance()->getSignInBonusDayNumber(), 1);

    // Opened again the same day: the claimed cell is dark and the button is off.
    runEmptyScene();
    LayerDailyBonus* again = open();
    EXPECT_TRUE(dark(again, 0));
    EXPECT_FALSE(dark(again, 1));
    EXPECT_TRUE(again->getTodayLabel()->isVisible());
    EXPECT_FALSE(again->getClaimButton()->isEnabled());
}

// The day's claim goes to the settings store, its coins to the player data. When the second of
// the two writes fails, whether the game dies there or goes on to a later save, the next start
// finds today claimed: the calendar never pays a day twice.
TEST_F(LayerDailyBonusTest, AClaimWhoseSecondWriteFailsIsNeverPaidTwice) {
    for (bool killedThere : {true, false}) {
        SCOPED_TRACE(killedThere ? "killed at the second write" : "saved later");
        killed();
        Sound::share()->PreloadSound("sound.json");  // a new start writes its volumes first
        DailyEvents::getInstance()->setSignInBonusDayNumber(0);
        clock().setLocalTime(2026, 12, 19, 10, 0, 0);
        DailyEvents::getInstance()->setDailySignInBonusDay();  // the day before
        clock().setLocalTime(2026, 12, 20, 10, 0, 0);
        UserData::share()->setCoin(0);
        UserData::share()->save();
        engine::UserDefault::getInstance()->flush();

        runEmptyScene();
        LayerDailyBonus* popup = open();
        tapWhileWritesFail(popup->getClaimButton(), 1);
        if (!killedThere) UserData::share()->save();  // the next save, at the end of a level

        killed();
        UserData::share()->Load();
        EXPECT_EQ(DailyEvents::getInstance()->getSignInBonusDayNumber(), 1);
        runEmptyScene();
        LayerDailyBonus* again = open();
        EXPECT_FALSE(again->getClaimButton()->isEnabled());
        tap(again->getClaimButton());
        EXPECT_EQ(UserData::share()->getCoin(), killedThere ? 0 : 20);
    }
}

// A claim that cannot be written at all pays nothing, and the next start offers the day again.
TEST_F(LayerDailyBonusTest, AClaimThatCannotBeStoredPaysNothingAndIsOfferedAgain) {
    claimed(0, 12, 19);
    clock().setLocalTime(2026, 12, 20, 10, 0, 0);
    engine::UserDefault::getInstance()->flush();
    LayerDailyBonus* popup = open();
    tapWhileWritesFail(popup->getClaimButton());
    EXPECT_EQ(UserData::share()->getCoin(), 0);

    killed();
    UserData::share()->Load();
    EXPECT_EQ(DailyEvents::getInstance()->getSignInBonusDayNumber(), 0);
    runEmptyScene();
    LayerDailyBonus* again = open();
    ASSERT_TRUE(again->getClaimButton()->isEnabled());
    tap(again->getClaimButton());
    EXPECT_EQ(UserData::share()->getCoin(), 20);
}

TEST_F(LayerDailyBonusTest, TheSixthDayGivesSixOfItemOne) {
    // Five days claimed up to yesterday make today the sixth. Tag 4, the fifth day, is therefore
    // dark and tag 5 is still open.
    claimed(5, 12, 19);
    clock().setLocalTime(2026, 12, 20, 10, 0, 0);
    UserData::share()->saveItemAmount(1, 2);
    LayerDailyBonus* popup = open();
    EXPECT_TRUE(dark(popup, 4));
    EXPECT_FALSE(dark(popup, 5));
    tap(popup->getClaimButton());
    // Two were owned and the sixth day adds six. The coins stay at 0 because an item day pays no
    // coins.
    EXPECT_EQ(UserData::share()->getItemAmount(1, 0), 8);
    EXPECT_EQ(UserData::share()->getCoin(), 0);
}

TEST_F(LayerDailyBonusTest, TheCalendarStartsAgainAfterItsLastDayInANewMonth) {
    // Day 25 is the last cell. With it claimed in November, opening in December clears the whole
    // row, so the first and last cells are both light again.
    claimed(25, 11, 28);
    clock().setLocalTime(2026, 12, 2, 10, 0, 0);
    LayerDailyBonus* popup = open();
    EXPECT_FALSE(dark(popup, 0));
    EXPECT_FALSE(dark(popup, 24));
    ASSERT_TRUE(popup->getClaimButton()->isEnabled());
    tap(popup->getClaimButton());
    // The payment is that of day 1, and the day number restarts at 1 instead of going on to 26.
    EXPECT_EQ(UserData::share()->getCoin(), 20);
    EXPECT_EQ(DailyEvents::getInstance()->getSignInBonusDayNumber(), 1);
}
