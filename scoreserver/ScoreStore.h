#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace scoreserver {

// The score server's data in one SQLite database: a member record per player (display name,
// Facebook id, coins) and a game row per player and level (the score the game last sent). Every
// statement binds its values, so nothing a client sends becomes SQL.
//
// Writes go through one connection, in the order they came, and are synced to disk before they
// return (WAL, synchronous=FULL): a write that returned true survives a crash of the process and
// a loss of power. The writes that wait while the disk syncs are committed together in the next
// transaction, each in a savepoint of its own. Reads take connections of their own and run
// beside the writer and each other. Each connection prepares its statements once.
class ScoreStore {
public:
    using Row = std::map<std::string, std::string>;
    using Rows = std::vector<Row>;

    struct MemberChange {
        std::optional<std::string> name;
        std::optional<std::string> fbid;
        std::optional<long long> coin;
    };

    struct GameQuery {
        std::vector<std::string> players;  // empty: every player
        std::optional<long long> level;
        int limit = 100;
    };

    ScoreStore();
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Opens (or creates) the database; `error` says why when it fails.
    bool open(const std::string& path, std::string& error);
    void close();

    bool writeMember(const std::string& player, const MemberChange& change);
    bool writeGame(const std::string& player, long long level, long long score);
    // Members by player id, in the order asked (each at most once).
    Rows readMembers(const std::vector<std::string>& players);
    // Game rows, best score first, with the display name of the player where one is known.
    Rows readGames(const GameQuery& query);

private:
    class Connection;
    class Reader;
    struct Pending;

    // Runs `work` on the writer's connection in one transaction; false when it failed.
    bool write(const std::function<bool(Connection&)>& work);
    void commitQueued(std::unique_lock<std::mutex>& lock);
    bool storeOne(Pending& pending);

    static constexpr size_t kMaxWritesPerCommit = 64;

    std::string _path;
    std::mutex _queueMutex;               // guards what follows
    std::unique_ptr<Connection> _writer;  // used outside the lock by the one committing
    std::deque<Pending*> _queue;
    bool _writing = false;     // writes are taken
    bool _committing = false;  // a caller is committing
    std::condition_variable _drained;
    std::mutex _readersMutex;
    std::vector<std::unique_ptr<Connection>> _idleReaders;
};

}  // namespace scoreserver
