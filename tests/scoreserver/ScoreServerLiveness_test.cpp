// Clients that send slowly or not at all, on loopback: they hold connections, never the server.
// Real time passes in these tests (the server's deadlines are seconds of wall time); each wait
// is bounded.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scoreserver/ScoreServer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using scoreserver::HttpListener;
using scoreserver::ScoreServer;

namespace {

const std::string kKey = "liveness-key";
const std::string kRead = "/getapi/complete/?api_key=" + kKey + "&type=get&fbid=all&level=1";

// A socket connected to the server, or -1.
int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// What arrives on `fd` until the server closes it or `seconds` pass.
std::string readUntilClosed(int fd, double seconds) {
    std::string got;
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd waiting{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            return got;
        char buffer[4096];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return got + (n == 0 ? "<closed>" : "");
        got.append(buffer, static_cast<size_t>(n));
    }
}

// Whether the server still holds `fd` open (nothing to read and no end).
bool stillOpen(int fd) {
    char byte;
    ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

class ScoreServerLiveness : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pc_scorelive_XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override {
        for (int fd : held) ::close(fd);
        server.stop();
        fs::remove_all(dir);
    }

    void start(const HttpListener::Limits& limits) {
        std::string error;
        ASSERT_TRUE(server.start({(dir / "scores.db").string(), "", kKey}, 0, error, limits))
            << error;
    }

    // Seconds a normal read takes to be answered; -1 when it is not answered within 10 s.
    double timedRead() {
        httplib::Client http("127.0.0.1", server.port());
        http.set_connection_timeout(10);
        http.set_read_timeout(10);
        Clock::time_point start = Clock::now();
        auto res = http.Get(kRead.c_str());
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return res && res->status == 200 && res->body == "[]" ? seconds : -1;
    }

    fs::path dir;
    ScoreServer server;
    std::vector<int> held;
};

// Loose enough for a loaded machine; a server whose workers the clients hold never answers.
constexpr double kAnsweredWithin = 3.0;

TEST_F(ScoreServerLiveness, SixtyFourSlowClientsLeaveAReadAnswered) {
    HttpListener::Limits limits;
    limits.requestSeconds = 30;  // the slow clients are not cut off during the test
    start(limits);
    const std::string request = "POST /getapi/complete/?api_key=" + kKey +
                                "&type=append&fbid=slow HTTP/1.1\r\nHost: x\r\n"
                                "Content-Length: 15\r\n\r\nlevel=1&score=1";
    for (int i = 0; i < 64; ++i) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        held.push_back(fd);
    }
    // One byte a second from each, until the read is done.
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread trickle([&] {
        for (size_t at = 0; at < request.size() && !done; ++at) {
            for (int fd : held) ::send(fd, &request[at], 1, MSG_NOSIGNAL);
            ++rounds;
            for (int tick = 0; tick < 10 && !done; ++tick)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    while (rounds < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    double seconds = timedRead();
    done = true;
    trickle.join();
    EXPECT_GE(seconds, 0) << "the read was not answered";
    EXPECT_LT(seconds, kAnsweredWithin);
    for (int fd : held) EXPECT_TRUE(stillOpen(fd));
    std::printf("read answered beside 64 slow clients in %.1f ms\n", seconds * 1000);
}

TEST_F(ScoreServerLiveness, ThreeThousandIdleConnectionsLeaveAReadAnswered) {
    constexpr int kIdle = 3000;
    // Both ends of every connection live in this process.
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlim_t needed = 2 * kIdle + 256;
    if (files.rlim_cur < needed && files.rlim_max >= needed) {
        files.rlim_cur = files.rlim_max;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    }
    if (files.rlim_cur < needed) {
        GTEST_SKIP() << "the file limit (hard " << files.rlim_max << ") cannot hold " << needed
                     << " descriptors";
    }
    HttpListener::Limits limits;
    limits.idleSeconds = 60;  // the idle connections stay for the whole test
    start(limits);
    for (int i = 0; i < kIdle; ++i) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0) << "connection " << i;
        held.push_back(fd);
    }
    double seconds = timedRead();
    EXPECT_GE(seconds, 0) << "the read was not answered";
    EXPECT_LT(seconds, kAnsweredWithin);
    EXPECT_TRUE(stillOpen(held.front()));
    EXPECT_TRUE(stillOpen(held.back()));
    std::printf("read answered beside %d idle connections in %.1f ms\n", kIdle, seconds * 1000);
}

TEST_F(ScoreServerLiveness, ARequestMustArriveWholeWithinItsDeadline) {
    HttpListener::Limits limits;
    limits.requestSeconds = 1;
    limits.idleSeconds = 1;
    start(limits);
    int slow = connectTo(server.port());
    int idle = connectTo(server.port());
    ASSERT_GE(slow, 0);
    ASSERT_GE(idle, 0);
    held = {slow, idle};
    ASSERT_EQ(::send(slow, "GET /getapi/", 12, MSG_NOSIGNAL), 12);
    Clock::time_point start = Clock::now();
    std::string answer = readUntilClosed(slow, 10);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(answer.rfind("HTTP/1.1 408 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("\r\n\r\nerror: the request took too long\n<closed>"), std::string::npos)
        << answer;
    EXPECT_GE(seconds, 0.5);
    EXPECT_LT(seconds, 5.0);
    // An idle connection is closed without a word.
    EXPECT_EQ(readUntilClosed(idle, 10), "<closed>");
}

}  // namespace
