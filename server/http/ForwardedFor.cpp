/*
 * Joins the header values into one list and walks it from the right, moving past trusted proxies
 * until another address turns up. With peer P1, trusted P1 and P2, and the list "A, B, P2", the
 * result is B.
 */
#include "http/ForwardedFor.h"

#include <algorithm>

namespace ForwardedFor {

std::string client(
    const std::string &peer, const std::vector<std::string> &headers, const std::vector<std::string> &trustedProxies)
{
    const auto trusted = [&](const std::string &address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
    };
    if (!trusted(peer) || headers.empty())
        return peer;
    std::string chain;
    for (const std::string &value : headers)
        chain += (chain.empty() ? "" : ",") + value;
    std::string client = peer;
    std::size_t end = chain.size();
    while (end > 0) {
        // end is the position of the comma last handled, so the search starts left of it; the loop
        // condition keeps end - 1 from wrapping.
        const std::size_t comma = chain.rfind(',', end - 1);
        const std::size_t begin = comma == std::string::npos ? 0 : comma + 1;
        std::string address = chain.substr(begin, end - begin);
        const std::size_t first = address.find_first_not_of(" \t");
        address = first == std::string::npos ? std::string() : address.substr(first);
        // For an empty string, npos + 1 is 0, so this erases nothing.
        address.erase(address.find_last_not_of(" \t") + 1);
        if (address.empty() || address.size() > 45
            || address.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos)
            break; // not an address: keep the last one believed
        client = address;
        if (!trusted(address) || comma == std::string::npos)
            break;
        end = comma;
    }
    return client;
}

} // namespace ForwardedFor
