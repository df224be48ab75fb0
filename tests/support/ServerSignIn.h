#pragma once

#include "support/HttpExchange.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Signs in through the real server's POST {base}/auth/login, for tests that
// change something and need a bearer token.
namespace ServerSignIn {

// The sample users that ncrdesk-server --sample-data adds to a fresh database.
inline const QString kAdminMail = QStringLiteral("admin@ncrdesk.az");
inline const QString kUserMail = QStringLiteral("user@ncrdesk.az");
inline const QString kSamplePassword = QStringLiteral("Sample#2026");

using Answer = HttpAnswer;

// One plain-HTTP request on its own connection to 127.0.0.1:port; `token`
// goes into an Authorization: Bearer header when not empty.
Answer request(int port, const QByteArray &method, const QByteArray &path, const QByteArray &token = {},
    const QByteArray &contentType = {}, const QByteArray &body = {});

Answer signIn(int port, const QString &mail, const QString &password, const QByteArray &basePath = "/brenmor");

// A token of the sample administrator (empty when the sign-in failed).
QByteArray adminToken(int port, const QByteArray &basePath = "/brenmor");
// A token of the sample ordinary user.
QByteArray userToken(int port, const QByteArray &basePath = "/brenmor");

} // namespace ServerSignIn
