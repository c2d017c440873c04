#include "services/SaveLoadTime.h"

#include <memory>

#include "engine/base/UserDefault.h"

namespace {

const char* const kLastNewDay = "lastdkgjyday7play";
const char* const kLastSeenDay = "laslslongydayplay";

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
    if (days < 0) days += isLeapYear(now.year - 1) ? 366 : 365;  // last seen in an earlier year
    return days > 1;
}
