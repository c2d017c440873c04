#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request handed to the HttpClient. The client keeps a reference from `send` until the
// reply callback has run, so the caller may release its own at once.
//
// The URL, the body and the headers often carry keys and tokens: nothing in the engine logs them.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    static HttpRequest* create();  // autoreleased

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    void setBody(const char* data, size_t size);
    void setBody(const std::string& data) { setBody(data.data(), data.size()); }
    const std::vector<char>& getBody() const { return _body; }
    // Whole header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    void setResponseCallback(ResponseCallback callback) { _callback = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return _callback; }
    // A cap on this request's response body below the client's own (0: the client's cap).
    void setMaxBodySize(size_t bytes) { _maxBodyBytes = bytes; }
    size_t getMaxBodySize() const { return _maxBodyBytes; }

    bool init() { return true; }

private:
    std::string _url;
    Type _type = Type::GET;
    std::vector<char> _body;
    std::vector<std::string> _headers;
    std::string _tag;
    ResponseCallback _callback;
    size_t _maxBodyBytes = 0;
};

}  // namespace engine
