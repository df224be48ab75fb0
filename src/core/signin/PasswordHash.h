#pragma once

#include <QString>

// Salted password hashes of the user directory: argon2id in the standard PHC
// string form ("$argon2id$v=19$m=19456,t=2,p=1$<salt>$<digest>"), made and
// checked with libsodium.
namespace PasswordHash {

// Work factors for new hashes: 19 MiB of memory, 2 passes.
inline constexpr unsigned long long kOpsLimit = 2;
inline constexpr size_t kMemLimit = 19u * 1024u * 1024u;

enum class Verdict {
    Match,
    NoMatch,
    UnknownFormat, // not an argon2 PHC string
    Malformed,     // argon2 prefix, but the parameters, salt or digest do not decode
};

// Initialises libsodium once; false when it cannot be used.
bool ensureInitialised();

// A new hash of the password with a fresh random salt; an empty text when
// hashing failed (out of memory).
QString hash(const QString &password);

Verdict verify(const QString &stored, const QString &password);

// A short description of a verdict for log lines.
QString describe(Verdict verdict);

} // namespace PasswordHash
