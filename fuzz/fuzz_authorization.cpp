// The Authorization header of a change or a report request: what the bearer
// token reader accepts must be a token's exact shape, and its digest the
// stored form (64 hex digits).
#include "auth/SessionToken.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view header(reinterpret_cast<const char *>(data), size);
    const auto token = SessionToken::fromAuthorization(header);
    if (!token)
        return 0;
    if (token->size() != SessionToken::kTokenLength)
        std::abort();
    for (const char c : *token) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            std::abort();
    }
    const std::string digest = SessionToken::digest(*token);
    if (digest.size() != 64 || digest.find_first_not_of("0123456789abcdef") != std::string::npos)
        std::abort();
    return 0;
}
