/*
 * Sends single HTTP requests over a blocking socket and signs in with them, so no event loop is
 * needed. request() writes one message, reads until the server closes the connection and splits
 * the data into head, status, body and JSON. signIn() posts the login form through it, and the two
 * token helpers keep only the token of that answer.
 */
#include "support/ServerSignIn.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>

namespace ServerSignIn {

// Gives the first match, ignoring case, or an empty array when the header is absent.
QByteArray Answer::header(const QByteArray &name) const
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

Answer request(int port, const QByteArray &method, const QByteArray &path, const QByteArray &token,
    const QByteArray &contentType, const QByteArray &body)
{
    // "Connection: close" is what ends the answer: the read loop below waits for the close and
    // does not look at Content-Length.
    QByteArray r = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.isEmpty())
        r += "Authorization: Bearer " + token + "\r\n";
    if (!contentType.isEmpty())
        r += "Content-Type: " + contentType + "\r\n";
    // POST and PATCH state a length even when the body is empty, so the server sees
    // "Content-Length: 0" rather than none.
    if (method == "POST" || method == "PATCH" || !body.isEmpty())
        r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    r += "\r\n" + body;

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    Answer a;
    if (!socket.waitForConnected(5000))
        return a;
    socket.write(r);
    QByteArray data;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (!socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            // A failed wait means either a timeout or a closed connection; only the second ends
            // the loop early.
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        data += socket.readAll();
    }
    // Picks up bytes that arrived together with the close.
    data += socket.readAll();
    const int end = data.indexOf("\r\n\r\n");
    // Without an empty line all the data counts as the head and the body stays empty.
    a.head = end < 0 ? data : data.left(end);
    a.body = end < 0 ? QByteArray() : data.mid(end + 4);
    const QList<QByteArray> statusLine = a.head.left(a.head.indexOf('\r')).split(' ');
    if (statusLine.size() >= 2)
        a.status = statusLine.at(1).toInt();
    // A body that is not a JSON object gives an empty object, not an error.
    a.json = QJsonDocument::fromJson(a.body).object();
    return a;
}

Answer signIn(int port, const QString &mail, const QString &password, const QByteArray &basePath)
{
    // Form encoding writes a space as "+". A real plus is already "%2B" by then, so "a b+c"
    // becomes "a+b%2Bc".
    const auto encode = [](const QString &text) { return QUrl::toPercentEncoding(text).replace("%20", "+"); };
    return request(port, "POST", basePath + "/auth/login", {}, "application/x-www-form-urlencoded;charset=utf-8",
        "mail=" + encode(mail) + "&password=" + encode(password));
}

// Every call makes a full sign-in request; nothing is kept between calls.
QByteArray adminToken(int port, const QByteArray &basePath)
{
    return signIn(port, kAdminMail, kSamplePassword, basePath).token().toLatin1();
}

QByteArray userToken(int port, const QByteArray &basePath)
{
    return signIn(port, kUserMail, kSamplePassword, basePath).token().toLatin1();
}

} // namespace ServerSignIn
