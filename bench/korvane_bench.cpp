// Packing the cached remote configuration: every answer is packed into the settings store at
// start, and a start without network unpacks it again. The answer here has 40 promoted apps
// (about 12 KB of JSON), a large one for the maker's list.
#include <benchmark/benchmark.h>

#include <string>

#include "KrUtils.h"

namespace {

std::string configurationAnswer(int apps) {
    std::string text =
        R"({"customjson": {"isRewardReview": true, "isUseAdmob": true}, "otherapp": [)";
    for (int i = 0; i < apps; ++i) {
        std::string id = std::to_string(i);
        const std::string up = "http://127.0.0.1:18080/kr/api/data/upload/";
        text += (i ? "," : "") + std::string("{\"name\": \"Promoted app ") + id +
                "\", \"packege\": \"com.quillfen.app" + id + "\", \"moreicon\": \"" + up + "icon" +
                id + ".png\", \"moreicon_2\": \"" + up + "icon2_" + id +
                ".png\", \"interstitial\": \"" + up + "land" + id +
                ".png\", \"interstitial_2\": \"" + up + "port" + id + ".png\"}";
    }
    return text + "]}";
}

void BM_PackConfiguration(benchmark::State& state) {
    const std::string answer = configurationAnswer(40);
    for (auto _ : state) benchmark::DoNotOptimize(KrUtils::compress(answer));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}
BENCHMARK(BM_PackConfiguration);

void BM_UnpackConfiguration(benchmark::State& state) {
    const std::string answer = configurationAnswer(40);
    const std::string packed = KrUtils::compress(answer);
    for (auto _ : state) benchmark::DoNotOptimize(KrUtils::deCompress(packed));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}
BENCHMARK(BM_UnpackConfiguration);

}  // namespace
