// Each shipped level played headless for 3,600 frames (a minute of play) with the scripted taps
// that finish it, enemies, items and bricks streaming in and out on the way; a run that ends is
// started again, so every frame is one of play. Time per frame (mean and 99th percentile) and
// the share of it spent in the physics step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "LevelTaps.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/platform/GLView.h"
#include "play/GameLayer.h"
#include "play/GameOver.h"
#include "play/GameWin.h"
#include "play/PlayContinue.h"
#include "play/TmxGidData.h"
#include "services/SkeletonRendererCache.h"
#include "services/Sound.h"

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

void BM_LevelFrames(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int kFrames = 3600;
    LevelTaps taps(level);
    std::vector<double> frameSeconds;
    double physics = 0, total = 0;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    for (auto _ : state) {
        state.PauseTiming();
        engine::Director::resetForTest();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(std::string(PC_SOURCE_DIR) + "/Resources");
        auto* director = engine::Director::getInstance();
        director->setOpenGLView(engine::GLView::create("bench"));
        TmxGidData::share()->load("tmx_data.xml");
        Sound::share()->PreloadSound("sound.json");
        SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
        auto startRun = [&] {
            TimedPhysicsScene* scene = TimedPhysicsScene::create();
            scene->physicsSeconds = &physics;
            GameLayer* layer = GameLayer::create();
            layer->replaceScenePhysics(scene);
            layer->newGame(level, 0, {}, {}, engine::Rect::ZERO);
        };
        startRun();
        state.ResumeTiming();
        taps.restart();
        for (int frame = 0; frame < kFrames; ++frame) {
            taps.beforeFrame(director);
            Clock::time_point start = Clock::now();
            director->mainLoop(1.0f / 60.0f);
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            frameSeconds.push_back(seconds);
            total += seconds;
            if (GameWin::have() || GameOver::have() || PlayContinue::have()) {
                startRun();  // takes the running place in the next frame, as a replay does
                taps.restart();
            }
        }
        state.PauseTiming();
        engine::Director::resetForTest();
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
    std::sort(frameSeconds.begin(), frameSeconds.end());
    double mean = total / double(frameSeconds.size());
    double p99 = frameSeconds[size_t(double(frameSeconds.size() - 1) * 0.99)];
    state.counters["mean_ms"] = mean * 1e3;
    state.counters["p99_ms"] = p99 * 1e3;
    state.counters["physics_share"] = physics / total;
    state.counters["game_over_physics"] = (total - physics) / physics;
}

}  // namespace

BENCHMARK(BM_LevelFrames)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
