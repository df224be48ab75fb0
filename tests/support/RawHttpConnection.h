#pragma once

#include <QByteArray>
#include <QList>

struct ssl_st;

// One TCP connection to 127.0.0.1 driven byte by byte, for what an HTTP
// client library will not do on purpose: pipelining, half-closing, sending a
// whole refused body before reading, malformed requests. With `tls` the bytes
// travel through a TLS session (any certificate is accepted: the tests are
// about the bytes, not the trust).
class RawHttpConnection final
{
public:
    // One answer cut from the stream by its Content-Length.
    struct Answer
    {
        int status = 0;
        QByteArray head; // status line and headers, without the empty line
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
        int headerCount(const QByteArray &name) const;
    };

    explicit RawHttpConnection(int port, bool tls = false);
    ~RawHttpConnection();
    RawHttpConnection(const RawHttpConnection &) = delete;
    RawHttpConnection &operator=(const RawHttpConnection &) = delete;

    bool isConnected() const { return m_fd >= 0; }
    // Sends every byte (blocking); false when the server reset or closed the connection.
    bool send(const QByteArray &bytes);
    // Ends the sending side (over TLS its close_notify first, then
    // shutdown(SHUT_WR)); the server can still answer.
    void shutdownWrite();
    // Reads until `count` whole answers are in, the server closes, or
    // `timeoutMs` passes. Answers cut from what arrived, in order.
    QList<Answer> readAnswers(int count, int timeoutMs);
    // Reads until the server ends the connection or `timeoutMs` passes.
    QByteArray readUntilClosed(int timeoutMs);

    // Whether the server closed cleanly (FIN) / reset the connection, as seen by the reads so far.
    bool closedByServer() const { return m_closed; }
    bool resetByServer() const { return m_reset; }
    QByteArray received() const { return m_received; }

    static QList<Answer> parseAnswers(const QByteArray &data);

private:
    bool readSome(int timeoutMs);

    int m_fd = -1;
    ssl_st *m_ssl = nullptr;
    QByteArray m_received;
    bool m_closed = false;
    bool m_reset = false;
};
