#pragma once
#include "engine/network/HttpTransport.h"

namespace engine {

// The product transport on libcurl. Only http and https are allowed, for the first address and
// for every redirect (at most 5); proxies from the environment are ignored; the body stops at the
// size cap (from the declared length, or while it streams in). Error texts are libcurl's generic
// ones: its detailed messages may quote the host or the address.
// Loopback only: every connection, redirects included, is refused unless it goes to a loopback
// address (the client has already refused other host names before any lookup).
class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    Result perform(const Exchange& exchange) override;
};

}  // namespace engine
