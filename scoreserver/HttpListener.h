#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace scoreserver {

class RequestStream;

// The connections of an HTTP/1.1 server on a loopback port. One thread waits on every
// connection at once (epoll) and gathers each request until it is whole; only then does a
// worker of a fixed pool serve it. A client that sends slowly or not at all holds a file
// descriptor and no thread, and is cut off by the deadlines:
//
// - a request must arrive whole within `requestSeconds` of its first byte (else 408 and close);
// - a kept-alive connection with no request for `idleSeconds` is closed;
// - an answer must be taken by the client within `writeSeconds`.
//
// Past `maxConnections` (or the process's file limit) a new connection is answered 503 and
// closed. Refusals made here carry a one-line error text like every other refusal.
class HttpListener {
public:
    struct Limits {
        int requestSeconds = 5;
        int idleSeconds = 5;
        int writeSeconds = 5;
        int workers = 32;
        int backlog = 4096;
        size_t maxConnections = 16384;
        size_t maxHeadBytes = 16 * 1024;
        size_t maxBodyBytes = 16 * 1024;
        size_t maxRequestsPerConnection = 1000;
    };

    // Serves one whole request; returns whether the connection may stay open. `last` says
    // that the connection closes after this request whatever the answer.
    using Serve = std::function<bool(RequestStream& stream, bool last)>;

    HttpListener();
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Listens on 127.0.0.1:`port` (0: any free port) and starts the threads.
    bool start(int port, const Limits& limits, Serve serve, std::string& error);
    int port() const { return _port; }
    // Blocks until `stop`.
    void wait();
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;
    struct Job {
        Connection* connection;  // owned by `_connections`, left alone by the loop while served
        size_t length;
        bool closeAfter;
    };

    void loop();
    void accept();
    void receive(Connection& connection);
    void dispatch(Connection& connection);
    void closeAfterAnswer(Connection& connection);
    void takeBackServed();
    void sweep(Clock::time_point now);
    void arm(Connection& connection, bool add);
    void close(int fd);
    void work();
    void serveJob(const Job& job);
    void wake();

    Limits _limits;
    Serve _serve;
    int _port = 0;
    int _listenFd = -1;
    int _epollFd = -1;
    int _wakeFd = -1;
    bool _listenerPaused = false;
    Clock::time_point _listenerResumes;
    std::unordered_map<int, std::unique_ptr<Connection>> _connections;  // loop thread only
    std::thread _loop;
    std::vector<std::thread> _workers;

    std::mutex _mutex;  // guards what follows
    std::condition_variable _jobReady;
    std::deque<Job> _jobs;
    std::vector<Connection*> _served;  // back from the workers, for the loop
    bool _stopping = false;
};

}  // namespace scoreserver
