/*
 * Runs HTTP requests on one worker thread and brings the replies back to the game thread. send
 * copies the request's settings into a Job, holds the request in _pending under the job's id and
 * queues the job under _mutex. run takes jobs from the front, performs them unlocked and posts a
 * call to deliver, which finds the request by id and runs its callback. The worker sees only the
 * Job copy, never the request object. Replacing the transport raises _generation, which makes
 * replies posted earlier stale.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/network/CurlTransport.h"
#include "engine/network/HttpResponse.h"

namespace engine {

namespace {

// Kept apart from getInstance so that resetForTest can look for a client without creating one.
std::unique_ptr<HttpClient>& instance() {
    static std::unique_ptr<HttpClient> client;
    return client;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool isWebAddress(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// Rounds to the nearest millisecond, so 2.5 gives 2500. Zero or less becomes 1, because libcurl
// reads 0 as its default connect timeout or as no total limit.
long toMilliseconds(double seconds) {
    return seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 1;
}

const char* methodName(HttpTransport::Method m) {
    return m == HttpTransport::Method::POST ? "POST" : "GET";
}

}  // namespace

// Uses libcurl's own URL parser, so user info and port do not count as part of the host, and an
// IPv6 host keeps its brackets. Text that does not parse gives false.
bool HttpClient::namesLoopbackHost(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    char* host = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        return false;
    }
    std::string name(host);
    curl_free(host);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

HttpClient* HttpClient::getInstance() {
    if (!instance()) instance().reset(new HttpClient());
    return instance().get();
}

HttpClient::HttpClient() : _transport(std::make_unique<CurlTransport>()) {}

// The worker uses members of this object and must be joined before they go; destroying a joinable
// std::thread would also end the process.
HttpClient::~HttpClient() {
    stopThread();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    Job job;
    job.id = _nextId++;
    job.generation = _generation;
    job.scheduler = Director::getInstance()->getScheduler();
    HttpTransport::Exchange& e = job.exchange;
    e.url = request->getUrl();
    e.method = request->getRequestType() == HttpRequest::Type::POST ? HttpTransport::Method::POST
                                                                    : HttpTransport::Method::GET;
    e.body = request->getBody();
    e.headers = request->getHeaders();
    e.connectTimeoutMs = toMilliseconds(_connectTimeout);
    e.totalTimeoutMs = toMilliseconds(_totalTimeout);
    e.maxBodyBytes = _maxBodyBytes;
    if (request->getMaxBodySize() > 0)
        e.maxBodyBytes = std::min(e.maxBodyBytes, request->getMaxBodySize());
    e.loopbackOnly = _loopbackOnly;
    // One flag serves all jobs, so setting it stops whichever transfer is running.
    e.cancelled = &_cancelled;
    _pending.emplace(job.id, RefPtr<HttpRequest>(request));
    logDebug("http: %s request queued, tag \"%s\"", methodName(e.method),
             request->getTag().c_str());

    std::lock_guard<std::mutex> lock(_mutex);
    _jobs.push_back(std::move(job));
    // The thread starts with the first request, and again with the first one after a stop. _mutex
    // is held here, so the new worker waits until the flags are reset and the job is queued.
    if (!_thread.joinable()) startThread();
    _wake.notify_one();
}

void HttpClient::startThread() {
    _stopping = false;
    _cancelled = false;
    _thread = std::thread([this] { run(); });
}

void HttpClient::stopThread() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _cancelled = true;
        _jobs.clear();
        _wake.notify_all();
    }
    // Joined without the lock, since run must take _mutex again before it can see _stopping and
    // return.
    if (_thread.joinable()) _thread.join();
    std::lock_guard<std::mutex> lock(_mutex);
    _busy = false;
    _idle.notify_all();
}

void HttpClient::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        // Stopping wins over queued work.
        if (_stopping) return;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        // Set under the same lock as the pop; otherwise waitForIdle could see an empty queue and
        // report idle while this job is about to run.
        _busy = true;
        lock.unlock();
        HttpTransport::Result result = perform(job);
        lock.lock();
        // A reset while the transfer ran: its scheduler may be gone, and the reply is unwanted.
        if (!_stopping) {
            // The check of _stopping and the post share one locked section, so stopThread cannot
            // slip in between. Posting before _busy is cleared means that waitForIdle returns true
            // only once the reply is queued.
            uint64_t generation = job.generation, id = job.id;
            job.scheduler->performFunctionInGameThread([generation, id, result] {
                HttpClient::getInstance()->deliver(generation, id, result);
            });
        }
        _busy = false;
        if (_jobs.empty()) _idle.notify_all();
    }
}

HttpTransport::Result HttpClient::perform(const Job& job) {
    const HttpTransport::Exchange& e = job.exchange;
    HttpTransport::Result result;
    if (!isWebAddress(e.url)) {
        result.error = "only http and https addresses are allowed";
        return result;
    }
    if (e.loopbackOnly && !namesLoopbackHost(e.url)) {
        result.error = "only loopback addresses are allowed here";
        return result;
    }
    result = _transport->perform(e);
    // Repeats the cap for transports that do not enforce it themselves, such as one given to
    // setTransportForTest.
    if (result.completed && result.body.size() > e.maxBodyBytes) {
        result = HttpTransport::Result();
        result.error = "the response body is larger than allowed";
    }
    if (!result.completed) {
        result.status = -1;
        result.body.clear();
    }
    return result;
}

void HttpClient::deliver(uint64_t generation, uint64_t id, const HttpTransport::Result& result) {
    // Compared first, so a reply from before a transport change reaches no callback.
    if (generation != _generation) return;
    auto it = _pending.find(id);
    if (it == _pending.end()) return;
    // This reference keeps the request alive once its map entry is erased. Erasing before the
    // callback means the callback may send the same request again under a new id.
    RefPtr<HttpRequest> request = it->second;
    _pending.erase(it);
    if (result.completed) {
        logDebug("http: reply %ld, tag \"%s\"", result.status, request->getTag().c_str());
    } else {
        logDebug("http: transfer failed (%s), tag \"%s\"", result.error.c_str(),
                 request->getTag().c_str());
    }
    RefPtr<HttpResponse> response(
        HttpResponse::create(request.get(), result.status, result.body, result.error));
    // A copy, so the callback may set another one on the request without destroying the function
    // that is running.
    HttpRequest::ResponseCallback callback = request->getResponseCallback();
    if (callback) callback(this, response.get());
}

// With nothing queued or running it returns true at once. The steady clock keeps the limit
// independent of changes to the system time.
bool HttpClient::waitForIdle(double maxSeconds) {
    std::unique_lock<std::mutex> lock(_mutex);
    auto limit = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(static_cast<long>(maxSeconds * 1000));
    return _idle.wait_until(lock, limit, [this] { return _jobs.empty() && !_busy; });
}

void HttpClient::setTransportForTest(std::unique_ptr<HttpTransport> transport) {
    // The worker reads _transport without a lock, so it must be joined before the swap. The next
    // send starts a new thread; a null argument installs libcurl again.
    stopThread();
    _pending.clear();
    ++_generation;
    _transport = transport ? std::move(transport) : std::make_unique<CurlTransport>();
}

void HttpClient::restoreDefaults() {
    _connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    _totalTimeout = DEFAULT_TOTAL_TIMEOUT;
    _maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    _loopbackOnly = false;
}

void HttpClient::resetForTest() {
    if (!instance()) return;
    HttpClient* client = instance().get();
    client->setTransportForTest(nullptr);
    client->restoreDefaults();
}

}  // namespace engine
