#pragma once
#include <string>
#include <vector>

// The pictures asked for with `--screenshot SECONDS FILE`: each one is the running scene at
// that simulated time (the first frame that reaches it), written as a PNG at the view's frame
// size, headless or in a window.
class Screenshots {
public:
    // False when `seconds` is not a number of seconds from 0 on, or `file` is empty.
    bool add(const std::string& seconds, const std::string& file);
    // Writes every picture due by `simulatedTime`; each is taken once.
    void takeDue(double simulatedTime);
    bool empty() const { return _pending.empty(); }

private:
    struct Shot {
        double time;
        std::string file;
    };
    std::vector<Shot> _pending;  // ascending by time
};
