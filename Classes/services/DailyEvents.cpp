/*
 * Keeps the player's day-bound and time-bound progress: lives that refill with time, the day's
 * missions, the sign-in bonus and the daily spin. The values live in UserDefault, with lives and
 * missions also held in one shared object that getInstance builds on first use. Building it loads
 * the life values, credits the lives earned since the last run and then deals or reloads the
 * missions. Day changes are found by comparing a stored UTC day number with today's.
 */
#include "services/DailyEvents.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "common/JsonUtils.h"
#include "common/Kit.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/UserDefault.h"
#include "services/UserData.h"

namespace {

// Saved values are found by these exact strings, so changing one makes its value fall back to the
// default.
const char* const kTimeToAddLife = "kPiuvbgqoIz";
const char* const kCurrentLife = "kidsHssdLadlk";
const char* const kBonusLifeMax = "hods8k344cqDLaa9";
const char* const kMissionDay = "dailykey";
const char* const kMissionList = "lkjfdsncxfds";
const char* const kMissionCompletedSuffix = "Afgsdggkjdfhk";
const char* const kSignInDays = "apvyeDacijw";
const char* const kSignInDay = "zKPLa8DanMtc";
const char* const kSpinYear = "klatasvgfoi";
const char* const kSpinDay = "ghddfsoipK";
const char* const kSpinValue = "hkqpfdak8lb";
const char* const kLastSeenTime = "kdeLastSeenEpochTime";

constexpr int kMaxDailyMissions = 8;
constexpr int kMissionsPerDay = 7;
constexpr int kMissionPool = 21;
constexpr int kLifeSeconds = 1800;
constexpr int kShownLives = 10;
constexpr int kSignInItem = 17;
constexpr int kLifeMaxItem = 19;

std::unique_ptr<DailyEvents> instance;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

// UTC makes the stored day numbers independent of the device's time zone, unlike getCurrentDay and
// getCurrentHour, which use local time.
std::tm utcNow() {
    time_t now = static_cast<time_t>(engine::clock().nowSeconds());
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc;
}

std::string missionKey(int index) {
    return std::to_string(index) + kMissionCompletedSuffix;
}

}  // namespace

DailyEvents* DailyEvents::getInstance() {
    if (!instance) {
        // The object is stored before the two calls below, so a nested getInstance would get this
        // one instead of building a second.
        instance.reset(new DailyEvents());
        instance->calculateLife();
        instance->initDailyMission();
    }
    return instance.get();
}

// Drops only the object in memory; the next getInstance reads the stored values again.
void DailyEvents::resetForTest() {
    instance.reset();
}

DailyEvents::DailyEvents()
    : timeToAddLife(store()->getIntegerForKey(kTimeToAddLife, 0)),
      bonusLifeMax(store()->getIntegerForKey(kBonusLifeMax, 5)),
      currentLife(store()->getIntegerForKey(kCurrentLife, 5)) {}

int DailyEvents::getCurrentTime() {
    return Kit::getCurrentTime();
}
int DailyEvents::getCurrentDay() {
    return engine::clock().localTime().day;
}
int DailyEvents::getCurrentHour() {
    return engine::clock().localTime().hour;
}
int DailyEvents::getCurrentMinutes() {
    return engine::clock().localTime().minute;
}

std::string DailyEvents::convertSecondToMinute(int seconds) {
    // Minutes are not split into hours and negative input is raised to zero: 125 gives "2:05",
    // 3725 gives "62:05" and -5 gives "0:00".
    int minutes = std::max(0, seconds / 60);
    int rest = std::max(0, seconds % 60);
    std::string text = std::to_string(rest);
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" + text : text);
}

bool DailyEvents::isHacked() {
    int64_t now = engine::clock().nowSeconds();
    int64_t lastSeen = static_cast<int64_t>(store()->getDoubleForKey(kLastSeenTime, 0));
    // The stored time is left as it is here, so the answer stays true until the clock has caught
    // up with it.
    if (now < lastSeen) return true;
    store()->setDoubleForKey(kLastSeenTime, static_cast<double>(now));
    return false;
}

int DailyEvents::getSignInBonusDayNumber() {
    return store()->getIntegerForKey(kSignInDays, 0);
}

void DailyEvents::setSignInBonusDayNumber(int days) {
    // A count outside 0 to 30 changes neither the store nor the item amount, which otherwise are
    // kept equal.
    if (days < 0 || days > 30) return;
    store()->setIntegerForKey(kSignInDays, days);
    UserData::share()->saveItemAmount(kSignInItem, days);
}

bool DailyEvents::isDailySignInBonus() {
    int stored = store()->getIntegerForKey(kSignInDay, 0);
    int today = utcNow().tm_mday;
    if (stored < today) return true;
    // Days of the month start again at 1, so a plain comparison misses a new month. With 28 stored
    // and today the 3rd, the count restarts, and the stored day of 0 keeps the answer true until
    // setDailySignInBonusDay is called.
    if (today <= 10 && stored >= 26) {
        setSignInBonusDayNumber(0);
        store()->setIntegerForKey(kSignInDay, 0);
        return true;
    }
    return false;
}

void DailyEvents::setDailySignInBonusDay() {
    store()->setIntegerForKey(kSignInDay, utcNow().tm_mday);
}

void DailyEvents::initDailyMission() {
    int today = utcNow().tm_yday;
    int stored = store()->getIntegerForKey(kMissionDay, 0);
    // tm_yday counts from 0, so the second test catches the new year: 364 stored and today 2 means
    // a new day.
    if (stored < today || (today < 31 && stored > 360)) {
        resetDaily();
        std::vector<int> pool(kMissionPool);
        for (int i = 0; i < kMissionPool; ++i) pool[i] = i;
        missions.clear();
        for (int i = 0; i < kMissionsPerDay; ++i) {
            int index = engine::random(0, static_cast<int>(pool.size()) - 1);
            missions.push_back(pool[index]);
            // Removing each drawn id from the pool keeps the seven missions distinct.
            pool.erase(pool.begin() + index);
        }
        saveDailyMissionList();
        // Eight flags can be stored although seven missions are dealt, so the clearing runs over
        // all eight.
        for (int i = 0; i < kMaxDailyMissions; ++i) store()->setBoolForKey(missionKey(i), false);
        store()->setIntegerForKey(kMissionDay, today);
    } else if (missions.empty()) {
        // Same day after a restart: the list saved earlier is read back, and entries that are not
        // integers are skipped.
        for (const engine::Value& id :
             JsonUtils::getValueVectorFromJsonString(store()->getStringForKey(kMissionList, ""))) {
            if (id.getType() == engine::Value::Type::INTEGER) missions.push_back(id.asInt());
        }
    }
}

void DailyEvents::resetDaily() {}

int DailyEvents::getMissionAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(missions.size())) return -1;
    return missions[index];
}

void DailyEvents::saveDailyMissionList() {
    // Writes a JSON array such as [4,0,17], the form initDailyMission reads back.
    std::string text = "[";
    for (size_t i = 0; i < missions.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(missions[i]);
    }
    text += "]";
    store()->setStringForKey(kMissionList, text);
    engine::logInfo("list daily mission: %s", text.c_str());
}

void DailyEvents::saveDailyMissionCompleted(int index, bool completed) {
    if (index >= kMaxDailyMissions) {
        engine::logError(
            "error saveDailyMissionCompleted mission = %d > DAILY_MISSION_MAX_DAILY_VALUE = %d",
            index, kMaxDailyMissions);
        return;
    }
    if (index < 0) return;
    store()->setBoolForKey(missionKey(index), completed);
}

bool DailyEvents::isDailyMissionCompleted(int index) {
    if (index < 0 || index >= kMaxDailyMissions) return false;
    return store()->getBoolForKey(missionKey(index), false);
}

int DailyEvents::getTotalMissionComplete() {
    int total = 0;
    for (int i = 0; i < kMissionsPerDay; ++i) total += isDailyMissionCompleted(i) ? 1 : 0;
    return total;
}

int DailyEvents::getTotalMissionDaily() {
    return kMissionsPerDay;
}
int DailyEvents::getTotalShareToday() {
    return 1;
}

int DailyEvents::getCurrentLife() {
    // Lowers the held count to the cap as a side effect; the returned number is the constant,
    // whatever the field holds.
    if (currentLife > bonusLifeMax) currentLife = bonusLifeMax;
    return kShownLives;
}

int DailyEvents::getBonusLifeMax() {
    return kShownLives;
}

void DailyEvents::setBonusLifeMax(int lives) {
    bonusLifeMax = lives;
    UserData::share()->saveItemAmount(kLifeMaxItem, lives);
    store()->setIntegerForKey(kBonusLifeMax, lives);
}

void DailyEvents::setTimeToAddLife(int time) {
    timeToAddLife = time;
    store()->setIntegerForKey(kTimeToAddLife, time);
}

int DailyEvents::getTimeToAddLife() {
    int before = timeToAddLife;
    int now = getCurrentTime();
    // Limits the wait to 1800 seconds ahead, in memory only. The result uses the value from before
    // the limit, so the limit shows from the next call on, and it is negative once the time has
    // passed.
    if (now + kLifeSeconds < timeToAddLife) timeToAddLife = now + kLifeSeconds;
    return before - now;
}

void DailyEvents::calculateLife() {
    int now = getCurrentTime();
    if (now < timeToAddLife) return;
    // The + 1 counts the life due at timeToAddLife itself and puts the next time past now. With
    // 1000 due and now 5000, 4000 / 1800 + 1 gives 3 lives and a next time of 6400.
    int earned = (now - timeToAddLife) / kLifeSeconds + 1;
    setTimeToAddLife(timeToAddLife + earned * kLifeSeconds);
    // Must follow setTimeToAddLife, because setCurrentLife may replace the time just set: 5 lives
    // plus 3 with a cap of 5 stay at 5, and the wait restarts from now.
    setCurrentLife(currentLife + earned);
}

void DailyEvents::setCurrentLife(int lives) {
    // With the cap at ten the count is pinned to it, and neither the store nor the timer is
    // touched.
    if (bonusLifeMax == kShownLives) {
        currentLife = kShownLives;
        return;
    }
    if (lives > bonusLifeMax) {
        setTimeToAddLife(getCurrentTime() + kLifeSeconds);
        lives = bonusLifeMax;
    }
    if (getCurrentLife() == bonusLifeMax) setTimeToAddLife(getCurrentTime() + kLifeSeconds);
    currentLife = lives;
    store()->setIntegerForKey(kCurrentLife, lives);
}

void DailyEvents::setDailySpin(int value) {
    std::tm utc = utcNow();
    store()->setIntegerForKey(kSpinYear, utc.tm_year);
    store()->setIntegerForKey(kSpinDay, utc.tm_yday);
    store()->setIntegerForKey(kSpinValue, value);
}

int DailyEvents::getDailySpin() {
    std::tm utc = utcNow();
    int year = store()->getIntegerForKey(kSpinYear, 0);
    int day = store()->getIntegerForKey(kSpinDay, 0);
    // Within one year, a value saved on day 40 is returned on day 40 and reads as 0 from day 41
    // on.
    if (utc.tm_year >= year && day < utc.tm_yday) return 0;
    return store()->getIntegerForKey(kSpinValue, 0);
}
