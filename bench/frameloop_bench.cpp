// Time per frame of the frame loop over a scene of 10,000 nodes, 1,000 of which run actions.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kLayers = 100;
constexpr int kNodesPerLayer = 99;  // with the layers: 10,000 nodes under the scene
constexpr int kActionEvery = 10;    // one node in ten runs an action: 1,000

// `i` only varies the duration, in seven steps from 0.5 to 1.1 seconds, so the actions do not all
// finish in the same frame. Repeating forever keeps the number of running actions steady for as
// long as the benchmark runs.
ActionInterval* busyAction(int i) {
    float d = 0.5f + static_cast<float>(i % 7) * 0.1f;
    auto* there = Spawn::create(EaseSineInOut::create(MoveBy::create(d, Vec2(40, 10))),
                                RotateBy::create(d, 90), FadeTo::create(d, 100));
    auto* back = there->reverse();
    return RepeatForever::create(
        Sequence::create(there, ScaleBy::create(0.2f, 1.1f), back, DelayTime::create(0.1f)));
}

void buildScene(Scene* scene) {
    int index = 0;
    for (int l = 0; l < kLayers; ++l) {
        Node* layer = Node::create();
        scene->addChild(layer, l % 3);
        // The test sees the index before the increment, `busyAction` the one after. A layer and
        // its children take 100 indices, so each layer starts on a multiple of 100 and runs an
        // action itself; with its children at n = 9, 19, ... 89 that makes ten per layer.
        if (index++ % kActionEvery == 0) layer->runAction(busyAction(index));
        for (int n = 0; n < kNodesPerLayer; ++n) {
            Node* node = Node::create();
            node->setContentSize(Size(20, 20));
            node->setPosition(static_cast<float>(n * 12), static_cast<float>(l * 7));
            // Orders cycle through -2 to 2, so siblings are not added in ascending order.
            layer->addChild(node, n % 5 - 2);
            if (index++ % kActionEvery == 0) node->runAction(busyAction(index));
        }
    }
}

void BM_FrameLoop(benchmark::State& state) {
    Director::resetForTest();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    buildScene(scene);
    director->mainLoop(1.0f / 60);  // the actions' first step
    for (auto _ : state) director->mainLoop(1.0f / 60);
    // Read before the reset below, while the scene's actions are still running.
    state.counters["actions"] =
        static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Director::resetForTest();
    AutoreleasePool::current().clear();
}

}  // namespace

BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);
