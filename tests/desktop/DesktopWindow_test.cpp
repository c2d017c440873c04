/*
 * Checks how desktop window events become game input, first by passing hand-built SDL events to
 * DesktopWindow::translate, then by carrying them through deliverHostEvent and a stepped frame
 * into a real text field, and last by running the host program as a child process. Translation
 * depends on an InputState that the caller keeps from one event to the next and whose keyboardOpen
 * flag the caller sets, so the order of events matters. Tests that must have a window start a
 * virtual X server first and skip when none comes up. The host is judged from outside, by its exit
 * status, its log and the files it leaves in the writable folder.
 */
#include "DesktopWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "HostInput.h"
#include "engine/base/Director.h"
#include "engine/base/Image.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/TextField.h"
#include "support/EngineTest.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
// SDL_Event is a union, so the position has to go into the member that belongs to the type: motion
// for a move, button for a press or release. The button argument has no effect on a move.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Only the key code and the repeat flag are filled in; the scancode and modifiers stay zero, so
// these tests cover translation by key code alone.
SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The text member is a fixed array inside the event: snprintf cuts longer text to fit and
    // always ends it with a zero byte.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

// An application whose life-cycle hooks do nothing: the keyboard's events never reach them.
class QuietApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
}  // namespace

// An SDL key and the number expected in HostEvent::id when it is pressed.
struct KeyCase {
    SDL_Keycode key;
    int code;
};

class WindowKeys : public ::testing::TestWithParam<KeyCase> {};

// The release goes through the same InputState as the press, as it would in a running window.
// ASSERT guards the translate calls because out is worth reading only when an event was passed on.
TEST_P(WindowKeys, BecomeTheKeyCodesTheGameReads) {
    DesktopWindow::InputState input;
    HostEvent out;
    ASSERT_TRUE(DesktopWindow::translate(key(SDL_KEYDOWN, GetParam().key), Size(1280, 720),
                                         Size(1280, 720), input, out));
    EXPECT_EQ(out.kind, HostEvent::Kind::KEY_DOWN);
    EXPECT_EQ(out.id, GetParam().code);
    ASSERT_TRUE(DesktopWindow::translate(key(SDL_KEYUP, GetParam().key), Size(1280, 720),
                                         Size(1280, 720), input, out));
    EXPECT_EQ(out.kind, HostEvent::Kind::KEY_UP);
}

// The codes are written out as numbers, so a renumbering on the window's side fails here instead
// of going unnoticed.
INSTANTIATE_TEST_SUITE_P(Keys, WindowKeys,
                         ::testing::Values(KeyCase{SDLK_LEFT, 26}, KeyCase{SDLK_RIGHT, 27},
                                           KeyCase{SDLK_UP, 28}, KeyCase{SDLK_DOWN, 29},
                                           KeyCase{SDLK_RETURN, 164}, KeyCase{SDLK_ESCAPE, 6}));

// The letter is refused for want of a game code, the arrow purely for its repeat flag: WindowKeys
// shows the same arrow passing without it.
TEST(WindowInput, OtherKeysAndRepeatsAreNotPassedOn) {
    DesktopWindow::InputState input;
    HostEvent out;
    EXPECT_FALSE(DesktopWindow::translate(key(SDL_KEYDOWN, SDLK_a), Size(1280, 720),
                                          Size(1280, 720), input, out));
    EXPECT_FALSE(DesktopWindow::translate(key(SDL_KEYDOWN, SDLK_LEFT, true), Size(1280, 720),
                                          Size(1280, 720), input, out));
}

// While a text field holds the keyboard, typing goes to it and Enter or Escape closes it; the
// release of a key that closed the keyboard does not reach the game.
TEST(WindowInput, TheKeyboardTakesTextBackspaceEnterAndEscapeOnlyWhileAFieldHoldsIt) {
    // One event with the state it meets and the result it should give. When passed is false, kind
    // and text are fillers that the loop does not compare.
    struct Step {
        const char* name;
        SDL_Event event;
        bool keyboardOpen;
        bool passed;
        HostEvent::Kind kind;
        const char* text;
    };
    using K = HostEvent::Kind;
    // The rows share one InputState, so their order is part of the test. "enter" closes the
    // keyboard and its release is then swallowed, although keyboardOpen is already false; the
    // later "enter, no field" passes as KEY_DOWN, so its release passes as KEY_UP. Moving a
    // release away from its press changes what is expected of it. The broken character is a UTF-8
    // lead byte without the byte that must follow it. A held backspace passes, unlike a held
    // arrow.
    const Step steps[] = {
        {"text", typed("Zo\xc3\xab"), true, true, K::TEXT, "Zo\xc3\xab"},
        {"text, no field", typed("a"), false, false, K::TEXT, ""},
        {"a control character", typed("\a"), true, false, K::TEXT, ""},
        {"a broken character", typed("\xc3"), true, false, K::TEXT, ""},
        {"backspace", key(SDL_KEYDOWN, SDLK_BACKSPACE), true, true, K::TEXT_DELETE, ""},
        {"backspace held", key(SDL_KEYDOWN, SDLK_BACKSPACE, true), true, true, K::TEXT_DELETE, ""},
        {"backspace released", key(SDL_KEYUP, SDLK_BACKSPACE), true, false, K::TEXT, ""},
        {"backspace, no field", key(SDL_KEYDOWN, SDLK_BACKSPACE), false, false, K::TEXT, ""},
        {"enter", key(SDL_KEYDOWN, SDLK_RETURN), true, true, K::KEYBOARD_CLOSE, ""},
        {"enter released", key(SDL_KEYUP, SDLK_RETURN), false, false, K::TEXT, ""},
        {"escape", key(SDL_KEYDOWN, SDLK_ESCAPE), true, true, K::KEYBOARD_CLOSE, ""},
        {"escape released", key(SDL_KEYUP, SDLK_ESCAPE), false, false, K::TEXT, ""},
        {"enter, no field", key(SDL_KEYDOWN, SDLK_RETURN), false, true, K::KEY_DOWN, ""},
        {"enter released, no field", key(SDL_KEYUP, SDLK_RETURN), false, true, K::KEY_UP, ""},
        {"an arrow with a field", key(SDL_KEYDOWN, SDLK_LEFT), true, true, K::KEY_DOWN, ""},
    };
    DesktopWindow::InputState input;
    for (const Step& step : steps) {
        // Only this flag is set anew for each row; whatever else translate remembers carries over.
        // A fresh out keeps an earlier row's event from satisfying a later one.
        input.keyboardOpen = step.keyboardOpen;
        HostEvent out;
        ASSERT_EQ(
            DesktopWindow::translate(step.event, Size(1280, 720), Size(1280, 720), input, out),
            step.passed)
            << step.name;
        if (!step.passed) continue;
        EXPECT_EQ(out.kind, step.kind) << step.name;
        EXPECT_EQ(out.text, step.text) << step.name;
    }
}

// The window's typing through the host's delivery and the frame's input into the text field
// that holds the keyboard, as the name dialog's box gets it.
class WindowTyping : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        field = ui::TextField::create("name", "", 20);
        scene->addChild(field);
        field->addEventListener(
            [this](Ref*, ui::TextField::EventType type) { events.push_back(type); });
        frames(1);
        field->attachWithIME();
        // Drops whatever attaching the field reported, so a test sees just the events it causes
        // itself.
        events.clear();
    }
    // Translates the events as the window does, hands them to the game and steps a frame.
    void feed(std::initializer_list<SDL_Event> batch) {
        // Read once before the batch, not before each event, so a key that closes the keyboard
        // midway does not make this helper look at the field again.
        input.keyboardOpen = ui::TextField::getAttachedField() != nullptr;
        for (const SDL_Event& e : batch) {
            HostEvent out;
            if (DesktopWindow::translate(e, Size(1280, 720), Size(1280, 720), input, out))
                deliverHostEvent(out, app);
        }
        // One frame serves the whole batch, which is what lets a test place several events in the
        // same frame.
        frames(1);
    }
    QuietApplication app;
    DesktopWindow::InputState input;
    Scene* scene = nullptr;
    ui::TextField* field = nullptr;
    std::vector<ui::TextField::EventType> events;
};

TEST_F(WindowTyping, TypesDeletesAndClosesTheKeyboardWithEnterOrEscape) {
    using E = ui::TextField::EventType;
    // The first round leaves the field detached and holding text, so each round empties it,
    // attaches it again and forgets the events that this raised.
    for (SDL_Keycode closing : {SDLK_RETURN, SDLK_ESCAPE}) {
        field->setString("");
        field->attachWithIME();
        events.clear();
        // Two text events make "Annx"; the single backspace below takes off the x and leaves
        // "Ann".
        feed({typed("A"), typed("nnx")});
        EXPECT_EQ(field->getString(), "Annx");
        feed({key(SDL_KEYDOWN, SDLK_BACKSPACE)});
        EXPECT_EQ(field->getString(), "Ann");
        feed({key(SDL_KEYDOWN, closing)});
        EXPECT_FALSE(field->isAttached()) << closing;
        // The list follows text events, not characters: "A" and "nnx" are four characters but two
        // INSERT_TEXT entries. Closing by key must show up as exactly one DETACH_WITH_IME at the
        // end.
        EXPECT_EQ(events, (std::vector<E>{E::INSERT_TEXT, E::INSERT_TEXT, E::DELETE_BACKWARD,
                                          E::DETACH_WITH_IME}))
            << closing;
        // Closed, the keys and the text reach the field no more.
        feed({key(SDL_KEYUP, closing), typed("z"), key(SDL_KEYDOWN, SDLK_BACKSPACE)});
        EXPECT_EQ(field->getString(), "Ann");
    }
}

TEST_F(WindowTyping, KeysOfOneFrameArriveInTheOrderTheyCame) {
    // Typed, closed, then typed again in one batch: the last text finds no field.
    feed({typed("Bo"), key(SDL_KEYDOWN, SDLK_RETURN), typed("b")});
    // Were a frame's text gathered and applied apart from its keys, the field would read "Bob"
    // here.
    EXPECT_EQ(field->getString(), "Bo");
    EXPECT_FALSE(field->isAttached());
}

TEST(WindowInput, TheLeftButtonIsOneTouchInDesignPointsWithYUp) {
    // A window of half the design size: each pixel is two points, and row 0 is the top.
    Size window(640, 360), design(1280, 720);
    DesktopWindow::InputState input;
    HostEvent out;
    // A move means a touch only between a left press and its release, which is remembered in
    // input; hence one InputState for the whole test.
    EXPECT_FALSE(DesktopWindow::translate(mouse(SDL_MOUSEMOTION, 10, 10), window, design, input,
                                          out));  // no finger down yet
    ASSERT_TRUE(
        DesktopWindow::translate(mouse(SDL_MOUSEBUTTONDOWN, 100, 60), window, design, input, out));
    EXPECT_EQ(out.kind, HostEvent::Kind::TOUCH_DOWN);
    EXPECT_EQ(out.id, 0);
    // x is 100 * 1280 / 640 = 200; y is 60 * 720 / 360 = 120 points down from the top, so 720 -
    // 120 = 600 up from the bottom.
    EXPECT_EQ(out.point, Vec2(200, 600));
    // The right button goes down while the left one is held. It must neither start a second touch
    // nor disturb the first, which the next move continues.
    EXPECT_FALSE(DesktopWindow::translate(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
                                          window, design, input, out));
    ASSERT_TRUE(
        DesktopWindow::translate(mouse(SDL_MOUSEMOTION, 110, 60), window, design, input, out));
    EXPECT_EQ(out.kind, HostEvent::Kind::TOUCH_MOVE);
    EXPECT_EQ(out.point, Vec2(220, 600));
    ASSERT_TRUE(
        DesktopWindow::translate(mouse(SDL_MOUSEBUTTONUP, 110, 360), window, design, input, out));
    EXPECT_EQ(out.kind, HostEvent::Kind::TOUCH_UP);
    // Row 360 is one past the window's last row, 359, and lands exactly on the bottom edge: 720 -
    // 360 * 2 = 0.
    EXPECT_EQ(out.point, Vec2(220, 0));
    EXPECT_FALSE(DesktopWindow::translate(mouse(SDL_MOUSEBUTTONUP, 110, 360), window, design, input,
                                          out));  // a stray release
}

TEST(WindowInput, MinimisingSendsTheAppToTheBackgroundAndRestoringBringsItBack) {
    // SDL reports all window changes under one event type and tells them apart by the inner event
    // field, so both have to be set.
    auto windowEvent = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    };
    DesktopWindow::InputState input;
    HostEvent out;
    ASSERT_TRUE(DesktopWindow::translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED), Size(1280, 720),
                                         Size(1280, 720), input, out));
    EXPECT_EQ(out.kind, HostEvent::Kind::BACKGROUND);
    ASSERT_TRUE(DesktopWindow::translate(windowEvent(SDL_WINDOWEVENT_RESTORED), Size(1280, 720),
                                         Size(1280, 720), input, out));
    EXPECT_EQ(out.kind, HostEvent::Kind::FOREGROUND);
    // A window change with no meaning for the game's life cycle yields no event at all.
    EXPECT_FALSE(DesktopWindow::translate(windowEvent(SDL_WINDOWEVENT_MOVED), Size(1280, 720),
                                          Size(1280, 720), input, out));
}

TEST(WindowFrameStats, CountTheFramesThatCameLateOrTookTooLong) {
    DesktopWindow::FrameStats stats;
    // Sorted, these are 16.6, 16.6, 16.7, 17.2 and 42.0 ms, so the median is 16.70. Two count as
    // late, 17.2 and 42.0; the 16.7 itself does not.
    for (double s : {0.0166, 0.0167, 0.0172, 0.0166, 0.0420}) stats.intervals.add(s);
    // The 30 ms entry is the one frame reported as having taken too long to make.
    for (double s : {0.002, 0.003, 0.002, 0.030, 0.002}) stats.work.add(s);
    // With so few samples the 99th percentile is simply the largest: 2.00 ms here against a median
    // of 1.00.
    for (double s : {0.001, 0.001, 0.002, 0.001}) stats.draws.add(s);
    for (int i = 0; i < 4; ++i) stats.shows.add(0.0005);
    // The first present is kept out of draws and shows and reported by itself, so its 12 ms does
    // not distort their figures. That is why five frames come with four draws and four shows.
    stats.firstPresent = 0.012;
    std::vector<std::string> lines = stats.describe();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "5 frames, 2 over 16.7 ms apart (1 took longer than that to make); intervals median "
              "16.70 ms, 99th percentile 42.00 ms, longest 42.00 ms");
    EXPECT_EQ(lines[1],
              "present: first 12.00 ms; then drawing median 1.00 ms (99th percentile 2.00 ms), "
              "showing median 0.50 ms (99th percentile 0.50 ms)");
}

// The host under a virtual X server: it opens its window, plays from an input script with
// clicks and writes a screenshot of what the window shows.
class HostWindowTest : public EngineTest {
protected:
    void TearDown() override {
        // The check matters beyond tidiness: _server is -1 when nothing was started, and kill with
        // -1 signals every process the user may signal. The wait afterwards reaps the child, so no
        // zombie is left behind.
        if (_server > 0) {
            kill(_server, SIGTERM);
            waitpid(_server, nullptr, 0);
        }
        EngineTest::TearDown();
    }
    // The display number of a fresh Xvfb, or -1 when there is none to start.
    int startServer() {
        std::string xvfb;
        // The loop does not stop at a hit, so the last of the three folders that holds an
        // executable Xvfb wins.
        for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
            if (access((std::string(dir) + "Xvfb").c_str(), X_OK) == 0)
                xvfb = std::string(dir) + "Xvfb";
        if (xvfb.empty()) return -1;
        // Starts between 200 and 699, depending on the process: pid 12345 gives 200 + 345 = 545.
        // Test processes running side by side thus tend to begin at different numbers, and the
        // loop below steps past any display whose lock file exists.
        int display = 200 + int(getpid() % 500);
        while (access(("/tmp/.X" + std::to_string(display) + "-lock").c_str(), F_OK) == 0)
            ++display;
        std::string name = ":" + std::to_string(display);
        _server = fork();
        if (_server == 0) {
            freopen("/dev/null", "w", stderr);
            execl(xvfb.c_str(), "Xvfb", name.c_str(), "-nolisten", "tcp", "-screen", "0",
                  "1280x800x24", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
        // Wait (up to 10 s) for its socket; this is the server starting, not game time.
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        for (int i = 0; i < 500; ++i) {
            struct stat st;
            if (stat(socket.c_str(), &st) == 0) return display;
            // A server that has already ended will never make its socket, so the wait stops early
            // and the test skips instead of sitting out the full time.
            if (waitpid(_server, nullptr, WNOHANG) == _server) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // Runs the host on the bundled content without the JVM; its exit status, its log in `log`.
    int runHost(const std::string& environment, const std::string& options, std::string& log) {
        // The line goes through a shell, so environment may be an assignment such as DISPLAY=:545
        // or an env command that removes variables, and options is split at its spaces. Standard
        // error joins the output, so one log holds both.
        std::string command = environment + " " + PC_HOST_PATH + " --resources " + resourcesDir() +
                              " --writable " + writableDir() + " --no-jvm " + options + " 2>&1";
        FILE* host = popen(command.c_str(), "r");
        if (!host) return -1;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, host)) log.append(buffer, n);
        // A host ended by a signal has no exit status and gives -1, which matches neither the 0
        // nor the 2 that the tests expect.
        int status = pclose(host);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Opens a window on `display`, types into a text field through SDL's event queue and
    // checks what arrives.
    void typeInAWindow(int display) {
        // DISPLAY has to name the server before the window opens, and it is blanked straight
        // afterwards.
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        std::unique_ptr<DesktopWindow> window = DesktopWindow::open("typing", 320, 180);
        setenv("DISPLAY", "", 1);
        ASSERT_NE(window, nullptr);
        TextureCache::getInstance()->setDecodeOnLoad(false);  // the window asks for it
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        ui::TextField* field = ui::TextField::create("name", "", 20);
        scene->addChild(field);
        frames(1);
        QuietApplication app;
        // One turn of the window's loop by hand: poll, deliver the events in order, then step a
        // frame.
        auto pollAndStep = [&] {
            std::vector<HostEvent> events;
            EXPECT_TRUE(window->poll(events));
            for (const HostEvent& e : events) deliverHostEvent(e, app);
            frames(1);
        };
        pollAndStep();
        EXPECT_FALSE(SDL_IsTextInputActive());

        field->attachWithIME();
        pollAndStep();
        EXPECT_TRUE(SDL_IsTextInputActive());
        // "Ann" loses its last letter and gains an a, giving "Ana", before Escape closes the
        // keyboard. SDL_PushEvent copies the event, so the loop variable may go away.
        for (SDL_Event e : {typed("Ann"), key(SDL_KEYDOWN, SDLK_BACKSPACE), typed("a"),
                            key(SDL_KEYDOWN, SDLK_ESCAPE)})
            SDL_PushEvent(&e);
        pollAndStep();
        EXPECT_EQ(field->getString(), "Ana");
        EXPECT_FALSE(field->isAttached());
        // The field was closed during the last turn's delivery, after that turn's poll. It takes
        // another poll for the window to notice and stop SDL's text input.
        pollAndStep();
        EXPECT_FALSE(SDL_IsTextInputActive());
    }
    // The Xvfb process, or -1 while none has been started; TearDown ends it.
    pid_t _server = -1;
};

TEST_F(HostWindowTest, OpensTheWindowPlaysAScriptAndShowsTheLevel) {
    int display = startServer();
    if (display < 0) GTEST_SKIP() << "no Xvfb to run a window in";
    std::string script = writableDir() + "clicks.txt";
    // A tap and then a short drag at the centre of the 1280 x 720 picture, both over by 1.60 s,
    // ahead of the screenshot at 1.8 and the end of the run at 2.
    std::ofstream(script) << "1.00 down 0 640 360\n1.10 up 0 640 360\n"
                             "1.50 down 0 640 360\n1.55 move 0 650 360\n1.60 up 0 650 360\n";
    std::string shot = writableDir() + "window.png";
    std::string log;
    EXPECT_EQ(
        runHost("DISPLAY=:" + std::to_string(display),
                "--level 1 --seconds 2 --script " + script + " --screenshot 1.8 " + shot, log),
        0)
        << log;
    EXPECT_NE(log.find("host: window \"Test3D\" of 1280 x 720"), std::string::npos) << log;
    // Two seconds at 60 frames a second make 120 frames, with 119 gaps between them.
    EXPECT_NE(log.find("host: stopped after 120 frames"), std::string::npos) << log;
    // What the frames cost is reported as the window closes (the first frame has no interval).
    EXPECT_NE(log.find("window: 119 frames, "), std::string::npos) << log;
    EXPECT_NE(log.find("window: present: first "), std::string::npos) << log;

    RefPtr<Image> picture(Image::create());
    ASSERT_TRUE(picture->initWithImageFile(shot)) << log;
    EXPECT_EQ(picture->getWidth(), 1280);
    EXPECT_EQ(picture->getHeight(), 720);
    // Every 16th pixel each way gives 80 * 45 = 3600 samples, enough to tell a drawn level from a
    // blank window without reading the whole picture.
    std::set<uint32_t> colours;
    for (int y = 0; y < 720; y += 16)
        for (int x = 0; x < 1280; x += 16) {
            Color4B c = pixels::at(picture.get(), x, y);
            // Packs the three channels into one number, so (1, 2, 3) becomes 0x010203 and the set
            // counts distinct colours. Alpha is left out.
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 4u);  // sky, ground, the hud: not one flat colour
}

TEST_F(HostWindowTest, ClosingTheWindowEndsTheRunAsANormalExitDoes) {
    int display = startServer();
    if (display < 0) GTEST_SKIP() << "no Xvfb to run a window in";
    // No --seconds: a window runs until it is closed. SDL turns a terminate signal into the same
    // quit event as the window's close button.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t host = fork();
    if (host == 0) {
        // Both of the host's output streams go into the pipe, so the parent reads one log.
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        execl(PC_HOST_PATH, PC_HOST_PATH, "--resources", resourcesDir().c_str(), "--writable",
              writableDir().c_str(), "--no-jvm", "--level", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent has to give up its write end: while any copy stays open, read does not report the
    // end of the output and the loop below would hang after the host exits.
    close(out[1]);
    std::string log;
    char buffer[4096];
    bool closed = false;
    // Ends when read returns 0, that is, when the host has closed its output. Reading goes on
    // after the signal, which collects the closing lines and keeps the host from blocking on a
    // full pipe.
    while (ssize_t n = read(out[0], buffer, sizeof buffer)) {
        if (n < 0) break;
        log.append(buffer, size_t(n));
        // The signal waits until the level is running, and closed makes sure it is sent once. The
        // search covers the whole log because the marker may be split between two reads.
        if (!closed && log.find("scene: GameLayer") != std::string::npos) {
            kill(host, SIGTERM);
            closed = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(host, &status, 0);
    // A host simply killed by the signal would fail WIFEXITED; it has to catch the signal and
    // return 0 by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_NE(log.find("host: window"), std::string::npos) << log;
    EXPECT_NE(log.find("host: stopped after"), std::string::npos) << log;
    std::ifstream saved(writableDir() + "UserDefault.xml");
    EXPECT_TRUE(saved.good()) << "the settings store was not written on the way out";
}

TEST_F(HostWindowTest, WithoutADisplayOrWhenToldTheHostRunsHeadlessAsFastAsItCan) {
    std::string shot = writableDir() + "headless.png";
    // A display that works, where one can be had: only the option then keeps the window shut.
    int display = startServer();
    // Without a server the number falls back to 1, so the variable still has a valid form;
    // --headless should make its value irrelevant.
    std::string withDisplay = "DISPLAY=:" + std::to_string(display < 0 ? 1 : display);
    struct Case {
        std::string environment, options;
    };
    // Two separate reasons to run without a window: no display variable is set at all, or one is
    // set and the option overrules it.
    for (const Case& c :
         {Case{"env -u DISPLAY -u WAYLAND_DISPLAY", ""}, Case{withDisplay, "--headless"}}) {
        std::string log;
        EXPECT_EQ(
            runHost(c.environment, c.options + " --seconds 0.5 --screenshot 0.25 " + shot, log), 0)
            << log;
        EXPECT_EQ(log.find("host: window"), std::string::npos) << log;
        // Half a second of game time at 60 frames a second is 30 frames, however quickly they are
        // really made.
        EXPECT_NE(log.find("host: stopped after 30 frames"), std::string::npos) << log;
        RefPtr<Image> picture(Image::create());
        EXPECT_TRUE(picture->initWithImageFile(shot)) << log;
        // Both cases write to the same path, so the picture is removed lest the second case pass
        // on the first one's file.
        std::remove(shot.c_str());
    }
}

TEST_F(HostWindowTest, AMalformedScreenshotRequestIsRefusedBeforeTheRun) {
    // A time that is not a number, a negative time and a missing file name. The bad option comes
    // last so that the third case really has no argument after it; the redirection that runHost
    // appends is taken by the shell.
    for (const char* bad :
         {"--screenshot soon shot.png", "--screenshot -1 shot.png", "--screenshot 2"}) {
        std::string log;
        EXPECT_EQ(runHost("env -u DISPLAY", std::string("--seconds 0.1 ") + bad, log), 2) << bad;
        EXPECT_NE(log.find("usage:"), std::string::npos) << log;
    }
}

// In a window of its own: SDL's text input runs while a text field holds the keyboard, and what
// comes through SDL's event queue types into the field and closes its keyboard.
TEST_F(HostWindowTest, TheWindowsTextInputRunsOnlyWhileAFieldHoldsTheKeyboard) {
    int display = startServer();
    if (display < 0) GTEST_SKIP() << "no Xvfb to run a window in";
    // SDL's video and input-method set-up keep allocations of the system's D-Bus library for the
    // life of the process: the window lives in a child process of its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        typeInAWindow(display);
        // A failure recorded in the child stays in the child's memory, so it travels back as exit
        // status 1. _exit also keeps the child out of the fixture's TearDown, which would stop the
        // server that the parent still owns.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
