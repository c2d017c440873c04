/*
 * Converts between epoch seconds and calendar fields with integer arithmetic, and holds the one
 * clock the engine reads through clock(). Local time is made by adding the zone offset to UTC
 * seconds before splitting them, and ManualClock goes the other way by subtracting it. Both
 * directions count days through daysFromCivil.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

int64_t daysFromCivil(int y, int m, int d) {
    // Years are counted from March, so the leap day falls at the end of a year. For 1970-01-01, y
    // becomes 1969, era 4, yoe 369 and doy 306, which gives day 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

namespace {
LocalTime civilFromSeconds(int64_t seconds) {
    // Rounds down for times before 1970 as well: -1 s gives day -1 and rest 86399, so 23:59:59.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t rest = seconds - days * 86400;
    LocalTime t;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    t.weekDay = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.yearDay = static_cast<int>(days - daysFromCivil(t.year, 1, 1));
    return t;
}

std::unique_ptr<Clock>& installed() {
    static std::unique_ptr<Clock> c = std::make_unique<SystemClock>();
    return c;
}
}  // namespace

LocalTime Clock::localTime() const {
    return localTimeAt(nowSeconds());
}

LocalTime Clock::localTimeAt(int64_t epochSeconds) const {
    return civilFromSeconds(epochSeconds + utcOffsetSeconds());
}

int64_t SystemClock::nowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::utcOffsetSeconds() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

void ManualClock::setLocalTime(int year, int month, int day, int hour, int minute, int second) {
    int64_t local = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // Uses the offset in force now, so a later setUtcOffset shifts the local time set here.
    _millis = (local - _offset) * 1000;
}

Clock& clock() {
    return *installed();
}

Clock& setClock(std::unique_ptr<Clock> c) {
    // The previous clock is destroyed here, so references obtained earlier from clock() must not
    // be kept.
    installed() = c ? std::move(c) : std::make_unique<SystemClock>();
    return *installed();
}

}  // namespace engine
