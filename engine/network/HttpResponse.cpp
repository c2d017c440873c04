/*
 * Builds the reply object handed to callbacks, moving the body and error text along instead of
 * copying them.
 */
#include "engine/network/HttpResponse.h"

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request, long responseCode, std::vector<char> body,
                                   std::string errorText) {
    return createAutoreleased<HttpResponse>(request, responseCode, std::move(body),
                                            std::move(errorText));
}

bool HttpResponse::init(HttpRequest* request, long responseCode, std::vector<char> body,
                        std::string errorText) {
    // Held by reference, so getRequest stays valid for as long as the response lives.
    _request = request;
    _responseCode = responseCode;
    _body = std::move(body);
    _errorText = std::move(errorText);
    return true;
}

}  // namespace engine
