// Many clients upload and read at once on loopback; every accepted write is readable afterwards.
// Bounded in time: a fixed number of requests, each with its own connect and read timeouts.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scoreserver/ScoreServer.h"

namespace fs = std::filesystem;

namespace {

// Client and server share this key: the server is started with it and prefix() puts it in every
// request.
const std::string kKey = "load-test-key";
constexpr int kClients = 12;
constexpr int kRoundsPerClient = 25;
constexpr int kLevels = 5;

std::string prefix() {
    return "/getapi/complete/?api_key=" + kKey;
}

TEST(ScoreServerLoad, EveryAcceptedWriteIsReadableAfterwards) {
    char pattern[] = "/tmp/pc_scoreload_XXXXXX";
    fs::path dir = mkdtemp(pattern);
    scoreserver::ScoreServer server;
    std::string error;
    // Port 0 lets the system pick a free port, so runs side by side do not collide; server.port()
    // tells the clients which one it was.
    ASSERT_TRUE(server.start({(dir / "scores.db").string(), "", kKey}, 0, error)) << error;

    std::mutex mutex;
    std::set<std::string> accepted;  // "player level score"
    std::atomic<int> readFailures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // The client number is captured by value because the loop changes it; the rest is shared
        // by reference and outlives the threads, which are joined below.
        clients.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", server.port());
            http.set_connection_timeout(5);
            http.set_read_timeout(10);
            std::string player = "p" + std::to_string(c);
            for (int round = 0; round < kRoundsPerClient; ++round) {
                int level = round % kLevels + 1;
                // Levels cycle through 1 to 5, and no two writes share a score as c stays below
                // 100: client 3 in round 7 sends level 3, score 703.
                int score = round * 100 + c;
                auto write =
                    http.Post((prefix() + "&type=append&fbid=" + player).c_str(),
                              "level=" + std::to_string(level) + "&score=" + std::to_string(score),
                              "application/x-www-form-urlencoded");
                if (write && write->status == 200) {
                    // Erase and insert happen under one lock. Each player belongs to one thread
                    // that writes in turn, so the last entry noted is also the last one the server
                    // accepted.
                    std::lock_guard<std::mutex> lock(mutex);
                    // A later round of the same level replaces the row.
                    for (auto it = accepted.begin(); it != accepted.end();) {
                        // The space after the player keeps "p1" from matching the entries of "p10"
                        // and "p11".
                        it = it->rfind(player + " " + std::to_string(level) + " ", 0) == 0
                                 ? accepted.erase(it)
                                 : std::next(it);
                    }
                    accepted.insert(player + " " + std::to_string(level) + " " +
                                    std::to_string(score));
                }
                auto read = http.Get(
                    (prefix() + "&type=get&fbid=all&level=" + std::to_string(level) + "&number=5")
                        .c_str());
                if (!read || read->status != 200) ++readFailures;
            }
        });
    }
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(readFailures.load(), 0);
    // 12 clients times 5 levels is 60 entries, reached only if each player had a write accepted on
    // each level.
    EXPECT_EQ(accepted.size(), static_cast<size_t>(kClients * kLevels));

    httplib::Client http("127.0.0.1", server.port());
    std::set<std::string> stored;
    for (int level = 1; level <= kLevels; ++level) {
        // A level holds at most 12 rows here, so a limit of 100 cuts none off.
        auto read = http.Get(
            (prefix() + "&type=get&fbid=all&level=" + std::to_string(level) + "&number=100")
                .c_str());
        ASSERT_TRUE(read);
        rapidjson::Document doc;
        doc.Parse(read->body.c_str());
        ASSERT_TRUE(doc.IsArray());
        for (const auto& row : doc.GetArray()) {
            stored.insert(std::string(row["fbid"].GetString()) + " " + row["level"].GetString() +
                          " " + row["score"].GetString());
        }
    }
    // Equal sets rule out lost rows, stale scores and rows nobody wrote.
    EXPECT_EQ(stored, accepted);
    server.stop();
    fs::remove_all(dir);
}

}  // namespace
