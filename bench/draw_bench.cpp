// Drawing a full frame of a level at 1280 x 720 (parallax backgrounds, tile layers, the hero,
// enemies and items, the head-up display) into a Cairo image surface, as the window and the
// screenshots do. Each shipped level is played headless with its scripted taps; after every
// frame of play the running scene is drawn, and only the drawing is timed. Reports the median
// and 99th percentile per drawn frame.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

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

using Clock = std::chrono::steady_clock;

std::vector<int> tapFrames(int level) {
    std::ifstream in(std::string(PC_SOURCE_DIR) + "/tests/fixtures/level/taps/lv_" +
                     std::to_string(level) + ".txt");
    std::vector<int> frames;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') frames.push_back(std::atoi(line.c_str()));
    return frames;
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
    const std::vector<int> taps = tapFrames(level);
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
        size_t next = 0;
        int runFrame = 0;
        for (int frame = 0; frame < kFrames; ++frame, ++runFrame) {
            if (next < taps.size() && runFrame == taps[next])
                director->queueTouchBegan(1, engine::Vec2(640, 300));
            if (next < taps.size() && runFrame == taps[next] + 12) {
                director->queueTouchEnded(1, engine::Vec2(640, 300));
                ++next;
            }
            director->mainLoop(1.0f / 60.0f);
            Clock::time_point start = Clock::now();
            engine::Renderer::drawRunningScene(window);
            drawSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            if (GameWin::have() || GameOver::have() || PlayContinue::have()) {
                startRun(level);
                next = 0;
                runFrame = -1;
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
