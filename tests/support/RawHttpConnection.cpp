/*
 * Drives one loopback TCP connection with plain socket calls, through OpenSSL when asked, and
 * keeps what it receives in m_received. A failed connect or handshake leaves m_fd at -1, which the
 * other methods check before they touch the socket. readAnswers and readUntilClosed loop over
 * readSome, the one place that receives, until it has recorded a close or a reset or the time is
 * up. Received bytes are not consumed, so each parse starts again from the first answer.
 */
#include "support/RawHttpConnection.h"

#include <QDeadlineTimer>

#include <cerrno>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray RawHttpConnection::Answer::header(const QByteArray &name) const
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

int RawHttpConnection::Answer::headerCount(const QByteArray &name) const
{
    // Tells a repeated header from a single one, which header() cannot do because it stops at the
    // first match.
    int n = 0;
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        n += colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0;
    }
    return n;
}

RawHttpConnection::RawHttpConnection(int port, bool tls)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd < 0 || !tls)
        return;
    // One context serves every TLS connection of the process; it is made when the first one needs
    // it.
    static SSL_CTX *const context = [] {
        SSL_CTX *c = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
        // A peer that closes without a close_notify then reads as an orderly end instead of a
        // protocol error, so readSome records a close and not a reset.
        SSL_CTX_set_options(c, SSL_OP_IGNORE_UNEXPECTED_EOF);
        return c;
    }();
    m_ssl = SSL_new(context);
    if (!m_ssl || SSL_set_fd(m_ssl, m_fd) != 1 || SSL_connect(m_ssl) != 1) {
        // SSL_get_error also looks at the thread's error queue, so entries left here could spoil
        // the verdict on a later call.
        ERR_clear_error();
        ::close(m_fd);
        m_fd = -1;
    }
}

RawHttpConnection::~RawHttpConnection()
{
    // SSL_set_fd leaves the descriptor with its caller, so freeing the session does not close it
    // and the close below is still needed.
    if (m_ssl)
        SSL_free(m_ssl);
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawHttpConnection::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    // Only one of the two loops does any work: this one with a TLS session, the next one without.
    while (m_fd >= 0 && m_ssl && done < bytes.size()) {
        const int n = SSL_write(m_ssl, bytes.constData() + done, static_cast<int>(bytes.size() - done));
        if (n <= 0) {
            ERR_clear_error();
            return false;
        }
        done += n;
    }
    while (m_fd >= 0 && !m_ssl && done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // could end the test process.
        const ssize_t n
            = ::send(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return m_fd >= 0;
}

void RawHttpConnection::shutdownWrite()
{
    if (m_fd < 0)
        return;
    if (m_ssl)
        SSL_shutdown(m_ssl);
    ::shutdown(m_fd, SHUT_WR);
}

bool RawHttpConnection::readSome(int timeoutMs)
{
    if (m_fd < 0 || m_closed || m_reset)
        return false;
    pollfd p { m_fd, POLLIN, 0 };
    // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling for them
    // could wait out the whole timeout.
    if (!(m_ssl && SSL_pending(m_ssl) > 0) && ::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char buffer[65536];
    if (m_ssl) {
        const int n = SSL_read(m_ssl, buffer, sizeof buffer);
        if (n > 0) {
            m_received.append(buffer, n);
            return true;
        }
        // Must come before the queue is cleared, as it needs the state SSL_read left behind.
        const int error = SSL_get_error(m_ssl, n);
        ERR_clear_error();
        if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && errno != ECONNRESET))
            m_closed = true;
        else
            m_reset = true;
        return false;
    }
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n > 0) {
        m_received.append(buffer, n);
        return true;
    }
    // Zero means the peer ended its sending side. An error other than ECONNRESET sets neither
    // flag, so the caller's loop tries again until its deadline.
    if (n == 0)
        m_closed = true;
    else if (errno == ECONNRESET)
        m_reset = true;
    return false;
}

QList<RawHttpConnection::Answer> RawHttpConnection::readAnswers(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (parseAnswers(m_received).size() < count && !m_closed && !m_reset && !deadline.hasExpired())
        readSome(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    return parseAnswers(m_received);
}

QByteArray RawHttpConnection::readUntilClosed(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_closed && !m_reset && !deadline.hasExpired())
        readSome(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    return m_received;
}

QList<RawHttpConnection::Answer> RawHttpConnection::parseAnswers(const QByteArray &data)
{
    QList<Answer> answers;
    qsizetype at = 0;
    while (at < data.size()) {
        const qsizetype end = data.indexOf("\r\n\r\n", at);
        if (end < 0)
            break;
        Answer a;
        a.head = data.mid(at, end - at);
        const QList<QByteArray> statusLine = a.head.left(a.head.indexOf('\r')).split(' ');
        a.status = statusLine.size() >= 2 ? statusLine.at(1).toInt() : 0;
        bool ok = false;
        const qsizetype length = a.header("Content-Length").toLongLong(&ok);
        // A missing Content-Length or a body still on its way ends the cutting, so that answer and
        // whatever follows it are left out.
        if (!ok || end + 4 + length > data.size())
            break;
        a.body = data.mid(end + 4, length);
        answers << a;
        // With the empty line found at 40 and a length of 5, the body is bytes 44 to 48 and the
        // next answer starts at 49.
        at = end + 4 + length;
    }
    return answers;
}
