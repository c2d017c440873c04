// The score server in this process on 127.0.0.1, asked with a plain HTTP client.
#include "scoreserver/ScoreServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using scoreserver::ScoreServer;

namespace {

// Starts a real ScoreServer on a fresh temporary directory for each test and talks to it over
// HTTP, or over a bare socket where the client library would not send such a request. The
// fixture's helpers build the address with the key, send the request and turn the JSON answer into
// rows of text. Tests write through the server and read back through it; some also place picture
// files or database rows in the directory by hand. The server and its client are always made
// together, since the port changes with each start.
const std::string kKey = "8c4f2a6e9b1d7f3c5e0a2b4d6f8a1c3e";

using Row = std::map<std::string, std::string>;

// Every value has to be a JSON string, numbers included, because GetString asserts on other types;
// that is why scores are compared as "5000".
std::vector<Row> rowsOf(const std::string& body) {
    rapidjson::Document doc;
    doc.Parse(body.c_str());
    std::vector<Row> rows;
    // Broken JSON gives the same empty result as "[]", so an empty result alone does not show that
    // the body was valid.
    if (doc.HasParseError() || !doc.IsArray()) return rows;
    for (const auto& element : doc.GetArray()) {
        Row row;
        for (const auto& m : element.GetObject()) row[m.name.GetString()] = m.value.GetString();
        rows.push_back(row);
    }
    return rows;
}

class ScoreServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pc_scoreserver_XXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directory(dir / "pictures");
        start();
    }
    void TearDown() override {
        // The server goes first, so the directory is not removed from under a running one.
        server.reset();
        fs::remove_all(dir);
    }

    // Also called in the middle of a test to restart: the directory stays, so the new server opens
    // the same database.
    void start() {
        server = std::make_unique<ScoreServer>();
        std::string error;
        // Port 0 lets the system pick a free port.
        ASSERT_TRUE(server->start({(dir / "scores.db").string(), (dir / "pictures").string(), kKey},
                                  0, error))
            << error;
        // The port is known once the start has succeeded, and a restart may get another one, so
        // the client is rebuilt each time.
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_connection_timeout(5);
        client->set_read_timeout(5);
    }

    static std::string path(const std::string& resource, const std::string& query,
                            const std::string& key = kKey) {
        // Nothing is escaped here: a query with special characters must come percent-encoded from
        // the caller.
        return "/getapi/" + resource + "/?api_key=" + key + "&" + query;
    }

    // Status and body of a POST of `body`.
    std::pair<int, std::string> post(const std::string& resource, const std::string& query,
                                     const std::string& body, const std::string& key = kKey) {
        auto res = client->Post(path(resource, query, key).c_str(), body,
                                "application/x-www-form-urlencoded");
        // No answer at all becomes status -1, which fails a status check instead of dereferencing
        // an empty result.
        return res ? std::make_pair(res->status, res->body) : std::make_pair(-1, std::string());
    }
    std::pair<int, std::string> get(const std::string& resource, const std::string& query) {
        auto res = client->Get(path(resource, query).c_str());
        return res ? std::make_pair(res->status, res->body) : std::make_pair(-1, std::string());
    }
    // The whole answer to `request` sent as it stands on a connection of its own.
    std::string raw(const std::string& request) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Bounds each recv to 5 seconds. If the server keeps the connection open, the loop below
        // ends on this timeout and returns what has come so far.
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string answer;
        // A failed connect or a partly sent request leaves the answer empty, and MSG_NOSIGNAL
        // turns a closed peer into an error instead of a SIGPIPE that would end the test program.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
        return answer;
    }
    std::vector<Row> read(const std::string& resource, const std::string& query) {
        auto [status, body] = get(resource, query);
        // EXPECT and not ASSERT, since a fatal check cannot be used in a function that returns a
        // value. The body in the message shows the server's error text.
        EXPECT_EQ(status, 200) << query << ": " << body;
        return rowsOf(body);
    }
    void upload(const std::string& player, int level, int score) {
        auto [status, body] =
            post("complete", "type=append&fbid=" + player,
                 "level=" + std::to_string(level) + "&score=" + std::to_string(score));
        // A failure here leaves upload but not the calling test, which goes on and may fail again
        // further down.
        ASSERT_EQ(status, 200) << body;
    }

    fs::path dir;
    std::unique_ptr<ScoreServer> server;
    std::unique_ptr<httplib::Client> client;
};

// Covers ranking, the limit, the choice of players and the lookup of names. Level 3 ends up with
// dev-2 at 5000, 501 at 3600 and 601 at 1200.
TEST_F(ScoreServerTest, GameRowsAreReadBackByLevelAndByPlayers) {
    upload("501", 3, 3400);
    upload("dev-2", 3, 5000);
    upload("601", 3, 1200);
    upload("501", 4, 900);
    upload("501", 3, 3600);  // the newer score of the same level replaces the row
    // The id in the address is the device and the one in the body is the Facebook id it is linked
    // to; the games of 501 get the name Ann through this link.
    ASSERT_EQ(post("member", "type=update&fbid=dev-1", "fbid=501&name=Ann").first, 200);
    ASSERT_EQ(post("member", "type=append&fbid=dev-2", "name=Bo&coin=40").first, 200);

    // Three players have a row on level 3, so number=2 must drop 601, the lowest.
    std::vector<Row> top = read("complete", "type=get&fbid=all&level=3&number=2");
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["fbid"], "dev-2");
    EXPECT_EQ(top[0]["score"], "5000");
    EXPECT_EQ(top[0]["name"], "Bo");
    EXPECT_EQ(top[1]["fbid"], "501");
    EXPECT_EQ(top[1]["score"], "3600");
    EXPECT_EQ(top[1]["name"], "Ann");  // through the device record carrying the Facebook id
    EXPECT_FALSE(top[1]["id"].empty());

    // The order follows the score and not the request, which names 601 first. Player 9 has no game
    // and adds no row.
    std::vector<Row> friends = read("complete", "type=get&fbid[]=601&fbid[]=501&fbid[]=9&level=3");
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0]["fbid"], "501");
    EXPECT_EQ(friends[1]["fbid"], "601");
    // 601 has no member record; its game is still listed, with an empty name.
    EXPECT_EQ(friends[1]["name"], "");

    // Without a level the player's rows of levels 3 and 4 both come back. The replaced 3400 would
    // make a third.
    EXPECT_EQ(read("complete", "type=get&fbid=501").size(), 2u);
    EXPECT_TRUE(read("complete", "type=get&fbid=all&level=7").empty());

    std::vector<Row> member = read("member", "type=get&fbid=dev-2");
    ASSERT_EQ(member.size(), 1u);
    EXPECT_EQ(member[0]["name"], "Bo");
    EXPECT_EQ(member[0]["coin"], "40");
    EXPECT_TRUE(read("member", "type=get&fbid=nobody").empty());

    // A write changes only the fields it names.
    ASSERT_EQ(post("member", "type=update&fbid=dev-2", "coin=41").first, 200);
    member = read("member", "type=get&fbid=dev-2");
    ASSERT_EQ(member.size(), 1u);
    EXPECT_EQ(member[0]["name"], "Bo");
    EXPECT_EQ(member[0]["coin"], "41");
}

TEST_F(ScoreServerTest, ValuesAreStoredAsTheyCame) {
    // If this text ever became part of a statement, the quote would end the literal and the rest
    // would run as SQL. It serves both as id and as name, so it passes through the key and the
    // value of the record.
    const std::string hostile = "x' OR '1'='1; DROP TABLE games; --";
    std::string encoded = httplib::detail::encode_query_param(hostile);
    ASSERT_EQ(post("member", "type=update&fbid=" + encoded, "name=" + encoded + "&coin=5").first,
              200);
    // Needs the games table, so it fails if the text above was executed.
    upload("501", 1, 10);
    std::vector<Row> member = read("member", "type=get&fbid=" + encoded);
    ASSERT_EQ(member.size(), 1u);
    EXPECT_EQ(member[0]["name"], hostile);
    EXPECT_EQ(read("complete", "type=get&fbid=all").size(), 1u);
    // A name may hold "&", "=" and spaces: the form encoding keeps it one value.
    ASSERT_EQ(post("member", "type=update&fbid=dev-1", "name=a%26b%3Dc+d%2F%C3%A9").first, 200);
    // %26, %3D and %2F decode to "&", "=" and "/", the plus sign to a space, and %C3%A9 stays the
    // two bytes of one letter. at(0) throws if no row came back, where [0] would read past the
    // end.
    EXPECT_EQ(read("member", "type=get&fbid=dev-1").at(0)["name"], "a&b=c d/\xC3\xA9");
}

// Each entry breaks one thing in a request that is otherwise in order, so the refusal can be
// traced to that one thing. Exact texts are compared in RefusalsCarryTheirText; here the status
// and the prefix are enough.
TEST_F(ScoreServerTest, MalformedRequestsAreRefusedWithAnErrorText) {
    struct Case {
        const char* what;
        std::string resource, query, body, key;
        int status;
    };
    const std::string many = [] {
        std::string q = "type=get";
        // Counts from 0 to 200 inclusive, which makes 201 ids, more than one read may name.
        for (int i = 0; i <= 200; ++i) q += "&fbid[]=" + std::to_string(i);
        return q;
    }();
    // The second entry has a key as long as the real one, so comparing lengths alone would let it
    // through.
    const Case cases[] = {
        {"wrong key", "complete", "type=append&fbid=1", "level=1&score=1", "nope", 403},
        {"key of the right length", "complete", "type=append&fbid=1", "level=1&score=1",
         std::string(kKey.size(), 'a'), 403},
        {"no type", "complete", "fbid=1", "level=1&score=1", kKey, 400},
        {"unknown type", "complete", "type=drop&fbid=1", "level=1&score=1", kKey, 400},
        {"no id", "complete", "type=append", "level=1&score=1", kKey, 400},
        {"two ids for a write", "complete", "type=append&fbid=1&fbid=2", "level=1&score=1", kKey,
         400},
        {"an id too long", "complete", "type=append&fbid=" + std::string(65, 'a'),
         "level=1&score=1", kKey, 400},
        {"an id with a control character", "complete", "type=append&fbid=a%0Ab", "level=1&score=1",
         kKey, 400},
        {"nothing to write", "complete", "type=append&fbid=1", "", kKey, 400},
        {"no score", "complete", "type=append&fbid=1", "level=1", kKey, 400},
        {"a score that is no number", "complete", "type=append&fbid=1", "level=1&score=12a", kKey,
         400},
        {"a negative score", "complete", "type=append&fbid=1", "level=1&score=-5", kKey, 400},
        {"a score out of range", "complete", "type=append&fbid=1",
         "level=1&score=99999999999999999999", kKey, 400},
        {"an unknown field", "complete", "type=append&fbid=1", "level=1&score=1&admin=1", kKey,
         400},
        {"a field twice", "complete", "type=append&fbid=1", "level=1&score=1&score=2", kKey, 400},
        {"a pair without \"=\"", "complete", "type=append&fbid=1", "level=1&score", kKey, 400},
        {"a broken escape", "complete", "type=append&fbid=1", "level=1&score=%G1", kKey, 400},
        {"a cut escape", "member", "type=update&fbid=1", "name=%4", kKey, 400},
        {"a name too long", "member", "type=update&fbid=1", "name=" + std::string(129, 'n'), kKey,
         400},
        {"coins that are no number", "member", "type=append&fbid=1", "coin=lots", kKey, 400},
        {"an unknown member field", "member", "type=append&fbid=1", "score=1", kKey, 400},
        {"a write with a filter", "member", "type=update&fbid=1&level=2", "name=a", kKey, 400},
    };
    for (const Case& c : cases) {
        auto [status, body] = post(c.resource, c.query, c.body, c.key);
        EXPECT_EQ(status, c.status) << c.what;
        // rfind with position 0 can match at the very start and nowhere else, so this asks whether
        // the body begins with the prefix.
        EXPECT_EQ(body.rfind("error: ", 0), 0u) << c.what << ": " << body;
    }
    // A GET has no body, so all that can be wrong is in the query. The numbers 0 and 101 lie just
    // outside what a read may ask for.
    const std::pair<std::string, std::string> reads[] = {
        {"complete", "type=get"},
        {"complete", "type=append&fbid=1"},
        {"complete", "type=get&fbid=all&number=0"},
        {"complete", "type=get&fbid=all&number=101"},
        {"complete", "type=get&fbid=all&level=three"},
        {"complete", "type=get&fbid=all&order=score"},
        {"complete", many},
        {"member", "type=get"},
        {"member", "type=get&fbid=1&level=2"},
    };
    for (const auto& [resource, query] : reads) {
        auto [status, body] = get(resource, query);
        EXPECT_EQ(status, 400) << query;
        EXPECT_EQ(body.rfind("error: ", 0), 0u) << query;
    }
    // Written out by hand because path() puts a key into every address.
    auto noKey = client->Get("/getapi/complete/?type=get&fbid=all");
    ASSERT_TRUE(noKey);
    EXPECT_EQ(noKey->status, 403);
    // None of it was stored.
    EXPECT_TRUE(read("complete", "type=get&fbid=all").empty());
    // The refused member writes all named player 1, so this one lookup covers them.
    EXPECT_TRUE(read("member", "type=get&fbid=1").empty());
}

TEST_F(ScoreServerTest, PicturesAndTheProbe) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the request goes out.
    std::ofstream(dir / "pictures" / "501.png", std::ios::binary) << "PNGDATA";
    auto picture = client->Get("/pictures/501/picture?size=100x100");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body, "PNGDATA");
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(client->Get("/pictures/502/picture")->status, 404);
    // %2F decodes to a slash, which would turn the id into a path that leaves the pictures
    // directory. Which refusal comes back is left open, as long as it is not 200 and not the
    // picture.
    auto climbing = client->Get("/pictures/..%2F501/picture");
    ASSERT_TRUE(climbing);
    EXPECT_NE(climbing->status, 200);
    EXPECT_NE(climbing->body, "PNGDATA");
    // A dot in the id is refused as malformed with 400, unlike the well-formed 502 above, which
    // merely has no picture and gets 404.
    EXPECT_EQ(client->Get("/pictures/a.b/picture")->status, 400);
    // The probe is answered without a key.
    EXPECT_EQ(client->Get("/")->status, 200);
}

TEST_F(ScoreServerTest, DataSurvivesARestart) {
    upload("501", 2, 700);
    ASSERT_EQ(post("member", "type=update&fbid=dev-1", "name=Ann").first, 200);
    // Stopped before start() replaces the object, so the second server does not come up beside a
    // running first one.
    server->stop();
    start();
    EXPECT_EQ(read("complete", "type=get&fbid=501").at(0)["score"], "700");
    EXPECT_EQ(read("member", "type=get&fbid=dev-1").at(0)["name"], "Ann");
}

// The listening sockets of this machine on `port`, as the kernel lists them ("0100007F" is
// 127.0.0.1, "00000000" every address).
std::vector<std::string> listenersOn(int port) {
    std::vector<std::string> addresses;
    char wanted[8];
    // The kernel writes the port as four upper-case hex digits, so 8080 is looked for as "1F90".
    // The highest port, 65535, gives "FFFF" and fits the buffer.
    std::snprintf(wanted, sizeof wanted, "%04X", port);
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        // The first line holds the column titles.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            size_t colon = local.find(':');
            // The local column reads "address:port", for example "0100007F:1F90", and state 0A is
            // a listening socket. Without the state, open connections on the same port would be
            // counted too.
            if (state == "0A" && local.substr(colon + 1) == wanted) {
                addresses.push_back(local.substr(0, colon));
            }
        }
    }
    return addresses;
}

TEST_F(ScoreServerTest, ItListensOnLoopbackOnly) {
    // Comparing the whole list also rules out a second listener, on every address or on IPv6.
    EXPECT_EQ(listenersOn(server->port()), (std::vector<std::string>{"0100007F"}));
    ScoreServer other;
    std::string error;
    // The port is held by the fixture's server, so this start must report failure rather than
    // share it.
    EXPECT_FALSE(other.start({(dir / "other.db").string(), "", kKey}, server->port(), error));
    // Port 0 takes the port out of the question: what fails here is the empty key, as the text
    // below confirms.
    EXPECT_FALSE(other.start({(dir / "other.db").string(), "", ""}, 0, error));
    EXPECT_EQ(error, "no api key configured");
}

// Every refusal names itself in one line, and the key is looked at before anything else.
TEST_F(ScoreServerTest, RefusalsCarryTheirText) {
    struct Case {
        const char* what;
        std::string method, target, body, type;
        int status;
        std::string text;
    };
    // Both prefixes already carry the key, so entries add their parameters with "&"; entries about
    // a missing or wrong key spell out the whole address.
    const std::string complete = "/getapi/complete/?api_key=" + kKey;
    const std::string member = "/getapi/member/?api_key=" + kKey;
    const std::string form = "application/x-www-form-urlencoded";
    // One byte over the cap, the smallest body that must be refused for its size. It is sent under
    // two content types, and both must get the same 413.
    const std::string over(ScoreServer::MAX_BODY_BYTES + 1, 'x');
    // The UTF-8 entries cover different faults: FF occurs in no sequence, C0 AF is a slash in two
    // bytes, ED A0 80 is the surrogate U+D800 and E2 82 lacks its third byte. In the field name
    // "a%0Ab" the line feed comes back as "?", which keeps the error text on one line.
    const Case cases[] = {
        {"the type twice", "POST", complete + "&type=append&type=append&fbid=1", "level=1&score=1",
         form, 400, "\"type\" given twice"},
        {"a body over the cap", "POST", complete + "&type=append&fbid=1", over, "text/plain", 413,
         "the body is too large"},
        {"a form body over the cap", "POST", complete + "&type=append&fbid=1", over, form, 413,
         "the body is too large"},
        {"an address over 8 KiB", "GET", complete + "&type=get&fbid=" + std::string(9000, 'a'), "",
         "", 414, "the address is too long"},
        {"complete takes no update", "POST", complete + "&type=update&fbid=1", "level=1&score=1",
         form, 400, "type \"update\" does not fit POST here"},
        {"member takes no drop", "POST", member + "&type=drop&fbid=1", "name=a", form, 400,
         "type \"drop\" does not fit POST here"},
        {"a write by GET", "GET", member + "&type=update&fbid=1", "", "", 400,
         "type \"update\" does not fit GET here"},
        {"a name that is not UTF-8", "POST", member + "&type=update&fbid=1", "name=%FF%FE", form,
         400, "\"name\" is not UTF-8"},
        {"an overlong slash", "POST", member + "&type=update&fbid=1", "name=%C0%AF", form, 400,
         "\"name\" is not UTF-8"},
        {"a surrogate", "POST", member + "&type=update&fbid=1", "name=a%ED%A0%80", form, 400,
         "\"name\" is not UTF-8"},
        {"a cut sequence", "POST", member + "&type=update&fbid=1", "name=%E2%82", form, 400,
         "\"name\" is not UTF-8"},
        {"an id that is not UTF-8", "GET", complete + "&type=get&fbid=%FF", "", "", 400,
         "a player id that is not UTF-8"},
        {"a Facebook id that is not UTF-8", "POST", member + "&type=update&fbid=1", "fbid=%80",
         form, 400, "a player id that is not UTF-8"},
        {"a field name of two lines", "POST", member + "&type=update&fbid=1", "a%0Ab=1", form, 400,
         "unknown field \"a?b\""},
        {"an unknown resource", "GET", "/getapi/other/?api_key=" + kKey, "", "", 404,
         "no such resource"},
        {"no such page", "GET", "/other", "", "", 404, "no such resource"},
        // The key first: nothing else of these is looked at.
        {"no key and a bad id", "GET", "/getapi/complete/?type=get&fbid=%FF", "", "", 403,
         "no api key"},
        {"a wrong key and a bad type", "POST", "/getapi/complete/?api_key=nope&type=update&fbid=1",
         "level=1&score=1", form, 403, "wrong api key"},
        {"a wrong key and a broken escape", "GET",
         "/getapi/complete/?api_key=nope&type=get&fbid=%G1", "", "", 403, "wrong api key"},
        {"a wrong key and a body over the cap", "POST",
         "/getapi/complete/?api_key=nope&type=append&fbid=1", over, form, 403, "wrong api key"},
        {"a key that is a broken escape", "GET", "/getapi/complete/?type=get&fbid=1&api_key=%4", "",
         "", 403, "wrong api key"},
        {"a member read with a wrong key", "GET", "/getapi/member/?api_key=nope&type=get&fbid=1",
         "", "", 403, "wrong api key"},
        {"a member write without a key", "POST", "/getapi/member?type=update&fbid=1", "name=a",
         form, 403, "no api key"},
    };
    for (const Case& c : cases) {
        // Entries with GET leave body and type empty, as neither is sent.
        auto res = c.method == "GET" ? client->Get(c.target.c_str())
                                     : client->Post(c.target.c_str(), c.body, c.type.c_str());
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        // The whole body is compared, so extra text or a missing line end fails as well.
        EXPECT_EQ(res->body, "error: " + c.text + "\n") << c.what;
    }
    // Requests whose end cannot be told are refused before they reach the routes.
    const std::string head = "POST " + complete + "&type=append&fbid=1 HTTP/1.1\r\nHost: x\r\n";
    // Sent through raw(), since the client library writes its own framing headers. The second
    // request declares 3 and 15 bytes for a body of 15: taking the first would leave 12 bytes to
    // be read as another request.
    const std::pair<std::string, std::string> framing[] = {
        {head + "Transfer-Encoding: chunked\r\n\r\n5\r\nlevel\r\n0\r\n\r\n", "411 Length Required"},
        {head + "Content-Length: 3\r\nContent-Length: 15\r\n\r\nlevel=1&score=1",
         "400 Bad Request"},
        {head + "Content-Length: 0x10\r\n\r\n", "400 Bad Request"},
    };
    for (const auto& [request, status] : framing) {
        std::string answer = raw(request);
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + status + "\r\n", 0), 0u) << answer;
        // The error text must start right after the blank line that ends the head.
        EXPECT_NE(answer.find("\r\n\r\nerror: "), std::string::npos) << answer;
    }
    EXPECT_TRUE(read("complete", "type=get&fbid=all").empty());
    EXPECT_TRUE(read("member", "type=get&fbid=1").empty());
}

// Whether `body` is JSON whose every text is valid UTF-8.
bool isStrictJson(const std::string& body) {
    rapidjson::Document doc;
    // RapidJSON does not check the encoding of strings unless this flag is set, so a plain Parse
    // would accept broken bytes.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(body.c_str(), body.size());
    return !doc.HasParseError();
}

// Valid text must come back byte for byte, while broken bytes already in the database must be
// replaced on the way out so the JSON stays valid. The server refuses such bytes in a request, so
// the test puts them into the file itself.
TEST_F(ScoreServerTest, EveryReplyIsValidJsonWhateverTheDatabaseHolds) {
    // Texts of every script are kept as they came.
    const std::string names = "%C3%A9t%C3%A9+%E2%82%AC+%F0%9F%8E%AE";
    ASSERT_EQ(post("member", "type=update&fbid=dev-1", "name=" + names).first, 200);
    EXPECT_EQ(read("member", "type=get&fbid=dev-1").at(0)["name"],
              "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE");
    // Rows that came in before texts were checked.
    server->stop();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "scores.db").string().c_str(), &db), SQLITE_OK);
    // X'6F6C64FF' is "old" and a byte FF. The cast makes SQLite keep the bytes as text without
    // checking them. Member and game share this player, so the name lookup has to match on the
    // stored bytes.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "INSERT INTO members(player, fbid, name) VALUES"
                     " (CAST(X'6F6C64FF' AS TEXT), CAST(X'FE' AS TEXT), CAST(X'FFFE' AS TEXT));"
                     "INSERT INTO games(player, level, score) VALUES"
                     " (CAST(X'6F6C64FF' AS TEXT), 1, 10);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before the server opens the file again, so no second connection is left on it.
    sqlite3_close(db);
    start();
    upload("501", 1, 5);
    for (const std::string query :
         {"type=get&fbid=all&level=1", "type=get&fbid=all", "type=get&fbid[]=501&fbid[]=old%FF"}) {
        auto [status, body] = get("complete", query);
        // The third query carries FF in an id and is refused, although a player with exactly these
        // bytes exists.
        EXPECT_EQ(status, query.find("%FF") == std::string::npos ? 200 : 400) << query;
        if (status == 200) {
            EXPECT_TRUE(isStrictJson(body)) << query << ": " << body;
            // The old row with 10 points and the new one with 5: the broken row is repaired and
            // not left out.
            EXPECT_EQ(rowsOf(body).size(), 2u) << query;
        }
    }
    auto [status, body] = get("member", "type=get&fbid=dev-1");
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(isStrictJson(body));
    std::vector<Row> top = rowsOf(get("complete", "type=get&fbid=all&level=1").second);
    ASSERT_EQ(top.size(), 2u);
    // The old player leads with 10 against 5. The bytes EF BF BD are U+FFFD, the replacement
    // character, standing in for the FF.
    EXPECT_EQ(top[0]["fbid"], "old\xEF\xBF\xBD");
    // Two broken bytes, FF and FE, give two replacement characters, one for each.
    EXPECT_EQ(top[0]["name"], "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(ScoreServerTest, PicturesOverTheGamesCapAreRefused) {
    // Exactly the cap, which must still be served whole; 8.png below is one byte longer and must
    // be refused.
    const std::string largest(ScoreServer::MAX_PICTURE_BYTES, 'p');
    std::ofstream(dir / "pictures" / "7.png", std::ios::binary) << largest;
    std::ofstream(dir / "pictures" / "8.png", std::ios::binary) << largest << 'p';
    // A directory under a picture's name exists but is no file, and has to be answered like a
    // missing picture.
    fs::create_directory(dir / "pictures" / "9.png");
    auto fits = client->Get("/pictures/7/picture");
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->status, 200);
    // Comparing sizes shows that nothing was cut off, without printing 2 MiB if it fails.
    EXPECT_EQ(fits->body.size(), largest.size());
    auto over = client->Get("/pictures/8/picture");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 500);
    EXPECT_EQ(over->body, "error: the picture is larger than 2 MiB\n");
    auto folder = client->Get("/pictures/9/picture");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->status, 404);
    EXPECT_EQ(folder->body, "error: no such picture\n");
}

}  // namespace
