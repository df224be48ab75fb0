/*
 * Carries one connection's bytes between a non-blocking socket, or the TLS session on it, and
 * httplib's blocking-style read and write calls. Incoming bytes collect in m_buffer, with m_begin
 * marking what has been consumed, so bytes beyond the current request stay there until
 * takeBuffered() hands them on. startRequest() must run before each request: it resets the body
 * count and makes write() hold back output until the answer's head is complete. A would-block
 * result turns into a bounded wait and another try.
 */
#include "http/ConnectionStream.h"

#include "http/RequestHead.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Both the amount fill() asks for and the request size from which read() bypasses the buffer.
constexpr std::size_t kChunk = 16384;

// The sizes are compared first, so std::equal cannot run past the end of b. The casts matter
// because std::tolower is undefined for negative char values.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A line without a colon gives an empty name, which matches no header.
std::string_view headerName(std::string_view line)
{
    const auto colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
}

// The head of an answer that closes the connection says so exactly once:
// httplib adds its own "Connection: close" (or a Keep-Alive header) next to
// the one a handler set. Returns whether the head announces the close.
bool tidyHead(std::string &head)
{
    if (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0)
        return false;
    std::vector<std::string_view> lines;
    // These views point into head, so the new text is built in a separate string and swapped in
    // only at the end.
    std::string_view rest(head);
    rest.remove_suffix(2); // the empty line
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    }
    bool closes = false;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (equalsNoCase(headerName(lines[i]), "Connection"))
            closes = closes || equalsNoCase(trim(lines[i].substr(lines[i].find(':') + 1)), "close");
    if (!closes)
        return false;
    std::string out;
    out.reserve(head.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view name = i == 0 ? std::string_view() : headerName(lines[i]);
        // Drops every Connection and Keep-Alive line, so the single one appended below stands
        // alone. Two "Connection: close" lines become one.
        if (equalsNoCase(name, "Connection") || equalsNoCase(name, "Keep-Alive"))
            continue;
        out.append(lines[i]).append("\r\n");
    }
    out.append("Connection: close\r\n\r\n");
    head.swap(out);
    return true;
}

// For an address family other than IPv4 and IPv6, ip becomes empty and port keeps its value.
void describe(const sockaddr_storage &a, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(&a);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(&a);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    ip = text;
}

} // namespace

// Maps TLS and plain sockets to one set of results, so callers need not know which is in use. An
// orderly TLS shutdown and a recv() of 0 both come back as 0.
long ConnectionStream::receive(int sock, ssl_st *ssl, char *data, std::size_t size)
{
    if (ssl) {
        // SSL_read takes an int, so the size is capped before the cast.
        const int n = SSL_read(ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
        if (n > 0)
            return n;
        switch (SSL_get_error(ssl, n)) {
        case SSL_ERROR_ZERO_RETURN:
            return 0;
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            return kWouldBlock;
        default:
            // OpenSSL's error queue belongs to the thread. An entry left behind could distort
            // SSL_get_error for the next connection handled on it.
            ERR_clear_error();
            return kFailed;
        }
    }
    for (;;) {
        const ssize_t n = ::recv(sock, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return kWouldBlock;
        return n < 0 ? kFailed : static_cast<long>(n);
    }
}

int ConnectionStream::wait(int sock, short events, std::chrono::milliseconds timeout)
{
    pollfd p { sock, events, 0 };
    // The deadline is fixed once, so a poll interrupted by signals resumes with the time left and
    // not the full timeout.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A deadline already passed is clamped to 0, which makes poll check once without blocking;
        // a negative value would make it wait forever.
        const int n = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 ? -1 : (n > 0 ? 1 : 0);
    }
}

ConnectionStream::ConnectionStream(int sock, ssl_st *ssl, Timeouts timeouts, std::string buffered)
    : m_sock(sock)
    , m_ssl(ssl)
    , m_timeouts(timeouts)
    , m_buffer(std::move(buffered))
{ }

// Leaves the stream's buffer empty. Bytes still inside the TLS session are not included.
std::string ConnectionStream::takeBuffered()
{
    std::string rest = m_buffer.substr(m_begin);
    m_buffer.clear();
    m_begin = 0;
    return rest;
}

// SSL_pending counts bytes already decrypted. Polling the socket would not show them, since they
// have left it.
bool ConnectionStream::hasBuffered() const
{
    return pending() > 0 || (m_ssl && SSL_pending(m_ssl) > 0);
}

std::size_t ConnectionStream::bufferedHead() const
{
    return RequestHead::findEnd(std::string_view(m_buffer).substr(m_begin));
}

// Lengths may differ, so startRequest() afterwards needs the length of the new head, not the old
// one.
void ConnectionStream::replaceHead(std::size_t length, const std::string &head)
{
    m_buffer.replace(m_begin, length, head);
}

void ConnectionStream::startRequest(std::size_t headLength)
{
    m_headPending = true;
    m_head.clear();
    m_closes = false;
    // read() counts this down, so head bytes are not credited to the body rate.
    m_headLeft = headLength;
    m_bodyBytes = 0;
    m_requestStart = Clock::now();
    m_tooSlow = false;
}

bool ConnectionStream::rateTooLow()
{
    if (m_timeouts.minBodyBytesPerSecond == 0)
        return false;
    const auto elapsed = Clock::now() - m_requestStart;
    if (elapsed < m_timeouts.grace)
        return false;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // The average runs from the start of the request, grace included. With a minimum of 100 bytes
    // per second and a grace of 10 s, a request 20 s old needs at least 2000 body bytes.
    m_tooSlow = static_cast<double>(m_bodyBytes) < seconds * static_cast<double>(m_timeouts.minBodyBytesPerSecond);
    return m_tooSlow;
}

bool ConnectionStream::is_readable() const
{
    // The buffer is asked first: when the bytes are already here, waiting on the socket could time
    // out for nothing.
    return hasBuffered() || wait(m_sock, POLLIN, m_timeouts.read) > 0;
}

// Only whether the socket takes bytes: a client that has shut down its
// sending side still reads the answer.
bool ConnectionStream::is_writable() const
{
    return wait(m_sock, POLLOUT, m_timeouts.write) > 0;
}

long ConnectionStream::fill()
{
    // Consumed bytes are dropped before growing, so the buffer does not keep every earlier request
    // on the connection.
    if (m_begin > 0) {
        m_buffer.erase(0, m_begin);
        m_begin = 0;
    }
    const std::size_t at = m_buffer.size();
    m_buffer.resize(at + kChunk);
    const long n = receive(m_sock, m_ssl, m_buffer.data() + at, kChunk);
    // Shrinks back to what arrived. Would-block and failure are negative, so they count as 0 and
    // leave the old contents unchanged.
    m_buffer.resize(at + static_cast<std::size_t>(std::max<long>(n, 0)));
    return n;
}

ssize_t ConnectionStream::read(char *ptr, size_t size)
{
    if (size == 0)
        return 0;
    // Buffered bytes are returned at once, even if fewer than asked for. The socket is touched
    // only when none are left.
    if (pending() == 0) {
        // One deadline covers all the waiting in this call, however many steps it takes.
        const auto deadline = Clock::now() + m_timeouts.read;
        for (;;) {
            if (rateTooLow())
                return -1;
            // A large read goes straight into the caller's memory and saves a copy. Nothing is
            // pending here, so no older bytes are overtaken.
            const bool direct = size >= kChunk;
            const long n = direct ? receive(m_sock, m_ssl, ptr, size) : fill();
            if (n == kWouldBlock) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                // Waits in steps, so the body rate is checked while a client trickles.
                if (left.count() <= 0 || wait(m_sock, POLLIN, std::min(left, std::chrono::milliseconds(1000))) < 0)
                    return -1;
                continue;
            }
            if (n <= 0)
                return n == 0 ? 0 : -1;
            if (direct) {
                // Everything counts as body, because the head was buffered before startRequest()
                // and has been consumed by now.
                m_bodyBytes += static_cast<std::size_t>(n);
                return n;
            }
            break;
        }
    }
    const std::size_t n = std::min(size, pending());
    std::memcpy(ptr, m_buffer.data() + m_begin, n);
    m_begin += n;
    // One read can span both parts: with 200 head bytes left and 300 copied, 200 reduce m_headLeft
    // and 100 count as body.
    const std::size_t head = std::min(n, m_headLeft);
    m_headLeft -= head;
    m_bodyBytes += n - head;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size)
{
    if (!m_headPending)
        return sendAll(ptr, size);
    // Collect the head of the answer up to its empty line, then tidy it.
    m_head.append(ptr, size);
    // The empty line may be split across writes, so the search covers all that was collected.
    // Until it turns up, the bytes are reported as written though nothing has been sent.
    const std::size_t end = m_head.find("\r\n\r\n");
    if (end == std::string::npos)
        return static_cast<ssize_t>(size);
    std::string rest = m_head.substr(end + 4);
    m_head.resize(end + 4);
    const bool interim = m_head.compare(0, 10, "HTTP/1.1 1") == 0; // 100 Continue: the real head follows
    // An interim head goes out untouched and m_headPending stays set, so the final head is still
    // collected and tidied.
    if (!interim) {
        m_headPending = false;
        m_closes = tidyHead(m_head);
    }
    std::string out;
    out.swap(m_head);
    if (interim)
        m_head = std::move(rest);
    else
        out += rest;
    // The caller is told its own size, not the number sent: out can hold bytes of earlier calls,
    // and tidying changes the length.
    return sendAll(out.data(), out.size()) < 0 ? -1 : static_cast<ssize_t>(size);
}

bool ConnectionStream::writeRaw(std::string_view bytes)
{
    return sendAll(bytes.data(), bytes.size()) >= 0;
}

// Sends everything or returns -1; a partial count is never reported. The write timeout applies to
// each wait, not to the whole transfer.
ssize_t ConnectionStream::sendAll(const char *ptr, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        if (m_ssl) {
            // After a want-read or want-write result, done has not moved, so the retry passes the
            // same pointer and length, as OpenSSL requires by default.
            const int n = SSL_write(m_ssl, ptr + done, static_cast<int>(std::min<std::size_t>(size - done, 1 << 30)));
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            const int error = SSL_get_error(m_ssl, n);
            if (error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ) {
                ERR_clear_error();
                return -1;
            }
            // TLS may have to read before it can go on writing, so the event to wait for follows
            // the error.
            if (wait(m_sock, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, m_timeouts.write) <= 0)
                return -1;
            continue;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the process.
        const ssize_t n = ::send(m_sock, ptr + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!is_writable())
                return -1;
            continue;
        }
        if (n <= 0)
            return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage a {};
    socklen_t n = sizeof a;
    // On failure, ip and port keep what the caller put there.
    if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        describe(a, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage a {};
    socklen_t n = sizeof a;
    if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        describe(a, ip, port);
}
