/*
 * Turns tap lists from text into one vector of taps per run, and back. Loading reads the whole
 * file and hands it to the parser, which stops at the first bad line, while formatting writes the
 * same line syntax that the parser accepts.
 */
#include "levelplay/TapList.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The whole word must be a decimal number from low to 999999, so "12x" fails at the x. A number
// too big for long is clamped by strtol and then fails the upper bound.
bool readNumber(const std::string& word, long low, long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return *end == '\0' && value >= low && value < 1000000;
}

}  // namespace

bool TapList::parse(const std::string& text, TapList& list, std::string& error) {
    // There is always a first run for taps to go into, even for empty text. After a failure the
    // list keeps what was read before the bad line.
    list.runs.assign(1, {});
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::string first, second, extra;
        in >> first >> second >> extra;
        if (first.empty() || first[0] == '#') continue;
        auto fail = [&](const std::string& problem) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        };
        if (first == "continue") {
            if (!second.empty()) return fail("nothing may follow \"continue\"");
            list.runs.emplace_back();
            continue;
        }
        long frame = 0, held = kDefaultHeld;
        if (!readNumber(first, 0, frame)) return fail("expected a frame number");
        if (!second.empty() && !readNumber(second, 1, held))
            return fail("expected the frames the finger stays down");
        if (!extra.empty()) return fail("unexpected text after the tap");
        std::vector<Tap>& run = list.runs.back();
        // At least one frame must separate two taps: after "10 12" a tap at 22 is refused and 23
        // is accepted. Each run starts afresh, as its frames count from 0 again.
        if (!run.empty() && frame <= run.back().frame + run.back().held)
            return fail("a tap must start after the previous one has ended");
        run.push_back({int(frame), int(held)});
    }
    return true;
}

bool TapList::load(const std::string& path, TapList& list, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), list, error);
}

std::string TapList::format(const std::string& header) const {
    std::ostringstream out;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) out << "# " << line << "\n";
    for (size_t r = 0; r < runs.size(); ++r) {
        // Written between runs only, so a run without taps still keeps its place.
        if (r > 0) out << "continue\n";
        for (const Tap& tap : runs[r]) {
            out << tap.frame;
            if (tap.held != kDefaultHeld) out << " " << tap.held;
            out << "\n";
        }
    }
    return out.str();
}

size_t TapList::tapCount() const {
    size_t count = 0;
    for (const auto& run : runs) count += run.size();
    return count;
}
