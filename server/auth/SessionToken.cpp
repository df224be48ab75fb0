/*
 * Makes session tokens, turns them into the hex digest used for lookup, and picks them out of an
 * Authorization header. The header parser accepts just the length and alphabet that generate
 * produces, so malformed values are dropped before anything is hashed.
 */
#include "auth/SessionToken.h"

#include "auth/PasswordDigest.h"

#include <sodium.h>

#include <algorithm>

namespace SessionToken {

std::string generate()
{
    PasswordDigest::ensureInitialised();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 32 bytes are 256 bits; at six bits a character that takes 43 characters, and the macro adds
    // one for the terminating NUL.
    char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(bytes, sizeof bytes);
    return std::string(text);
}

std::string digest(std::string_view token)
{
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char *>(token.data()), token.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return std::string(hex, crypto_hash_sha256_BYTES * 2);
}

std::optional<std::string> fromAuthorization(std::string_view header)
{
    while (!header.empty() && (header.front() == ' ' || header.front() == '\t'))
        header.remove_prefix(1);
    while (!header.empty() && (header.back() == ' ' || header.back() == '\t'))
        header.remove_suffix(1);
    constexpr std::string_view scheme = "bearer";
    // After trimming, seven characters or fewer can hold at most "bearer" and a space, so the
    // indexing below stays in range.
    if (header.size() <= scheme.size() + 1)
        return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = header[i];
        // Folds A to Z by hand, so the result does not depend on the locale.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i])
            return std::nullopt;
    }
    if (header[scheme.size()] != ' ')
        return std::nullopt;
    std::string_view token = header.substr(scheme.size() + 1);
    while (!token.empty() && token.front() == ' ')
        token.remove_prefix(1);
    if (token.size() != kTokenLength)
        return std::nullopt;
    const bool shaped = std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    if (!shaped)
        return std::nullopt;
    return std::string(token);
}

} // namespace SessionToken
