// Packing the cached remote configuration: every answer is packed into the settings store at
// start, and a start without network unpacks it again. The answer here has 40 promoted apps
// (about 12 KB of JSON), a large one for the maker's list. Then what a hostile server's answers
// cost the game thread before they are refused: the largest configuration answer the client
// hands on, all brackets, and a picture declaring 8192 x 8192 points.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "KrGame.h"
#include "KrUtils.h"
#include "KrZovoDozoda.h"
#include "engine/base/FileUtils.h"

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

void useScratchWritableDirectory() {
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/pc-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    engine::FileUtils::getInstance()->setWritablePath(std::string(dir ? dir : "/tmp") + "/");
}

void BM_RefuseBracketAnswer(benchmark::State& state) {
    useScratchWritableDirectory();
    const std::string answer(KrGame::MAX_ANSWER_BYTES, '[');
    for (auto _ : state) benchmark::DoNotOptimize(KrGame::getInstance()->handleData(answer));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}
BENCHMARK(BM_RefuseBracketAnswer)->Unit(benchmark::kMicrosecond);

// The header of a PNG declaring side x side points, with an empty end: all the check reads.
std::vector<char> declaredPng(uint32_t side) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&png](const char* type, const std::string& data) {
        std::string body = std::string(type, 4) + data;
        auto be32 = [&png](uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) png.push_back(char(v >> shift));
        };
        be32(uint32_t(data.size()));
        png += body;
        be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string header;
    for (uint32_t v : {side, side})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(char(v >> shift));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", header);
    chunk("IDAT", std::string(200000, '\0'));
    chunk("IEND", "");
    return std::vector<char>(png.begin(), png.end());
}

void BM_RefuseHugeDeclaredPicture(benchmark::State& state) {
    useScratchWritableDirectory();
    const std::vector<char> png = declaredPng(8192);
    for (auto _ : state) KrZovoDozoda::getInstance()->saveImageToMemory(png, "huge.png");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(png.size()));
}
BENCHMARK(BM_RefuseHugeDeclaredPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
