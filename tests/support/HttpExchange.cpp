/*
 * Builds an HTTP/1.1 request as bytes, sends it over a fresh socket with blocking waits, and cuts
 * the reply into its parts. httpExchange composes the request for exchangeRaw, which collects
 * bytes until the peer closes or time runs out and then calls parseHttpAnswer. The close marks the
 * end of the body, not Content-Length, so a connection the server keeps open costs the full
 * timeout.
 */
#include "HttpExchange.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

QByteArray HttpAnswer::header(const QByteArray &name) const
{
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes
    // from the value. The first match wins.
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

HttpAnswer parseHttpAnswer(const QByteArray &data)
{
    HttpAnswer a;
    const int end = data.indexOf("\r\n\r\n");
    a.head = end < 0 ? data : data.left(end);
    a.body = end < 0 ? QByteArray() : data.mid(end + 4);
    // "HTTP/1.1 404 Not Found" splits into four words, and word 1 gives 404.
    const QList<QByteArray> statusLine = a.head.left(a.head.indexOf('\r')).split(' ');
    if (statusLine.size() >= 2)
        a.status = statusLine.at(1).toInt();
    a.json = QJsonDocument::fromJson(a.body).object();
    return a;
}

HttpAnswer exchangeRaw(int port, const QByteArray &request, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(timeoutMs))
        return {};
    qint64 written = 0;
    QByteArray data;
    // The clock starts after connecting, which had a `timeoutMs` of its own.
    QDeadlineTimer deadline(timeoutMs);
    while (written < request.size() && !deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        // At most 1 MiB goes out per turn, so a request of 2.5 MiB takes three writes with a read
        // after each.
        const qint64 n = socket.write(request.constData() + written, qMin<qint64>(1 << 20, request.size() - written));
        if (n < 0)
            break;
        written += n;
        socket.waitForBytesWritten(1000);
        data += socket.readAll();
    }
    while (!deadline.hasExpired()) {
        if (!socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        data += socket.readAll();
    }
    // Picks up bytes that arrived together with the close and are still buffered in the socket.
    data += socket.readAll();
    HttpAnswer a = parseHttpAnswer(data);
    a.closedByServer = socket.state() != QAbstractSocket::ConnectedState;
    return a;
}

HttpAnswer httpExchange(int port, const QByteArray &method, const QByteArray &path, const QByteArray &token,
    const QByteArray &contentType, const QByteArray &body, const QList<QByteArray> &extraHeaders)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token + "\r\n";
    if (!contentType.isEmpty())
        request += "Content-Type: " + contentType + "\r\n";
    for (const QByteArray &h : extraHeaders)
        request += h + "\r\n";
    if (method != "GET" && method != "HEAD")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return exchangeRaw(port, request + "\r\n" + body);
}
