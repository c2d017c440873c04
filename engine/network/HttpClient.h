#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpTransport.h"

namespace engine {

class Scheduler;

// The engine's HTTP client. One network thread performs the requests one at a time, in the
// order they were sent; each reply reaches its request's callback on the game thread at step 1
// of a later frame (through the scheduler's game-thread queue), also when the transfer failed.
//
// Rules every request follows: only http and https addresses (a redirect to anything else fails
// the request); a connect timeout and a total timeout; a cap on the body size (a larger body
// fails the request, it is never cut short and handed on). A failed transfer has status -1.
// Defaults: connect 10 s, total 30 s, body 8 MiB.
//
// Nothing here logs a URL, a body or a header: they carry keys and tokens.
//
// The client is a singleton that lives for the whole process. `send` and the setters are called
// on the game thread only.
class HttpClient {
public:
    static constexpr double DEFAULT_CONNECT_TIMEOUT = 10.0;
    static constexpr double DEFAULT_TOTAL_TIMEOUT = 30.0;
    static constexpr size_t DEFAULT_MAX_BODY_BYTES = 8u << 20;

    static HttpClient* getInstance();

    // Takes a reference to the request until its callback has run.
    void send(HttpRequest* request);

    void setConnectTimeout(double seconds) { _connectTimeout = seconds; }
    double getConnectTimeout() const { return _connectTimeout; }
    void setTotalTimeout(double seconds) { _totalTimeout = seconds; }
    double getTotalTimeout() const { return _totalTimeout; }
    void setMaxBodySize(size_t bytes) { _maxBodyBytes = bytes; }
    size_t getMaxBodySize() const { return _maxBodyBytes; }
    // Off in the product. The desktop host and the tests turn it on: every address other than
    // 127.0.0.1, ::1 and localhost then fails without any traffic.
    void setLoopbackOnly(bool on) { _loopbackOnly = on; }
    bool isLoopbackOnly() const { return _loopbackOnly; }
    // Whether the address names 127.0.0.1, ::1 or localhost; decided from the text alone, so a
    // refused host is never even looked up.
    static bool namesLoopbackHost(const std::string& url);

    // Blocks until every request sent so far has been performed and its reply queued for the
    // game thread (one more frame then delivers them); false when `maxSeconds` passed first.
    // A host that steps frames faster than real time uses it to keep replies in fixed frames.
    bool waitForIdle(double maxSeconds);

    // Test seams. Replacing the transport first stops the network thread like a reset.
    void setTransportForTest(std::unique_ptr<HttpTransport> transport);
    bool waitForIdleForTest(double maxSeconds = 5.0) { return waitForIdle(maxSeconds); }
    // Stops the network thread (a transfer in progress gives up), forgets every request, drops
    // replies still queued for the game thread and restores the defaults and libcurl.
    static void resetForTest();

    ~HttpClient();

private:
    struct Job {
        uint64_t id;
        uint64_t generation;
        HttpTransport::Exchange exchange;
        Scheduler* scheduler;
    };

    HttpClient();
    void startThread();
    void stopThread();
    void run();
    HttpTransport::Result perform(const Job& job);
    void deliver(uint64_t generation, uint64_t id, const HttpTransport::Result& result);
    void restoreDefaults();

    double _connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    double _totalTimeout = DEFAULT_TOTAL_TIMEOUT;
    size_t _maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    bool _loopbackOnly = false;

    // Game thread only.
    std::map<uint64_t, RefPtr<HttpRequest>> _pending;
    uint64_t _nextId = 1;
    uint64_t _generation = 1;

    // Shared with the network thread.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    bool _busy = false;
    bool _stopping = false;
    std::atomic<bool> _cancelled{false};
    std::unique_ptr<HttpTransport> _transport;  // replaced only while the thread is stopped
    std::thread _thread;
};

}  // namespace engine
