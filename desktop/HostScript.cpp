#include "HostScript.h"

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <sstream>

bool parseHostScript(const std::string& text, std::vector<HostEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        HostEvent e;
        std::string verb;
        if (!(in >> e.time)) {
            std::string first;
            std::istringstream probe(line);
            if (!(probe >> first) || first[0] == '#') continue;
            error = "line " + std::to_string(number) + ": expected a time";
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
            error = "line " + std::to_string(number) + ": cannot read the event";
            return false;
        }
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const HostEvent& a, const HostEvent& b) { return a.time < b.time; });
    return true;
}

bool parseTapList(const std::string& text, std::vector<HostEvent>& events, std::string& error) {
    constexpr int kHeldFrames = 12;
    const engine::Vec2 middle(640, 300);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::string first;
        if (!(in >> first) || first[0] == '#') continue;
        char* end = nullptr;
        long frame = std::strtol(first.c_str(), &end, 10);
        if (*end != '\0' || frame < 0) {
            error = "line " + std::to_string(number) + ": expected a frame number";
            return false;
        }
        events.push_back({frame / 60.0, HostEvent::Kind::TOUCH_DOWN, 0, middle});
        events.push_back({(frame + kHeldFrames) / 60.0, HostEvent::Kind::TOUCH_UP, 0, middle});
    }
    return true;
}
