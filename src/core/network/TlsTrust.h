#pragma once

#include <QSslConfiguration>
#include <QString>

// What the client trusts for https: the system's certificate authorities,
// plus those of an optional CA file (a plant's own authority, PEM, one or
// more certificates).
namespace TlsTrust {

// The default configuration with the CA file's certificates added. When the
// file is set but cannot be used (missing, unreadable, no certificate in it)
// the system's authorities alone are trusted, `error` says why and a warning
// is logged.
QSslConfiguration configuration(const QString &caFile, QString *error = nullptr);

} // namespace TlsTrust
