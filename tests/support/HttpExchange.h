#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

// One HTTP exchange with a server on 127.0.0.1, on a connection of its own,
// for tests that check the bytes a server answers with.
struct HttpAnswer
{
    int status = 0; // 0: no answer
    QByteArray head; // status line and headers, without the empty line
    QByteArray body;
    QJsonObject json; // the body, when it is a JSON object (empty otherwise)
    bool closedByServer = false; // the server ended the connection before the time was up

    QByteArray header(const QByteArray &name) const;
    QJsonDocument document() const { return QJsonDocument::fromJson(body); }
    QJsonObject object() const { return json; }
    QString error() const { return json.value(QStringLiteral("error")).toString(); }
    QString field() const { return json.value(QStringLiteral("field")).toString(); }
    QString token() const { return json.value(QStringLiteral("token")).toString(); }
};

// Cuts status, headers and body out of what a server sent.
HttpAnswer parseHttpAnswer(const QByteArray &data);

// Sends `request` as it is and reads until the server closes the connection
// or `timeoutMs` passes. Writes in slices while reading, so a server that
// answers early (and closes) is heard rather than blocking on a full buffer.
HttpAnswer exchangeRaw(int port, const QByteArray &request, int timeoutMs = 60000);

// A request with Connection: close; `token` goes into an Authorization:
// Bearer header when not empty; every method but GET and HEAD carries a
// Content-Length.
HttpAnswer httpExchange(int port, const QByteArray &method, const QByteArray &path, const QByteArray &token = {},
    const QByteArray &contentType = {}, const QByteArray &body = {}, const QList<QByteArray> &extraHeaders = {});
