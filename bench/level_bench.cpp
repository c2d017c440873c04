// Shipped levels played headless for 3,600 frames (a minute of play) with the tap lists that
// finish them (tests/fixtures/level/taps), enemies, items and bricks streaming in and out on the
// way: level 1 and the densest level. A run that ends is started again (a continue where the
// list takes one), so every timed frame is one of play. Time per frame (mean and 99th
// percentile), the share of it spent in the physics step, and the cost of starting a run
// (building the level until the first frame can run), timed on its own. Beside it, the pictures
// of a level start as a window has them: a first start of the level (no picture of it loaded
// yet, those of the content every level shares decoded already) with its pictures decoded as
// they load (`start_window_ms`), and the decoding of those pictures alone (`decode_ms`): medians
// of the thread's own time over five such starts per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/TextureCache.h"
#include "levelplay/LevelRunner.h"
#include "levelplay/TapList.h"

namespace {

using Clock = std::chrono::steady_clock;

class TimedPhysicsScene : public engine::PhysicsScene {
public:
    static TimedPhysicsScene* create() { return engine::createAutoreleased<TimedPhysicsScene>(); }
    void stepPhysics(float dt) override {
        Clock::time_point start = Clock::now();
        PhysicsScene::stepPhysics(dt);
        *physicsSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    double* physicsSeconds = nullptr;  // summed over every run of the benchmark
};

std::string levelPath(int level) {
    return std::string(PC_SOURCE_DIR) + "/Resources/map/lv_" + std::to_string(level) + ".tmx";
}

// Things to build per tile of a level's width: objects and item and brick tiles.
double density(int level) {
    std::ifstream in(levelPath(level));
    if (!in) return -1;
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    size_t width = s.find("width=\"");
    double tiles = width == std::string::npos ? 1 : std::atof(s.c_str() + width + 7);
    double things = 0;
    for (size_t at = s.find("<object "); at != std::string::npos; at = s.find("<object ", at + 1))
        ++things;
    // Nonzero gids of the "bricks" and "items" layers (the "ground" layer is scenery).
    size_t layer = s.find("name=\"bricks\"");
    size_t end = layer == std::string::npos ? layer : s.find("<objectgroup", layer);
    for (size_t i = layer; layer != std::string::npos && i < end; ++i)
        if (s[i] >= '1' && s[i] <= '9' && (s[i - 1] == ',' || s[i - 1] == '\n')) things += 1;
    return things / tiles;
}

int densestLevel() {
    int best = 1;
    for (int level = 1; density(level) >= 0; ++level)
        if (density(level) > density(best)) best = level;
    return best;
}

// The calling thread's own time: the picture figures are one core's work even on a busy
// machine.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double secondsOf(const std::function<void()>& work) {
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The pictures of a first start of the level, with those of the content every level shares
// decoded already, as a window has them by then: seconds of the start when it decodes its
// pictures as they load, and seconds to decode them after a start that left them undecoded.
std::pair<double, double> pictureCosts(int level, const std::string& writable) {
    double window = 0, decode = 0;
    engine::TextureCache* pictures = nullptr;
    for (bool decodeOnLoad : {true, false}) {
        LevelRunner::setUpHeadless(std::string(PC_SOURCE_DIR) + "/Resources", writable);
        pictures = engine::TextureCache::getInstance();
        pictures->setDecodeOnLoad(true);
        pictures->setDecodeOnLoad(decodeOnLoad);
        LevelRunner runner;
        runner.setObserving(false);
        double start = secondsOf([&] { runner.start(level); });
        if (decodeOnLoad)
            window = start;
        else
            decode = secondsOf([&] { pictures->setDecodeOnLoad(true); });
        engine::Director::resetForTest();
        engine::AutoreleasePool::current().clear();
    }
    return {window, decode};
}

void BM_LevelFrames(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int kFrames = 3600;
    TapList taps;
    std::string error;
    TapList::load(std::string(PC_SOURCE_DIR) + "/tests/fixtures/level/taps/lv_" +
                      std::to_string(level) + ".txt",
                  taps, error);
    std::vector<double> frameSeconds, startSeconds, windowStartSeconds, decodeSeconds;
    double physics = 0, total = 0;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    char pattern[] = "/tmp/pc-bench-XXXXXX";
    const std::string writable = std::string(mkdtemp(pattern)) + "/";
    for (auto _ : state) {
        state.PauseTiming();
        for (int sample = 0; sample < 5; ++sample) {
            auto [windowStart, decode] = pictureCosts(level, writable);
            windowStartSeconds.push_back(windowStart);
            decodeSeconds.push_back(decode);
        }
        LevelRunner::setUpHeadless(std::string(PC_SOURCE_DIR) + "/Resources", writable);
        LevelRunner runner;
        runner.setObserving(false);
        runner.setSceneFactory([&physics] {
            TimedPhysicsScene* scene = TimedPhysicsScene::create();
            scene->physicsSeconds = &physics;
            return scene;
        });
        size_t run = 0;
        auto timed = [&](auto&& startIt) {
            Clock::time_point start = Clock::now();
            startIt();
            startSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        };
        timed([&] { runner.start(level); });
        runner.setTaps(taps.runs[0]);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            Clock::time_point start = Clock::now();
            runner.step();
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            frameSeconds.push_back(seconds);
            total += seconds;
            LevelRunner::Outcome now = runner.outcome();
            if (now == LevelRunner::Outcome::CONTINUE && run + 1 < taps.runs.size()) {
                timed([&] { runner.takeContinue(); });
                runner.setTaps(taps.runs[++run]);
            } else if (now != LevelRunner::Outcome::RUNNING && now != LevelRunner::Outcome::WON) {
                // Takes the running place in the next frame, as a replay does.
                timed([&] { runner.start(level); });
                run = 0;
                runner.setTaps(taps.runs[0]);
            }
        }
        state.PauseTiming();
        engine::Director::resetForTest();
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
    std::error_code removeError;
    std::filesystem::remove_all(writable, removeError);  // the runs' saves go with the benchmark
    std::sort(frameSeconds.begin(), frameSeconds.end());
    double mean = total / double(frameSeconds.size());
    double p99 = frameSeconds[size_t(double(frameSeconds.size() - 1) * 0.99)];
    double starts = 0;
    for (double s : startSeconds) starts += s;
    state.counters["level"] = level;
    state.counters["mean_ms"] = mean * 1e3;
    state.counters["p99_ms"] = p99 * 1e3;
    state.counters["physics_share"] = physics / total;
    state.counters["game_over_physics"] = (total - physics) / physics;
    state.counters["start_ms"] = starts / double(startSeconds.size()) * 1e3;
    state.counters["start_max_ms"] =
        *std::max_element(startSeconds.begin(), startSeconds.end()) * 1e3;
    state.counters["start_window_ms"] = median(windowStartSeconds) * 1e3;
    state.counters["decode_ms"] = median(decodeSeconds) * 1e3;
}

}  // namespace

BENCHMARK(BM_LevelFrames)
    ->Arg(1)
    ->Arg(densestLevel())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
