#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "HostScript.h"
#include "engine/base/Geometry.h"

namespace engine {
class GLView;
}
union SDL_Event;
struct SDL_Window;

// The host's window on a desktop with a display: shows the running scene each frame and turns
// the mouse into one touch (id 0: down, move while held, up) and the keyboard's arrows, Enter
// and Escape into the key codes the game reads (26 to 29, 164, and back). While a text field
// holds the on-screen keyboard, the window's text input types into it, Backspace deletes, and
// Enter or Escape closes the keyboard (those two presses then go to the keyboard, not to the
// game). Closing the window asks the run to end.
class DesktopWindow {
public:
    // Null, with a log line, when there is no display (or SDL cannot open a window there).
    static std::unique_ptr<DesktopWindow> open(const std::string& title, int width, int height);
    // The window of the view the launch made: its name as the title, its frame size; null
    // without a view.
    static std::unique_ptr<DesktopWindow> openForView(const engine::GLView* view);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Takes the window's pending events as host events; false once the window was closed.
    bool poll(std::vector<HostEvent>& out);
    // Draws the running scene into the window.
    void present();
    // Sleeps until the next frame is due, `interval` seconds after the last one; a run that
    // fell behind by more than a few frames starts counting again instead of racing to catch up.
    void waitForNextFrame(double interval);

    // What the frames cost in real time: the time from one frame's start to the next, the time
    // each frame's own work took (input, the game's step, drawing, showing), and the present's
    // two parts: drawing the scene and showing it in the window. The first present stands apart:
    // it sets up the window's pixels. A frame is late when it comes more than `budget` seconds
    // after the last one, and too slow when its work takes longer than that. The series keep
    // fixed memory however long the window stays open.
    struct FrameStats {
        static constexpr double kBudget = 0.0167;  // seconds: a frame at 60 per second

        explicit FrameStats(double budget = kBudget)
            : budget(budget), intervals(budget), work(budget), draws(budget), shows(budget) {}

        double budget;
        FrameTimes intervals, work, draws, shows;
        double firstPresent = -1;  // seconds; -1 before the first
        // Two log lines: the frames (how many came late, how many were too slow, the intervals'
        // median, 99th percentile and longest), then the presents.
        std::vector<std::string> describe() const;
    };
    const FrameStats& frameStats() const { return _stats; }

    // What the translation of events remembers from one to the next.
    struct InputState {
        bool mouseDown = false;
        bool keyboardOpen = false;  // a text field holds the keyboard (set before each batch)
        bool enterToKeyboard = false, escapeToKeyboard = false;  // pressed while it was open
    };
    // One SDL event as a host event, if it is one; `window` is the size in pixels and `design`
    // the visible size in points (y up).
    static bool translate(const SDL_Event& event, const engine::Size& window,
                          const engine::Size& design, InputState& state, HostEvent& out);

private:
    explicit DesktopWindow(SDL_Window* window) : _window(window) {}
    SDL_Window* _window;
    InputState _input;
    bool _closed = false;
    uint64_t _nextFrame = 0;   // performance-counter ticks
    uint64_t _frameStart = 0;  // of the frame under way
    FrameStats _stats;
};
