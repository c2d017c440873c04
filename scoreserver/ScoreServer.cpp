/*
 * Answers the HTTP requests of a score service from a store and a directory of PNG files. `start`
 * opens the store, builds the router and then starts the listener, whose workers pass each whole
 * request to `Router::serve`; `answer` takes the same path without a socket. Requests under
 * /getapi/ pass the key check first, then a handler parses the query and body, checks every value
 * and only then calls the store. A check that fails throws `BadRequest`, which becomes a one-line
 * error answer.
 */
#include "scoreserver/ScoreServer.h"

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "scoreserver/RequestFrame.h"
#include "scoreserver/RequestStream.h"
#include "scoreserver/Utf8.h"

namespace scoreserver {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const char* const kJson = "application/json";

// The largest level number, and the largest score or coin count, taken.
constexpr long long kMaxLevel = 1000000;
constexpr long long kMaxAmount = 1000000000000LL;

// Thrown by `refuse` and caught in `guarded` and in the pre-routing handler. It does not derive
// from std::exception, so a catch of that type would miss it. The message is sent to the client.
struct BadRequest {
    int status;
    std::string message;
};

[[noreturn]] void refuse(const std::string& message, int status = 400) {
    throw BadRequest{status, message};
}

// Gives -1 for anything but a hex digit, which `decoded` uses as its sign of a broken escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding ("+" is a space); nothing for a broken escape.
std::optional<std::string> decoded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // Both digits must lie inside the text. For "%41", `i` is 0 and 2 < 3 holds, so the
            // result is 4 * 16 + 1 = 65, "A"; for "%4" the test fails and the whole text is
            // rejected. `low` is looked up only after a good `high`, so it never reads past the
            // end.
            int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

std::string decode(const std::string& text) {
    std::optional<std::string> out = decoded(text);
    if (!out) refuse("a broken percent escape");
    return *out;
}

// A name given by the client, fit for a one-line error text: printable ASCII, cut short.
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (unsigned char c : name.substr(0, 32)) out += c >= 0x20 && c < 0x7f ? char(c) : '?';
    return out + (name.size() > 32 ? "...\"" : "\"");
}

// "a=1&b=2" into pairs, in order; every pair needs its "=".
Pairs parseForm(const std::string& text) {
    Pairs pairs;
    if (text.empty()) return pairs;
    size_t start = 0;
    // The "<=" lets a trailing "&" yield one last empty part: for "a=1&" `start` reaches 4, the
    // size of the text, and the empty part is refused below.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        size_t equals = part.find('=');
        if (equals == std::string::npos || equals == 0) refuse("a pair without a key and \"=\"");
        // Splitting comes before decoding, so an escaped "&" or "=" stays part of its key or
        // value. Only the first "=" separates: "a=b=c" gives "a" and "b=c", and "a=" gives an
        // empty value.
        pairs.emplace_back(decode(part.substr(0, equals)), decode(part.substr(equals + 1)));
        start = end + 1;
    }
    return pairs;
}

// Works on the raw target, since the callers split the text before they decode it; a target
// without "?" gives an empty query.
std::string queryText(const httplib::Request& request) {
    size_t mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

// Takes decimal digits with an optional leading "-", and a value from `low` to `high` inclusive.
// With `low` 0, "-5" passes the digit test and is refused as out of range, while "-" alone is not
// a number.
long long integer(const std::string& text, const char* what, long long low, long long high) {
    if (text.empty() || text.size() > 19) refuse(std::string("\"") + what + "\" is not a number");
    for (size_t i = 0; i < text.size(); ++i) {
        bool sign = i == 0 && text[i] == '-' && text.size() > 1;
        if (!sign && (text[i] < '0' || text[i] > '9')) {
            refuse(std::string("\"") + what + "\" is not a number");
        }
    }
    // Nineteen digits can still exceed a long long, as 9999999999999999999 does, and strtoll
    // reports that through errno. A successful call does not reset errno, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < low || value > high) {
        refuse(std::string("\"") + what + "\" is out of range");
    }
    return value;
}

// A player id: 1 to 64 bytes of UTF-8, no control characters.
const std::string& playerId(const std::string& id) {
    if (id.empty() || id.size() > ScoreServer::MAX_ID_BYTES) refuse("a player id of bad length");
    // The bytes must be unsigned: where char is signed, the bytes of a multi-byte UTF-8 character
    // are negative and would count as control characters.
    for (unsigned char c : id) {
        if (c < 0x20 || c == 0x7f) refuse("a player id with a control character");
    }
    if (!isValidUtf8(id)) refuse("a player id that is not UTF-8");
    return id;
}

// A display name: at most 128 bytes of UTF-8.
const std::string& displayName(const std::string& name) {
    if (name.size() > ScoreServer::MAX_NAME_BYTES) refuse("\"name\" is too long");
    if (!isValidUtf8(name)) refuse("\"name\" is not UTF-8");
    return name;
}

// Since "." and "/" are not allowed, the id can only name an entry directly in the pictures
// directory once `picture` has built the path from it.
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
    std::string type;
    std::vector<std::string> ids;  // "fbid" and "fbid[]" values, in order
    Pairs filters;                 // everything else
};

// Compared in full whatever the first difference, so timing says nothing about the key.
bool sameKey(const std::string& given, const std::string& key) {
    // A difference in length sets a bit that the loop can only add to, so "ab" never matches "abc"
    // although its bytes agree. `key` must not be empty because of the remainder below; `open`
    // refuses an empty one.
    unsigned char difference = given.size() == key.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ key[i % key.size()]);
    }
    return difference == 0;
}

// Refused unless the query carries `apiKey` (the last "api_key" given counts). Nothing else of the
// request is looked at first, so a caller without the key learns nothing of what is checked
// after it.
void checkKey(const httplib::Request& request, const std::string& apiKey) {
    std::optional<std::string> given;
    const std::string text = queryText(request);
    // An empty query still runs once, with an empty part that is skipped. Unlike `parseForm`, this
    // loop passes over malformed pairs, so their error texts appear only to a caller whose key was
    // accepted.
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('&', start), text.size());
        std::string part = text.substr(start, end - start);
        start = end + 1;
        size_t equals = part.find('=');
        // The name is compared after decoding, so "api%5Fkey" counts too, as it does in
        // `readQuery`. A name with a broken escape decodes to nothing, which is unequal to
        // "api_key".
        if (equals == std::string::npos || decoded(part.substr(0, equals)) != "api_key") continue;
        given = decoded(part.substr(equals + 1));
        if (!given) given = "";  // a broken escape is no key
    }
    if (!given) refuse("no api key", 403);
    if (!sameKey(*given, apiKey)) refuse("wrong api key", 403);
}

// The query of a member or complete request, whose key was checked already.
Query readQuery(const httplib::Request& request) {
    Query query;
    for (auto& [name, value] : parseForm(queryText(request))) {
        // Dropped here, because left among the filters the key would be refused as an unknown
        // parameter.
        if (name == "api_key") continue;
        if (name == "type") {
            if (!query.type.empty()) refuse("\"type\" given twice");
            query.type = value;
        } else if (name == "fbid" || name == "fbid[]") {
            // Each id is checked as it is read, so an empty "fbid=" is refused. Order and repeats
            // are kept.
            query.ids.push_back(playerId(value));
            if (query.ids.size() > ScoreServer::MAX_IDS) refuse("too many player ids");
        } else {
            query.filters.emplace_back(name, value);
        }
    }
    if (query.type.empty()) refuse("no \"type\"");
    return query;
}

// The error names only the first unknown parameter.
void noFilters(const Query& query) {
    if (!query.filters.empty()) refuse("unknown parameter " + quoted(query.filters.front().first));
}

// A write is one of `types` by POST with no parameter besides the key, the type and the one
// player it names; that player.
const std::string& writtenPlayer(const Query& query, const httplib::Request& request,
                                 std::initializer_list<const char*> types) {
    bool known = std::find(types.begin(), types.end(), query.type) != types.end();
    if (!known || request.method != "POST") {
        refuse("type " + quoted(query.type) + " does not fit " + request.method + " here");
    }
    noFilters(query);
    if (query.ids.size() != 1) refuse("a write names exactly one \"fbid\"");
    return query.ids.front();
}

Pairs bodyOf(const httplib::Request& request) {
    Pairs pairs = parseForm(request.body);
    if (pairs.empty()) refuse("nothing to write");
    std::set<std::string> seen;
    for (const auto& pair : pairs) {
        // Keys are compared after decoding, so "coin" and "c%6Fin" count as the same field.
        if (!seen.insert(pair.first).second) refuse(quoted(pair.first) + " given twice");
    }
    return pairs;
}

// Writes an array with one object per row; every value is a JSON string, numbers included, and no
// rows give "[]".
void answerRows(httplib::Response& response, const ScoreStore::Rows& rows) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartArray();
    for (const ScoreStore::Row& row : rows) {
        w.StartObject();
        for (const auto& [column, text] : row) {
            // The explicit lengths keep a text with a zero byte whole.
            w.Key(column.c_str(), static_cast<rapidjson::SizeType>(column.size()));
            // Rows stored before texts were checked may hold other bytes.
            std::string valid = isValidUtf8(text) ? text : repairUtf8(text);
            w.String(valid.c_str(), static_cast<rapidjson::SizeType>(valid.size()));
        }
        w.EndObject();
    }
    w.EndArray();
    response.set_content(out.GetString(), out.GetSize(), kJson);
}

// A failed write throws instead of answering, so this must be called inside `guarded`.
void answerWritten(httplib::Response& response, bool stored) {
    if (!stored) refuse("the change could not be stored", 500);
    response.set_content("{\"result\":\"ok\"}", kJson);
}

void answerRefusal(httplib::Response& response, const BadRequest& bad) {
    response.status = bad.status;
    response.set_content("error: " + bad.message + "\n", "text/plain");
}

// Runs a handler and turns its refusal into the answer. Other exceptions pass on to the caller.
template <typename Handler>
void guarded(httplib::Response& response, Handler handler) {
    try {
        handler();
    } catch (const BadRequest& bad) {
        answerRefusal(response, bad);
    }
}

}  // namespace

// The HTTP parser and the routes, fed one whole request at a time by the listener.
class ScoreServer::Router : public httplib::Server {
public:
    // Whether the connection may stay open.
    bool serve(httplib::Stream& stream, bool last) {
        bool closed = false;
        // The parser can ask for a close through its result or through `closed`, so the connection
        // stays open only if neither does. `last` goes in as well, so that the answer announces
        // the close.
        return process_request(stream, last, closed, nullptr) && !closed;
    }
};

namespace {

// The parser leaves only a status, so the text is chosen from that; a status not listed, such as
// 500, gets the general text.
const char* refusalText(int status) {
    switch (status) {
        case 400:
            return "a malformed request";
        case 403:
            return "forbidden";
        case 404:
            return "no such resource";
        case 405:
            return "the method does not fit the resource";
        case 413:
            return "the body is too large";
        case 414:
            return "the address is too long";
        case 416:
            return "a range that cannot be served";
        default:
            return "the request could not be served";
    }
}

}  // namespace

ScoreServer::ScoreServer() = default;

// Also runs after an explicit `stop` or a failed `open`, so `stop` has to work when repeated and
// when nothing was started.
ScoreServer::~ScoreServer() {
    stop();
}

// Readies everything but the network, which is enough for `answer`. The key is checked first, so a
// configuration without one never opens the store.
bool ScoreServer::open(const Options& options, std::string& error) {
    if (options.apiKey.empty()) {
        error = "no api key configured";
        return false;
    }
    _options = options;
    if (!_store.open(options.databasePath, error)) return false;
    _router = std::make_unique<Router>();
    // Has to equal the cap used for framing: a larger body is not handed over, and the router
    // answers 413 from the declared length alone.
    _router->set_payload_max_length(MAX_BODY_BYTES);
    _router->set_keep_alive_max_count(HttpListener::Limits().maxRequestsPerConnection);
    _router->set_keep_alive_timeout(HttpListener::Limits().idleSeconds);
    route();
    return true;
}

// Leaves the store and router open only on success; if the listener cannot start, what `open`
// built is taken down again.
bool ScoreServer::start(const Options& options, int port, std::string& error,
                        const HttpListener::Limits& limits) {
    if (!open(options, error)) return false;
    HttpListener::Limits fitted = limits;
    // Overrides the caller's value so that the framing and the router agree on the largest body.
    fitted.maxBodyBytes = MAX_BODY_BYTES;
    // The callback keeps `this` and reaches through `_router`, so both must exist for as long as a
    // worker may call it.
    auto serve = [this](RequestStream& stream, bool last) { return _router->serve(stream, last); };
    if (!_listener.start(port, fitted, serve, error)) {
        _router.reset();
        _store.close();
        return false;
    }
    return true;
}

// Serves the first request in the text and ignores the bytes after it; an unfinished request gives
// an empty string. `open` must have succeeded, since `_router` is null before that.
std::string ScoreServer::answer(const std::string& request) {
    RequestFrame frame =
        RequestFrame::of(request, HttpListener::Limits().maxHeadBytes, MAX_BODY_BYTES);
    if (frame.kind == RequestFrame::Kind::Incomplete) return "";
    if (frame.kind == RequestFrame::Kind::Refused) {
        return "HTTP/1.1 " + std::to_string(frame.status) + "\r\n\r\nerror: " + frame.text + "\n";
    }
    RequestStream stream(std::string_view(request).substr(0, frame.length), "127.0.0.1", 0, -1);
    // No connection is there to keep, so the request is served as the last one.
    _router->serve(stream, true);
    return stream.answer();
}

void ScoreServer::wait() {
    _listener.wait();
}

void ScoreServer::stop() {
    // The order follows use: the listener's callback needs the router, and the router's handlers
    // need the store, so each goes before what it depends on.
    _listener.stop();
    _router.reset();
    _store.close();
}

void ScoreServer::route() {
    // The key before anything else, the body included (its size is checked when it is read).
    _router->set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) {
        // A match at position 0 only, so this is a prefix test. "/" and the pictures need no key,
        // and Unhandled sends the request on to the routes.
        if (q.path.rfind("/getapi/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
        try {
            checkKey(q, _options.apiKey);
            return httplib::Server::HandlerResponse::Unhandled;
        } catch (const BadRequest& bad) {
            answerRefusal(r, bad);
            return httplib::Server::HandlerResponse::Handled;
        }
    });
    // What the parser refuses by itself comes with an empty body.
    _router->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& r) {
            // httplib calls this for refusals made by the handlers too. Those already have their
            // own text, which must not be replaced by the general one.
            if (!r.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            r.set_content(std::string("error: ") + refusalText(r.status) + "\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }));
    _router->Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok\n", "text/plain");
    });
    // httplib matches a plain path exactly, so the form with the final slash and the one without
    // are registered separately.
    for (const char* path : {"/getapi/member/", "/getapi/member"}) {
        auto handler = [this](const httplib::Request& q, httplib::Response& r) { member(q, r); };
        _router->Get(path, handler);
        _router->Post(path, handler);
    }
    for (const char* path : {"/getapi/complete/", "/getapi/complete"}) {
        auto handler = [this](const httplib::Request& q, httplib::Response& r) { complete(q, r); };
        _router->Get(path, handler);
        _router->Post(path, handler);
    }
    _router->Get(R"(/pictures/([^/]+)/picture)",
                 [this](const httplib::Request& q, httplib::Response& r) { picture(q, r); });
}

void ScoreServer::member(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        Query query = readQuery(request);
        // httplib serves HEAD through the GET routes, so the test is for "not POST". A POST of
        // type "get" falls through to `writtenPlayer`, which refuses it because "get" is not among
        // the write types.
        if (query.type == "get" && request.method != "POST") {
            noFilters(query);
            if (query.ids.empty()) refuse("no \"fbid\"");
            return answerRows(response, _store.readMembers(query.ids));
        }
        // A reference into `query`, which lives until the handler ends.
        const std::string& player = writtenPlayer(query, request, {"update", "append"});
        // Collects the fields given in the body and leaves the others unset. The store is called
        // after the loop, so a bad field anywhere in the body means that nothing is written.
        ScoreStore::MemberChange change;
        for (const auto& [name, value] : bodyOf(request)) {
            if (name == "name") {
                change.name = displayName(value);
            } else if (name == "fbid") {
                // An empty value is passed on as it is; `playerId` would refuse it.
                change.fbid = value.empty() ? value : playerId(value);
            } else if (name == "coin") {
                change.coin = integer(value, "coin", 0, kMaxAmount);
            } else {
                refuse("unknown field " + quoted(name));
            }
        }
        answerWritten(response, _store.writeMember(player, change));
    });
}

void ScoreServer::complete(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        Query query = readQuery(request);
        if (query.type == "get" && request.method != "POST") {
            if (query.ids.empty()) refuse("no \"fbid\"");
            ScoreStore::GameQuery read;
            // "all" has this meaning only when it stands alone; beside other ids it is an ordinary
            // player id.
            bool everyone = query.ids.size() == 1 && query.ids.front() == "all";
            if (!everyone) read.players = query.ids;
            // "number" can lower this limit but not raise it, because its range ends at MAX_ROWS;
            // that also keeps the cast to int below from losing anything. If a filter is repeated,
            // the last one counts.
            read.limit = MAX_ROWS;
            for (const auto& [name, value] : query.filters) {
                if (name == "level") {
                    read.level = integer(value, "level", 0, kMaxLevel);
                } else if (name == "number") {
                    read.limit = static_cast<int>(integer(value, "number", 1, MAX_ROWS));
                } else {
                    refuse("unknown parameter " + quoted(name));
                }
            }
            return answerRows(response, _store.readGames(read));
        }
        // Only "append" is taken here, so a request to update a game row is refused.
        const std::string& player = writtenPlayer(query, request, {"append"});
        // Optional, so that a missing field can be told from a given 0, which is a valid level and
        // score.
        std::optional<long long> level, score;
        for (const auto& [name, value] : bodyOf(request)) {
            if (name == "level") {
                level = integer(value, "level", 0, kMaxLevel);
            } else if (name == "score") {
                score = integer(value, "score", 0, kMaxAmount);
            } else {
                refuse("unknown field " + quoted(name));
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
        // Without this test an empty setting would turn the path into "/<id>.png", at the root of
        // the file system.
        if (_options.picturesDir.empty()) refuse("no such picture", 404);
        const std::string path = _options.picturesDir + "/" + id + ".png";
        std::error_code failed;
        // The overload with an error code returns false for a missing file instead of throwing.
        // Directories and pipes are ruled out before the open, which on a pipe could block the
        // worker.
        if (!std::filesystem::is_regular_file(path, failed)) refuse("no such picture", 404);
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        // The file was opened at its end, so the position is its size. A failed open gives -1 and
        // is answered like a missing picture.
        std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
        if (size < 0) refuse("no such picture", 404);
        // The negative case has to be gone by now, since -1 cast to size_t would be a huge number
        // and give the wrong refusal.
        if (static_cast<size_t>(size) > MAX_PICTURE_BYTES) {
            refuse("the picture is larger than 2 MiB", 500);
        }
        std::string bytes(static_cast<size_t>(size), '\0');
        file.seekg(0);
        file.read(bytes.data(), size);
        // If the file shrank after its size was taken, fewer bytes arrive; the cut keeps zero
        // padding out of the answer.
        bytes.resize(static_cast<size_t>(file.gcount()));
        response.set_content(bytes, "image/png");
    });
}

}  // namespace scoreserver
