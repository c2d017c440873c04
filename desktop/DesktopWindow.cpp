/*
 * Opens an SDL window, translates SDL's events into host events, draws the running scene through
 * cairo into the window's own pixels and paces the frames. When no window can be had, open logs
 * why and returns null. poll notes once per batch whether a text field holds the keyboard and
 * passes the same input state through each translate call, so that a press can decide what its
 * release means. present and waitForNextFrame both feed the frame statistics, with a frame's work
 * measured from the end of one wait to the start of the next.
 */
#include "DesktopWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/base/Director.h"
#include "engine/base/Events.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/TextField.h"

namespace {
using KeyCode = engine::EventKeyboard::KeyCode;

// Leaves `code` untouched and returns false when the key is not in the table, and keyEvent then
// drops the event. Return and keypad Enter share one code, so the game cannot tell them apart.
bool keyCodeOf(SDL_Keycode key, int& code) {
    static const struct {
        SDL_Keycode key;
        KeyCode code;
    } keys[] = {{SDLK_LEFT, KeyCode::KEY_LEFT_ARROW}, {SDLK_RIGHT, KeyCode::KEY_RIGHT_ARROW},
                {SDLK_UP, KeyCode::KEY_UP_ARROW},     {SDLK_DOWN, KeyCode::KEY_DOWN_ARROW},
                {SDLK_RETURN, KeyCode::KEY_ENTER},    {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
                {SDLK_ESCAPE, KeyCode::KEY_BACK}};
    for (const auto& k : keys)
        if (k.key == key) {
            code = int(k.code);
            return true;
        }
    return false;
}

// Scales the point and flips y, since SDL counts down from the top and the design counts up from
// the bottom. With a window of 640 x 360 and a design of 1280 x 720, (160, 90) becomes (160 * 2,
// (360 - 90) * 2) = (320, 540). A window side of zero gives scale 1 instead of a division by zero.
engine::Vec2 toDesign(int x, int y, const engine::Size& window, const engine::Size& design) {
    float sx = window.width > 0 ? design.width / window.width : 1;
    float sy = window.height > 0 ? design.height / window.height : 1;
    return engine::Vec2(float(x) * sx, (window.height - float(y)) * sy);
}
}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const std::string& title, int width,
                                                   int height) {
    // SDL would fall back on its off-screen driver; a window there shows nobody anything.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        engine::logInfo("host: no display, running headless");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::logInfo("host: no display (%s), running headless", SDL_GetError());
        return nullptr;
    }
    // The driver name may be null, and building a std::string from null is undefined, hence the
    // check first. From here on each early return must also give back the video subsystem.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "x11" && driver != "wayland") {
        engine::logInfo("host: no display (only %s), running headless", driver.c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // By default SDL shows a window surface through a GL renderer; under an X server without
    // GL drivers that is Mesa's software GL, which makes the first present about twenty times and
    // each later one about six times dearer than X's own framebuffer. Wayland has no framebuffer
    // of its own in SDL and keeps the renderer. The variable SDL_FRAMEBUFFER_ACCELERATION in the
    // environment still has the last word.
    if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
    if (!window) {
        engine::logInfo("host: no window (%s), running headless", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    engine::logInfo("host: window \"%s\" of %d x %d", title.c_str(), width, height);
    engine::TextureCache::getInstance()->setDecodeOnLoad(true);
    // The constructor is private, so std::make_unique could not call it. The object now owns both
    // the window and the video subsystem, which its destructor releases in that order.
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(window));
}

std::unique_ptr<DesktopWindow> DesktopWindow::openForView(const engine::GLView* view) {
    if (!view) {
        engine::logInfo("host: no view, running headless");
        return nullptr;
    }
    engine::Size frame = view->getFrameSize();
    return open(view->getViewName(), int(std::lround(frame.width)), int(std::lround(frame.height)));
}

DesktopWindow::~DesktopWindow() {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
// Text the window typed, as a text field takes it: whole UTF-8 characters, no control characters.
bool typeable(const std::string& text) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size();) {
        // decodeUtf8 moves `i` on, which is why the loop has no step of its own. One refused
        // character rejects the whole text: the replacement character 0xFFFD, the controls below
        // 0x20, and 0x7F to 0x9F.
        char32_t c = engine::decodeUtf8(text, i);
        if (c == 0xFFFD || c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    }
    return true;
}

// A key as a host event. While a text field holds the keyboard, Backspace deletes (a held one
// goes on deleting) and Enter or Escape closes the keyboard; the release of such a press stays
// with the keyboard too.
bool keyEvent(const SDL_Event& e, DesktopWindow::InputState& state, HostEvent& out) {
    SDL_Keycode key = e.key.keysym.sym;
    bool down = e.type == SDL_KEYDOWN;
    if (key == SDLK_BACKSPACE) {
        // This comes before the repeat check below, so a held Backspace yields a delete for each
        // repeat.
        if (!down || !state.keyboardOpen) return false;
        out.kind = HostEvent::Kind::TEXT_DELETE;
        return true;
    }
    if (e.key.repeat || !keyCodeOf(key, out.id)) return false;
    bool closes = key == SDLK_ESCAPE || key == SDLK_RETURN || key == SDLK_KP_ENTER;
    bool& pressedForKeyboard = key == SDLK_ESCAPE ? state.escapeToKeyboard : state.enterToKeyboard;
    // Enter pressed with the keyboard open becomes KEYBOARD_CLOSE and sets its flag. By the
    // release the keyboard may be closed already, so keyboardOpen no longer tells whose press it
    // was; the flag does, and the release is dropped. Without it the game could get a KEY_UP with
    // no KEY_DOWN before it.
    if (closes && down && state.keyboardOpen) {
        pressedForKeyboard = true;
        out.kind = HostEvent::Kind::KEYBOARD_CLOSE;
        return true;
    }
    if (closes && !down && pressedForKeyboard) {
        pressedForKeyboard = false;
        return false;
    }
    out.kind = down ? HostEvent::Kind::KEY_DOWN : HostEvent::Kind::KEY_UP;
    return true;
}
}  // namespace

bool DesktopWindow::translate(const SDL_Event& e, const engine::Size& window,
                              const engine::Size& design, InputState& state, HostEvent& out) {
    // The reset gives the mouse its touch id 0 and clears what an earlier event left.
    out = HostEvent();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == state.mouseDown) return false;  // a second press or a stray release
            state.mouseDown = down;
            out.kind = down ? HostEvent::Kind::TOUCH_DOWN : HostEvent::Kind::TOUCH_UP;
            out.point = toDesign(e.button.x, e.button.y, window, design);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (!state.mouseDown) return false;
            out.kind = HostEvent::Kind::TOUCH_MOVE;
            out.point = toDesign(e.motion.x, e.motion.y, window, design);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return keyEvent(e, state, out);
        case SDL_TEXTINPUT:
            if (!state.keyboardOpen || !typeable(e.text.text)) return false;
            out.kind = HostEvent::Kind::TEXT;
            out.text = e.text.text;
            return true;
        case SDL_WINDOWEVENT:
            // A minimised window is an app sent to the background; restoring it brings it back.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                out.kind = HostEvent::Kind::BACKGROUND;
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                out.kind = HostEvent::Kind::FOREGROUND;
            else
                return false;
            return true;
        default:
            return false;
    }
}

bool DesktopWindow::poll(std::vector<HostEvent>& out) {
    // SDL's text input runs while a text field holds the keyboard, and only then.
    _input.keyboardOpen = engine::ui::TextField::getAttachedField() != nullptr;
    // Compared with SDL's own state, so that start and stop are called only on a change.
    if (_input.keyboardOpen != bool(SDL_IsTextInputActive())) {
        if (_input.keyboardOpen)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    engine::Size design = engine::Director::getInstance()->getVisibleSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The loop still drains the queue after a close, and _closed is never reset, so later
        // polls return false too.
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            _closed = true;
        HostEvent event;
        if (translate(e, engine::Size(float(w), float(h)), design, _input, event))
            out.push_back(event);
    }
    return !_closed;
}

namespace {
double secondsSince(uint64_t start) {
    return double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
}
}  // namespace

void DesktopWindow::present() {
    uint64_t start = SDL_GetPerformanceCounter();
    // Fetched anew each frame because SDL invalidates the surface when the window changes size. A
    // failed fetch or an unusable pixel format skips the frame and adds nothing to the statistics.
    SDL_Surface* screen = SDL_GetWindowSurface(_window);
    if (!screen) return;
    // Cairo's ARGB32 is SDL's ARGB8888: both native-endian 32-bit words.
    if (screen->format->format != SDL_PIXELFORMAT_ARGB8888 &&
        screen->format->format != SDL_PIXELFORMAT_RGB888) {
        static bool warned = false;
        if (!warned) engine::logWarning("host: the window's pixel format cannot be drawn into");
        warned = true;
        return;
    }
    if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
    // cairo draws straight into the window's pixels, without a copy: the surface borrows the
    // memory and takes SDL's pitch as its stride. So it must be destroyed before the unlock and
    // the update.
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(screen->pixels), CAIRO_FORMAT_ARGB32, screen->w, screen->h,
        screen->pitch);
    uint64_t drawStart = SDL_GetPerformanceCounter();
    engine::Renderer::drawRunningScene(target);
    double drawn = secondsSince(drawStart);
    cairo_surface_destroy(target);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    SDL_UpdateWindowSurface(_window);
    double total = secondsSince(start);
    if (_stats.firstPresent < 0) {
        _stats.firstPresent = total;
    } else {
        _stats.draws.add(drawn);
        // Showing is whatever was not drawing: fetching the surface, locking and the update. Of a
        // 5 ms present with 3 ms of drawing, 2 ms go here.
        _stats.shows.add(total - drawn);
    }
}

void DesktopWindow::waitForNextFrame(double interval) {
    uint64_t perSecond = SDL_GetPerformanceFrequency();
    if (_frameStart != 0) _stats.work.add(secondsSince(_frameStart));
    auto step = uint64_t(interval * double(perSecond));
    uint64_t now = SDL_GetPerformanceCounter();
    // The deadline moves on from the last deadline, not from now, so a slightly late frame is made
    // up by a shorter wait. At 1/60 s a step is about 16.7 ms: 30 ms behind keeps the schedule,
    // while 70 ms is beyond four steps (66.7 ms) and starts it afresh from now, as the first call
    // does.
    if (_nextFrame == 0 || now > _nextFrame + 4 * step) _nextFrame = now;
    _nextFrame += step;
    if (_nextFrame > now) {
        // To the deadline itself: whole milliseconds of sleep would make frames of 16 and 17 ms.
        auto wait = std::chrono::nanoseconds((_nextFrame - now) * 1000000000ull / perSecond);
        std::this_thread::sleep_for(wait);
    }
    // Read after the sleep, so an interval includes any oversleeping. The first call only sets the
    // start, as there is no earlier frame to measure against.
    uint64_t start = SDL_GetPerformanceCounter();
    if (_frameStart != 0) _stats.intervals.add(double(start - _frameStart) / double(perSecond));
    _frameStart = start;
}

namespace {
double ms(double seconds) {
    return seconds * 1e3;
}
}  // namespace

std::vector<std::string> DesktopWindow::FrameStats::describe() const {
    char line[256];
    std::vector<std::string> lines;
    // Late and slow frames are counted apart: a frame may come late through oversleeping though
    // its work kept within the budget.
    std::snprintf(line, sizeof line,
                  "%zu frames, %zu over %.1f ms apart (%zu took longer than that to make); "
                  "intervals median %.2f ms, 99th percentile %.2f ms, longest %.2f ms",
                  intervals.count(), intervals.overBudget(), ms(budget), work.overBudget(),
                  ms(intervals.percentile(0.5)), ms(intervals.percentile(0.99)),
                  ms(intervals.longest()));
    lines.push_back(line);
    std::snprintf(line, sizeof line,
                  "present: first %.2f ms; then drawing median %.2f ms (99th percentile %.2f ms), "
                  "showing median %.2f ms (99th percentile %.2f ms)",
                  ms(firstPresent), ms(draws.percentile(0.5)), ms(draws.percentile(0.99)),
                  ms(shows.percentile(0.5)), ms(shows.percentile(0.99)));
    lines.push_back(line);
    return lines;
}
