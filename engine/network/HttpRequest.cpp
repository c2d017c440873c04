/*
 * Creates requests and copies body bytes, zero bytes included, replacing any earlier body.
 */
#include "engine/network/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    return createAutoreleased<HttpRequest>();
}

void HttpRequest::setBody(const char* data, size_t size) {
    _body.assign(data, data + size);
}

}  // namespace engine
