// Drawing a full frame of a level at 1280 x 720 (parallax backgrounds, tile layers, the hero,
// enemies and items, the head-up display) into a Cairo image surface, as the window and the
// screenshots do. Each shipped level is played headless with its scripted taps; after every
// frame of play the running scene is drawn, and only the drawing is timed. Reports the median
// and 99th percentile per drawn frame, in the drawing thread's CPU time. Pictures decode as
// they load, as they do when the host has a window. Past the win line the play layer zooms in
// and everything on it is drawn scaled: those frames are reported apart (`zoom_median_ms`,
// `zoom_p99_ms`, `zoom_frames`), with their median's ratio to the normal frames' median
// (`zoom_ratio`).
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
#include "engine/scene/Scene.h"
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

// Whether the running play layer is zoomed (the celebration at the level's end).
bool playLayerZoomed() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* layer = scene ? scene->getChildByName("GameLayer") : nullptr;
    return layer && (layer->getScaleX() != 1.0f || layer->getScaleY() != 1.0f);
}

double percentile(std::vector<double>& seconds, double p) {
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    return seconds[size_t(double(seconds.size() - 1) * p)] * 1e3;
}

void BM_DrawLevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int kFrames = 1200;  // twenty seconds of play, each frame drawn once
    TapList taps;
    std::string error;
    TapList::load(std::string(PC_SOURCE_DIR) + "/tests/fixtures/level/taps/lv_" +
                      std::to_string(level) + ".txt",
                  taps, error);
    std::vector<double> drawSeconds, zoomSeconds;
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
            bool zoomed = playLayerZoomed();
            double start = threadSeconds();
            engine::Renderer::drawRunningScene(window);
            (zoomed ? zoomSeconds : drawSeconds).push_back(threadSeconds() - start);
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
    double median = percentile(drawSeconds, 0.5), zoomMedian = percentile(zoomSeconds, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = percentile(drawSeconds, 0.99);
    state.counters["zoom_frames"] = double(zoomSeconds.size());
    state.counters["zoom_median_ms"] = zoomMedian;
    state.counters["zoom_p99_ms"] = percentile(zoomSeconds, 0.99);
    state.counters["zoom_ratio"] = median > 0 ? zoomMedian / median : 0;
}

}  // namespace

BENCHMARK(BM_DrawLevelFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);
