/*
 * Checks the score-server client from both ends: the exact requests it makes and what its
 * callbacks receive for each kind of reply. A scripted transport records the requests and supplies
 * the replies. A test makes a call on behalf of an owner, settles so that the reply is handed
 * over, and then looks at what the callback got. The owner has to be registered with SdkboxAgent
 * for replies to arrive, so the fixture registers one and some tests remove it again.
 */
#include "social/ProtocolUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/network/HttpClient.h"
#include "services/SdkboxAgent.h"
#include "support/GameTest.h"

using engine::HttpTransport;
using Rows = ProtocolUser::Rows;

namespace {

const std::string kBase = "http://127.0.0.1:9/getapi/";

ProtocolUser* client() {
    return ProtocolUser::getInstance();
}

class ProtocolUserTest : public GameTest {
protected:
    // The client is a singleton, so address and key are set again for each test, which undoes
    // changes such as the remote address in the last one.
    void SetUp() override {
        GameTest::SetUp();
        client()->setUrl(kBase);
        client()->setApiKey("K");
        SdkboxAgent::getInstance()->pushClassName(&owner);
    }

    // Lets every request sent so far be performed and its reply reach the game thread.
    void settle() {
        // Waiting alone is not enough: callbacks run on the game thread, so a frame has to pass as
        // well.
        engine::HttpClient::getInstance()->waitForIdleForTest();
        frames(1);
    }

    int owner = 0;
};

// One call of the client and the one exchange it must make.
struct RequestCase {
    const char* what;
    std::function<void(void* owner)> call;
    HttpTransport::Method method;
    std::string address;  // after the base address
    std::string body;
};

void noWrite(bool) {}
void noRead(bool, const Rows&) {}

// Holds the characters that separate query fields, a space, a slash and a two-byte UTF-8 letter,
// each byte of which becomes %XX in the encoded form. Both strings must stay above kRequests:
// globals of one source file are initialised in order, and the table builds its addresses from
// them.
const std::string kHostile = "a&b=c d/\xC3\xA9";
const std::string kHostileEncoded = "a%26b%3Dc%20d%2F%C3%A9";

// Fields go out in key order: one entry gives name before fbid, yet its body starts with fbid. An
// id list repeats fbid[] for each id, with the brackets left as they are and the ids encoded. The
// update with an empty id and the member reader without a query do send a request, unlike the
// calls in AnEmptyIdSendsNothingAndNeverCallsBack.
const RequestCase kRequests[] = {
    {"game record",
     [](void* o) {
         client()->sendDataGame(o, "77", {{"level", "12"}, {"score", "3400"}}, noWrite);
     },
     HttpTransport::Method::POST, "complete/?api_key=K&type=append&fbid=77", "level=12&score=3400"},
    {"name and Facebook id, keys in order",
     [](void* o) {
         client()->updateDataUser(o, "d1", {{"name", "abc"}, {"fbid", "99"}});
     },
     HttpTransport::Method::POST, "member/?api_key=K&type=update&fbid=d1", "fbid=99&name=abc"},
    {"an update posts an empty id too",
     [](void* o) {
         client()->updateDataUser(o, "", {{"name", "x"}});
     },
     HttpTransport::Method::POST, "member/?api_key=K&type=update&fbid=", "name=x"},
    {"coins under a hostile id",
     [](void* o) {
         client()->sendDataUser(o, kHostile, {{"coin", "120"}});
     },
     HttpTransport::Method::POST, "member/?api_key=K&type=append&fbid=" + kHostileEncoded,
     "coin=120"},
    {"a typed name stays one value",
     [](void* o) {
         client()->updateDataUser(o, "d1", {{"name", kHostile}});
     },
     HttpTransport::Method::POST, "member/?api_key=K&type=update&fbid=d1",
     "name=" + kHostileEncoded},
    {"global list of a level",
     [](void* o) {
         client()->getDataGame(o, "all", ProtocolUser::Pairs{{"level", "3"}, {"number", "5"}},
                               noRead);
     },
     HttpTransport::Method::GET, "complete/?api_key=K&type=get&fbid=all&level=3&number=5", ""},
    {"id list",
     [](void* o) {
         client()->getDataGame(o, std::vector<std::string>{"5", "8"},
                               ProtocolUser::Fields{{"level", "2"}}, noRead);
     },
     HttpTransport::Method::GET, "complete/?api_key=K&type=get&fbid[]=5&fbid[]=8&level=2", ""},
    {"an empty filter adds no \"&\"",
     [](void* o) { client()->getDataGame(o, "7", ProtocolUser::Fields{}, noRead); },
     HttpTransport::Method::GET, "complete/?api_key=K&type=get&fbid=7", ""},
    {"hostile filter value and id in a list",
     [](void* o) {
         client()->getDataGame(o, std::vector<std::string>{kHostile},
                               ProtocolUser::Pairs{{"level", kHostile}}, noRead);
     },
     HttpTransport::Method::GET,
     "complete/?api_key=K&type=get&fbid[]=" + kHostileEncoded + "&level=" + kHostileEncoded, ""},
    {"member record", [](void* o) { client()->getDataUser(o, "d1", noRead); },
     HttpTransport::Method::GET, "member/?api_key=K&type=get&fbid=d1", ""},
    {"member reader without a query", [](void* o) { client()->getRequestDataUser(o, "", noRead); },
     HttpTransport::Method::GET, "member/?api_key=K&type=get", ""},
};

TEST_F(ProtocolUserTest, EachCallSendsItsRequestLineAndBody) {
    for (const RequestCase& c : kRequests) {
        // A fresh client per entry keeps the recorded exchanges apart, so exactly one may be seen.
        // The loopback limit is then set again on the new client.
        engine::HttpClient::resetForTest();
        auto transport = std::make_unique<engine::ScriptedHttpTransport>();
        // Taken before the move, because the client owns the transport afterwards.
        engine::ScriptedHttpTransport* script = transport.get();
        engine::HttpClient::getInstance()->setTransportForTest(std::move(transport));
        engine::HttpClient::getInstance()->setLoopbackOnly(true);
        c.call(&owner);
        engine::HttpClient::getInstance()->waitForIdleForTest();
        std::vector<HttpTransport::Exchange> seen = script->exchanges();
        ASSERT_EQ(seen.size(), 1u) << c.what;
        EXPECT_EQ(seen[0].method, c.method) << c.what;
        EXPECT_EQ(seen[0].url, kBase + c.address) << c.what;
        EXPECT_EQ(std::string(seen[0].body.begin(), seen[0].body.end()), c.body) << c.what;
        EXPECT_TRUE(seen[0].headers.empty()) << c.what;
    }
}

// The caller is not told of a failure either, so a screen must not wait for an answer to such a
// call.
TEST_F(ProtocolUserTest, AnEmptyIdSendsNothingAndNeverCallsBack) {
    int calls = 0;
    auto write = [&calls](bool) { ++calls; };
    auto read = [&calls](bool, const Rows&) { ++calls; };
    client()->sendDataGame(&owner, "", {{"level", "1"}}, write);
    client()->sendDataUser(&owner, "", {{"coin", "1"}}, write);
    client()->getDataUser(&owner, "", read);
    client()->getDataGame(&owner, "", ProtocolUser::Fields{{"level", "1"}}, read);
    client()->getDataGame(&owner, std::vector<std::string>{}, ProtocolUser::Fields{}, read);
    settle();
    EXPECT_TRUE(httpScript().exchanges().empty());
    EXPECT_EQ(calls, 0);
}

TEST_F(ProtocolUserTest, RepliesBecomeRows) {
    struct Case {
        const char* reply;
        Rows rows;
    };
    // An empty array has no rows, but an empty object is one empty row. Nulls, nested objects and
    // lists are left out, while an empty string is kept. Numbers keep their text: 7.50 does not
    // become 7.5, and the 24-digit value loses no digits. An array element that is not an object
    // becomes an empty row, so later rows keep their positions. A bare value or text cut short
    // gives no rows.
    const Case cases[] = {
        {"[]", {}},
        {"{}", {{}}},
        {R"([{"name":"Ann","score":null}])", {{{"name", "Ann"}}}},
        {R"({"id":"4","name":""})", {{{"id", "4"}, {"name", ""}}}},
        {R"([{"score":3400,"id":7.50,"big":123456789012345678901234}])",
         {{{"score", "3400"}, {"id", "7.50"}, {"big", "123456789012345678901234"}}}},
        {R"([{"ok":true,"nested":{"a":"b"},"list":["c"]}])", {{{"ok", "true"}}}},
        {R"([1,{"a":"b"}])", {{}, {{"a", "b"}}}},
        {"not json", {}},
        {"42", {}},
        {"null", {}},
        {R"("text")", {}},
        {"[{\"a\":\"b\"}", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProtocolUser::convertJsonToValueMap(c.reply), c.rows) << c.reply;
    }
}

TEST_F(ProtocolUserTest, AReplyNestedTooDeeplyGivesNoRows) {
    // Deep enough to exhaust the stack of a parser that recurses without a limit.
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_TRUE(ProtocolUser::convertJsonToValueMap(deep).empty());
    // The lists sit under c, which is dropped from the row anyway, so the two checks differ only
    // in depth: with 4 the field a survives, with 40 the whole reply is refused.
    auto nested = [](int depth) {
        return "[{\"a\":\"b\",\"c\":" + std::string(depth, '[') + std::string(depth, ']') + "}]";
    };
    EXPECT_EQ(ProtocolUser::convertJsonToValueMap(nested(4)), (Rows{{{"a", "b"}}}));
    EXPECT_TRUE(ProtocolUser::convertJsonToValueMap(nested(40)).empty());
}

TEST_F(ProtocolUserTest, AReadCallsBackWithItsRowsOrWithFailure) {
    httpScript().reply(kBase + "member/?api_key=K&type=get&fbid=d1", 200,
                       R"([{"id":"3","name":"Ann"}])");
    // The body is valid JSON on purpose: status 500 must win, and the row must not reach the
    // caller.
    httpScript().reply(kBase + "member/?api_key=K&type=get&fbid=d2", 500, R"([{"id":"9"}])");
    std::vector<std::pair<bool, Rows>> replies;
    auto read = [&replies](bool ok, const Rows& rows) { replies.emplace_back(ok, rows); };
    client()->getDataUser(&owner, "d1", read);
    client()->getDataUser(&owner, "d2", read);
    client()->getDataUser(&owner, "d3", read);  // refused connection
    settle();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0], std::make_pair(true, Rows{{{"id", "3"}, {"name", "Ann"}}}));
    EXPECT_EQ(replies[1], std::make_pair(false, Rows{}));
    EXPECT_EQ(replies[2], std::make_pair(false, Rows{}));
}

TEST_F(ProtocolUserTest, AReplyOverTheCapIsAFailureWithNoRows) {
    // Empty objects cost far more as rows than as text: a reply near the HTTP client's own
    // limit would take well over a hundred megabytes.
    auto emptyRows = [](size_t bytes) {  // exactly `bytes` long
        // Each pass adds 3 bytes while leaving room for the closing 3, and spaces make up the
        // rest. For 12 bytes the text grows 1, 4, 7, the ending makes it 10 and two spaces fill it
        // up, giving three rows.
        std::string text = "[";
        while (text.size() + 6 <= bytes) text += "{},";
        text += "{}]";
        return text.insert(1, bytes - text.size(), ' ');
    };
    // One byte over the cap fails and exactly the cap passes, so the limit is inclusive.
    httpScript().reply(kBase + "member/?api_key=K&type=get&fbid=big", 200,
                       emptyRows(ProtocolUser::MAX_REPLY_BYTES + 1));
    httpScript().reply(kBase + "member/?api_key=K&type=get&fbid=full", 200,
                       emptyRows(ProtocolUser::MAX_REPLY_BYTES));
    std::vector<std::pair<bool, size_t>> replies;
    auto read = [&replies](bool ok, const Rows& rows) { replies.emplace_back(ok, rows.size()); };
    client()->getDataUser(&owner, "big", read);
    client()->getDataUser(&owner, "full", read);
    settle();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], std::make_pair(false, size_t(0)));
    EXPECT_TRUE(replies[1].first);
    EXPECT_GT(replies[1].second, 100000u);
}

TEST_F(ProtocolUserTest, AWriteReportsTheServersAnswer) {
    const std::string game = kBase + "complete/?api_key=K&type=append&fbid=1";
    // Replies for one address are used up in order: 200 for the first write, 503 for the second.
    // The write for id 2 has none and fails like a refused connection.
    httpScript().reply(game, 200, "{}");
    httpScript().reply(game, 503, "{}");
    std::vector<bool> results;
    auto write = [&results](bool ok) { results.push_back(ok); };
    client()->sendDataGame(&owner, "1", {{"level", "1"}}, write);
    client()->sendDataGame(&owner, "1", {{"level", "1"}}, write);
    client()->sendDataGame(&owner, "2", {{"level", "1"}}, write);
    settle();
    EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
}

TEST_F(ProtocolUserTest, RepliesForAnOwnerThatLeftAreDropped) {
    httpScript().reply(kBase + "member/?api_key=K&type=get&fbid=d1", 200, "[]");
    int calls = 0;
    client()->getDataUser(&owner, "d1", [&calls](bool, const Rows&) { ++calls; });
    client()->sendDataUser(&owner, "d1", {{"coin", "1"}}, [&calls](bool) { ++calls; });
    // Both requests were made before the owner left. Registering the same address again must not
    // revive them: a reply belongs to the registration current at the time of the call, not to the
    // pointer value. Otherwise a callback could run for a screen that no longer exists.
    SdkboxAgent::getInstance()->eraseClassName(&owner);
    SdkboxAgent::getInstance()->pushClassName(&owner);  // a new screen at the same address
    settle();
    EXPECT_EQ(calls, 0);
}

// updateDataUser and sendDataUser report false before they return, so their callbacks must be able
// to run inside the calling code. sendDataGame and getDataUser stay silent.
TEST_F(ProtocolUserTest, AnOwnerGoneBeforeAWriteStarts) {
    SdkboxAgent::getInstance()->eraseClassName(&owner);
    std::vector<std::string> calls;
    client()->updateDataUser(&owner, "d1", {{"name", "a"}},
                             [&calls](bool ok) { calls.push_back(ok ? "update ok" : "update"); });
    client()->sendDataUser(&owner, "d1", {{"coin", "1"}},
                           [&calls](bool ok) { calls.push_back(ok ? "user ok" : "user"); });
    client()->sendDataGame(&owner, "d1", {{"level", "1"}},
                           [&calls](bool) { calls.push_back("game"); });
    client()->getDataUser(&owner, "d1", [&calls](bool, const Rows&) { calls.push_back("read"); });
    // The two writes answer at once; nothing is sent.
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "user"}));
    settle();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(httpScript().exchanges().empty());
}

TEST_F(ProtocolUserTest, OnlyHttpsOrLoopbackAddressesAreUsed) {
    EXPECT_TRUE(ProtocolUser::isAllowedServerUrl("https://scores.example.invalid/getapi/"));
    EXPECT_TRUE(ProtocolUser::isAllowedServerUrl("http://127.0.0.1:8127/getapi/"));
    EXPECT_TRUE(ProtocolUser::isAllowedServerUrl("http://localhost/getapi/"));
    EXPECT_FALSE(ProtocolUser::isAllowedServerUrl("http://scores.example.invalid/getapi/"));
    // The host has to match as a whole: this one merely begins with the loopback address.
    EXPECT_FALSE(ProtocolUser::isAllowedServerUrl("http://127.0.0.1.example.invalid/getapi/"));
    EXPECT_FALSE(ProtocolUser::isAllowedServerUrl("ftp://127.0.0.1/getapi/"));

    // A plain-http remote server: the write fails and nothing is sent anywhere.
    engine::HttpClient::getInstance()->setLoopbackOnly(false);
    client()->setUrl("http://scores.example.invalid/getapi/");
    std::vector<bool> results;
    client()->sendDataGame(&owner, "1", {{"level", "1"}},
                           [&results](bool ok) { results.push_back(ok); });
    settle();
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_TRUE(httpScript().exchanges().empty());
}

}  // namespace
