/*
 * Carries out the account commands against the user database. run opens the store, picks the
 * branch by the command's text and returns 0, or 1 through fail, which writes the reason to
 * stderr. The import branch hands over to importFile, which adds the entries of a directory file
 * one by one with the digests they already have. add and passwd come last in run, because they
 * alone need a password to be asked for and hashed. Exceptions thrown while opening or using the
 * store end in the same kind of failure message.
 */
#include "DatabaseCommands.h"

#include "auth/AuthStore.h"
#include "auth/PasswordDigest.h"
#include "core/signin/UserDirectory.h"
#include "store/ConnectionPool.h"

#include <QDateTime>

#include <cstdio>
#include <stdexcept>

namespace DatabaseCommands {

namespace {

// Writes UTF-8 bytes whatever the locale of the terminal, and adds the line end itself, so callers
// pass text without one.
void print(FILE *to, const QString &text)
{
    const QByteArray utf8 = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), to);
}

// Returns the exit code as well as printing, so a caller can leave with a single return statement.
int fail(const QString &text)
{
    print(stderr, QStringLiteral("ncrdesk-users: ") + text);
    return 1;
}

// Status 1 and 0 are the two with access; any other number, such as 2, reads "2 (no access)".
QString roleName(int status)
{
    if (status == 1)
        return QStringLiteral("1 (administrator)");
    if (status == 0)
        return QStringLiteral("0 (user)");
    return QString::number(status) + QStringLiteral(" (no access)");
}

std::int64_t nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Messages name the database through this, so that a password inside the address isn't printed.
QString where(const QString &url)
{
    return QString::fromStdString(ConnectionPool::withoutPassword(url.toStdString()));
}

// An unreadable file fails the command, but skipped entries don't: the result is still 0 and the
// counts tell the story. Of three entries, one without a mail and one already stored, it reports 1
// imported and 2 skipped.
int importFile(AuthStore &store, const Request &request)
{
    UserDirectory directory;
    if (!directory.read(request.importFile))
        return fail(QStringLiteral("user directory %1: %2").arg(request.importFile, directory.errorString()));
    int added = 0;
    int skipped = 0;
    const auto skip = [&](qsizetype index, const QString &why) {
        ++skipped;
        // The index counts from zero, the message from one, so the first entry in the file is
        // called entry 1.
        print(stderr, QStringLiteral("skipped entry %1: %2").arg(index + 1).arg(why));
    };
    const auto &entries = directory.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const UserDirectory::Entry &e = entries.at(i);
        if (!e.problem.isEmpty()) {
            skip(i, e.problem);
            continue;
        }
        // Has to come before the checks below, which read the mail and the password without
        // testing them again.
        if (!e.user.mail || !e.user.password) {
            skip(i, QStringLiteral("no mail or no password (it could never sign in)"));
            continue;
        }
        if (!e.user.status) {
            skip(i, QStringLiteral("%1 has no status (it could never sign in)").arg(*e.user.mail));
            continue;
        }
        const std::string digest = e.user.password->toStdString();
        // Only the form of the digest can be checked here, as the password itself isn't known.
        if (!PasswordDigest::wellFormed(digest)) {
            skip(i, QStringLiteral("%1: the password hash is not an argon2 PHC string").arg(*e.user.mail));
            continue;
        }
        // Kept as they are: the digests verify on the server unchanged.
        if (!store.addUser(e.user.mail->toStdString(), digest, *e.user.status, nowMs())) {
            // Running the same import twice is harmless to the accounts already there: addUser
            // refuses a known address, and the stored record keeps its digest and status.
            skip(i, QStringLiteral("%1 is already in the database (an address is kept once)").arg(*e.user.mail));
            continue;
        }
        ++added;
    }
    print(stdout,
        QStringLiteral("imported %1 user(s) from %2 into %3; %4 skipped")
            .arg(added)
            .arg(request.importFile, where(request.databaseUrl))
            .arg(skipped));
    return 0;
}

} // namespace

int run(const Request &request, const AskPassword &askPassword)
{
    std::unique_ptr<AuthStore> store;
    try {
        store = AuthStore::open(request.databaseUrl.toStdString(), 1);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    const QString db = where(request.databaseUrl);
    const std::string mail = request.mail.toStdString();
    try {
        if (request.command == QLatin1String("list")) {
            // An empty database prints nothing and still counts as success.
            for (const AuthStore::User &u : store->users())
                print(stdout,
                    QStringLiteral("%1\tstatus %2%3")
                        .arg(QString::fromStdString(u.mail), roleName(u.status),
                            u.disabled ? QStringLiteral(", disabled") : QString()));
            return 0;
        }
        if (request.command == QLatin1String("import"))
            return importFile(*store, request);
        if (request.command == QLatin1String("remove")) {
            if (!store->removeUser(mail))
                return fail(QStringLiteral("no user %1 in %2").arg(request.mail, db));
            print(stdout, QStringLiteral("removed %1 from %2 (and ended their sessions)").arg(request.mail, db));
            return 0;
        }
        if (request.command == QLatin1String("disable") || request.command == QLatin1String("enable")) {
            // Both commands share this branch and differ only in the flag handed to the store and
            // in the message.
            const bool disable = request.command == QLatin1String("disable");
            if (!store->setDisabled(mail, disable, nowMs()))
                return fail(QStringLiteral("no user %1 in %2").arg(request.mail, db));
            print(stdout,
                disable ? QStringLiteral("disabled %1 in %2 (and ended their sessions)").arg(request.mail, db)
                        : QStringLiteral("enabled %1 in %2").arg(request.mail, db));
            return 0;
        }
        // add and passwd: check before asking for the password.
        const bool exists = store->userByMail(mail).has_value();
        if (request.command == QLatin1String("add") && exists)
            return fail(QStringLiteral("%1 is already in %2; use passwd or remove").arg(request.mail, db));
        if (request.command == QLatin1String("passwd") && !exists)
            return fail(QStringLiteral("no user %1 in %2").arg(request.mail, db));
        QString error;
        // An empty result means no password was obtained; the reason has been left in error and
        // becomes the failure message.
        const std::optional<QString> password = askPassword(&error);
        if (!password)
            return fail(error);
        // Kept in a variable because the string view on the next line only points into these
        // bytes.
        const QByteArray utf8 = password->toUtf8();
        const std::string digest = PasswordDigest::hash(std::string_view(utf8.constData(), utf8.size()));
        if (digest.empty())
            return fail(QStringLiteral("hashing the password failed (out of memory?)"));
        if (request.command == QLatin1String("add")) {
            // Can still be refused although the address was free a moment ago: another process may
            // have added it while the password was being typed.
            if (!store->addUser(mail, digest, request.status, nowMs()))
                return fail(QStringLiteral("%1 is already in %2; use passwd or remove").arg(request.mail, db));
            print(stdout, QStringLiteral("added %1 with status %2 to %3").arg(request.mail, roleName(request.status), db));
            return 0;
        }
        // The same holds here the other way round: the user may have been removed since the check
        // above.
        if (!store->setDigest(mail, digest, nowMs()))
            return fail(QStringLiteral("no user %1 in %2").arg(request.mail, db));
        print(stdout, QStringLiteral("password of %1 changed in %2").arg(request.mail, db));
        return 0;
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

} // namespace DatabaseCommands
