#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace engine {

// The outcome of one HttpRequest, handed to its reply callback on the game thread.
// Succeeded means the transfer completed and the status was 2xx. When the transfer itself failed
// (refused, timed out, a forbidden protocol, a body over the size cap) the status is -1, the body
// is empty and the error text says why in general words (never the address).
class HttpResponse : public Ref {
public:
    static HttpResponse* create(HttpRequest* request, long responseCode, std::vector<char> body,
                                std::string errorText);  // autoreleased

    bool succeeded() const { return _responseCode >= 200 && _responseCode < 300; }
    long getResponseCode() const { return _responseCode; }  // -1: the transfer failed
    const std::string& getErrorText() const { return _errorText; }
    const std::vector<char>& getBody() const { return _body; }
    std::string getBodyText() const { return std::string(_body.begin(), _body.end()); }
    HttpRequest* getRequest() const { return _request.get(); }

    bool init(HttpRequest* request, long responseCode, std::vector<char> body,
              std::string errorText);

private:
    RefPtr<HttpRequest> _request;
    long _responseCode = -1;
    std::vector<char> _body;
    std::string _errorText;
};

}  // namespace engine
