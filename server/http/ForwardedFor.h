#pragma once

#include <string>
#include <vector>

// The client address of a request behind trusted reverse proxies. Each proxy
// appends the address it was reached from to X-Forwarded-For: read from the
// end, past the trusted proxies; what lies before the first other address is
// the client's own to write and is not believed.
namespace ForwardedFor {

// `peer`: the connection's address; `headers`: every X-Forwarded-For value
// in order. The peer itself unless it is a trusted proxy and the header names
// an address.
std::string client(
    const std::string &peer, const std::vector<std::string> &headers, const std::vector<std::string> &trustedProxies);

} // namespace ForwardedFor
