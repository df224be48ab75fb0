/*
 * Makes argon2id strings from passwords and checks passwords against them through libsodium. Both
 * directions call ensureInitialised() before the library does any hashing, and both hold the
 * password's UTF-8 bytes in a SecretBytes, which wipes them on every way out. Checking first sorts
 * out stored texts that cannot be used, so the costly hash runs only on a string that decodes.
 */
#include "core/signin/PasswordHash.h"

#include <QByteArray>

#include <sodium.h>

namespace {
// Clears the UTF-8 copy of a password when it goes out of scope.
class SecretBytes final
{
public:
    explicit SecretBytes(const QString &text)
        : bytes(text.toUtf8())
    {
    }
    ~SecretBytes() { sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size())); }
    // Copies of a QByteArray share one buffer, and data() detaches a shared one: the destructor
    // would then wipe a fresh copy and leave the original.
    Q_DISABLE_COPY_MOVE(SecretBytes)
    QByteArray bytes;
};

bool knownPrefix(const QByteArray &stored)
{
    return stored.startsWith(crypto_pwhash_argon2id_STRPREFIX) || stored.startsWith(crypto_pwhash_argon2i_STRPREFIX);
}
} // namespace

bool PasswordHash::ensureInitialised()
{
    // The static keeps the first result, a failure included. sodium_init() gives 1 when the
    // library was already set up, so only a negative value counts as failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QString PasswordHash::hash(const QString &password)
{
    if (!ensureInitialised())
        return {};
    SecretBytes pw(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.bytes.constData(), static_cast<unsigned long long>(pw.bytes.size()),
                              kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

PasswordHash::Verdict PasswordHash::verify(const QString &stored, const QString &password)
{
    const QByteArray str = stored.toLatin1();
    // toLatin1() loses characters outside Latin-1, which the round trip detects; an embedded null
    // would cut the C string short for libsodium.
    if (!knownPrefix(str) || stored.contains(QChar(0)) || QString::fromLatin1(str) != stored)
        return Verdict::UnknownFormat;
    // crypto_pwhash_STRBYTES includes the terminating null, so a text of exactly that size is
    // already too long.
    if (static_cast<size_t>(str.size()) >= crypto_pwhash_STRBYTES || !ensureInitialised())
        return Verdict::Malformed;
    // needs_rehash decodes the whole string and answers -1 when it cannot.
    if (crypto_pwhash_str_needs_rehash(str.constData(), kOpsLimit, kMemLimit) == -1)
        return Verdict::Malformed;
    SecretBytes pw(password);
    return crypto_pwhash_str_verify(str.constData(), pw.bytes.constData(),
                                    static_cast<unsigned long long>(pw.bytes.size()))
                   == 0
               ? Verdict::Match
               : Verdict::NoMatch;
}

QString PasswordHash::describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Match: return QStringLiteral("password matches");
    case Verdict::NoMatch: return QStringLiteral("password does not match");
    case Verdict::UnknownFormat: return QStringLiteral("the password hash is not in a known format (argon2id PHC string expected)");
    case Verdict::Malformed: return QStringLiteral("the password hash is malformed");
    }
    return {};
}
