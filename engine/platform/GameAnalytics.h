#pragma once
#include <string>
#include <vector>

// The analytics SDK as the game calls it. On this platform it sends nothing: it records every
// event (and logs its names, which carry no personal data) so tests and the desktop host can see
// them. Game thread only.
class GameAnalytics {
public:
    enum ProgressionStatus {
        PROGRESSION_START = 1,
        PROGRESSION_COMPLETE = 2,
        PROGRESSION_FAIL = 3
    };

    struct Event {
        enum class Kind { PROGRESSION, DESIGN };
        Kind kind = Kind::PROGRESSION;
        int status = 0;                  // progression only
        std::vector<std::string> parts;  // progression: up to three; design: the event id
        bool hasValue = false;           // design only
        double value = 0;
    };

    static void addProgressionEvent(int status, const std::string& part1,
                                    const std::string& part2 = "", const std::string& part3 = "");
    static void addDesignEvent(const std::string& eventId);
    static void addDesignEvent(const std::string& eventId, double value);

    static const std::vector<Event>& getEventsForTest();
    static void resetForTest();
};
