#pragma once
// The scripted taps that play a shipped level through, for the benchmarks that play levels.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Director.h"

// Frames (from the start of a run) at which the finger goes down; it stays down 12 frames.
class LevelTaps {
public:
    explicit LevelTaps(int level) {
        std::ifstream in(std::string(PC_SOURCE_DIR) + "/tests/fixtures/level/taps/lv_" +
                         std::to_string(level) + ".txt");
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#') _frames.push_back(std::atoi(line.c_str()));
    }
    // Queues the touch due in this frame of the run, if any.
    void beforeFrame(engine::Director* director) {
        if (_next < _frames.size() && _runFrame == _frames[_next])
            director->queueTouchBegan(1, engine::Vec2(640, 300));
        if (_next < _frames.size() && _runFrame == _frames[_next] + 12) {
            director->queueTouchEnded(1, engine::Vec2(640, 300));
            ++_next;
        }
        ++_runFrame;
    }
    // A new run starts with the next frame.
    void restart() {
        _next = 0;
        _runFrame = 0;
    }

private:
    std::vector<int> _frames;
    size_t _next = 0;
    int _runFrame = 0;
};
