#pragma once

#include "core/signin/SignInLookup.h"

// Signs in against the local user directory file (a standalone desk): the
// lookup of TestJson::loginPage, answered before lookUp returns.
class DirectorySignInLookup final : public SignInLookup
{
public:
    explicit DirectorySignInLookup(QString directoryPath);

    void lookUp(const QString &email, const QString &password, const QObject *context, Callback callback) override;

private:
    QString m_path;
};
