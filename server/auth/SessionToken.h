#pragma once

#include <optional>
#include <string>
#include <string_view>

// Session tokens: 32 random bytes from libsodium, sent as 43 characters of
// base64url without padding. The server keeps only their SHA-256 digest, so a
// copy of the database does not let anybody act as a signed-in user.
namespace SessionToken {

inline constexpr std::size_t kTokenLength = 43;

// A new random token.
std::string generate();

// The hex SHA-256 of the token, as stored.
std::string digest(std::string_view token);

// The token of an "Authorization: Bearer TOKEN" header (scheme case-insensitive),
// or nothing when the header is absent, of another scheme or not a token's shape.
std::optional<std::string> fromAuthorization(std::string_view header);

} // namespace SessionToken
