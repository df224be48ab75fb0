/*
 * Signs the sample users in by posting a login form through httpExchange and hands back the token
 * from the JSON reply, ready to pass to request().
 */
#include "support/ServerSignIn.h"

#include <QUrl>

namespace ServerSignIn {

Answer request(int port, const QByteArray &method, const QByteArray &path, const QByteArray &token,
    const QByteArray &contentType, const QByteArray &body)
{
    return httpExchange(port, method, path, token, contentType, body);
}

Answer signIn(int port, const QString &mail, const QString &password, const QByteArray &basePath)
{
    // Forms write a space as "+". A real plus sign is already %2B by then, so "a b+c" becomes
    // "a+b%2Bc".
    const auto encode = [](const QString &text) { return QUrl::toPercentEncoding(text).replace("%20", "+"); };
    return request(port, "POST", basePath + "/auth/login", {}, "application/x-www-form-urlencoded;charset=utf-8",
        "mail=" + encode(mail) + "&password=" + encode(password));
}

QByteArray adminToken(int port, const QByteArray &basePath)
{
    return signIn(port, kAdminMail, kSamplePassword, basePath).token().toLatin1();
}

QByteArray userToken(int port, const QByteArray &basePath)
{
    return signIn(port, kUserMail, kSamplePassword, basePath).token().toLatin1();
}

} // namespace ServerSignIn
