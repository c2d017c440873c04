/*
 * Checks which reward notifications a start of the game schedules on the Java side, and which day
 * it then remembers. Each case fixes the local clock and the stored day, calls
 * registerNotificationReward once, and compares the list held in the Java state as well as the
 * stored key. Notification 1 is due at local noon and notification 2 at 18:00.
 */
#include <string>
#include <vector>

#include "engine/base/UserDefault.h"
#include "front/LayerWelcome.h"
#include "support/JvmTest.h"

namespace {

struct Scheduled {
    int id;
    // Seconds from the start to the notification: from 9:00 to noon is 10800, and to 18:00 is
    // 32400.
    int delay;
};

struct NotificationCase {
    const char* name;
    int storedDay;  // "savedaydonha" before the start; 0: never written
    int month, day, hour, minute, second;
    std::vector<Scheduled> expected;
    int storedAfter;
};

// Lets the test framework print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const NotificationCase& c) {
    return out << c.name;
}

}  // namespace

class WelcomeNotifications : public JvmTest,
                             public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(WelcomeNotifications, SchedulesTheDaysRewardNotificationsOnce) {
    const NotificationCase& c = GetParam();
    // A zone away from UTC: the hours are local ones.
    clock().setUtcOffset(7 * 3600);
    // The January cases fall after the turn of the year, so they need 2027.
    int year = c.month == 1 ? 2027 : 2026;
    clock().setLocalTime(year, c.month, c.day, c.hour, c.minute, c.second);
    auto* store = engine::UserDefault::getInstance();
    // For 0 the key is left unwritten, as on a first start.
    if (c.storedDay) store->setIntegerForKey(LayerWelcome::NOTIFICATION_DAY_KEY, c.storedDay);

    LayerWelcome::registerNotificationReward();

    std::vector<engine::Value> expected;
    for (const Scheduled& s : c.expected) {
        const char* text =
            s.id == 1 ? "Reward time for your awesome run!" : "Don't miss your reward today!";
        expected.push_back(engine::Value(engine::ValueMap{{"text", engine::Value(text)},
                                                          {"delay", engine::Value(s.delay)},
                                                          {"id", engine::Value(s.id)}}));
    }
    // When nothing was scheduled the entry may be missing, which counts as an empty list. The
    // comparison also fixes the order, noon before evening.
    engine::Value notes = engine::valueAt(javaState().asValueMap(), "notifications");
    EXPECT_EQ(notes.isNull() ? engine::ValueVector{} : notes.asValueVector(), expected);
    EXPECT_EQ(store->getIntegerForKey(LayerWelcome::NOTIFICATION_DAY_KEY, 0), c.storedAfter);
}

// At 11:57:00 noon is 180 s away and is skipped, while 18:00 is still 21780 s off. At 17:56:40 the
// evening is 200 s away and is skipped too, yet the day is stored. The stored day is year, month
// and day as one number, so 20261127 does not match 20261227. An old value such as 27 holds the
// day of the month alone and still counts as today on the 27th.
INSTANTIATE_TEST_SUITE_P(
    Starts, WelcomeNotifications,
    ::testing::Values(
        NotificationCase{
            "first_start_at_nine", 0, 12, 27, 9, 0, 0, {{1, 10800}, {2, 32400}}, 20261227},
        NotificationCase{"noon_too_close", 0, 12, 27, 11, 57, 0, {{2, 21780}}, 20261227},
        NotificationCase{"evening_too_close", 0, 12, 27, 17, 56, 40, {}, 20261227},
        NotificationCase{"same_day_again", 20261227, 12, 27, 9, 0, 0, {}, 20261227},
        NotificationCase{
            "first_of_next_month", 20261231, 1, 1, 9, 0, 0, {{1, 10800}, {2, 32400}}, 20270101},
        NotificationCase{"same_day_of_a_later_month",
                         20261127,
                         12,
                         27,
                         9,
                         0,
                         0,
                         {{1, 10800}, {2, 32400}},
                         20261227},
        NotificationCase{"old_form_same_day", 27, 12, 27, 9, 0, 0, {}, 27},
        NotificationCase{
            "old_form_other_day", 31, 1, 1, 9, 0, 0, {{1, 10800}, {2, 32400}}, 20270101}),
    [](const ::testing::TestParamInfo<NotificationCase>& info) { return info.param.name; });
