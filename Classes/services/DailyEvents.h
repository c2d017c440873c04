#pragma once
#include <string>
#include <vector>

// The state of the daily features in the settings store: a sign-in calendar (one claim per UTC
// day, restarted at a change of month), seven missions drawn each UTC day, a life counter that
// refills one life every 30 minutes, and a daily spin. Times are the Kit time value.
class DailyEvents {
public:
    static DailyEvents* getInstance();
    static void resetForTest();
    virtual ~DailyEvents() = default;

    int getCurrentTime();
    int getCurrentDay();                             // local day of the month
    int getCurrentHour();                            // local
    int getCurrentMinutes();                         // local
    std::string convertSecondToMinute(int seconds);  // "m:ss"; negative parts read as 0
    bool isHacked();  // the device clock went back since the last check

    // Sign-in calendar
    int getSignInBonusDayNumber();
    void setSignInBonusDayNumber(int days);
    bool isDailySignInBonus();
    void setDailySignInBonusDay();

    // Daily missions
    void initDailyMission();
    void resetDaily();
    int getMissionAtIndex(int index);
    void saveDailyMissionList();
    void saveDailyMissionCompleted(int index, bool completed);
    bool isDailyMissionCompleted(int index);
    int getTotalMissionComplete();
    int getTotalMissionDaily();
    int getTotalShareToday();

    // Lives and spin
    int getCurrentLife();
    int getBonusLifeMax();
    void setBonusLifeMax(int lives);
    void setTimeToAddLife(int time);
    int getTimeToAddLife();
    void calculateLife();
    void setCurrentLife(int lives);
    void setDailySpin(int value);
    int getDailySpin();

private:
    DailyEvents();

    int timeToAddLife = 0;
    int bonusLifeMax = 5;
    int currentLife = 5;
    std::vector<int> missions;
};
