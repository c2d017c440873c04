/*
 * Answers requests from a table of prepared results, or from a handler, and keeps a copy of each
 * request. The table is filled by the calling test, while perform may run on another thread, so
 * one mutex guards table, handler and record alike.
 */
#include "engine/network/ScriptedHttpTransport.h"

namespace engine {

void ScriptedHttpTransport::reply(const std::string& url, long status, const std::string& body) {
    Result r;
    r.completed = true;
    r.status = status;
    r.body.assign(body.begin(), body.end());
    add(url, std::move(r));
}

void ScriptedHttpTransport::fail(const std::string& url, const std::string& error) {
    Result r;
    r.error = error;
    add(url, std::move(r));
}

void ScriptedHttpTransport::add(const std::string& url, Result result) {
    std::lock_guard<std::mutex> lock(_mutex);
    _replies[url].push_back(std::move(result));
}

void ScriptedHttpTransport::setHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _handler = std::move(handler);
}

std::vector<HttpTransport::Exchange> ScriptedHttpTransport::exchanges() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _seen;
}

HttpTransport::Result ScriptedHttpTransport::perform(const Exchange& exchange) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _seen.push_back(exchange);
        // The record may outlive the flag this points to, so the stored copy drops it; a handler
        // still gets the original.
        _seen.back().cancelled = nullptr;
        handler = _handler;
        if (!handler) {
            auto it = _replies.find(exchange.url);
            if (it == _replies.end()) {
                Result refused;
                refused.error = "Couldn't connect to server";
                return refused;
            }
            Result r = it->second.front();
            // Replies 500 and 200 give 500, 200, 200: the last entry stays, so front() has
            // something to return.
            if (it->second.size() > 1) it->second.erase(it->second.begin());
            return r;
        }
    }
    // Called without the lock, so a handler may itself use reply() or exchanges() without
    // deadlocking.
    return handler(exchange);
}

}  // namespace engine
