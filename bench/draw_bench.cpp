// Drawing a full frame of a level at 1280 x 720 (parallax backgrounds, tile layers, the hero,
// enemies and items, the head-up display) into a Cairo image surface, as the window and the
// screenshots do. Each shipped level is played headless with its scripted taps; after every
// frame of play the running scene is drawn, and only the drawing is timed. Reports the median
// and 99th percentile per drawn frame, in the drawing thread's CPU time. A picture decodes on
// its first draw, so the frames where a new one comes on screen make the 99th percentile.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "LevelTaps.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "play/GameLayer.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/PlayContinue.h"
#include "play/TmxGidData.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"

namespace {

// The drawing thread's own time: the figure is one core's work even on a busy machine.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void startRun(int level) {
    engine::PhysicsScene* scene = engine::PhysicsScene::create();
    GameLayer* layer = GameLayer::create();
    layer->replaceScenePhysics(scene);
    layer->newGame(level, 0, {}, {}, engine::Rect::ZERO);
}

void BM_DrawLevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int kFrames = 1200;  // twenty seconds of play, each frame drawn once
    LevelTaps taps(level);
    std::vector<double> drawSeconds;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Director::resetForTest();
        engine::FileUtils::getInstance()->setResourceRoot(std::string(PC_SOURCE_DIR) +
                                                          "/Resources");
        auto* director = engine::Director::getInstance();
        director->setOpenGLView(engine::GLView::create("bench"));
        TmxGidData::share()->load("tmx_data.xml");
        Sound::share()->PreloadSound("sound.json");
        SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
        startRun(level);
        director->mainLoop(1.0f / 60.0f);
        engine::Renderer::drawRunningScene(window);  // pictures decode on their first draw
        state.ResumeTiming();
        taps.restart();
        for (int frame = 0; frame < kFrames; ++frame) {
            taps.beforeFrame(director);
            director->mainLoop(1.0f / 60.0f);
            double start = threadSeconds();
            engine::Renderer::drawRunningScene(window);
            drawSeconds.push_back(threadSeconds() - start);
            if (GameWin::have() || GameOver::have() || PlayContinue::have()) {
                startRun(level);
                taps.restart();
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
