/*
 * Answers HTTP requests from a script and records each one it has read in full. Every socket gets
 * its own buffer, from which onConnection cuts a request once its headers and body are there. The
 * answer is the one set for the path, else the next queued one, else the default. requestReceived
 * comes after the answer is chosen but before anything is written, so a slot that changes the
 * script affects later requests only.
 */
#include "support/ScriptedServer.h"

#include <QTcpSocket>
#include <QTimer>

ScriptedServer::ScriptedServer(QObject *parent)
    : QTcpServer(parent)
{
    // Port 0 lets the system pick a free port, which baseUrl() then reads from serverPort().
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, &ScriptedServer::onConnection);
}

ScriptedServer::Answer ScriptedServer::json(const QByteArray &body, int status)
{
    Answer a;
    a.status = status;
    a.body = body;
    return a;
}

ScriptedServer::Answer ScriptedServer::filedReport(int id, int status)
{
    // The key goes in as the kKey placeholder, because the real one is known only when a request
    // arrives; onConnection swaps it in.
    return json(
        R"({"id":)" + QByteArray::number(id) + R"(,"version":1,"state":1,"idempotencyKey":")" + kKey + R"("})", status);
}

ScriptedServer::Answer ScriptedServer::redirect(int status, const QByteArray &location)
{
    Answer a = json({}, status);
    a.contentType = "text/html";
    a.body = "<a href=\"" + location + "\">moved</a>";
    a.headers = { { "Location", location } };
    return a;
}

QString ScriptedServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/brenmor").arg(serverPort());
}

QList<ScriptedServer::Request> ScriptedServer::requestsTo(const QByteArray &path) const
{
    QList<Request> out;
    for (const Request &r : requests)
        if (r.path == path)
            out << r;
    return out;
}

static QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    // A status not listed still gets a phrase, so 418 goes out as "HTTP/1.1 418 Status".
    default:
        return "Status";
    }
}

void ScriptedServer::onConnection()
{
    // Several connections may be waiting behind one signal, so all of them are taken.
    while (QTcpSocket *socket = nextPendingConnection()) {
        // A request can arrive over several readyRead signals; the lambda shares ownership of this
        // buffer and so keeps the bytes between them.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = buffer->left(headerEnd);
            qsizetype length = 0;
            QByteArray contentType;
            for (const QByteArray &line : head.split('\n')) {
                const QByteArray l = line.trimmed();
                // "content-length:" is 15 characters long and "content-type:" 13. Without a
                // Content-Length, the length stays 0 and the request ends at the empty line.
                if (l.toLower().startsWith("content-length:"))
                    length = l.mid(15).trimmed().toLongLong();
                if (l.toLower().startsWith("content-type:"))
                    contentType = l.mid(13).trimmed();
            }
            // With the empty line found at 100 and a length of 20, the request is whole at 124
            // bytes.
            if (buffer->size() < headerEnd + 4 + length)
                return;
            Request r;
            const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            r.contentType = contentType;
            r.body = buffer->mid(headerEnd + 4, length);
            r.raw = buffer->left(headerEnd + 4 + length);
            buffer->remove(0, headerEnd + 4 + length);
            requests << r;
            const auto byPath = m_byPath.constFind(r.path);
            // A path answer leaves the queue untouched. The lookup uses the request target as
            // sent, so a query string is part of the path.
            Answer a = byPath != m_byPath.constEnd() ? *byPath : m_queue.isEmpty() ? m_default : m_queue.takeFirst();
            QByteArray key;
            for (const QByteArray &line : head.split('\n'))
                if (line.trimmed().toLower().startsWith("idempotency-key:"))
                    key = line.trimmed().mid(16).trimmed();
            // Done before the length is counted, so Content-Length fits the body with the real
            // key. A request without the header leaves an empty text in its place.
            a.body.replace(kKey, key);
            Q_EMIT requestReceived();
            if (a.hang)
                return;
            // Holds its own copy of the answer, since with a delay it runs after this handler has
            // returned.
            auto send = [socket, a] {
                QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonFor(a.status) + "\r\n";
                for (const auto &[name, value] : a.headers)
                    out += name + ": " + value + "\r\n";
                // A 204 has no body by the rules of HTTP, so type, length and body are all left
                // out.
                if (a.status != 204) {
                    out += "Content-Type: " + a.contentType + "\r\n";
                    if (!a.noLength)
                        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
                }
                const bool closing = a.cutShort || a.noLength;
                out += closing ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
                // A body of 10 bytes cut short is announced as 10, unless noLength is set, and
                // sent as 5.
                if (a.status != 204)
                    out += a.cutShort ? a.body.left(a.body.size() / 2) : a.body;
                socket->write(out);
                // Bytes still waiting to be written go out before the socket closes.
                if (closing)
                    socket->disconnectFromHost();
            };
            // With the socket as context, the timer is dropped if the client leaves and the socket
            // is deleted first.
            if (a.delayMs > 0)
                QTimer::singleShot(a.delayMs, socket, send);
            else
                send();
        });
    }
}
