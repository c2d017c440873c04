// The level complete screen's first frame, with and without the app's Java part: the game is
// started as a new player starts it (welcome screen, main menu, level 1 played with its tap
// list, tests/fixtures/host/first_run.txt), each frame stepped and then drawn at 1280 x 720 as
// the window draws it (pictures decoded as they load). The frame that opens the screen also
// sends the advert messages, and what the Java part does for the first of them happens once per
// process, so every sample is a fresh process (a fork made before anything is set up). Reports
// the median over the samples of the opening frame's wall time (step and draw), of the worst
// frame in the two seconds after it, of the first frame of the level (its start) and of the
// JVM's start.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostApplication.h"
#include "HostScript.h"
#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/jni/Jvm.h"
#include "engine/network/HttpClient.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"

namespace {

using Clock = std::chrono::steady_clock;

// What one process measured, in milliseconds; negative when the moment never came.
struct Sample {
    double winFrame = -1;
    double worstAfterWin = -1;
    double levelFirstFrame = -1;
    double jvmStart = -1;
};

std::vector<HostEvent> readEvents(const std::string& file, bool isScript) {
    std::string text, error;
    std::vector<HostEvent> events;
    if (!engine::FileUtils::getInstance()->readFile(file, text) ||
        !(isScript ? parseHostScript(text, events, error) : parseTapList(text, events, error)))
        return {};
    std::stable_sort(events.begin(), events.end(),
                     [](const HostEvent& a, const HostEvent& b) { return a.time < b.time; });
    return events;
}

void deliver(const HostEvent& e) {
    auto* d = engine::Director::getInstance();
    if (e.kind == HostEvent::Kind::TOUCH_DOWN) d->queueTouchBegan(e.id, e.point);
    if (e.kind == HostEvent::Kind::TOUCH_MOVE) d->queueTouchMoved(e.id, e.point);
    if (e.kind == HostEvent::Kind::TOUCH_UP) d->queueTouchEnded(e.id, e.point);
}

bool startJavaPart(const std::string& writable) {
    engine::JvmOptions jvm;
    jvm.classPath = PC_JAR_PATH;
    jvm.dataDir = writable;
    return engine::Jvm::start(jvm) && NDKHelper::registerNatives();
}

// Plays the first run in this process, as the host does headless, and times its frames.
Sample playFirstRun(bool withJvm, const std::string& writable) {
    const std::string source = PC_SOURCE_DIR;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(source + "/Resources");
    files->setWritablePath(writable);
    std::vector<HostEvent> script = readEvents(source + "/tests/fixtures/host/first_run.txt", true);
    std::vector<HostEvent> taps = readEvents(source + "/tests/fixtures/level/taps/lv_1.txt", false);
    Sample sample;
    Clock::time_point jvmStart = Clock::now();
    if (withJvm && !startJavaPart(writable)) return {};
    if (withJvm)
        sample.jvmStart =
            std::chrono::duration<double, std::milli>(Clock::now() - jvmStart).count();
    engine::HttpClient::getInstance()->setLoopbackOnly(true);
    engine::TextureCache::getInstance()->setDecodeOnLoad(true);  // as the window has it
    HostSettings settings;
    settings.useJvm = withJvm;
    std::unique_ptr<engine::Application> app = createHostApplication(settings);
    app->initGLContextAttrs();
    if (!app->applicationDidFinishLaunching()) return {};

    auto* director = engine::Director::getInstance();
    const double interval = director->getAnimationInterval();
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
    size_t next = 0, nextTap = 0;
    long levelStart = -1, winAt = -1;
    for (long frame = 0; frame < long(40.0 / interval); ++frame) {
        while (next < script.size() && script[next].time <= frame * interval + 1e-9)
            deliver(script[next++]);
        while (levelStart >= 0 && nextTap < taps.size() &&
               taps[nextTap].time <= (frame - levelStart) * interval + 1e-9)
            deliver(taps[nextTap++]);
        engine::HttpClient::getInstance()->waitForIdle(30.0);
        Clock::time_point start = Clock::now();
        director->mainLoop(static_cast<float>(interval));
        engine::Renderer::drawRunningScene(window);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        engine::Scene* running = director->getRunningScene();
        if (levelStart < 0 && running && running->getChildByName("GameLayer")) {
            levelStart = frame;
            sample.levelFirstFrame = ms;
        }
        if (winAt >= 0) sample.worstAfterWin = std::max(sample.worstAfterWin, ms);
        if (winAt < 0 && running && running->getChildByName("GameWin")) {
            winAt = frame;
            sample.winFrame = ms;
        }
        if (winAt >= 0 && frame - winAt >= long(2.0 / interval)) break;
    }
    cairo_surface_destroy(window);
    return sample;
}

// One sample in a child process, which leaves without tearing anything down.
Sample sampleInChild(bool withJvm, const std::string& writable) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Sample s = playFirstRun(withJvm, writable);
        ssize_t written = write(fds[1], &s, sizeof s);
        std::_Exit(written == ssize_t(sizeof s) ? 0 : 1);
    }
    close(fds[1]);
    Sample s;
    if (child < 0 || read(fds[0], &s, sizeof s) != ssize_t(sizeof s)) s = Sample{};
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return s;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_WinScreenFirstFrame(benchmark::State& state) {
    const bool withJvm = state.range(0) != 0;
    std::vector<double> win, worst, levelStart, jvmStart;
    for (auto _ : state) {
        char pattern[] = "/tmp/pc-bench-XXXXXX";
        const std::string writable = std::string(mkdtemp(pattern)) + "/";
        Sample s = sampleInChild(withJvm, writable);
        std::error_code ignored;
        std::filesystem::remove_all(writable, ignored);
        if (s.winFrame < 0) {
            state.SkipWithError("the level complete screen never opened");
            return;
        }
        win.push_back(s.winFrame);
        worst.push_back(s.worstAfterWin);
        levelStart.push_back(s.levelFirstFrame);
        jvmStart.push_back(s.jvmStart);
    }
    state.counters["jvm"] = withJvm;
    state.counters["win_frame_ms"] = median(win);
    state.counters["win_frame_max_ms"] = *std::max_element(win.begin(), win.end());
    state.counters["after_win_worst_ms"] = median(worst);
    state.counters["level_first_frame_ms"] = median(levelStart);
    if (withJvm) state.counters["jvm_start_ms"] = median(jvmStart);
}

}  // namespace

BENCHMARK(BM_WinScreenFirstFrame)
    ->ArgName("jvm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
