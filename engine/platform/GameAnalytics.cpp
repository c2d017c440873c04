/*
 * Records progression and design events in one process-wide list, in call order, and logs them as
 * they come. The list is created on first use, and readers get a reference to the live list, so
 * later events and a reset show through it.
 */
#include "engine/platform/GameAnalytics.h"

#include "engine/base/Log.h"

namespace {

std::vector<GameAnalytics::Event>& events() {
    static std::vector<GameAnalytics::Event> recorded;
    return recorded;
}

}  // namespace

void GameAnalytics::addProgressionEvent(int status, const std::string& part1,
                                        const std::string& part2, const std::string& part3) {
    Event e;
    e.status = status;
    for (const std::string* part : {&part1, &part2, &part3}) {
        // Empty parts are dropped, not kept as gaps: "a", "", "c" is stored as two parts, though
        // the log line still shows a::c.
        if (!part->empty()) e.parts.push_back(*part);
    }
    events().push_back(e);
    engine::logInfo("analytics: progression event %d %s:%s:%s", status, part1.c_str(),
                    part2.c_str(), part3.c_str());
}

void GameAnalytics::addDesignEvent(const std::string& eventId) {
    Event e;
    e.kind = Event::Kind::DESIGN;
    e.parts.push_back(eventId);
    events().push_back(e);
    engine::logInfo("analytics: design event %s", eventId.c_str());
}

void GameAnalytics::addDesignEvent(const std::string& eventId, double value) {
    Event e;
    e.kind = Event::Kind::DESIGN;
    e.parts.push_back(eventId);
    // Tells a reported value of 0 from an event sent without one.
    e.hasValue = true;
    e.value = value;
    events().push_back(e);
    engine::logInfo("analytics: design event %s = %g", eventId.c_str(), value);
}

const std::vector<GameAnalytics::Event>& GameAnalytics::getEventsForTest() {
    return events();
}

void GameAnalytics::resetForTest() {
    events().clear();
}
