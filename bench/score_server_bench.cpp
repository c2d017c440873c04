// Throughput of the score server on loopback: uploads and leaderboard reads per second, from one
// client and from several at once (each benchmark thread keeps its own connection).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "scoreserver/ScoreServer.h"

namespace fs = std::filesystem;

namespace {

const std::string kKey = "bench-key";

// Starts on port 0, so the system picks a free port and clients must ask the server for it. The
// destructor stops the server before deleting the directory that holds its database.
struct Running {
    fs::path dir;
    scoreserver::ScoreServer server;
    Running() {
        char pattern[] = "/tmp/pc_scorebench_XXXXXX";
        dir = mkdtemp(pattern);
        std::string error;
        if (!server.start({(dir / "scores.db").string(), "", kKey}, 0, error)) std::abort();
    }
    ~Running() {
        server.stop();
        fs::remove_all(dir);
    }
};

// The first caller starts the server; threads arriving together wait for that one initialisation.
// Both benchmarks share it, so reads see the scores that earlier uploads left, or an empty board
// if only the reads are run.
Running& running() {
    static Running r;
    return r;
}

// Atomic because upload threads take their player number at the same time; every entry into
// BM_Upload gets a new one.
std::atomic<int> nextPlayer{0};

void BM_Upload(benchmark::State& state) {
    httplib::Client http("127.0.0.1", running().server.port());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    std::string player = "p" + std::to_string(nextPlayer++);
    std::string path = "/getapi/complete/?api_key=" + kKey + "&type=append&fbid=" + player;
    int score = 0;
    for (auto _ : state) {
        // Levels cycle through 1 to 30 while the score keeps rising, so each level gets a higher
        // score on every round: level 1 gets 0, 30, 60.
        std::string body =
            "level=" + std::to_string(score % 30 + 1) + "&score=" + std::to_string(score);
        ++score;
        auto res = http.Post(path.c_str(), body, "application/x-www-form-urlencoded");
        if (!res || res->status != 200) state.SkipWithError("upload failed");
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time is the measure here, because a client mostly waits for the answer and its own CPU time
// would leave that out.
BENCHMARK(BM_Upload)->Threads(1)->Threads(8)->UseRealTime();

void BM_ReadLevelTop(benchmark::State& state) {
    httplib::Client http("127.0.0.1", running().server.port());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    std::string path = "/getapi/complete/?api_key=" + kKey + "&type=get&fbid=all&level=3&number=5";
    for (auto _ : state) {
        auto res = http.Get(path.c_str());
        if (!res || res->status != 200) state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadLevelTop)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
