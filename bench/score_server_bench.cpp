// Throughput and latency of the score server on loopback beside the floor of SQLite doing the
// same work in the same run: uploads (one upsert, one transaction per write) and leaderboard
// reads (a level's top five) at 1, 8 and 32 clients, each client on its own keep-alive
// connection. Each figure is a counter of the row: `per_s` (requests a second), `floor_per_s`,
// `ratio` (per_s / floor_per_s), `p99_ms` and `floor_p99_ms`. `BM_FloorSynchronous` gives the
// cost of syncing every commit (synchronous=FULL beside NORMAL) on the floor alone.
//
// The database lives on a disk (`PC_BENCH_DIR`, else /var/tmp, else the current directory; never
// a memory file system), since syncing is what is measured.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchDisk.h"
#include "scoreserver/ScoreServer.h"

namespace fs = std::filesystem;

namespace {

const std::string kKey = "bench-key";
// Short rounds, the floor and the server taking turns, so that a slow spell of the disk falls on
// both alike.
constexpr int kUploadsPerClient = 20;
constexpr int kReadsPerClient = 200;
constexpr int kSeedPlayers = 400;
constexpr int kSeedLevels = 10;
// The server's own setting, which the floor takes.
const char* const kSynchronous = "FULL";

// The store's own statements, as the floor runs them.
const char* const kUpsert =
    "INSERT INTO games(player, level, score) VALUES(?, ?, ?)"
    " ON CONFLICT(player, level) DO UPDATE SET score = excluded.score;";
const char* const kTopOfLevel =
    "SELECT g.id, g.player, g.level, g.score,"
    " COALESCE(NULLIF((SELECT m.name FROM members m WHERE m.player = g.player), ''),"
    "  (SELECT m.name FROM members m WHERE m.fbid = g.player AND m.name <> ''"
    "   ORDER BY m.id LIMIT 1), '')"
    " FROM games g WHERE g.level = ? ORDER BY g.score DESC, g.id LIMIT ?;";

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Round {
    double seconds = 0;
    std::vector<double> latenciesMs;
};

// Runs `perClient` operations on each of `clients` threads at once. `makeClient` runs on the
// client's own thread before the clock starts and returns its operation (argument: the index
// of the operation); an operation returns false when it failed.
Round runClients(int clients, int perClient,
                 const std::function<std::function<bool(int)>(int)>& makeClient, bool& failed) {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<bool> anyFailed{false};
    std::vector<std::vector<double>> latencies(clients);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            std::function<bool(int)> op = makeClient(c);
            latencies[c].reserve(perClient);
            ++ready;
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < perClient; ++i) {
                Clock::time_point start = Clock::now();
                if (!op(i)) anyFailed = true;
                latencies[c].push_back(millisSince(start));
            }
        });
    }
    while (ready.load() < clients) std::this_thread::yield();
    Clock::time_point start = Clock::now();
    go = true;
    for (std::thread& t : threads) t.join();
    Round round;
    round.seconds = millisSince(start) / 1000.0;
    for (auto& part : latencies)
        round.latenciesMs.insert(round.latenciesMs.end(), part.begin(), part.end());
    failed = failed || anyFailed;
    return round;
}

double p99(std::vector<double> values) {
    if (values.empty()) return 0;
    size_t at = std::min(values.size() - 1, values.size() * 99 / 100);
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

// The figures of one benchmark row, summed over its iterations.
struct Totals {
    long long requests = 0, floorRequests = 0;
    double seconds = 0, floorSeconds = 0;
    std::vector<double> latencies, floorLatencies;

    void add(const Round& server, const Round& floor, long long count) {
        requests += count;
        floorRequests += count;
        seconds += server.seconds;
        floorSeconds += floor.seconds;
        latencies.insert(latencies.end(), server.latenciesMs.begin(), server.latenciesMs.end());
        floorLatencies.insert(floorLatencies.end(), floor.latenciesMs.begin(),
                              floor.latenciesMs.end());
    }
    void report(benchmark::State& state) const {
        double perSecond = seconds > 0 ? requests / seconds : 0;
        double floorPerSecond = floorSeconds > 0 ? floorRequests / floorSeconds : 0;
        state.counters["per_s"] = perSecond;
        state.counters["floor_per_s"] = floorPerSecond;
        state.counters["ratio"] = floorPerSecond > 0 ? perSecond / floorPerSecond : 0;
        state.counters["p99_ms"] = p99(latencies);
        state.counters["floor_p99_ms"] = p99(floorLatencies);
    }
};

struct Database {
    sqlite3* db = nullptr;
    explicit Database(const std::string& path, const char* synchronous = kSynchronous) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_busy_timeout(db, 5000);
        exec("PRAGMA journal_mode=WAL;");
        exec((std::string("PRAGMA synchronous=") + synchronous + ";").c_str());
    }
    ~Database() { sqlite3_close(db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) std::abort();
        return statement;
    }
};

// Rows for the reads: the same in the server's database and in the floor's.
void seed(const std::string& path) {
    Database d(path);
    d.exec("BEGIN;");
    sqlite3_stmt* game = d.prepare(kUpsert);
    sqlite3_stmt* member = d.prepare("INSERT OR IGNORE INTO members(player, name) VALUES(?, ?);");
    for (int p = 0; p < kSeedPlayers; ++p) {
        std::string player = "seed" + std::to_string(p);
        std::string name = "Player " + std::to_string(p);
        sqlite3_bind_text(member, 1, player.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(member, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(member);
        sqlite3_reset(member);
        for (int level = 1; level <= kSeedLevels; ++level) {
            sqlite3_bind_text(game, 1, player.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(game, 2, level);
            sqlite3_bind_int(game, 3, (p * 7919 + level * 104729) % 100000);
            sqlite3_step(game);
            sqlite3_reset(game);
        }
    }
    sqlite3_finalize(game);
    sqlite3_finalize(member);
    d.exec("COMMIT;");
}

// A server on a database of its own, and a second database of the same schema for the floor.
struct Setup {
    fs::path dir;
    scoreserver::ScoreServer server;
    std::string floorPath;

    Setup() {
        std::string pattern = diskDirectory() + "/pc-scorebench-XXXXXX";
        dir = mkdtemp(pattern.data());
        floorPath = (dir / "floor.db").string();
        std::string error;
        {
            // The floor's schema is the one the server makes.
            scoreserver::ScoreServer schema;
            if (!schema.start({floorPath, "", kKey}, 0, error)) std::abort();
            schema.stop();
        }
        if (!server.start({(dir / "scores.db").string(), "", kKey}, 0, error)) std::abort();
        seed((dir / "scores.db").string());
        seed(floorPath);
    }
    ~Setup() {
        server.stop();
        fs::remove_all(dir);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// Atomic because upload threads take their player number at the same time; every entry into
// BM_Upload gets a new one.
std::atomic<int> nextPlayer{0};

std::unique_ptr<httplib::Client> connect() {
    auto http = std::make_unique<httplib::Client>("127.0.0.1", setup().server.port());
    http->set_keep_alive(true);
    http->set_tcp_nodelay(true);
    http->set_connection_timeout(5);
    http->set_read_timeout(10);
    return http;
}

std::string uploadBody(int i) {
    return "level=" + std::to_string(i % 30 + 1) + "&score=" + std::to_string(i);
}

// One transaction per upsert through one connection that every client shares (writes are
// serialised in SQLite whatever the number of connections).
Round floorUploads(Database& d, int clients, bool& failed) {
    std::mutex writer;
    sqlite3_stmt* upsert = d.prepare(kUpsert);
    sqlite3_stmt* begin = d.prepare("BEGIN IMMEDIATE;");
    sqlite3_stmt* commit = d.prepare("COMMIT;");
    Round round = runClients(
        clients, kUploadsPerClient,
        [&](int) {
            std::string player = "f" + std::to_string(nextPlayer++);
            return std::function<bool(int)>([&, player](int i) {
                std::lock_guard<std::mutex> lock(writer);
                bool ok = sqlite3_step(begin) == SQLITE_DONE;
                sqlite3_reset(begin);
                sqlite3_bind_text(upsert, 1, player.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(upsert, 2, i % 30 + 1);
                sqlite3_bind_int(upsert, 3, i);
                ok = ok && sqlite3_step(upsert) == SQLITE_DONE;
                sqlite3_reset(upsert);
                ok = ok && sqlite3_step(commit) == SQLITE_DONE;
                sqlite3_reset(commit);
                return ok;
            });
        },
        failed);
    sqlite3_finalize(upsert);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    return round;
}

void BM_Upload(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    Database floorDb(setup().floorPath);
    Totals totals;
    bool failed = false;
    for (auto _ : state) {
        Round floor = floorUploads(floorDb, clients, failed);
        Round served = runClients(
            clients, kUploadsPerClient,
            [](int) {
                std::shared_ptr<httplib::Client> http = connect();
                std::string path = "/getapi/complete/?api_key=" + kKey + "&type=append&fbid=p" +
                                   std::to_string(nextPlayer++);
                return std::function<bool(int)>([http, path](int i) {
                    auto res = http->Post(path.c_str(), uploadBody(i),
                                          "application/x-www-form-urlencoded");
                    return res && res->status == 200;
                });
            },
            failed);
        state.SetIterationTime(served.seconds);
        totals.add(served, floor, static_cast<long long>(clients) * kUploadsPerClient);
    }
    if (failed) state.SkipWithError("a request failed");
    totals.report(state);
}
BENCHMARK(BM_Upload)->ArgName("clients")->Arg(1)->Arg(8)->Arg(32)->UseManualTime()->MinTime(4);

void BM_Read(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    Totals totals;
    bool failed = false;
    for (auto _ : state) {
        // Reads run in parallel in SQLite: a connection for each client.
        Round floor = runClients(
            clients, kReadsPerClient,
            [](int) {
                auto d = std::make_shared<Database>(setup().floorPath);
                std::shared_ptr<sqlite3_stmt> select(d->prepare(kTopOfLevel), sqlite3_finalize);
                return std::function<bool(int)>([d, select](int) {
                    sqlite3_bind_int(select.get(), 1, 3);
                    sqlite3_bind_int(select.get(), 2, 5);
                    int rows = 0;
                    while (sqlite3_step(select.get()) == SQLITE_ROW) ++rows;
                    sqlite3_reset(select.get());
                    return rows == 5;
                });
            },
            failed);
        Round served = runClients(
            clients, kReadsPerClient,
            [](int) {
                std::shared_ptr<httplib::Client> http = connect();
                std::string path =
                    "/getapi/complete/?api_key=" + kKey + "&type=get&fbid=all&level=3&number=5";
                return std::function<bool(int)>([http, path](int) {
                    auto res = http->Get(path.c_str());
                    return res && res->status == 200;
                });
            },
            failed);
        state.SetIterationTime(served.seconds);
        totals.add(served, floor, static_cast<long long>(clients) * kReadsPerClient);
    }
    if (failed) state.SkipWithError("a request failed");
    totals.report(state);
}
BENCHMARK(BM_Read)->ArgName("clients")->Arg(1)->Arg(8)->Arg(32)->UseManualTime()->MinTime(1);

// The floor's uploads with every commit synced (FULL) beside NORMAL: `full_per_s`,
// `normal_per_s` and `cost` (the share of the NORMAL rate that FULL gives up).
void BM_FloorSynchronous(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    Database full(setup().floorPath, "FULL");
    Database normal(setup().floorPath, "NORMAL");
    double fullSeconds = 0, normalSeconds = 0;
    long long count = 0;
    bool failed = false;
    for (auto _ : state) {
        Round synced = floorUploads(full, clients, failed);
        Round unsynced = floorUploads(normal, clients, failed);
        fullSeconds += synced.seconds;
        normalSeconds += unsynced.seconds;
        count += static_cast<long long>(clients) * kUploadsPerClient;
        state.SetIterationTime(synced.seconds);
    }
    if (failed) state.SkipWithError("an upsert failed");
    double fullRate = fullSeconds > 0 ? count / fullSeconds : 0;
    double normalRate = normalSeconds > 0 ? count / normalSeconds : 0;
    state.counters["full_per_s"] = fullRate;
    state.counters["normal_per_s"] = normalRate;
    state.counters["cost"] = normalRate > 0 ? 1 - fullRate / normalRate : 0;
}
BENCHMARK(BM_FloorSynchronous)->ArgName("clients")->Arg(1)->Arg(8)->UseManualTime()->MinTime(2);

}  // namespace
