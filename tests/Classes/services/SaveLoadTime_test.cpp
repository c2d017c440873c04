/*
 * Checks how days of the year are compared to tell a new day and an absence of more than one day,
 * with a clock the tests set themselves. The last day seen lives in the user settings; a test
 * either stores it there or lets an earlier call do so, moves the clock, and asks again.
 */
#include "services/SaveLoadTime.h"

#include <gtest/gtest.h>

#include "engine/base/UserDefault.h"
#include "support/GameTest.h"

class SaveLoadTimeTest : public GameTest {
protected:
    SaveLoadTime* days() { return SaveLoadTime::getInstance(); }
    // Local midday of the given day of the year 2027 (day 0 is 1 January).
    void setDay(int yearDay, int year = 2027) {
        clock().setUtcOffset(2 * 3600);
        clock().setLocalTime(year, 1, 1, 12, 0, 0);
        // Day 100 is 100 * 86400 seconds after midday on 1 January.
        clock().advance(yearDay * 86400.0);
    }
    // Puts an earlier day under the key that isLongTimePlay reads and updates, as if the game had
    // been played then.
    void storeLastSeen(int day) {
        engine::UserDefault::getInstance()->setIntegerForKey("laslslongydayplay", day);
    }
};

TEST_F(SaveLoadTimeTest, GivesTheLocalTime) {
    clock().setUtcOffset(-5 * 3600);
    clock().setLocalTime(2027, 3, 14, 23, 30, 5);
    engine::LocalTime now = days()->getTime();
    EXPECT_EQ(now.day, 14);
    EXPECT_EQ(now.hour, 23);
    // Days count from 0 and 2027 is no leap year: 31 + 28 + 13 = 72.
    EXPECT_EQ(now.yearDay, 72);
}

TEST_F(SaveLoadTimeTest, TheFirstAbsenceTestOnlyStoresToday) {
    setDay(100);
    EXPECT_FALSE(days()->isLongTimePlay());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("laslslongydayplay"), 100);
}

struct AbsenceCase {
    int lastSeen, today;
    bool away;
};
// The test library finds this by the argument's type and shows a failing case as 100->102.
void PrintTo(const AbsenceCase& c, std::ostream* os) {
    *os << c.lastSeen << "->" << c.today;
}

class SaveLoadTimeAbsence : public SaveLoadTimeTest,
                            public ::testing::WithParamInterface<AbsenceCase> {};

TEST_P(SaveLoadTimeAbsence, CountsMoreThanOneDayAway) {
    storeLastSeen(GetParam().lastSeen);
    setDay(GetParam().today);
    EXPECT_EQ(days()->isLongTimePlay(), GetParam().away);
    EXPECT_FALSE(days()->isLongTimePlay());  // today is stored: a second test the same day
}

// Day 364 is 31 December of a 365-day year, so 364 to 1 is two days and counts as away; 300 to 2
// is 67 days.
INSTANTIATE_TEST_SUITE_P(Days, SaveLoadTimeAbsence,
                         ::testing::Values(AbsenceCase{100, 102, true},
                                           AbsenceCase{100, 101, false},
                                           AbsenceCase{100, 100, false},
                                           AbsenceCase{364, 0, false},  // 31 Dec to 1 Jan
                                           AbsenceCase{364, 1, true}, AbsenceCase{300, 2, true},
                                           // the clock set back, or a time zone crossed at
                                           // midnight: no new year, no absence
                                           AbsenceCase{101, 100, false}));

TEST_F(SaveLoadTimeTest, NewDayAcrossTheYear) {
    days()->setLastYDayPlay(364);
    setDay(2);
    // Day 2 is new although it is smaller than the stored 364, and the test itself stores it.
    EXPECT_TRUE(days()->isNewYDayPlay());
    EXPECT_EQ(days()->getLastYDayPlay(), 2);
    setDay(40);
    days()->setLastYDayPlay(-1);
    // After -1 is set the getter answers with today, 40, so the day is not new.
    EXPECT_EQ(days()->getLastYDayPlay(), 40);
    EXPECT_FALSE(days()->isNewYDayPlay());
}
