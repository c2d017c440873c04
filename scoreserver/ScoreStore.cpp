/*
 * Keeps members and game rows in SQLite behind one connection. Each public method holds _mutex for
 * its whole run; writes pass through inTransaction, while reads prepare a select and turn every
 * column into text. The private helpers expect the lock to be held already and must not take it
 * again, as the mutex is not recursive. Statements are locals, finalised before the lock is
 * released, so none is left over when close runs. While no database is open, writes return false
 * and reads return no rows.
 */
#include "scoreserver/ScoreStore.h"

#include <sqlite3.h>

#include <memory>
#include <set>

namespace scoreserver {

namespace {

// Run at each open; an existing table is left as it is, so a column added here does not reach old
// databases. The upserts name the UNIQUE constraints on player and on (player, level) in ON
// CONFLICT and fail without them.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS members ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " player TEXT NOT NULL UNIQUE,"
    " fbid TEXT NOT NULL DEFAULT '',"
    " name TEXT NOT NULL DEFAULT '',"
    " coin INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS members_fbid ON members(fbid);"
    "CREATE TABLE IF NOT EXISTS games ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " player TEXT NOT NULL,"
    " level INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " UNIQUE(player, level));"
    "CREATE INDEX IF NOT EXISTS games_level_score ON games(level, score DESC);";

// The name shown for a game row: the player's own record first, else a record that carries the
// player's id as its Facebook id (a device record the game attached the Facebook id to).
const char* const kGameColumns =
    "SELECT g.id, g.player, g.level, g.score,"
    " COALESCE(NULLIF((SELECT m.name FROM members m WHERE m.player = g.player), ''),"
    "  (SELECT m.name FROM members m WHERE m.fbid = g.player AND m.name <> ''"
    "   ORDER BY m.id LIMIT 1), '')"
    " FROM games g";

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Returns a null Statement on failure, which callers must test before binding. The result has to
// be gone before the connection is closed.
Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return Statement(statement, sqlite3_finalize);
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not live until the step.
    // Parameter indexes start at 1, while column indexes start at 0.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its length, because this call may convert the value: an integer
    // 42 becomes "42", and sqlite3_column_bytes then gives 2. NULL becomes an empty string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// For statements that return no rows: anything but SQLITE_DONE, or a null statement, is a failure.
bool runOnce(sqlite3_stmt* statement) {
    return statement && sqlite3_step(statement) == SQLITE_DONE;
}

}  // namespace

ScoreStore::~ScoreStore() {
    close();
}

// Expects that no database is open, since sqlite3_open overwrites _db.
bool ScoreStore::open(const std::string& path, std::string& error) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. The message is read from
        // it before it is closed; a null one means there was no memory for it.
        error = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    // When another connection holds a lock on the file, statements wait up to five seconds before
    // they fail.
    sqlite3_busy_timeout(_db, 5000);
    // The chain stops at the first failure, so the message read below belongs to the statement
    // that failed.
    if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=NORMAL;") ||
        !exec(kSchema)) {
        error = sqlite3_errmsg(_db);
        sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    return true;
}

void ScoreStore::close() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_db) sqlite3_close(_db);
    // Null marks the store as closed, which makes a second close harmless.
    _db = nullptr;
}

bool ScoreStore::exec(const char* sql) {
    return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs `work` between BEGIN and COMMIT, with the lock held by the caller; `work` must not call a
// public method, which would lock again.
bool ScoreStore::inTransaction(const std::function<bool()>& work) {
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the work.
    if (!_db || !exec("BEGIN IMMEDIATE;")) return false;
    if (work() && exec("COMMIT;")) return true;
    // Reached when the work or the COMMIT failed. Without it the transaction could stay open and
    // the next BEGIN would fail.
    exec("ROLLBACK;");
    return false;
}

// Inserts the player, or updates the given fields of an existing record. With only coin = 50, a
// player stored as "Ann" with 10 coins keeps the name and gets 50, while a new player gets empty
// texts and 50.
bool ScoreStore::writeMember(const std::string& player, const MemberChange& change) {
    std::lock_guard<std::mutex> lock(_mutex);
    return inTransaction([&] {
        // A value left unbound is NULL: the column keeps what it holds (or its default).
        Statement upsert =
            prepare(_db,
                    "INSERT INTO members(player, name, fbid, coin)"
                    " VALUES(?1, COALESCE(?2, ''), COALESCE(?3, ''), COALESCE(?4, 0))"
                    " ON CONFLICT(player) DO UPDATE SET name = COALESCE(?2, name),"
                    " fbid = COALESCE(?3, fbid), coin = COALESCE(?4, coin);");
        if (!upsert) return false;
        bindText(upsert.get(), 1, player);
        if (change.name) bindText(upsert.get(), 2, *change.name);
        // An empty text is bound as such, not as NULL, so it clears the column instead of keeping
        // it.
        if (change.fbid) bindText(upsert.get(), 3, *change.fbid);
        if (change.coin) sqlite3_bind_int64(upsert.get(), 4, *change.coin);
        return runOnce(upsert.get());
    });
}

// The new score replaces the old one whether it is higher or lower: 900 followed by 700 leaves
// 700.
bool ScoreStore::writeGame(const std::string& player, long long level, long long score) {
    std::lock_guard<std::mutex> lock(_mutex);
    return inTransaction([&] {
        Statement upsert =
            prepare(_db,
                    "INSERT INTO games(player, level, score) VALUES(?, ?, ?)"
                    " ON CONFLICT(player, level) DO UPDATE SET score = excluded.score;");
        if (!upsert) return false;
        bindText(upsert.get(), 1, player);
        sqlite3_bind_int64(upsert.get(), 2, level);
        sqlite3_bind_int64(upsert.get(), 3, score);
        return runOnce(upsert.get());
    });
}

ScoreStore::Rows ScoreStore::readMembers(const std::vector<std::string>& players) {
    std::lock_guard<std::mutex> lock(_mutex);
    Rows rows;
    if (!_db) return rows;
    Statement select =
        prepare(_db, "SELECT id, player, fbid, name, coin FROM members WHERE player = ?;");
    if (!select) return rows;
    std::set<std::string> seen;
    // Unknown players are skipped, so the result can be shorter than the request and must be
    // matched by "player", not by position.
    for (const std::string& player : players) {
        if (!seen.insert(player).second) continue;
        // SQLite refuses new bindings on a statement that has been stepped and not reset; on the
        // first round the reset does nothing.
        sqlite3_reset(select.get());
        bindText(select.get(), 1, player);
        if (sqlite3_step(select.get()) != SQLITE_ROW) continue;
        rows.push_back({{"id", columnText(select.get(), 0)},
                        {"player", columnText(select.get(), 1)},
                        {"fbid", columnText(select.get(), 2)},
                        {"name", columnText(select.get(), 3)},
                        {"coin", columnText(select.get(), 4)}});
    }
    return rows;
}

ScoreStore::Rows ScoreStore::readGames(const GameQuery& query) {
    std::lock_guard<std::mutex> lock(_mutex);
    Rows rows;
    if (!_db) return rows;
    // For level 3 and two players this grows to "... WHERE g.level = ? AND g.player IN (?, ?)
    // ORDER BY g.score DESC, g.id LIMIT ?;". Only question marks are added, never values.
    std::string sql = kGameColumns;
    std::vector<std::string> where;
    if (query.level) where.push_back("g.level = ?");
    if (!query.players.empty()) {
        std::string list = "g.player IN (";
        // One placeholder for each player. SQLite caps the parameters of a statement; the server
        // passes at most MAX_IDS players.
        for (size_t i = 0; i < query.players.size(); ++i) list += i ? ", ?" : "?";
        where.push_back(list + ")");
    }
    for (size_t i = 0; i < where.size(); ++i) sql += (i ? " AND " : " WHERE ") + where[i];
    // Equal scores are ordered by row id, so the row inserted first comes first.
    sql += " ORDER BY g.score DESC, g.id LIMIT ?;";
    Statement select = prepare(_db, sql);
    if (!select) return rows;
    // Bindings must follow the order of the question marks: level, players, limit. In the example
    // above they take 1, 2 and 3, and 4.
    int index = 1;
    if (query.level) sqlite3_bind_int64(select.get(), index++, *query.level);
    for (const std::string& player : query.players) bindText(select.get(), index++, player);
    sqlite3_bind_int(select.get(), index, query.limit);
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        // The positions follow kGameColumns. The game row's player is returned as "fbid" here,
        // while readMembers returns "player" and "fbid" separately.
        rows.push_back({{"id", columnText(select.get(), 0)},
                        {"fbid", columnText(select.get(), 1)},
                        {"level", columnText(select.get(), 2)},
                        {"score", columnText(select.get(), 3)},
                        {"name", columnText(select.get(), 4)}});
    }
    return rows;
}

}  // namespace scoreserver
