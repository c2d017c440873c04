// The real libcurl transport against a server this test runs on 127.0.0.1. These tests wait on
// real replies, so they step the frame loop until the replies arrive, within a bounded time.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/CurlTransport.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Plain copies taken inside the response callback, so the checks need nothing from the response
// object afterwards.
struct Reply {
    std::string tag;
    bool succeeded;
    long code;
    std::string body;
    std::string error;
};

class HttpClientLoopback : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must come before the first send, so that every request of the test goes through libcurl.
        HttpClient::getInstance()->setTransportForTest(std::make_unique<engine::CurlTransport>());
        // Routes are registered before the server starts, so its threads never see the table
        // change.
        route();
        port = server.start();
        ASSERT_GT(port, 0);
    }

    void TearDown() override {
        // Set first so that a /stall handler still sleeping returns within about 10 ms and does
        // not hold up the shutdown for the rest of its 3 s.
        stopping = true;
        EngineTest::TearDown();  // stops the client before the server goes away
        server.shutDown();
    }

    void route() {
        server.Get("/a", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("a", "text/plain");
        });
        // Slow enough that a client sending requests side by side would finish the next one first.
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            res.set_content("slow", "text/plain");
        });
        // Holds the reply for up to 300 x 10 ms = 3 s, far beyond the 0.3 s timeout of the test
        // that uses it, yet gives up early once stopping is set.
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 300 && !stopping; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            res.set_content("late", "text/plain");
        });
        server.Get("/hop",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/a"); });
        // A redirect that leaves http: the transfer must fail and not read a local file.
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // 0.0.0.0 reaches this machine too, but it is not a loopback address.
        server.Get("/to-any", [this](const httplib::Request&, httplib::Response& res) {
            // The port is read when the request arrives, not when the route is registered, because
            // route() runs before start() has returned it.
            res.set_redirect("http://0.0.0.0:" + std::to_string(port) + "/a");
        });
        // The whole size is announced in the headers, so a client can refuse this body before
        // reading it.
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // The same 4096 bytes as /big, as 8 x 512, but with no length announced: the client
            // can only find out that it is too large by counting what arrives.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string piece(512, 'y');
                for (int i = 0; i < 8; ++i) sink.write(piece.data(), piece.size());
                sink.done();
                return true;
            });
        });
        // Returns the header and the body joined by a bar, so one string comparison covers both.
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Test") + "|" + req.body, "text/plain");
        });
        // Recorded before the handler runs: a request is only seen once the previous reply left.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            // The handler runs on a server thread while the test reads the list on its own, hence
            // the lock on both sides.
            std::lock_guard<std::mutex> lock(arrivalsMutex);
            arrivals.push_back(req.path);
            // Unhandled passes the request on to the normal routes; this hook only records it.
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    void send(const std::string& address, const std::string& tag,
              HttpRequest::Type type = HttpRequest::Type::GET, const std::string& body = "",
              const std::vector<std::string>& headers = {}) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(address);
        request->setTag(tag);
        request->setRequestType(type);
        request->setBody(body);
        request->setHeaders(headers);
        // The callback runs inside a frame step, on the test's own thread, so replies needs no
        // lock, unlike arrivals.
        request->setResponseCallback([this](HttpClient*, HttpResponse* r) {
            replies.push_back({r->getRequest()->getTag(), r->succeeded(), r->getResponseCode(),
                               r->getBodyText(), r->getErrorText()});
        });
        HttpClient::getInstance()->send(request);
        // awaitReplies() compares this count with the replies received, so a request sent past
        // this helper would not be waited for.
        ++sent;
    }

    // Steps frames until every sent request has its reply, or ten real seconds have passed.
    bool awaitReplies() {
        // Measured on the real clock, because the replies depend on real sockets and not on the
        // stepped frame time.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (replies.size() < sent && std::chrono::steady_clock::now() < limit) {
            // A wait that runs out here is normal and its result is ignored: the loop simply tries
            // again. The frame after it is what hands finished replies to their callbacks.
            HttpClient::getInstance()->waitForIdleForTest(0.05);
            frames(1);
        }
        return replies.size() == sent;
    }

    LoopbackHttpServer server;
    // Atomic because the test thread writes it while a server thread polls it.
    std::atomic<bool> stopping{false};
    int port = 0;
    size_t sent = 0;
    std::vector<Reply> replies;
    std::mutex arrivalsMutex;
    std::vector<std::string> arrivals;
};

TEST_F(HttpClientLoopback, PerformsOneAtATimeInTheOrderSent) {
    send(url("/slow"), "first");
    send(url("/a"), "second");
    send(url("/hop"), "third");
    ASSERT_TRUE(awaitReplies());
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].tag, "first");
    EXPECT_EQ(replies[0].body, "slow");
    EXPECT_EQ(replies[1].tag, "second");
    EXPECT_EQ(replies[2].tag, "third");
    EXPECT_EQ(replies[2].body, "a") << "an http redirect is followed";
    std::lock_guard<std::mutex> lock(arrivalsMutex);
    // Three requests give four arrivals: the redirect from /hop makes the client fetch /a a second
    // time.
    EXPECT_EQ(arrivals, (std::vector<std::string>{"/slow", "/a", "/hop", "/a"}));
}

TEST_F(HttpClientLoopback, PostSendsItsBodyAndHeaders) {
    // The escaped %26 must arrive as written; decoding it would turn one form value into two
    // fields.
    send(url("/echo"), "post", HttpRequest::Type::POST, "name=a%26b&fbid=9", {"X-Test: yes"});
    ASSERT_TRUE(awaitReplies());
    EXPECT_TRUE(replies[0].succeeded);
    EXPECT_EQ(replies[0].body, "yes|name=a%26b&fbid=9");
}

// One failing address and what its reply must show. A reply with an error status keeps that
// status, while a transfer that broke off reports -1.
struct FailureCase {
    const char* path;
    long code;          // what arrives; -1 for a failed transfer
    const char* error;  // a piece of the error text
};

// GoogleTest finds this by argument type and prints the path in place of the raw bytes of the
// struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.path;
}

class HttpClientLoopbackFailure : public HttpClientLoopback,
                                  public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpClientLoopbackFailure, FailsCleanly) {
    // A quarter of the 4096 bytes that the big routes send. The chunked one goes over with its
    // third piece, 1536 bytes, long before its end.
    HttpClient::getInstance()->setMaxBodySize(1024);
    send(url(GetParam().path), "x");
    ASSERT_TRUE(awaitReplies());
    EXPECT_FALSE(replies[0].succeeded);
    EXPECT_EQ(replies[0].code, GetParam().code);
    // Only a broken transfer must have no body; a 404 is a complete reply and may bring one.
    if (GetParam().code == -1) {
        EXPECT_EQ(replies[0].body, "");
    }
    EXPECT_NE(replies[0].error.find(GetParam().error), std::string::npos) << replies[0].error;
}

INSTANTIATE_TEST_SUITE_P(Replies, HttpClientLoopbackFailure,
                         ::testing::Values(FailureCase{"/missing", 404, ""},
                                           FailureCase{"/to-file", -1, "protocol"},
                                           FailureCase{"/big", -1, "larger than allowed"},
                                           FailureCase{"/big-chunked", -1, "larger than allowed"}));

TEST_F(HttpClientLoopback, LoopbackOnlyAlsoHoldsAfterARedirect) {
    // The first address is loopback and passes the check on sending, so only a check on the
    // redirect target can refuse this. The same route is then repeated with the guard off, to rule
    // out a plain connection failure.
    send(url("/to-any"), "guarded");
    ASSERT_TRUE(awaitReplies());
    EXPECT_FALSE(replies[0].succeeded);
    EXPECT_EQ(replies[0].code, -1);

    HttpClient::getInstance()->setLoopbackOnly(false);
    send(url("/to-any"), "open");
    ASSERT_TRUE(awaitReplies());
    EXPECT_TRUE(replies[1].succeeded) << "the redirect itself works: the guard refused it";
}

TEST_F(HttpClientLoopback, GivesUpAfterTheTotalTimeout) {
    HttpClient::getInstance()->setTotalTimeout(0.3);
    // The server would answer after 3 s at the latest, so a failure with -1 comes from the 0.3 s
    // limit. The second request waits behind this one and shows that the timeout frees the queue.
    send(url("/stall"), "stall");
    send(url("/a"), "after");
    ASSERT_TRUE(awaitReplies());
    EXPECT_FALSE(replies[0].succeeded);
    EXPECT_EQ(replies[0].code, -1);
    EXPECT_TRUE(replies[1].succeeded) << "the next request still runs";
}

TEST_F(HttpClientLoopback, RefusedConnectionFails) {
    // A port that was just free: bind it, learn its number, close it again.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    // Reads back the port that bind chose. The socket never listens, so once it is closed nothing
    // accepts connections there.
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    close(fd);
    send("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", "refused");
    ASSERT_TRUE(awaitReplies());
    EXPECT_FALSE(replies[0].succeeded);
    EXPECT_EQ(replies[0].code, -1);
}

}  // namespace
