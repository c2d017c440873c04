// Drawing a full frame of a level at 1280 x 720 (parallax backgrounds, tile layers, the hero,
// enemies and items, the head-up display) into a Cairo image surface, as the window and the
// screenshots do. Each shipped level is played headless with its scripted taps; after every
// frame of play the running scene is drawn, and only the drawing is timed. Reports the median
// and 99th percentile per drawn frame, in the drawing thread's CPU time. Pictures decode as
// they load, as they do when the host has a window. Past the win line the camera zooms in, so
// the backgrounds are drawn scaled (filtered): those frames make the 99th percentile.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/TextureCache.h"
#include "levelplay/LevelRunner.h"
#include "levelplay/TapList.h"

namespace {

// The drawing thread's own time: the figure is one core's work even on a busy machine.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_DrawLevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int kFrames = 1200;  // twenty seconds of play, each frame drawn once
    TapList taps;
    std::string error;
    TapList::load(std::string(PC_SOURCE_DIR) + "/tests/fixtures/level/taps/lv_" +
                      std::to_string(level) + ".txt",
                  taps, error);
    std::vector<double> drawSeconds;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    char pattern[] = "/tmp/pc-bench-XXXXXX";
    const std::string writable = std::string(mkdtemp(pattern)) + "/";
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
    for (auto _ : state) {
        state.PauseTiming();
        LevelRunner::setUpHeadless(std::string(PC_SOURCE_DIR) + "/Resources", writable);
        engine::TextureCache::getInstance()->setDecodeOnLoad(true);  // as the window has it
        LevelRunner runner;
        runner.setObserving(false);
        runner.start(level);
        size_t run = 0;
        runner.setTaps(taps.runs.empty() ? std::vector<Tap>{} : taps.runs[0]);
        runner.step();
        engine::Renderer::drawRunningScene(window);  // pictures decode on their first draw
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            runner.step();
            double start = threadSeconds();
            engine::Renderer::drawRunningScene(window);
            drawSeconds.push_back(threadSeconds() - start);
            LevelRunner::Outcome now = runner.outcome();
            if (now == LevelRunner::Outcome::CONTINUE && run + 1 < taps.runs.size()) {
                runner.takeContinue();
                runner.setTaps(taps.runs[++run]);
            } else if (now != LevelRunner::Outcome::RUNNING && now != LevelRunner::Outcome::WON) {
                runner.start(level);
                run = 0;
                runner.setTaps(taps.runs.empty() ? std::vector<Tap>{} : taps.runs[0]);
            }
        }
        state.PauseTiming();
        engine::Director::resetForTest();
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
    cairo_surface_destroy(window);
    std::sort(drawSeconds.begin(), drawSeconds.end());
    state.counters["median_ms"] = drawSeconds[drawSeconds.size() / 2] * 1e3;
    state.counters["p99_ms"] = drawSeconds[size_t(double(drawSeconds.size() - 1) * 0.99)] * 1e3;
}

}  // namespace

BENCHMARK(BM_DrawLevelFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);
