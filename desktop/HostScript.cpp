/*
 * Turns two text forms, a timed script and a tap list, into the same HostEvent records. A script
 * goes through forEachLine, which hands its lines to readEvent and puts the line number before any
 * complaint. A tap list is parsed by TapList and then expanded into pairs of press and release.
 */
#include "HostScript.h"

#include "levelplay/TapList.h"

#include <cstdlib>
#include <functional>
#include <locale>
#include <sstream>

namespace {

// Calls `read` with each line that is neither blank nor a "#" comment, and its number; stops
// at the first line `read` refuses, naming it in `error`.
bool forEachLine(const std::string& text, std::string& error,
                 const std::function<bool(const std::string&, std::string&)>& read) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the text.
        ++number;
        std::istringstream probe(line);
        std::string first;
        if (!(probe >> first) || first[0] == '#') continue;
        std::string problem;
        if (!read(line, problem)) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

bool readEvent(const std::string& line, std::vector<HostEvent>& events, std::string& problem) {
    std::istringstream in(line);
    // The classic locale keeps "." as the decimal point whatever the global locale is.
    in.imbue(std::locale::classic());
    HostEvent e;
    std::string verb;
    if (!(in >> e.time)) {
        problem = "expected a time";
        return false;
    }
    in >> verb;
    bool ok = true;
    if (verb == "down" || verb == "move" || verb == "up") {
        e.kind = verb == "down"   ? HostEvent::Kind::TOUCH_DOWN
                 : verb == "move" ? HostEvent::Kind::TOUCH_MOVE
                                  : HostEvent::Kind::TOUCH_UP;
        ok = static_cast<bool>(in >> e.id >> e.point.x >> e.point.y);
    } else if (verb == "key") {
        std::string state;
        ok = static_cast<bool>(in >> e.id >> state) && (state == "down" || state == "up");
        e.kind = state == "down" ? HostEvent::Kind::KEY_DOWN : HostEvent::Kind::KEY_UP;
    } else if (verb == "background") {
        e.kind = HostEvent::Kind::BACKGROUND;
    } else if (verb == "foreground") {
        e.kind = HostEvent::Kind::FOREGROUND;
    } else {
        ok = false;
    }
    if (!ok || e.time < 0) {
        problem = "cannot read the event";
        return false;
    }
    // Reached only by a line that was read without a problem; events of earlier lines stay in the
    // list when a later one fails.
    events.push_back(e);
    return true;
}

}  // namespace

bool parseHostScript(const std::string& text, std::vector<HostEvent>& events, std::string& error) {
    return forEachLine(text, error, [&](const std::string& line, std::string& problem) {
        return readEvent(line, events, problem);
    });
}

bool parseTapList(const std::string& text, std::vector<HostEvent>& events, std::string& error) {
    TapList list;
    if (!TapList::parse(text, list, error)) return false;
    const engine::Vec2 middle(640, 300);
    for (size_t r = 0; r < list.runs.size(); ++r) {
        const int run = static_cast<int>(r);
        // Frames become seconds at 60 a second: a tap at frame 30 held for 12 gives a press at 0.5
        // and a release at 42 / 60 = 0.7. A run without taps adds no events but still takes its
        // number.
        for (const Tap& tap : list.runs[r]) {
            events.push_back({tap.frame / 60.0, HostEvent::Kind::TOUCH_DOWN, 0, middle, run});
            events.push_back(
                {(tap.frame + tap.held) / 60.0, HostEvent::Kind::TOUCH_UP, 0, middle, run});
        }
    }
    return true;
}
