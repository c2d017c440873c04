#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/HttpTransport.h"

namespace engine {

// A transport for tests: answers from a script instead of the network and records every exchange
// it was asked for. Replies are looked up by the exact URL; several replies for one URL are used
// in order and the last one then repeats. A URL without a reply fails like a refused connection.
// A handler, when set, answers everything instead. Thread-safe: the client calls it on its network
// thread while the test reads it on the game thread.
class ScriptedHttpTransport : public HttpTransport {
public:
    using Handler = std::function<Result(const Exchange&)>;

    void reply(const std::string& url, long status, const std::string& body);
    void fail(const std::string& url, const std::string& error);
    void setHandler(Handler handler);
    std::vector<Exchange> exchanges() const;  // in the order performed

    Result perform(const Exchange& exchange) override;

private:
    void add(const std::string& url, Result result);

    mutable std::mutex _mutex;
    std::map<std::string, std::vector<Result>> _replies;
    Handler _handler;
    std::vector<Exchange> _seen;
};

}  // namespace engine
