#pragma once
#include <string>

#include "engine/base/Value.h"

// Analytics calls forwarded to the analytics service of the app's Java part as bridge messages.
// The game sends one event: "PlayContinue" from the continue offer.
class Flurry {
public:
    // "logEvent" {"eventName", "vMap" (the parameters as an object, also when empty),
    // "eventDuration"}.
    static void logEvent(const std::string& eventName, const engine::ValueMap& parameters,
                         bool timed);
    static void endTimedEvent(const std::string& eventName);
    static void setAge(int age);
    static void setUserID(const std::string& userID);
    static void onPageView();
    static void setGender(
        const std::string& gender);  // not forwarded: the service has no use for it
    // Not forwarded either: the Java part decides its own logging.
    static void setLogEnabled(bool enabled);
};
