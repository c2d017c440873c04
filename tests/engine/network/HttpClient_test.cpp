/*
 * Checks the HTTP client's own rules, such as order, limits, address checks, reply delivery and
 * logging, against a scripted transport that opens no connection. A test scripts replies by
 * address or installs a handler, sends requests, lets the network thread finish and then steps a
 * frame, which runs the callbacks on the game thread. The callbacks copy what they see into a list
 * that the test reads afterwards, while the script keeps the exchanges that reached the transport.
 * Waiting for the network alone delivers nothing; a frame must follow.
 */
#include "engine/network/HttpClient.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/network/HttpResponse.h"
#include "engine/network/ScriptedHttpTransport.h"
#include "support/EngineTest.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpTransport;
using engine::ScriptedHttpTransport;

namespace {

// What a callback saw, copied on the spot. The thread and the reference count can only be taken
// there: both describe the moment of the call.
struct Reply {
    bool succeeded;
    long code;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
    unsigned requestReferences;
};

class HttpClientTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        script = &httpScript();
    }

    static HttpClient* client() { return HttpClient::getInstance(); }

    // The returned request is autoreleased, so a test that clears the pool and still needs it must
    // hold its own reference, as the reset test does with RefPtr.
    HttpRequest* send(const std::string& url, const std::string& tag = "",
                      HttpRequest::Type type = HttpRequest::Type::GET) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setTag(tag);
        request->setRequestType(type);
        request->setResponseCallback([this](HttpClient*, HttpResponse* r) {
            replies.push_back({r->succeeded(), r->getResponseCode(), r->getBodyText(),
                               r->getErrorText(), r->getRequest()->getTag(),
                               std::this_thread::get_id(), r->getRequest()->getReferenceCount()});
        });
        client()->send(request);
        return request;
    }

    // Lets the network thread finish, then one frame hands the replies over.
    void deliverAll() {
        // The order is essential: stepping the frame first could find the reply still on the
        // network thread. ASSERT_TRUE returns from the enclosing function, so this helper has to
        // be void.
        ASSERT_TRUE(client()->waitForIdleForTest());
        frames(1);
    }

    // Borrowed from the fixture's transport, never freed here.
    ScriptedHttpTransport* script = nullptr;
    std::vector<Reply> replies;
};

TEST_F(HttpClientTest, ReplyArrivesOnTheGameThreadInALaterFrame) {
    script->reply("http://127.0.0.1/info", 200, "hello");
    send("http://127.0.0.1/info", "info");
    engine::AutoreleasePool::current().clear();  // the end of the frame that sent it
    // Finishes the network work without stepping a frame, which separates "the reply is ready"
    // from "the reply is delivered".
    ASSERT_TRUE(client()->waitForIdleForTest());
    EXPECT_TRUE(replies.empty()) << "a reply must wait for the frame loop";
    frames(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].succeeded);
    EXPECT_EQ(replies[0].code, 200);
    EXPECT_EQ(replies[0].body, "hello");
    EXPECT_EQ(replies[0].tag, "info");
    EXPECT_EQ(replies[0].thread, std::this_thread::get_id());
    // The caller's autoreleased reference is gone: the client and the response hold the rest.
    EXPECT_EQ(replies[0].requestReferences, 2u);
    // More frames must not deliver the same reply again.
    frames(3);
    EXPECT_EQ(replies.size(), 1u);
}

TEST_F(HttpClientTest, PostCarriesBodyHeadersAndTheClientLimits) {
    script->reply("https://127.0.0.1/post", 201, "");
    // Timeouts are set in seconds and reach the transport in milliseconds: 1.5 becomes 1500 and
    // 4.0 becomes 4000.
    client()->setConnectTimeout(1.5);
    client()->setTotalTimeout(4.0);
    client()->setMaxBodySize(777);
    HttpRequest* request = send("https://127.0.0.1/post", "", HttpRequest::Type::POST);
    request->setBody("a=1&b=2");  // set after send: the client copied the request already
    deliverAll();
    auto seen = script->exchanges();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, HttpTransport::Method::POST);
    // The body was set on the caller's object after send, so the exchange must still carry the
    // empty one from the time of sending.
    EXPECT_TRUE(seen[0].body.empty());
    EXPECT_EQ(seen[0].connectTimeoutMs, 1500);
    EXPECT_EQ(seen[0].totalTimeoutMs, 4000);
    EXPECT_EQ(seen[0].maxBodyBytes, 777u);

    HttpRequest* second = HttpRequest::create();
    second->setUrl("https://127.0.0.1/post");
    second->setRequestType(HttpRequest::Type::POST);
    // The explicit length keeps the zero byte in the middle; without it the string would end after
    // "x=". The body must travel by length, all four bytes of it.
    second->setBody(std::string("x=\0y", 4));
    second->setHeaders({"X-Key: k"});
    client()->send(second);
    deliverAll();
    seen = script->exchanges();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::string(seen[1].body.begin(), seen[1].body.end()), std::string("x=\0y", 4));
    EXPECT_EQ(seen[1].headers, std::vector<std::string>{"X-Key: k"});
    EXPECT_EQ(seen[1].maxBodyBytes, 777u);

    // A request may cap its own answer lower, never higher.
    for (size_t cap : {100u, 5000u}) {
        HttpRequest* capped = HttpRequest::create();
        capped->setUrl("https://127.0.0.1/post");
        capped->setMaxBodySize(cap);
        client()->send(capped);
    }
    deliverAll();
    seen = script->exchanges();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].maxBodyBytes, 100u);
    EXPECT_EQ(seen[3].maxBodyBytes, 777u);
}

// One transfer result and the reply it must turn into. The status is what the transport reports,
// the code is what the callback reads; they differ when the transfer fails, where 0 becomes -1.
struct OutcomeCase {
    const char* name;
    bool transferCompletes;
    long status;
    bool succeeded;
    long code;
};

// Makes GoogleTest print the case by its name in failure messages.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpClientOutcome : public HttpClientTest,
                          public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(HttpClientOutcome, SucceedsOnlyForACompletedTransferWith2xx) {
    const OutcomeCase& c = GetParam();
    if (c.transferCompletes) {
        script->reply("http://127.0.0.1/x", c.status, "body");
    } else {
        script->fail("http://127.0.0.1/x", "Timeout was reached");
    }
    send("http://127.0.0.1/x");
    deliverAll();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].succeeded, c.succeeded);
    EXPECT_EQ(replies[0].code, c.code);
    // A failed transfer passes the transport's own error text through and leaves the body empty.
    if (!c.transferCompletes) {
        EXPECT_EQ(replies[0].body, "");
        EXPECT_EQ(replies[0].error, "Timeout was reached");
    }
}

// 299 and 302 lie on either side of the 2xx limit, and 204 shows that success does not need a
// body. The last argument builds the test names from the case names, which is why those hold only
// letters.
INSTANTIATE_TEST_SUITE_P(Statuses, HttpClientOutcome,
                         ::testing::Values(OutcomeCase{"ok", true, 200, true, 200},
                                           OutcomeCase{"noContent", true, 204, true, 204},
                                           OutcomeCase{"last2xx", true, 299, true, 299},
                                           OutcomeCase{"redirectNotFollowed", true, 302, false,
                                                       302},
                                           OutcomeCase{"notFound", true, 404, false, 404},
                                           OutcomeCase{"serverError", true, 500, false, 500},
                                           OutcomeCase{"transferFailed", false, 0, false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, RepliesComeInTheOrderSent) {
    // The first exchange is the slowest: one at a time, so it still answers first.
    script->setHandler([](const HttpTransport::Exchange& e) {
        // Only the address ending in 0 sleeps. With requests running side by side, the other four
        // would overtake it.
        if (e.url.back() == '0') std::this_thread::sleep_for(std::chrono::milliseconds(30));
        HttpTransport::Result r;
        r.completed = true;
        r.status = 200;
        // Returns the last character of the address as the body, so reply i must read as the digit
        // i.
        r.body.assign(e.url.end() - 1, e.url.end());
        return r;
    });
    for (int i = 0; i < 5; ++i) send("http://127.0.0.1/" + std::to_string(i));
    deliverAll();
    ASSERT_EQ(replies.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(replies[i].body, std::to_string(i));
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesReachTheTransport) {
    // "httpx" begins with "http", so comparing only the start of the scheme would let it through.
    // The upper-case address below must pass, since a scheme is not case-sensitive.
    const char* refused[] = {
        "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "127.0.0.1/no-scheme", "",
        "httpx://127.0.0.1/"};
    for (const char* url : refused) send(url);
    script->reply("HTTP://127.0.0.1/upper", 200, "ok");
    send("HTTP://127.0.0.1/upper");
    deliverAll();
    // Refused requests are answered too, through the same queue and in their place: six failures,
    // then the one success.
    ASSERT_EQ(replies.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(replies[i].succeeded) << refused[i];
        EXPECT_EQ(replies[i].code, -1) << refused[i];
    }
    EXPECT_TRUE(replies[6].succeeded);
    // One exchange for seven sends: the refused six were stopped before the transport.
    ASSERT_EQ(script->exchanges().size(), 1u);
}

TEST_F(HttpClientTest, LoopbackOnlyRefusesOtherHostsBeforeTheTransport) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://127.0.0.1:8080/x", true},
        {"http://LOCALHOST/x", true},
        {"https://[::1]:9/x", true},
        {"http://example.invalid/x", false},
        {"http://127.0.0.1@example.invalid/x", false},
        {"http://127.0.0.1.example.invalid/x", false},
        {"http://10.0.0.1/x", false},
    };
    // Answers everything with 200, so a failed reply can only come from the client's address
    // check.
    script->setHandler([](const HttpTransport::Exchange&) {
        HttpTransport::Result r;
        r.completed = true;
        r.status = 200;
        return r;
    });
    ASSERT_TRUE(client()->isLoopbackOnly()) << "tests never leave the machine";
    for (const auto& c : cases) send(c.first);
    deliverAll();
    ASSERT_EQ(replies.size(), cases.size());
    size_t allowed = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(replies[i].succeeded, cases[i].second) << cases[i].first;
        // A bool adds 0 or 1, which makes this the number of addresses that may pass, 3 here. The
        // exchange count must match it, so the refused ones were never tried.
        allowed += cases[i].second;
    }
    EXPECT_EQ(script->exchanges().size(), allowed);
}

TEST_F(HttpClientTest, BodyOverTheCapFailsAndOneAtTheCapPasses) {
    // The limit is inclusive: 4 bytes pass and 5 fail. The reply that is too long is dropped
    // whole, with code -1 and no body, and is not cut down to 4 bytes.
    client()->setMaxBodySize(4);
    script->reply("http://127.0.0.1/four", 200, "1234");
    script->reply("http://127.0.0.1/five", 200, "12345");
    send("http://127.0.0.1/four");
    send("http://127.0.0.1/five");
    deliverAll();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_TRUE(replies[0].succeeded);
    EXPECT_EQ(replies[0].body, "1234");
    EXPECT_FALSE(replies[1].succeeded);
    EXPECT_EQ(replies[1].code, -1);
    EXPECT_EQ(replies[1].body, "");
    EXPECT_FALSE(replies[1].error.empty());
}

TEST_F(HttpClientTest, ResetDropsQueuedRepliesAndReleasesTheRequests) {
    script->reply("http://127.0.0.1/x", 200, "late");
    // Holds the request beyond the clearing of the pool, so that its reference count can still be
    // read after the reset.
    engine::RefPtr<HttpRequest> kept(send("http://127.0.0.1/x"));
    engine::AutoreleasePool::current().clear();
    ASSERT_TRUE(client()->waitForIdleForTest());  // the reply now waits in the game-thread queue
    // Comes before any frame, while the reply is still queued. The two frames after it would
    // deliver the reply if the reset had left it there.
    HttpClient::resetForTest();
    frames(2);
    EXPECT_TRUE(replies.empty());
    // Only the test's own reference is left, so the client, the queue and the response have all
    // let go of the request.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(client()->getMaxBodySize(), HttpClient::DEFAULT_MAX_BODY_BYTES);
}

TEST_F(HttpClientTest, CallbackMaySendTheNextRequest) {
    script->reply("http://127.0.0.1/first", 200, "1");
    script->reply("http://127.0.0.1/second", 200, "2");
    HttpRequest* first = HttpRequest::create();
    first->setUrl("http://127.0.0.1/first");
    first->setResponseCallback([this](HttpClient*, HttpResponse* r) {
        // Sent while a reply is being delivered. The new request must neither block nor be
        // answered inside this callback: its reply would then be recorded first.
        send("http://127.0.0.1/second");
        replies.push_back({r->succeeded(), r->getResponseCode(), r->getBodyText(), "", "", {}, 0});
    });
    client()->send(first);
    deliverAll();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].body, "1");
    // The second reply needs its own round of waiting and one more frame.
    deliverAll();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].body, "2");
}

TEST_F(HttpClientTest, NeverLogsTheAddressBodyOrHeaders) {
    // Created before the first send, so the log is captured for the whole exchange.
    engine::LogCapture log;
    script->reply("http://127.0.0.1/?api_key=SECRETKEY", 200, "SECRETBODY");
    HttpRequest* post = HttpRequest::create();
    // Every private part, in the address, body, header and reply, contains the word SECRET, so one
    // search at the end covers them all.
    post->setUrl("http://127.0.0.1/?api_key=SECRETKEY");
    post->setRequestType(HttpRequest::Type::POST);
    post->setBody("token=SECRETTOKEN");
    post->setHeaders({"Authorization: SECRETHEADER"});
    // The empty entry only counts the reply, for the check that all three arrived.
    post->setResponseCallback([this](HttpClient*, HttpResponse*) { replies.push_back({}); });
    client()->send(post);
    // Takes the path of a refused scheme, and the next line that of an address with no scripted
    // reply. Error handling is where an address would most easily slip into a log message.
    send("file:///SECRETPATH");
    send("http://127.0.0.1/unscripted?SECRETQUERY");
    deliverAll();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_FALSE(log.contains("SECRET")) << log.text();
}

}  // namespace
