#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// What performs one exchange for the HttpClient, on its network thread: libcurl in the product,
// a scripted stand-in in unit tests. Implementations see plain copies of the request, never the
// reference-counted request object, which belongs to the game thread.
class HttpTransport {
public:
    enum class Method { GET, POST };

    struct Exchange {
        std::string url;
        Method method = Method::GET;
        std::vector<char> body;
        std::vector<std::string> headers;
        long connectTimeoutMs = 0;
        long totalTimeoutMs = 0;
        size_t maxBodyBytes = 0;
        bool loopbackOnly = false;  // connect to 127.0.0.1 or ::1 only, also after a redirect
        // Set when the client is shut down: a long transfer should give up soon.
        const std::atomic<bool>* cancelled = nullptr;
    };

    struct Result {
        bool completed = false;  // the transfer finished and a status line arrived
        long status = -1;
        std::vector<char> body;
        std::string error;  // general words only: never the address, a header or the body
    };

    virtual ~HttpTransport() = default;
    virtual Result perform(const Exchange& exchange) = 0;
};

}  // namespace engine
