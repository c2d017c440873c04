// Bridge messages out to the Java part and back through the in-process JVM: each message asks
// for a rewarded video, which the Java part answers with its outcome in the next frame. With
// one message an iteration is the latency of a message out and its answer back (one frame);
// with 1,000 it is a batch, and per_message its cost per message. The Java part keeps a bounded
// record of messages, so the heap stays flat however long this runs.
#include <benchmark/benchmark.h>

#include "NDKHelper.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/jni/Jvm.h"

namespace {

bool startJavaPart() {
    static bool started = [] {
        engine::setLogLevel(
            engine::LogLevel::Warning);  // the per-message debug lines would dominate
        engine::JvmOptions options;
        options.classPath = PC_JAR_PATH;
        return engine::Jvm::start(options) && NDKHelper::registerNatives();
    }();
    return started;
}

void BridgeRoundTrip(benchmark::State& state) {
    if (!startJavaPart()) {
        state.SkipWithError("the JVM did not start");
        return;
    }
    const int messages = static_cast<int>(state.range(0));
    int answers = 0;
    NDKHelper::addSelector(
        "KrAdsManager", "showRewardAdComplete",
        [&](engine::Node*, const engine::Value& v) { answers += v.asValueMap().size() == 2; },
        nullptr);
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        answers = 0;
        for (int i = 0; i < messages; ++i)
            sendMessageWithParams("showAdmobReward", engine::Value());
        director->mainLoop(1.0f / 60.0f);  // the answers arrive here
        if (answers != messages) state.SkipWithError("answers went missing");
    }
    state.SetItemsProcessed(state.iterations() * messages);
    state.counters["per_message"] = benchmark::Counter(
        static_cast<double>(messages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    NDKHelper::reset();
}

}  // namespace

BENCHMARK(BridgeRoundTrip)->ArgName("messages")->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);
