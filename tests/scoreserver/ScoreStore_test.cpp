// The store's writes: queued while the database is busy, committed together, each kept or
// refused by itself.
#include "scoreserver/ScoreStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using scoreserver::ScoreStore;

namespace {

TEST(ScoreStore, WritesCommittedTogetherAreKeptOrRefusedEachByItself) {
    char pattern[] = "/tmp/pc_scorestore_XXXXXX";
    fs::path dir = mkdtemp(pattern);
    const std::string path = (dir / "scores.db").string();
    ScoreStore store;
    std::string error;
    ASSERT_TRUE(store.open(path, error)) << error;
    // Another writer holds the database while the writes queue up behind it; level 13 is
    // refused by the database itself.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER no_thirteen BEFORE INSERT ON games WHEN NEW.level = 13"
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                           "BEGIN IMMEDIATE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    constexpr int kWriters = 8;
    std::vector<int> stored(kWriters, -1);
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] {
            stored[i] = store.writeGame("p" + std::to_string(i), i % 4 == 3 ? 13 : 1, 100 + i);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    for (std::thread& t : writers) t.join();
    for (int i = 0; i < kWriters; ++i) EXPECT_EQ(stored[i], i % 4 == 3 ? 0 : 1) << i;

    ScoreStore::GameQuery all;
    ScoreStore::Rows rows = store.readGames(all);
    ASSERT_EQ(rows.size(), 6u);
    for (const ScoreStore::Row& row : rows) EXPECT_EQ(row.at("level"), "1");
    // A member write is queued like the others.
    ScoreStore::MemberChange change;
    change.name = "Ann";
    EXPECT_TRUE(store.writeMember("p1", change));
    EXPECT_EQ(store.readMembers({"p1"}).at(0).at("name"), "Ann");
    store.close();
    EXPECT_FALSE(store.writeGame("p1", 2, 5));  // a closed store takes nothing
    fs::remove_all(dir);
}

}  // namespace
