// The score server program killed (SIGKILL) in the middle of a burst of writes: every write it
// acknowledged is in the database afterwards, and the database is whole.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/ScoreServerProcess.h"

namespace fs = std::filesystem;

namespace {

// Starts the server as a process, lets several clients post scores at once, kills it mid-burst and
// compares the database file with what the clients were told. Each round uses the same file, so
// later rounds start on what a kill left behind, and the set of acknowledged writes grows across
// rounds. The file is read directly through SQLite after the kill, without the server's help.
const std::string kKey = "crash-test-key";
constexpr int kClients = 8;
constexpr int kRounds = 3;
constexpr int kAcknowledgedBeforeTheKill = 150;

using Write = std::tuple<std::string, int, int>;  // player, level, score

// Gives the first column of the first row as text, or an empty string when the statement fails or
// has no row. The text is copied before the finalize, which ends the life of SQLite's own buffer.
std::string scalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return value;
}

std::set<Write> storedGames(const std::string& path) {
    sqlite3* db = nullptr;
    std::set<Write> games;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // SQLite answers a single "ok" for a sound file; a failed query gives "" here and so fails the
    // check too.
    EXPECT_EQ(scalar(db, "PRAGMA integrity_check;"), "ok");
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT player, level, score FROM games;", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        games.emplace(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                      sqlite3_column_int(select, 1), sqlite3_column_int(select, 2));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return games;
}

TEST(ScoreServerCrash, AKilledServerKeepsEveryWriteItAcknowledged) {
    char pattern[] = "/tmp/pc_scorecrash_XXXXXX";
    fs::path dir = mkdtemp(pattern);
    const std::string database = (dir / "scores.db").string();
    // Lives outside the loop, so a write from round 0 must still be there after the kill of round
    // 2.
    std::set<Write> acknowledged;
    for (int round = 0; round < kRounds; ++round) {
        ScoreServerProcess server;
        ASSERT_TRUE(server.start(database, kKey));
        std::mutex mutex;
        std::atomic<int> count{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            // c is captured by value because the loop changes it while the thread runs; the rest
            // is shared by reference and outlives the threads, which are joined within the round.
            clients.emplace_back([&, c] {
                httplib::Client http("127.0.0.1", server.port());
                http.set_connection_timeout(5);
                http.set_read_timeout(5);
                // A level of its own for every write, so each one leaves its own row.
                std::string player = "r" + std::to_string(round) + "c" + std::to_string(c);
                std::string path =
                    "/getapi/complete/?api_key=" + kKey + "&type=append&fbid=" + player;
                for (int level = 1; level <= 100000; ++level) {
                    // Ties the score to level and client: client 3 at level 2 sends 17.
                    int score = level * 7 + c;
                    auto res = http.Post(
                        path.c_str(),
                        "level=" + std::to_string(level) + "&score=" + std::to_string(score),
                        "application/x-www-form-urlencoded");
                    if (!res || res->status != 200) return;  // the server is gone
                    std::lock_guard<std::mutex> lock(mutex);
                    // Recorded after the 200 has arrived, so a write cut off by the kill is not
                    // claimed, whether or not it reached the file.
                    acknowledged.emplace(player, level, score);
                    ++count;
                }
            });
        }
        while (count < kAcknowledgedBeforeTheKill) std::this_thread::yield();
        server.kill();
        // After the joins no thread touches the set any more, so it is read below without the
        // mutex.
        for (std::thread& t : clients) t.join();
        std::set<Write> stored = storedGames(database);
        std::vector<Write> missing;
        // Checked in one direction: a stored row that was never acknowledged is no error.
        for (const Write& write : acknowledged) {
            if (!stored.count(write)) missing.push_back(write);
        }
        EXPECT_TRUE(missing.empty())
            << missing.size() << " acknowledged writes lost in round " << round;
    }
    fs::remove_all(dir);
}

}  // namespace
