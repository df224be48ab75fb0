/*
 * Checks an address and password against the user directory file. Each call reads the file through
 * UserDirectory and walks its entries in order, passing over unusable ones with a warning, until
 * PasswordHash::verify() reports a match.
 */
#include "core/signin/TestJson.h"

#include "core/settings/AppSettings.h"
#include "core/signin/PasswordHash.h"
#include "core/signin/SigninLog.h"
#include "core/signin/UserDirectory.h"

std::optional<int> TestJson::loginPage(const QString &email, const QString &password)
{
    return loginPage(AppSettings::instance().userDirectoryPath(), email, password);
}

std::optional<int> TestJson::loginPage(const QString &directoryPath, const QString &email, const QString &password)
{
    UserDirectory directory;
    if (!directory.read(directoryPath)) {
        qCWarning(lcSignin).noquote() << "user directory" << directoryPath << "unusable:" << directory.errorString();
        return kNoMatch;
    }
    const auto &entries = directory.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const UserDirectory::Entry &entry = entries.at(i);
        if (!entry.problem.isEmpty()) {
            qCWarning(lcSignin).noquote() << "user directory" << directoryPath << "entry" << i + 1
                                          << "skipped:" << entry.problem;
            continue;
        }
        const TestUserModel &user = entry.user;
        // The address is compared first, so the slow hash runs only for entries that carry it.
        if (!user.mail || !user.password || *user.mail != email)
            continue;
        const PasswordHash::Verdict verdict = PasswordHash::verify(*user.password, password);
        // A wrong password does not stop the search: a later entry with the same address may still
        // match. A match without a status returns an absent value, which is distinct from
        // kNoMatch.
        if (verdict == PasswordHash::Verdict::Match)
            return user.status;
        // A plain mismatch is an ordinary event and is not logged; a hash that cannot be used is a
        // fault of the file.
        if (verdict != PasswordHash::Verdict::NoMatch)
            qCWarning(lcSignin).noquote() << "user directory" << directoryPath << "entry" << i + 1
                                          << "skipped:" << PasswordHash::describe(verdict);
    }
    return kNoMatch;
}
