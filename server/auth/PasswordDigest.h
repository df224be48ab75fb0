#pragma once

#include <string>
#include <string_view>

// Password digests of the server's users: argon2id in the standard PHC string
// form ("$argon2id$v=19$m=19456,t=2,p=1$<salt>$<digest>"), made and checked
// with libsodium, with the same work factors as the desk's user directory file,
// so digests move between the two unchanged.
namespace PasswordDigest {

// Work factors for new digests: 19 MiB of memory, 2 passes.
inline constexpr unsigned long long kOpsLimit = 2;
inline constexpr std::size_t kMemLimit = 19u * 1024u * 1024u;

enum class Verdict {
    Match,
    NoMatch,
    Malformed, // not an argon2 PHC string, or one that does not decode
};

// Initialises libsodium once; false when it cannot be used.
bool ensureInitialised();

// A new digest of the password with a fresh random salt; empty when hashing
// failed (out of memory).
std::string hash(std::string_view password);

// Checks the password against a stored digest. A malformed digest costs as
// much as a real one (a dummy is verified), so answer times tell nothing.
Verdict verify(const std::string &digest, std::string_view password);

// Verifies the password against a fixed digest made at first use and throws
// the result away: what a sign-in for an unknown address costs, so that its
// answer time matches a known address with a wrong password.
void verifyDummy(std::string_view password);

// True when the text looks like a digest this server can verify.
bool wellFormed(const std::string &digest);

} // namespace PasswordDigest
