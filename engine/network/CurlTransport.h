#pragma once
#include "engine/network/HttpTransport.h"

namespace engine {

// The product transport on libcurl. Only http and https are allowed, for the first address and
// for every redirect (at most 5); proxies from the environment are ignored; the body stops at the
// size cap (from the declared length, or while it streams in). Error texts are libcurl's generic
// ones: its detailed messages may quote the host or the address.
class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    Result perform(const Exchange& exchange) override;
};

}  // namespace engine
