// The user directory as the sign-in reads it and as ncrdesk-users edits it by
// byte ranges. After every edit the bytes must decode to exactly the entries
// read plus the edit (what write() checks before replacing the file).
#include "core/signin/UserDirectory.h"

#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the edits; the rest is the file.
    const unsigned choice = data[0];
    UserDirectory d;
    if (!d.parse(QByteArray(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1))))
        return 0;
    QStringList mails;
    for (const auto &e : d.entries())
        if (e.problem.isEmpty() && e.user.mail)
            mails << *e.user.mail;
    const QString some
        = mails.isEmpty() ? QStringLiteral("x@y.z") : mails.at(static_cast<int>(choice >> 2) % mails.size());
    switch (choice & 3) {
    case 0:
        d.append(TestUserModel { QStringLiteral("new@plant.az"), QStringLiteral("$argon2id$N"), 0 });
        break;
    case 1:
        d.setPassword(some, QStringLiteral("$argon2id$P"));
        break;
    case 2:
        d.remove(some);
        break;
    default:
        d.remove(some);
        d.append(TestUserModel { some, QStringLiteral("$argon2id$Q"), 1 });
        break;
    }
    if (!d.readsBackAsIntended())
        std::abort();
    return 0;
}
