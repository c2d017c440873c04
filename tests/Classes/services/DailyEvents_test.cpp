/*
 * Checks the once-a-day features: the sign-in bonus, the missions, the refill of lives, the spin
 * and the notice of a clock moved back. The tests set the game's clock and write stored values
 * directly under their keys, then ask the DailyEvents instance what it makes of them. Stored
 * values and clock are set before the call that judges them, because the answer depends on both.
 */
#include "services/DailyEvents.h"

#include <gtest/gtest.h>

#include <set>

#include "common/Kit.h"
#include "engine/base/UserDefault.h"
#include "services/UserData.h"
#include "support/GameTest.h"

class DailyEventsTest : public GameTest {
protected:
    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // The hour, month and year stay fixed within a test, so a change of the day alone makes a new
    // day.
    void setUtcDay(int month, int day) { clock().setLocalTime(2027, month, day, 9, 0, 0); }
};

// The day stored at the last sign-in, today's day, whether the bonus is open, and what the count
// of signed days reads afterwards when it was 12 before.
struct SignInCase {
    int storedDay, today;
    bool open;
    int daysAfter;
};
// GoogleTest picks this up by its name and prints a failing case as "31->1".
void PrintTo(const SignInCase& c, std::ostream* os) {
    *os << c.storedDay << "->" << c.today;
}

class DailySignIn : public DailyEventsTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(DailySignIn, OpensOncePerDayAndRestartsInANewMonth) {
    const SignInCase& c = GetParam();
    store()->setIntegerForKey("zKPLa8DanMtc", c.storedDay);
    store()->setIntegerForKey("apvyeDacijw", 12);
    setUtcDay(3, c.today);
    EXPECT_EQ(DailyEvents::getInstance()->isDailySignInBonus(), c.open);
    EXPECT_EQ(DailyEvents::getInstance()->getSignInBonusDayNumber(), c.daysAfter);
}

// From 31 to 1 the bonus opens and the count of 12 falls back to 0. The same day is closed, and so
// is 5 after 20, with the count kept. From 14 to 15 it opens and the count stays.
INSTANTIATE_TEST_SUITE_P(Days, DailySignIn,
                         ::testing::Values(SignInCase{31, 1, true, 0},
                                           SignInCase{15, 15, false, 12},
                                           SignInCase{20, 5, false, 12},
                                           SignInCase{14, 15, true, 12}));

TEST_F(DailyEventsTest, SignInDaysStayWithinTheCalendar) {
    DailyEvents* events = DailyEvents::getInstance();
    events->setSignInBonusDayNumber(4);
    // The number of signed days is kept as the amount of item 17 in the user data.
    EXPECT_EQ(UserData::share()->getItemAmount(17, 0), 4);
    // 31 is out of range and is ignored, so the 4 stays.
    events->setSignInBonusDayNumber(31);
    EXPECT_EQ(events->getSignInBonusDayNumber(), 4);
    setUtcDay(3, 9);
    events->setDailySignInBonusDay();
    EXPECT_FALSE(events->isDailySignInBonus());
}

TEST_F(DailyEventsTest, ANewDayDrawsSevenDifferentMissions) {
    setUtcDay(3, 10);
    DailyEvents* events = DailyEvents::getInstance();
    // A set drops duplicates, so seven entries at the end mean seven different missions.
    std::set<int> ids;
    for (int i = 0; i < 7; ++i) {
        int id = events->getMissionAtIndex(i);
        EXPECT_GE(id, 0);
        EXPECT_LE(id, 20);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_EQ(events->getMissionAtIndex(7), -1);
    std::string stored = store()->getStringForKey("lkjfdsncxfds");
    EXPECT_EQ(stored.front(), '[');
    EXPECT_EQ(stored.back(), ']');
    EXPECT_EQ(Kit::convertJsonArrayStrToList(stored).size(), 7u);

    // The same day in a later run reads the same missions back.
    int first = events->getMissionAtIndex(0);
    // The instance is fetched anew after the restart; the old pointer is not used again.
    restart();
    EXPECT_EQ(DailyEvents::getInstance()->getMissionAtIndex(0), first);
}

TEST_F(DailyEventsTest, MissionFlagsExistForEightMissions) {
    DailyEvents* events = DailyEvents::getInstance();
    events->saveDailyMissionCompleted(0, true);
    events->saveDailyMissionCompleted(7, true);
    // Index 8 is out of range: nothing is stored for it, and it reads as not completed.
    events->saveDailyMissionCompleted(8, true);
    EXPECT_TRUE(events->isDailyMissionCompleted(7));
    EXPECT_FALSE(events->isDailyMissionCompleted(8));
    EXPECT_FALSE(store()->hasKey("8Afgsdggkjdfhk"));
    // Mission 7 has a flag of its own but is left out of the total, so only mission 0 counts.
    EXPECT_EQ(events->getTotalMissionComplete(), 1);  // missions 0 to 6 count
}

TEST_F(DailyEventsTest, LivesRefillEveryHalfHour) {
    setUtcDay(3, 10);
    store()->setIntegerForKey("hods8k344cqDLaa9", 5);
    store()->setIntegerForKey("kidsHssdLadlk", 1);
    // The stored time is when the next life is due. One was due 1900 s ago and another 1800 s
    // later, 100 s ago, which takes 1 to 3. The next follows in 1800 - 100 = 1700 s.
    store()->setIntegerForKey("kPiuvbgqoIz", Kit::getCurrentTime() - 1900);  // two lives due
    DailyEvents* events = DailyEvents::getInstance();
    EXPECT_EQ(store()->getIntegerForKey("kidsHssdLadlk"), 3);
    EXPECT_EQ(events->getCurrentLife(), 10);  // callers always see ten
    EXPECT_EQ(events->getTimeToAddLife(), 1700);
}

TEST_F(DailyEventsTest, MinutesText) {
    DailyEvents* events = DailyEvents::getInstance();
    // Seconds are padded to two digits and minutes are not; a negative time reads as zero.
    EXPECT_EQ(events->convertSecondToMinute(65), "1:05");
    EXPECT_EQ(events->convertSecondToMinute(-5), "0:00");
    EXPECT_EQ(events->convertSecondToMinute(600), "10:00");
}

TEST_F(DailyEventsTest, TheSpinOpensOnALaterDay) {
    DailyEvents* events = DailyEvents::getInstance();
    setUtcDay(3, 10);
    events->setDailySpin(6);
    EXPECT_EQ(events->getDailySpin(), 6);
    setUtcDay(3, 11);
    // The 6 belongs to the day it was stored on, so a day later it reads as 0.
    EXPECT_EQ(events->getDailySpin(), 0);
}

TEST_F(DailyEventsTest, AClockMovedBackIsNoticed) {
    DailyEvents* events = DailyEvents::getInstance();
    EXPECT_FALSE(events->isHacked());
    // One hour back, with no other change, is enough to be noticed.
    clock().advance(-3600);
    EXPECT_TRUE(events->isHacked());
}
