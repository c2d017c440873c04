#pragma once
#include <string>
#include <vector>

// The input of a level run as the level tests keep it: one tap a line, "FRAME" or
// "FRAME HELD", at which a finger goes down in the middle of the screen and stays down HELD
// frames (12 when left out). Frames count from the first frame of the play scene (frame 0).
// A line "continue" ends a run that died after a checkpoint: the continue offer is taken and
// the frames of the following lines count from the first frame of the continued run.
// Blank lines and lines starting with "#" are ignored.
struct Tap {
    int frame = 0;
    int held = 12;
};

struct TapList {
    static constexpr int kDefaultHeld = 12;

    std::vector<std::vector<Tap>> runs{{}};  // the taps of each run, in order

    // Reads a list; a malformed line, or taps out of order or overlapping, give false and the
    // line's number and problem in `error`.
    static bool parse(const std::string& text, TapList& list, std::string& error);
    static bool load(const std::string& path, TapList& list, std::string& error);
    // The file form, after a comment block made of `header` (one "# " line per line).
    std::string format(const std::string& header) const;
    size_t tapCount() const;
};
