/*
 * Accepts HTTP connections on the loopback address and serves them with one event-loop thread and
 * a pool of worker threads. The loop reads bytes until `RequestFrame` finds a whole request, then
 * queues the connection as a job; a worker runs the `Serve` callback, sends the answer and gives
 * the connection back through `_served` and the wake descriptor. The loop then dispatches bytes
 * already received, waits for more, or closes. `_mutex` guards the two queues and the stop flag,
 * not the connection map, which belongs to the loop while it runs. `start` comes first, and `stop`
 * joins every thread before it closes the descriptors.
 */
#include "scoreserver/HttpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "scoreserver/RequestFrame.h"
#include "scoreserver/RequestStream.h"

namespace scoreserver {

// Owned by one thread at a time: the loop, or the worker holding it while `busy` is set. The
// fields need no lock of their own because each handover passes through a queue under `_mutex`.
struct HttpListener::Connection {
    int fd = -1;
    std::string received;  // bytes not yet served
    std::string remoteIp;
    int remotePort = 0;
    // One field for three waits: for a first byte (`idleSeconds`), for the rest of a request
    // (`requestSeconds`), and for the client's close while draining (`kDrainTime`). `sweep`
    // ignores it while the connection is busy.
    Clock::time_point deadline;
    size_t served = 0;
    bool busy = false;        // a worker has it; the loop leaves it alone
    bool peerClosed = false;  // the client sends no more
    bool keep = true;         // set by the worker: whether the connection stays open
    bool draining = false;    // answered for the last time: waits for the client to close
};

namespace {

// How long a connection closed by the server after its last answer waits for the client to
// close its side, so that unread bytes of a refused request do not reset the answer away.
constexpr auto kDrainTime = std::chrono::seconds(2);
// Also the longest sleep of `epoll_wait`, so deadlines are checked on a quiet server too and a
// connection may outlive its deadline by roughly this much.
constexpr auto kSweepInterval = std::chrono::milliseconds(100);
constexpr auto kListenerPause = std::chrono::milliseconds(100);
constexpr size_t kReservedFiles = 64;  // the database, its journal, pictures

const char* reason(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 414:
            return "URI Too Long";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// A refusal made before any request reached the server, sent once without waiting: the
// connection closes after it whatever becomes of it.
void sendRefusal(int fd, int status, const std::string& text) {
    // For "too many connections" the body is 28 bytes with its prefix and line end, and
    // Content-Length is taken from that finished body. MSG_NOSIGNAL matters because writing to a
    // client that has gone would otherwise raise SIGPIPE, which ends the process by default.
    std::string body = "error: " + text + "\n";
    std::string answer =
        "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
        "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    [[maybe_unused]] ssize_t sent =
        ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Sends all of `data`, waiting at most `seconds` in all for the client to take it.
bool sendAll(int fd, const std::string& data, int seconds) {
    // The deadline is fixed before the first send, so a client that takes a few bytes at a time
    // does not win a new allowance with each of them.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // The socket is non-blocking: a full send buffer shows as EAGAIN and leads to the `poll`
        // below, which sleeps no longer than the time left. Any other error except an interruption
        // gives up.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{fd, POLLOUT, 0};
        if (::poll(&waiting, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    }
    return true;
}

// The process's soft limit on open files; an unlimited or unreadable limit becomes SIZE_MAX, so
// that it does not lower the configured maximum in `start`.
size_t fileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return static_cast<size_t>(files.rlim_cur);
}

}  // namespace

HttpListener::HttpListener() = default;

HttpListener::~HttpListener() {
    stop();
}

bool HttpListener::start(int port, const Limits& limits, Serve serve, std::string& error) {
    _limits = limits;
    size_t files = fileLimit();
    // Leaves descriptors for the rest of the process: a limit of 1024 files allows at most 960
    // connections. At 128 files or fewer the ceiling is 64, which also keeps the subtraction from
    // wrapping below zero.
    _limits.maxConnections =
        std::min(_limits.maxConnections,
                 files > 2 * kReservedFiles ? files - kReservedFiles : kReservedFiles);
    _serve = std::move(serve);
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The address may be reused after a restart, but the port is never shared with another
    // listener (no SO_REUSEPORT): a second server on a taken port fails to start.
    int yes = 1;
    setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // `getsockname` writes the bound address back, so with port 0 `_port` holds the port the
    // kernel picked.
    if (_listenFd < 0 || ::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(_listenFd, _limits.backlog) != 0 ||
        getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        stop();
        return false;
    }
    _port = ntohs(address.sin_port);
    _epollFd = epoll_create1(EPOLL_CLOEXEC);
    _wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event listening{EPOLLIN, {}};
    listening.data.fd = _listenFd;
    epoll_event waking{EPOLLIN, {}};
    waking.data.fd = _wakeFd;
    if (_epollFd < 0 || _wakeFd < 0 ||
        epoll_ctl(_epollFd, EPOLL_CTL_ADD, _listenFd, &listening) != 0 ||
        epoll_ctl(_epollFd, EPOLL_CTL_ADD, _wakeFd, &waking) != 0) {
        error = std::string("cannot wait for connections: ") + std::strerror(errno);
        stop();
        return false;
    }
    // Cleared before any thread exists, since the loop and the workers would otherwise leave at
    // once when started after a `stop`.
    _stopping = false;
    _loop = std::thread([this] { loop(); });
    for (int i = 0; i < _limits.workers; ++i) _workers.emplace_back([this] { work(); });
    return true;
}

void HttpListener::wait() {
    std::unique_lock<std::mutex> lock(_mutex);
    _jobReady.wait(lock, [this] { return _stopping; });
}

// Can be repeated, and also cleans up after a failed `start`: threads not started are skipped and
// closed descriptors are -1. It must not run on the loop or on a worker, because it joins them.
// The loop goes first so that no new jobs appear, then the workers finish what is queued; only
// then are the connections they point to destroyed.
void HttpListener::stop() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _jobReady.notify_all();
    wake();
    if (_loop.joinable()) _loop.join();
    for (std::thread& worker : _workers) worker.join();
    _workers.clear();
    for (auto& entry : _connections) ::close(entry.first);
    _connections.clear();
    _jobs.clear();
    _served.clear();
    for (int* fd : {&_listenFd, &_epollFd, &_wakeFd}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void HttpListener::wake() {
    // Adds to the eventfd's counter, which ends the loop's `epoll_wait`. Several calls may merge
    // into one event, so the loop takes the whole `_served` list each time.
    if (_wakeFd < 0) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(_wakeFd, &one, sizeof one);
}

void HttpListener::loop() {
    epoll_event events[256];
    Clock::time_point nextSweep = Clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping) return;
        }
        // An interrupted wait returns -1, which skips the event loop below and still reaches the
        // sweep.
        int count = epoll_wait(_epollFd, events, 256, static_cast<int>(kSweepInterval.count()));
        for (int i = 0; i < count; ++i) {
            int fd = events[i].data.fd;
            if (fd == _listenFd) {
                accept();
            } else if (fd == _wakeFd) {
                // The counter is reset before the list is taken. In the opposite order, a
                // connection returned between the two steps would have its wake-up swallowed and
                // would wait for the next one.
                uint64_t ignored;
                [[maybe_unused]] ssize_t got = ::read(_wakeFd, &ignored, sizeof ignored);
                takeBackServed();
            } else if (auto found = _connections.find(fd); found != _connections.end()) {
                receive(*found->second);
            }
        }
        Clock::time_point now = Clock::now();
        if (now >= nextSweep) {
            sweep(now);
            nextSweep = now + kSweepInterval;
        }
    }
}

void HttpListener::accept() {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd = accept4(_listenFd, reinterpret_cast<sockaddr*>(&peer), &length,
                         SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // These two concern a single attempt, so accepting goes on. An empty backlog (EAGAIN)
            // ends the method below.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting connection stays in the backlog; try again once some have closed.
                epoll_ctl(_epollFd, EPOLL_CTL_DEL, _listenFd, nullptr);
                // The listener is level-triggered: left registered with a connection waiting, it
                // would wake the loop again and again while no descriptor is free. `sweep`
                // registers it anew after the pause.
                _listenerPaused = true;
                _listenerResumes = Clock::now() + kListenerPause;
            }
            return;
        }
        if (_connections.size() >= _limits.maxConnections) {
            sendRefusal(fd, 503, "too many connections");
            ::close(fd);
            continue;
        }
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        char ip[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
        connection->remoteIp = ip;
        connection->remotePort = ntohs(peer.sin_port);
        connection->deadline = Clock::now() + std::chrono::seconds(_limits.idleSeconds);
        Connection& added = *connection;
        // Stored before it is armed, because a failing `arm` closes the connection through the
        // map. The reference stays valid after the move: the object lives on the heap and the map
        // holds its pointer.
        _connections.emplace(fd, std::move(connection));
        arm(added, true);
    }
}

void HttpListener::receive(Connection& connection) {
    const size_t cap = _limits.maxHeadBytes + _limits.maxBodyBytes;
    char buffer[16 * 1024];
    for (;;) {
        // Never reads past the cap, so the subtraction cannot wrap: with a cap of 100 bytes and 90
        // held, at most 10 are read. A draining connection stores nothing and may read a full
        // buffer each time.
        size_t room = connection.draining ? sizeof buffer : cap - connection.received.size();
        if (room == 0) break;
        ssize_t n = ::recv(connection.fd, buffer, std::min(room, sizeof buffer), 0);
        if (n > 0) {
            if (connection.draining) continue;
            // Only the first bytes of a request set its deadline; later ones do not extend it, so
            // a client sending slowly must still finish within `requestSeconds`.
            if (connection.received.empty()) {
                connection.deadline = Clock::now() + std::chrono::seconds(_limits.requestSeconds);
            }
            connection.received.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 || connection.draining) return close(connection.fd);
        // The end of the client's side does not drop the request: `dispatch` still serves it when
        // whole, and closes without an answer when it is not.
        connection.peerClosed = true;
        break;
    }
    if (connection.draining) return arm(connection, false);
    dispatch(connection);
}

// Hands a whole request to the workers, refuses what cannot be framed, or waits for more.
void HttpListener::dispatch(Connection& connection) {
    RequestFrame frame =
        RequestFrame::of(connection.received, _limits.maxHeadBytes, _limits.maxBodyBytes);
    switch (frame.kind) {
        case RequestFrame::Kind::Complete:
            // Set before the job is queued. From here the loop must not touch the connection,
            // which is not armed again until a worker has returned it.
            connection.busy = true;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _jobs.push_back({&connection, frame.length, frame.closeAfter});
            }
            _jobReady.notify_one();
            return;
        case RequestFrame::Kind::Refused:
            sendRefusal(connection.fd, frame.status, frame.text);
            connection.keep = false;
            break;
        case RequestFrame::Kind::Incomplete:
            if (!connection.peerClosed) return arm(connection, false);
            return close(connection.fd);
    }
    closeAfterAnswer(connection);
}

// Answered for the last time: closed at once if the client is done, else shut for writing and
// drained until the client closes or `kDrainTime` passes.
void HttpListener::closeAfterAnswer(Connection& connection) {
    if (connection.peerClosed) return close(connection.fd);
    shutdown(connection.fd, SHUT_WR);
    connection.draining = true;
    // Whatever followed the last request is discarded, so `sweep` ends a draining connection
    // without sending a 408.
    connection.received.clear();
    connection.deadline = Clock::now() + kDrainTime;
    arm(connection, false);
}

void HttpListener::takeBackServed() {
    std::vector<Connection*> served;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Swapping keeps the lock short: workers can return more connections while these are
        // handled.
        served.swap(_served);
    }
    Clock::time_point now = Clock::now();
    for (Connection* connection : served) {
        connection->busy = false;
        if (!connection->keep) {
            closeAfterAnswer(*connection);
            continue;
        }
        connection->deadline =
            now + std::chrono::seconds(connection->received.empty() ? _limits.idleSeconds
                                                                    : _limits.requestSeconds);
        // Bytes of a following request may already be in `received`; the socket would not report
        // them again, so they are framed at once instead of waiting for an event.
        dispatch(*connection);
    }
}

void HttpListener::sweep(Clock::time_point now) {
    if (_listenerPaused && now >= _listenerResumes) {
        epoll_event listening{EPOLLIN, {}};
        listening.data.fd = _listenFd;
        epoll_ctl(_epollFd, EPOLL_CTL_ADD, _listenFd, &listening);
        _listenerPaused = false;
    }
    // Collected first, because `close` erases from the map and would invalidate the iterator of
    // the loop.
    std::vector<int> expired;
    for (auto& [fd, connection] : _connections) {
        if (!connection->busy && now >= connection->deadline) expired.push_back(fd);
    }
    for (int fd : expired) {
        Connection& connection = *_connections.at(fd);
        // A half-received request is told why it ends; an idle or draining connection is closed
        // silently.
        if (!connection.draining && !connection.received.empty()) {
            sendRefusal(fd, 408, "the request took too long");
        }
        close(fd);
    }
}

void HttpListener::arm(Connection& connection, bool add) {
    // EPOLLONESHOT gives one event per arming, so the loop gets none for a connection that a
    // worker holds. A failure destroys the connection, hence callers must not use their reference
    // afterwards.
    epoll_event event{EPOLLIN | EPOLLRDHUP | EPOLLONESHOT, {}};
    event.data.fd = connection.fd;
    if (epoll_ctl(_epollFd, add ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, connection.fd, &event) != 0) {
        close(connection.fd);
    }
}

void HttpListener::close(int fd) {
    ::close(fd);
    // Destroys the `Connection`: references to it are invalid from here on.
    _connections.erase(fd);
}

void HttpListener::work() {
    for (;;) {
        Job job{};
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _jobReady.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // A stop alone does not end a worker: it leaves when the queue is empty, so requests
            // already queued are still served.
            if (_jobs.empty()) return;
            job = _jobs.front();
            _jobs.pop_front();
        }
        serveJob(job);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _served.push_back(job.connection);
        }
        wake();
    }
}

void HttpListener::serveJob(const Job& job) {
    Connection& connection = *job.connection;
    // Decided before serving because the callback is told whether this is the last answer. With a
    // limit of 100, the hundredth request counts up to 100 and is the last.
    bool last = job.closeAfter || connection.peerClosed ||
                ++connection.served >= _limits.maxRequestsPerConnection;
    RequestStream stream(std::string_view(connection.received).substr(0, job.length),
                         connection.remoteIp, connection.remotePort, connection.fd);
    bool keep = _serve(stream, last) && !last;
    // The stream was given a view of these bytes, so they go only after the callback has returned.
    // Bytes past `length` stay for the next request.
    connection.received.erase(0, job.length);
    bool sent = sendAll(connection.fd, stream.answer(), _limits.writeSeconds);
    // An answer not sent in full also ends the connection, since the client could not tell where
    // the next answer begins.
    connection.keep = keep && sent;
}

}  // namespace scoreserver
