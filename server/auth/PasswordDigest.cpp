#include "auth/PasswordDigest.h"

#include <sodium.h>

namespace PasswordDigest {

namespace {

bool knownPrefix(const std::string &digest)
{
    // rfind with position 0 can only match at the start, so this is a starts-with test. Digests of
    // the older argon2i kind are accepted too, though hash makes only argon2id.
    return digest.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) == 0
        || digest.rfind(crypto_pwhash_argon2i_STRPREFIX, 0) == 0;
}

const std::string &dummyDigest()
{
    // Made once from random bytes nobody knows; only its cost matters.
    static const std::string digest = [] {
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        char out[crypto_pwhash_STRBYTES];
        const int rc = crypto_pwhash_str_alg(out, reinterpret_cast<const char *>(secret), sizeof secret, kOpsLimit,
            kMemLimit, crypto_pwhash_ALG_ARGON2ID13);
        sodium_memzero(secret, sizeof secret);
        return rc == 0 ? std::string(out) : std::string();
    }();
    return digest;
}

} // namespace

bool ensureInitialised()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::string hash(std::string_view password)
{
    if (!ensureInitialised())
        return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return std::string(out);
}

bool wellFormed(const std::string &digest)
{
    // An embedded NUL is refused because the C calls would stop there and judge only the part
    // before it. crypto_pwhash_STRBYTES counts the terminator, so a digest must be shorter than
    // that.
    if (!knownPrefix(digest) || digest.find('\0') != std::string::npos || digest.size() >= crypto_pwhash_STRBYTES
        || !ensureInitialised())
        return false;
    // needs_rehash decodes the whole string and answers -1 when it cannot.
    return crypto_pwhash_str_needs_rehash(digest.c_str(), kOpsLimit, kMemLimit) != -1;
}

Verdict verify(const std::string &digest, std::string_view password)
{
    if (!wellFormed(digest)) {
        verifyDummy(password);
        return Verdict::Malformed;
    }
    return crypto_pwhash_str_verify(digest.c_str(), password.data(), password.size()) == 0 ? Verdict::Match
                                                                                           : Verdict::NoMatch;
}

void verifyDummy(std::string_view password)
{
    if (!ensureInitialised())
        return;
    const std::string &digest = dummyDigest();
    if (digest.empty())
        return;
    // Kept in a volatile so the work is not optimised away.
    volatile int result = crypto_pwhash_str_verify(digest.c_str(), password.data(), password.size());
    (void)result;
}

} // namespace PasswordDigest
