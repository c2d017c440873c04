/*
 * Packs each analytics call into a map and passes it to sendMessageWithParams under the method's
 * own name, so the receiver depends on these names and keys.
 */
#include "Flurry.h"

#include "NDKHelper.h"

using engine::Value;
using engine::ValueMap;

void Flurry::logEvent(const std::string& eventName, const ValueMap& parameters, bool timed) {
    // The caller's parameters are nested under their own key, so they cannot overwrite eventName
    // or eventDuration.
    sendMessageWithParams("logEvent", Value(ValueMap{{"eventName", Value(eventName)},
                                                     {"vMap", Value(parameters)},
                                                     {"eventDuration", Value(timed)}}));
}

void Flurry::endTimedEvent(const std::string& eventName) {
    sendMessageWithParams("endTimedEvent", Value(ValueMap{{"eventName", Value(eventName)}}));
}

void Flurry::setAge(int age) {
    sendMessageWithParams("setAge", Value(ValueMap{{"age", Value(age)}}));
}

void Flurry::setUserID(const std::string& userID) {
    sendMessageWithParams("setUserID", Value(ValueMap{{"userID", Value(userID)}}));
}

void Flurry::onPageView() {
    sendMessageWithParams("onPageView", Value());
}

void Flurry::setGender(const std::string&) {}

void Flurry::setLogEnabled(bool) {}
