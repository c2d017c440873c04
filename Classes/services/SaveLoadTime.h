#pragma once
#include "engine/base/Clock.h"

// The local date and time for the screens, and the day of the year on which the player was last
// seen, so that a return after more than a day away can be rewarded. Days are the local day of
// the year (0 for 1 January); a stored day of 0 means "never".
class SaveLoadTime {
public:
    static SaveLoadTime* getInstance();

    engine::LocalTime getTime();    // month 1-12, day of year 0-365
    void setLastYDayPlay(int day);  // -1 stores today
    int getLastYDayPlay();
    // True (and today stored) when today is a later day than the stored one, across a new year.
    bool isNewYDayPlay();
    // Stores today; true when more than one day has passed since the stored day. Across a new
    // year the days are counted over the year boundary; a clock set back is no absence.
    bool isLongTimePlay();

private:
    SaveLoadTime() = default;
};
