/*
 * Answers a sign-in from the directory file whose path it was given. A kNoMatch result becomes
 * NoMatch; any other is passed on as Found with its status.
 */
#include "core/signin/DirectorySignInLookup.h"

#include "core/signin/TestJson.h"

#include <QObject>
#include <QPointer>

DirectorySignInLookup::DirectorySignInLookup(QString directoryPath)
    : m_path(std::move(directoryPath))
{
}

void DirectorySignInLookup::lookUp(const QString &email, const QString &password, const QObject *context,
                             Callback callback)
{
    // A context destroyed during the lookup drops the answer, while a null context means there is
    // nothing to watch and the callback runs.
    QPointer<const QObject> guard(context);
    const std::optional<int> status = TestJson::loginPage(m_path, email, password);
    if (context && !guard)
        return;
    callback(status == TestJson::kNoMatch ? SignInAnswer::of(SignInAnswer::Kind::NoMatch)
                                          : SignInAnswer::found(email, status));
}
