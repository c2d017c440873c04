/*
 * Answers HTTP requests for member records, game rows and player pictures. Each httplib handler
 * runs inside guarded: the member and complete handlers parse the query and check the key,
 * validate every field, then call _store and write the answer. A request that fails a check is
 * abandoned by throwing BadRequest, which guarded turns into a status and a line of text. The
 * store is opened before the listener thread starts and closed after that thread has been joined,
 * so a request does not meet a store that is being torn down.
 */
#include "scoreserver/ScoreServer.h"

#include <chrono>

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace scoreserver {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const char* const kJson = "application/json";

// The largest level number, and the largest score or coin count, taken.
constexpr long long kMaxLevel = 1000000;
constexpr long long kMaxAmount = 1000000000000LL;

// Carries a refusal from any depth of the checks up to guarded. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct BadRequest {
    int status;
    std::string message;
};

// Because this never returns, callers may use a value right after its check, without an else
// branch.
[[noreturn]] void refuse(const std::string& message, int status = 400) {
    throw BadRequest{status, message};
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding ("+" is a space); a broken escape is refused.
std::string decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // Both digits must lie inside the text: "%41" passes with 2 < 3, while "%4" fails with
            // 2 < 2 and is refused.
            int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            // Read only when the first digit was valid, which also proves that this index is in
            // range.
            int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0) refuse("a broken percent escape");
            // "%41" gives 4 * 16 + 1 = 65, the letter "A". Any byte can result, even zero, so
            // later checks must look at the decoded text.
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own step then moves past the last of them.
            i += 2;
        }
    }
    return out;
}

// "a=1&b=2" into pairs, in order; every pair needs its "=".
Pairs parseForm(const std::string& text) {
    Pairs pairs;
    // Without this, an empty text would enter the loop once and be refused as a pair without a
    // key.
    if (text.empty()) return pairs;
    size_t start = 0;
    // The "<=" makes a trailing "&" count as one more, empty pair: for "a=1&" the second round
    // starts at 4, equal to the size, and is refused. For "a=1" the next start is 4, past the size
    // of 3, and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        size_t equals = part.find('=');
        if (equals == std::string::npos || equals == 0) refuse("a pair without a key and \"=\"");
        // Decoding comes after the split, so "%26" and "%3D" stay data inside a value. Only the
        // first "=" separates: "a=b=c" gives the value "b=c".
        pairs.emplace_back(decode(part.substr(0, equals)), decode(part.substr(equals + 1)));
        start = end + 1;
    }
    return pairs;
}

// Works on the raw target, so parseForm sees the pairs in their order and still encoded. A target
// without "?", or with nothing after it, gives no pairs.
Pairs queryOf(const httplib::Request& request) {
    size_t mark = request.target.find('?');
    return mark == std::string::npos ? Pairs() : parseForm(request.target.substr(mark + 1));
}

// Accepts plain decimal digits with an optional leading minus, within low and high inclusive;
// `what` only names the field in the error text. Spaces, a plus sign and a lone "-" are refused
// before strtoll, which would skip or accept some of them.
long long integer(const std::string& text, const char* what, long long low, long long high) {
    if (text.empty() || text.size() > 19) refuse(std::string("\"") + what + "\" is not a number");
    for (size_t i = 0; i < text.size(); ++i) {
        bool sign = i == 0 && text[i] == '-' && text.size() > 1;
        if (!sign && (text[i] < '0' || text[i] > '9')) {
            refuse(std::string("\"") + what + "\" is not a number");
        }
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure. Nineteen nines pass the length check and are caught this way.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < low || value > high) {
        refuse(std::string("\"") + what + "\" is out of range");
    }
    return value;
}

// A player id: 1 to 64 bytes, no control characters.
const std::string& playerId(const std::string& id) {
    if (id.empty() || id.size() > ScoreServer::MAX_ID_BYTES) refuse("a player id of bad length");
    // Unsigned, so the bytes of UTF-8 letters (0x80 and up) pass; as signed chars they would be
    // negative and fall below 0x20.
    for (unsigned char c : id) {
        if (c < 0x20 || c == 0x7f) refuse("a player id with a control character");
    }
    // This is the caller's own string, not a copy, so the argument must outlive the use of the
    // result.
    return id;
}

// Neither "/" nor "." is accepted, so the id can only be a plain file name directly under the
// pictures folder.
bool isPictureId(const std::string& id) {
    if (id.empty() || id.size() > ScoreServer::MAX_ID_BYTES) return false;
    for (unsigned char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

struct Query {
    std::optional<std::string> apiKey;  // the last "api_key" given
    // Empty stands for not given, so a bare "type=" is treated as no type.
    std::string type;
    std::vector<std::string> ids;  // "fbid" and "fbid[]" values, in order
    Pairs filters;                 // everything else
};

// Compared in full whatever the first difference, so timing says nothing about the key.
bool sameKey(const std::string& given, const std::string& key) {
    // Unequal lengths settle the result at once, but the loop still runs: "ab" against "abc"
    // starts at 1, and since bits are only ever added it stays nonzero.
    unsigned char difference = given.size() == key.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i) {
        // The modulo needs a key that is not empty, which start ensures by refusing an empty one.
        difference |= static_cast<unsigned char>(given[i] ^ key[i % key.size()]);
    }
    return difference == 0;
}

// The query of a member or complete request, refused unless it carries `apiKey`.
Query readQuery(const httplib::Request& request, const std::string& apiKey) {
    Query query;
    for (auto& [name, value] : queryOf(request)) {
        if (name == "api_key") {
            query.apiKey = value;
        } else if (name == "type") {
            if (!query.type.empty()) refuse("\"type\" given twice");
            query.type = value;
        } else if (name == "fbid" || name == "fbid[]") {
            query.ids.push_back(playerId(value));
            // Every id counts, repeated ones too: the 200th is taken and the 201st is refused.
            if (query.ids.size() > ScoreServer::MAX_IDS) refuse("too many player ids");
        } else {
            query.filters.emplace_back(name, value);
        }
    }
    // Malformed pairs and bad player ids have already been refused with 400 in the loop above. A
    // missing key and an empty one differ here, which is why apiKey is optional.
    if (!query.apiKey) refuse("no api key", 403);
    if (query.type.empty()) refuse("no \"type\"");
    if (!sameKey(*query.apiKey, apiKey)) refuse("wrong api key", 403);
    return query;
}

// Used where extra parameters have no meaning, so a misspelt one is reported instead of ignored;
// the error names the first.
void noFilters(const Query& query) {
    if (!query.filters.empty()) refuse("unknown parameter \"" + query.filters.front().first + "\"");
}

// A write is an "update" or "append" by POST with no parameter besides the key, the type and the
// one player it names; that player.
const std::string& writtenPlayer(const Query& query, const httplib::Request& request) {
    // A "get" sent by POST also ends here, since the callers handle only reads by other methods
    // themselves.
    if ((query.type != "update" && query.type != "append") || request.method != "POST") {
        refuse("type \"" + query.type + "\" does not fit " + request.method);
    }
    noFilters(query);
    if (query.ids.size() != 1) refuse("a write names exactly one \"fbid\"");
    // Points into `query`, which the caller must keep alive while it uses the player.
    return query.ids.front();
}

// Reads the body as a form in which each key may appear once. Keys are compared after decoding, so
// "n%61me" and "name" clash.
Pairs bodyOf(const httplib::Request& request) {
    Pairs pairs = parseForm(request.body);
    if (pairs.empty()) refuse("nothing to write");
    std::set<std::string> seen;
    for (const auto& pair : pairs) {
        if (!seen.insert(pair.first).second) refuse("\"" + pair.first + "\" given twice");
    }
    return pairs;
}

// Row is a sorted map, so the members of each object come out in alphabetical order of column
// name. No rows gives "[]" rather than an error.
void answerRows(httplib::Response& response, const ScoreStore::Rows& rows) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartArray();
    for (const ScoreStore::Row& row : rows) {
        w.StartObject();
        for (const auto& [column, text] : row) {
            w.Key(column.c_str(), static_cast<rapidjson::SizeType>(column.size()));
            w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        }
        w.EndObject();
    }
    w.EndArray();
    response.set_content(out.GetString(), out.GetSize(), kJson);
}

// Refuses on failure, so it has to be called inside guarded.
void answerWritten(httplib::Response& response, bool stored) {
    if (!stored) refuse("the change could not be stored", 500);
    response.set_content("{\"result\":\"ok\"}", kJson);
}

// Runs the handler before returning, so the handler may capture locals by reference. An exception
// other than BadRequest passes through to httplib.
template <typename Handler>
void guarded(httplib::Response& response, Handler handler) {
    try {
        handler();
    } catch (const BadRequest& bad) {
        response.status = bad.status;
        response.set_content("error: " + bad.message + "\n", "text/plain");
    }
}

}  // namespace

// Defined here rather than in the header because the unique_ptr member needs the full
// httplib::Server type, which the header only declares.
ScoreServer::ScoreServer() = default;

ScoreServer::~ScoreServer() {
    // Needed because destroying a std::thread that is still joinable ends the program.
    stop();
}

namespace {
// Counts rounds of a one-millisecond sleep, so the real wait can last somewhat longer.
constexpr int kStartWaitMs = 5000;
}  // namespace

bool ScoreServer::start(const Options& options, int port, std::string& error) {
    if (options.apiKey.empty()) {
        error = "no api key configured";
        return false;
    }
    _options = options;
    // Opened before the port is bound, so the first request finds the tables in place.
    if (!_store.open(options.databasePath, error)) return false;
    _server = std::make_unique<httplib::Server>();
    // The address may be reused after a restart, but the port is never shared with another
    // listener (no SO_REUSEPORT): a second server on a taken port fails to start.
    _server->set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    _server->set_tcp_nodelay(true);
    _server->set_payload_max_length(MAX_BODY_BYTES);
    _server->set_read_timeout(10, 0);
    _server->set_write_timeout(10, 0);
    // Handlers are registered before the listener runs, since httplib looks them up from its own
    // threads.
    route();
    // bind_to_any_port returns the port it got, or -1, whereas bind_to_port returns a bool, which
    // is mapped here to the same form.
    _port = port == 0 ? _server->bind_to_any_port("127.0.0.1")
                      : (_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (_port <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        // Undoes the steps above, so that a later start begins anew.
        _server.reset();
        _store.close();
        return false;
    }
    // The socket is already bound, so a taken port is reported by start itself; this thread only
    // accepts and serves.
    _listener = std::thread([this] { _server->listen_after_bind(); });
    // A stop that comes before the listener runs would be missed and leave it listening for
    // ever: return only once it runs (or has given up).
    for (int waited = 0; !_server->is_running() && waited < kStartWaitMs; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void ScoreServer::wait() {
    // A second call, or one without a started listener, returns at once.
    if (_listener.joinable()) _listener.join();
}

// The order matters: the server is told to stop, its thread is joined, and only then are the
// server and the store that the handlers use released. It may be called repeatedly or after a
// failed start. It must not be called from a request handler, because the join waits for a
// listener that waits for its handlers.
void ScoreServer::stop() {
    if (_server) _server->stop();
    wait();
    _server.reset();
    _store.close();
}

void ScoreServer::route() {
    _server->Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok\n", "text/plain");
    });
    // Both spellings are registered because httplib matches the whole path. GET and POST share one
    // handler, which decides by type and method itself.
    for (const char* path : {"/getapi/member/", "/getapi/member"}) {
        auto handler = [this](const httplib::Request& q, httplib::Response& r) { member(q, r); };
        _server->Get(path, handler);
        _server->Post(path, handler);
    }
    for (const char* path : {"/getapi/complete/", "/getapi/complete"}) {
        auto handler = [this](const httplib::Request& q, httplib::Response& r) { complete(q, r); };
        _server->Get(path, handler);
        _server->Post(path, handler);
    }
    // The group in the pattern is what picture reads as matches[1].
    _server->Get(R"(/pictures/([^/]+)/picture)",
                 [this](const httplib::Request& q, httplib::Response& r) { picture(q, r); });
}

void ScoreServer::member(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        Query query = readQuery(request, _options.apiKey);
        // Anything but POST counts as a read, which includes HEAD, since httplib sends it to the
        // Get handlers.
        if (query.type == "get" && request.method != "POST") {
            noFilters(query);
            if (query.ids.empty()) refuse("no \"fbid\"");
            return answerRows(response, _store.readMembers(query.ids));
        }
        const std::string& player = writtenPlayer(query, request);
        // Starts with every field unset; the store leaves unset fields as they are, so a body of
        // "coin=5" changes the coins alone.
        ScoreStore::MemberChange change;
        for (const auto& [name, value] : bodyOf(request)) {
            if (name == "name") {
                if (value.size() > MAX_NAME_BYTES) refuse("\"name\" is too long");
                change.name = value;
            } else if (name == "fbid") {
                // An empty value is let through to clear the field; playerId would refuse it.
                change.fbid = value.empty() ? value : playerId(value);
            } else if (name == "coin") {
                change.coin = integer(value, "coin", 0, kMaxAmount);
            } else {
                refuse("unknown field \"" + name + "\"");
            }
        }
        // Reached only after the whole body has passed, so one bad field means that nothing is
        // written.
        answerWritten(response, _store.writeMember(player, change));
    });
}

void ScoreServer::complete(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        Query query = readQuery(request, _options.apiKey);
        if (query.type == "get" && request.method != "POST") {
            if (query.ids.empty()) refuse("no \"fbid\"");
            ScoreStore::GameQuery read;
            // "all" has its special meaning only when it stands alone; among several ids it is
            // looked up like any other. Leaving read.players empty is what asks for every player.
            bool everyone = query.ids.size() == 1 && query.ids.front() == "all";
            if (!everyone) read.players = query.ids;
            read.limit = MAX_ROWS;
            // A filter given twice is not refused; the last value wins.
            for (const auto& [name, value] : query.filters) {
                if (name == "level") {
                    read.level = integer(value, "level", 0, kMaxLevel);
                } else if (name == "number") {
                    // The range check to 1..MAX_ROWS comes first, so the cast to int loses
                    // nothing.
                    read.limit = static_cast<int>(integer(value, "number", 1, MAX_ROWS));
                } else {
                    refuse("unknown parameter \"" + name + "\"");
                }
            }
            return answerRows(response, _store.readGames(read));
        }
        const std::string& player = writtenPlayer(query, request);
        // Optional, so that a missing field can be told from a 0, which is valid for both.
        std::optional<long long> level, score;
        for (const auto& [name, value] : bodyOf(request)) {
            if (name == "level") {
                level = integer(value, "level", 0, kMaxLevel);
            } else if (name == "score") {
                score = integer(value, "score", 0, kMaxAmount);
            } else {
                refuse("unknown field \"" + name + "\"");
            }
        }
        if (!level || !score) refuse("a game row needs \"level\" and \"score\"");
        answerWritten(response, _store.writeGame(player, *level, *score));
    });
}

void ScoreServer::picture(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        std::string id = request.matches[1];
        if (!isPictureId(id)) refuse("a picture id of letters, digits, \"_\" and \"-\"");
        // Checked before the path is built: with an empty folder it would begin with "/" and point
        // at the root directory.
        if (_options.picturesDir.empty()) refuse("no such picture", 404);
        std::ifstream file(_options.picturesDir + "/" + id + ".png", std::ios::binary);
        if (!file) refuse("no such picture", 404);
        // The whole file is held in memory before it is sent. An empty file gives an empty answer,
        // not an error.
        std::ostringstream bytes;
        bytes << file.rdbuf();
        response.set_content(bytes.str(), "image/png");
    });
}

}  // namespace scoreserver
