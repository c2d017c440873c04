#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// The desktop host's input script: one event a line, at a time in seconds.
//   1.50 down 0 640 360      touch 0 goes down at (640, 360), design points, y up
//   1.60 move 0 650 360
//   1.70 up 0 650 360
//   2.00 key 164 down        key code 164 (Enter) pressed; "up" releases it
//   3.00 background          the app goes to the background; "foreground" brings it back
// Blank lines and lines starting with "#" are ignored.
// The window adds the keyboard of a text field: text typed, a delete backward, the keyboard
// closing.
struct HostEvent {
    enum class Kind {
        TOUCH_DOWN,
        TOUCH_MOVE,
        TOUCH_UP,
        KEY_DOWN,
        KEY_UP,
        BACKGROUND,
        FOREGROUND,
        TEXT,
        TEXT_DELETE,
        KEYBOARD_CLOSE
    };
    double time = 0;
    Kind kind = Kind::TOUCH_DOWN;
    int id = 0;  // touch id or key code
    engine::Vec2 point;
    int run = 0;         // a tap list's run (0 the first; each later one follows a continue)
    std::string text{};  // what TEXT types
};

// Parses a script, appending its events in file order (the host sorts them by time); a malformed
// line is reported in `error` (with its number) and stops parsing.
bool parseHostScript(const std::string& text, std::vector<HostEvent>& events, std::string& error);

// A tap list, the form the level runs keep (tools/levelplay/TapList.h): "FRAME" or
// "FRAME HELD" a line (60 frames a second, frame 0 the level's first), at which a finger goes
// down in the middle of the screen for HELD frames (12 when left out). A "continue" line starts
// the next run: its taps count from the first frame of the run the continue offer starts.
bool parseTapList(const std::string& text, std::vector<HostEvent>& events, std::string& error);
