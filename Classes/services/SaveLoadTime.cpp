#include "services/SaveLoadTime.h"

#include <memory>

#include "engine/base/UserDefault.h"

namespace {

const char* const kLastNewDay = "lastdkgjyday7play";
const char* const kLastSeenDay = "laslslongydayplay";
constexpr int kHalfYearDays = 183;

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

}  // namespace

SaveLoadTime* SaveLoadTime::getInstance() {
    static std::unique_ptr<SaveLoadTime> instance(new SaveLoadTime());
    return instance.get();
}

engine::LocalTime SaveLoadTime::getTime() {
    return engine::clock().localTime();
}

void SaveLoadTime::setLastYDayPlay(int day) {
    store()->setIntegerForKey(kLastNewDay, day == -1 ? getTime().yearDay : day);
}

int SaveLoadTime::getLastYDayPlay() {
    return store()->getIntegerForKey(kLastNewDay, 0);
}

bool SaveLoadTime::isNewYDayPlay() {
    int stored = getLastYDayPlay();
    int today = getTime().yearDay;
    if (stored < today || (stored > 360 && today < 31)) {
        setLastYDayPlay(today);
        return true;
    }
    return false;
}

bool SaveLoadTime::isLongTimePlay() {
    int stored = store()->getIntegerForKey(kLastSeenDay, 0);
    engine::LocalTime now = getTime();
    store()->setIntegerForKey(kLastSeenDay, now.yearDay);
    if (stored == 0) return false;
    int days = now.yearDay - stored;
    if (days < 0) {
        // A day far later in the year was last seen in the year before; a day only a little
        // later means the clock was set back (or a time zone crossed at midnight): no absence.
        if (-days < kHalfYearDays) return false;
        days += isLeapYear(now.year - 1) ? 366 : 365;
    }
    return days > 1;
}
