/*
 * Performs one HTTP exchange synchronously on a fresh libcurl easy handle, so no option or
 * connection carries over between calls. A Transfer on the stack of perform is the user pointer of
 * the C callbacks: writeBody gathers the body in it, and checkCancelled reaches the exchange's
 * flag through it. Status and body go into the result only after libcurl reports success; the
 * other exits leave an error text instead.
 */
#include "engine/network/CurlTransport.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <mutex>

namespace engine {

namespace {

constexpr long MAX_REDIRECTS = 5;

struct Transfer {
    const HttpTransport::Exchange* exchange;
    std::vector<char> body;
    bool oversized = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // Checked before appending, so the buffer never passes the cap, while a body of exactly the
    // cap is accepted: with a cap of 10 and 8 bytes held, 2 more fit and 3 stop the transfer.
    if (t->body.size() + bytes > t->exchange->maxBodyBytes) {
        t->oversized = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->body.insert(t->body.end(), data, data + bytes);
    return bytes;
}

// A nonzero return makes libcurl abort the transfer, which perform then reports as a failure. An
// exchange with a null flag cannot be cancelled.
int checkCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->exchange->cancelled && t->exchange->cancelled->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

bool isLoopback(const curl_sockaddr& a) {
    if (a.family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&a.addr);
        return ntohl(in->sin_addr.s_addr) == INADDR_LOOPBACK;
    }
    if (a.family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&a.addr);
        return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return false;
}

// Judges the resolved address rather than the host name, so a local name that resolves elsewhere
// gets no socket.
curl_socket_t openLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
    if (!isLoopback(*address)) return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
}

void setMethod(CURL* curl, const HttpTransport::Exchange& e) {
    if (e.method != HttpTransport::Method::POST) return;
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size lets a body contain zero bytes; without it libcurl would measure the body
    // with strlen.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(e.body.size()));
    // libcurl keeps this pointer without copying, so the exchange must outlive the transfer. An
    // empty vector may return null from data(), hence the literal.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, e.body.empty() ? "" : e.body.data());
}

}  // namespace

CurlTransport::CurlTransport() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpTransport::Result CurlTransport::perform(const Exchange& exchange) {
    Result result;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = "the HTTP library could not start a transfer";
        return result;
    }
    Transfer transfer{&exchange, {}, false};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, exchange.url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, exchange.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, exchange.totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(exchange.maxBodyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // Progress calls are off by default, and checkCancelled would never run without this.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    if (exchange.loopbackOnly) curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, openLoopbackSocket);
    setMethod(c, exchange);
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const std::string& line : exchange.headers) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (!grown) continue;
        // The grown list contains the old nodes, so ownership is released first; a plain reset
        // would free nodes still in use.
        headers.release();
        headers.reset(grown);
    }
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    CURLcode code = curl_easy_perform(c);
    // Tested before the general failure, because a stop by writeBody would otherwise surface as a
    // generic write error.
    if (transfer.oversized || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the response body is larger than allowed";
        return result;
    }
    if (code != CURLE_OK) {
        result.error = curl_easy_strerror(code);
        return result;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    result.completed = true;
    result.body = std::move(transfer.body);
    return result;
}

}  // namespace engine
