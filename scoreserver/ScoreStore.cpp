#include "scoreserver/ScoreStore.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <array>
#include <set>

namespace scoreserver {

namespace {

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
#define PC_GAME_COLUMNS                                                               \
    "SELECT g.id, g.player, g.level, g.score,"                                        \
    " COALESCE(NULLIF((SELECT m.name FROM members m WHERE m.player = g.player), '')," \
    "  (SELECT m.name FROM members m WHERE m.fbid = g.player AND m.name <> ''"        \
    "   ORDER BY m.id LIMIT 1), '')"                                                  \
    " FROM games g "
#define PC_GAME_ORDER " ORDER BY g.score DESC, g.id LIMIT ?3;"
// The players of a read come as one JSON array, so that one statement serves any number.
#define PC_GAME_PLAYERS "g.player IN (SELECT value FROM json_each(?2))"

enum StatementId {
    kBegin,
    kCommit,
    kRollback,
    kSavepoint,
    kRelease,
    kRollbackToSavepoint,
    kMemberUpsert,
    kGameUpsert,
    kMemberSelect,
    kGamesAll,
    kGamesAllOfLevel,
    kGamesOfPlayers,
    kGamesOfPlayersOfLevel,
    kStatementCount
};

const char* const kStatements[kStatementCount] = {
    "BEGIN IMMEDIATE;",
    "COMMIT;",
    "ROLLBACK;",
    "SAVEPOINT one_write;",
    "RELEASE one_write;",
    "ROLLBACK TO one_write;",
    // A value left unbound is NULL: the column keeps what it holds (or its default).
    "INSERT INTO members(player, name, fbid, coin)"
    " VALUES(?1, COALESCE(?2, ''), COALESCE(?3, ''), COALESCE(?4, 0))"
    " ON CONFLICT(player) DO UPDATE SET name = COALESCE(?2, name),"
    " fbid = COALESCE(?3, fbid), coin = COALESCE(?4, coin);",
    "INSERT INTO games(player, level, score) VALUES(?, ?, ?)"
    " ON CONFLICT(player, level) DO UPDATE SET score = excluded.score;",
    "SELECT id, player, fbid, name, coin FROM members WHERE player = ?;",
    PC_GAME_COLUMNS "WHERE ?1 IS NULL AND ?2 IS NULL" PC_GAME_ORDER,
    PC_GAME_COLUMNS "WHERE g.level = ?1 AND ?2 IS NULL" PC_GAME_ORDER,
    PC_GAME_COLUMNS "WHERE ?1 IS NULL AND " PC_GAME_PLAYERS PC_GAME_ORDER,
    PC_GAME_COLUMNS "WHERE g.level = ?1 AND " PC_GAME_PLAYERS PC_GAME_ORDER,
};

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

std::string jsonArray(const std::vector<std::string>& texts) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartArray();
    for (const std::string& text : texts) {
        w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    }
    w.EndArray();
    return std::string(out.GetString(), out.GetSize());
}

}  // namespace

// One SQLite connection and its statements, each prepared on first use and kept.
class ScoreStore::Connection {
public:
    ~Connection() {
        for (sqlite3_stmt* statement : _statements) sqlite3_finalize(statement);
        sqlite3_close(_db);
    }

    static std::unique_ptr<Connection> open(const std::string& path, bool writer,
                                            std::string& error) {
        auto connection = std::unique_ptr<Connection>(new Connection());
        sqlite3*& db = connection->_db;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
            error = db ? sqlite3_errmsg(db) : "out of memory";
            return nullptr;
        }
        sqlite3_busy_timeout(db, 5000);
        const char* setup =
            writer ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;" : "PRAGMA query_only=1;";
        if (!connection->exec(setup) || (writer && !connection->exec(kSchema))) {
            error = sqlite3_errmsg(db);
            return nullptr;
        }
        return connection;
    }

    bool exec(const char* sql) {
        return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The statement, reset and cleared of its bindings; null when it cannot be prepared.
    sqlite3_stmt* statement(StatementId id) {
        sqlite3_stmt*& statement = _statements[id];
        if (!statement) {
            sqlite3_prepare_v3(_db, kStatements[id], -1, SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr);
        } else {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
        return statement;
    }

    bool run(StatementId id) {
        sqlite3_stmt* s = statement(id);
        return s && sqlite3_step(s) == SQLITE_DONE;
    }

    // Ends what the statements read, so that the next read sees every write committed by then.
    void resetAll() {
        for (sqlite3_stmt* statement : _statements) {
            if (statement) sqlite3_reset(statement);
        }
    }

    // Runs `work` in one transaction; false (and nothing changed) when any of it fails.
    template <typename Work>
    bool inTransaction(Work work) {
        if (!run(kBegin)) return false;
        if (work() && run(kCommit)) return true;
        run(kRollback);
        return false;
    }

private:
    Connection() = default;

    sqlite3* _db = nullptr;
    std::array<sqlite3_stmt*, kStatementCount> _statements{};
};

// A read connection taken from the idle ones (or opened) and given back when done.
class ScoreStore::Reader {
public:
    explicit Reader(ScoreStore& store) : _store(store) {
        std::lock_guard<std::mutex> lock(store._readersMutex);
        if (store._path.empty()) return;
        if (!store._idleReaders.empty()) {
            _connection = std::move(store._idleReaders.back());
            store._idleReaders.pop_back();
        }
        if (!_connection) {
            std::string error;
            _connection = Connection::open(store._path, false, error);
        }
    }
    ~Reader() {
        if (!_connection) return;
        _connection->resetAll();
        std::lock_guard<std::mutex> lock(_store._readersMutex);
        if (!_store._path.empty()) _store._idleReaders.push_back(std::move(_connection));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    Connection* operator->() { return _connection.get(); }
    explicit operator bool() const { return _connection != nullptr; }

private:
    ScoreStore& _store;
    std::unique_ptr<Connection> _connection;
};

// A write waiting for its commit, on the stack of its caller.
struct ScoreStore::Pending {
    const std::function<bool(Connection&)>& work;
    std::condition_variable finished;
    bool done = false;
    bool stored = false;
};

ScoreStore::ScoreStore() = default;

ScoreStore::~ScoreStore() {
    close();
}

bool ScoreStore::open(const std::string& path, std::string& error) {
    close();
    std::unique_ptr<Connection> writer = Connection::open(path, true, error);
    if (!writer) return false;
    {
        std::lock_guard<std::mutex> lock(_readersMutex);
        _path = path;
    }
    std::lock_guard<std::mutex> lock(_queueMutex);
    _writer = std::move(writer);
    _writing = true;
    return true;
}

void ScoreStore::close() {
    {
        // The writes already queued are done first.
        std::unique_lock<std::mutex> lock(_queueMutex);
        _writing = false;
        _drained.wait(lock, [this] { return !_committing && _queue.empty(); });
        _writer.reset();
    }
    std::lock_guard<std::mutex> lock(_readersMutex);
    _idleReaders.clear();
    _path.clear();
}

// The caller that finds no commit under way makes the next one, for its own write and the
// others waiting, then hands the turn to the first write still queued. Alone it commits at once;
// while the disk syncs, the writes that come in queue up for one commit together.
bool ScoreStore::write(const std::function<bool(Connection&)>& work) {
    Pending pending{work, {}, false, false};
    std::unique_lock<std::mutex> lock(_queueMutex);
    if (!_writing) return false;
    _queue.push_back(&pending);
    while (!pending.done) {
        if (_committing) {
            pending.finished.wait(lock);
        } else {
            commitQueued(lock);
        }
    }
    return pending.stored;
}

// One transaction and one sync of the disk for the writes queued, each in a savepoint of its
// own (one that fails leaves the others); each is answered once the commit is done.
void ScoreStore::commitQueued(std::unique_lock<std::mutex>& lock) {
    _committing = true;
    std::vector<Pending*> batch;
    while (!_queue.empty() && batch.size() < kMaxWritesPerCommit) {
        batch.push_back(_queue.front());
        _queue.pop_front();
    }
    lock.unlock();
    std::vector<bool> stored(batch.size(), false);
    bool committed = _writer->inTransaction([&] {
        for (size_t i = 0; i < batch.size(); ++i) stored[i] = storeOne(*batch[i]);
        return true;
    });
    lock.lock();
    for (size_t i = 0; i < batch.size(); ++i) {
        batch[i]->stored = committed && stored[i];
        batch[i]->done = true;
        batch[i]->finished.notify_one();
    }
    _committing = false;
    if (!_queue.empty()) _queue.front()->finished.notify_one();
    _drained.notify_all();
}

bool ScoreStore::storeOne(Pending& pending) {
    if (!_writer->run(kSavepoint)) return false;
    if (pending.work(*_writer)) return _writer->run(kRelease);
    _writer->run(kRollbackToSavepoint);
    _writer->run(kRelease);
    return false;
}

bool ScoreStore::writeMember(const std::string& player, const MemberChange& change) {
    return write([&](Connection& writer) {
        sqlite3_stmt* upsert = writer.statement(kMemberUpsert);
        if (!upsert) return false;
        bindText(upsert, 1, player);
        if (change.name) bindText(upsert, 2, *change.name);
        if (change.fbid) bindText(upsert, 3, *change.fbid);
        if (change.coin) sqlite3_bind_int64(upsert, 4, *change.coin);
        return sqlite3_step(upsert) == SQLITE_DONE;
    });
}

bool ScoreStore::writeGame(const std::string& player, long long level, long long score) {
    return write([&](Connection& writer) {
        sqlite3_stmt* upsert = writer.statement(kGameUpsert);
        if (!upsert) return false;
        bindText(upsert, 1, player);
        sqlite3_bind_int64(upsert, 2, level);
        sqlite3_bind_int64(upsert, 3, score);
        return sqlite3_step(upsert) == SQLITE_DONE;
    });
}

ScoreStore::Rows ScoreStore::readMembers(const std::vector<std::string>& players) {
    Rows rows;
    Reader reader(*this);
    if (!reader) return rows;
    std::set<std::string> seen;
    for (const std::string& player : players) {
        if (!seen.insert(player).second) continue;
        sqlite3_stmt* select = reader->statement(kMemberSelect);
        if (!select) return rows;
        bindText(select, 1, player);
        if (sqlite3_step(select) != SQLITE_ROW) continue;
        rows.push_back({{"id", columnText(select, 0)},
                        {"player", columnText(select, 1)},
                        {"fbid", columnText(select, 2)},
                        {"name", columnText(select, 3)},
                        {"coin", columnText(select, 4)}});
    }
    return rows;
}

ScoreStore::Rows ScoreStore::readGames(const GameQuery& query) {
    Rows rows;
    Reader reader(*this);
    if (!reader) return rows;
    StatementId id = query.players.empty()
                         ? (query.level ? kGamesAllOfLevel : kGamesAll)
                         : (query.level ? kGamesOfPlayersOfLevel : kGamesOfPlayers);
    sqlite3_stmt* select = reader->statement(id);
    if (!select) return rows;
    if (query.level) sqlite3_bind_int64(select, 1, *query.level);
    if (!query.players.empty()) bindText(select, 2, jsonArray(query.players));
    sqlite3_bind_int(select, 3, query.limit);
    while (sqlite3_step(select) == SQLITE_ROW) {
        rows.push_back({{"id", columnText(select, 0)},
                        {"fbid", columnText(select, 1)},
                        {"level", columnText(select, 2)},
                        {"score", columnText(select, 3)},
                        {"name", columnText(select, 4)}});
    }
    return rows;
}

}  // namespace scoreserver
