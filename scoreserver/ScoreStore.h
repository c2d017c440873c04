#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace scoreserver {

// The score server's data in one SQLite database: a member record per player (display name,
// Facebook id, coins) and a game row per player and level (the score the game last sent). Every
// change is one transaction; every statement binds its values, so nothing a client sends becomes
// SQL. One connection, used by one request at a time.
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

    // Opens (or creates) the database; `error` says why when it fails.
    bool open(const std::string& path, std::string& error);
    void close();
    ~ScoreStore();

    bool writeMember(const std::string& player, const MemberChange& change);
    bool writeGame(const std::string& player, long long level, long long score);
    // Members by player id, in the order asked (each at most once).
    Rows readMembers(const std::vector<std::string>& players);
    // Game rows, best score first, with the display name of the player where one is known.
    Rows readGames(const GameQuery& query);

private:
    bool exec(const char* sql);
    bool inTransaction(const std::function<bool()>& work);

    std::mutex _mutex;
    sqlite3* _db = nullptr;
};

}  // namespace scoreserver
