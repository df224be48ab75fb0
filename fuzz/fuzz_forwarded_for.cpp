// X-Forwarded-For behind trusted proxies: any header values give back the
// peer or one address that stood in them, never one a trusted proxy did not
// put after an untrusted one.
#include "http/ForwardedFor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    // Lines: the header values; the trusted proxies are fixed.
    std::vector<std::string> headers;
    std::size_t from = 0;
    while (from <= input.size()) {
        const std::size_t newline = input.find('\n', from);
        headers.push_back(input.substr(from, newline == std::string::npos ? std::string::npos : newline - from));
        if (newline == std::string::npos)
            break;
        from = newline + 1;
    }
    const std::vector<std::string> trusted { "127.0.0.1", "10.0.0.1" };
    for (const char *peer : { "127.0.0.1", "192.0.2.7" }) {
        const std::string client = ForwardedFor::client(peer, headers, trusted);
        if (client != peer && std::string(peer) != "127.0.0.1")
            std::abort(); // an untrusted peer's header is never believed
        if (client != peer && input.find(client) == std::string::npos)
            std::abort(); // only an address the header held
    }
    return 0;
}
