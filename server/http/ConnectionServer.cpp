#include "http/ConnectionServer.h"

#include "http/JsonText.h"
#include "http/RequestHead.h"
#include "http/ServerLog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int toMs(time_t sec, time_t usec)
{
    return static_cast<int>(std::min<long long>(static_cast<long long>(sec) * 1000 + usec / 1000, 1 << 30));
}

// 1: ready, 0: timed out, -1: error.
int waitFor(int sock, short events, int timeoutMs)
{
    pollfd p { sock, events, 0 };
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n;
        return 1;
    }
}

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
        if (equalsNoCase(name, "Connection") || equalsNoCase(name, "Keep-Alive"))
            continue;
        out.append(lines[i]).append("\r\n");
    }
    out.append("Connection: close\r\n\r\n");
    head.swap(out);
    return true;
}

// Waits for `events` on a non-blocking socket until `deadline`: 1 ready,
// 0 timed out, -1 error.
int waitUntil(int sock, short events, Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return waitFor(sock, events, static_cast<int>(std::min<long long>(left, 1 << 30)));
}

// A socket stream whose read buffer lives as long as the connection, so
// bytes of the next request read together with this one wait for their turn.
// With `ssl` the bytes travel through that TLS session (whose own buffer
// counts as read ahead too). The socket is non-blocking: every wait has a
// deadline, so a client sending one byte at a time cannot stretch a read.
class BufferedSocketStream final : public httplib::Stream
{
public:
    enum class Head {
        Ready, // a whole head is buffered, checked and rewritten
        Idle, // nothing arrived in the keep-alive time, or the client left
        TimedOut, // part of a head, then the deadline passed
        Refused, // the head cannot be served: answer refusal() and close
    };

    BufferedSocketStream(int sock, SSL *ssl, int readTimeoutMs, int writeTimeoutMs)
        : m_sock(sock)
        , m_ssl(ssl)
        , m_readTimeoutMs(readTimeoutMs)
        , m_writeTimeoutMs(writeTimeoutMs)
    { }

    bool hasBuffered() const { return pending() > 0 || (m_ssl && SSL_pending(m_ssl) > 0); }
    // Before each request: the next write is the head of its answer.
    void startRequest()
    {
        m_headPending = true;
        m_head.clear();
        m_closes = false;
    }
    // Whether the answer just written told the client the connection ends.
    bool answerCloses() const { return m_closes; }
    int refusal() const { return m_refusal; }

    // Reads until the head of the next request is whole. Waits for its first
    // byte until `idleUntil` (`stopped` is asked every 100 ms), and for the
    // whole head until `deadline` (at least until the first byte came).
    // The head is checked (RequestHead::scan) and replaced by its rewritten
    // form ahead of whatever followed it.
    template <typename Stopped> Head readHead(Clock::time_point idleUntil, Clock::time_point deadline, Stopped stopped)
    {
        bool started = pending() > 0;
        for (;;) {
            const std::string_view buffered(m_buffer.data() + m_begin, pending());
            const std::size_t end = RequestHead::findEnd(buffered);
            if (end != std::string_view::npos) {
                RequestHead head = RequestHead::scan(buffered.substr(0, end));
                if (head.refusal != 0) {
                    m_refusal = head.refusal;
                    return Head::Refused;
                }
                std::string rest(buffered.substr(end));
                m_buffer = std::move(head.head);
                m_buffer += rest;
                m_begin = 0;
                return Head::Ready;
            }
            if (pending() > RequestHead::kMaxBytes) {
                m_refusal = 431;
                return Head::Refused;
            }
            started = started || pending() > 0;
            if (!(m_ssl && SSL_pending(m_ssl) > 0)) {
                const auto until = started ? deadline : std::min(idleUntil, deadline);
                const auto step = std::min(until, Clock::now() + std::chrono::milliseconds(100));
                const int ready = waitUntil(m_sock, POLLIN, step);
                if (ready < 0)
                    return Head::Idle;
                if (ready == 0) {
                    if (Clock::now() >= until)
                        return started ? Head::TimedOut : Head::Idle;
                    if (stopped())
                        return started ? Head::TimedOut : Head::Idle;
                    continue;
                }
            }
            compact();
            const std::size_t at = m_buffer.size();
            m_buffer.resize(at + kChunk);
            const ssize_t n = receiveSome(m_buffer.data() + at, kChunk);
            m_buffer.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
            if (n == 0 || n == kClosed)
                return started ? Head::TimedOut : Head::Idle;
        }
    }

    bool is_readable() const override { return hasBuffered() || waitFor(m_sock, POLLIN, m_readTimeoutMs) > 0; }
    // Only whether the socket takes bytes: a client that has shut down its
    // sending side still reads the answer.
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_writeTimeoutMs) > 0; }

    ssize_t read(char *ptr, size_t size) override
    {
        if (size == 0)
            return 0;
        if (pending() == 0) {
            const auto deadline = Clock::now() + std::chrono::milliseconds(m_readTimeoutMs);
            for (;;) {
                const ssize_t n = size >= kChunk ? receiveSome(ptr, size) : fill();
                if (n == kWouldBlock) {
                    if (waitUntil(m_sock, POLLIN, deadline) <= 0)
                        return -1;
                    continue;
                }
                if (n == kClosed)
                    return -1;
                if (size >= kChunk || n <= 0)
                    return n;
                break;
            }
        }
        const std::size_t n = std::min(size, pending());
        std::memcpy(ptr, m_buffer.data() + m_begin, n);
        m_begin += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!m_headPending)
            return sendAll(ptr, size);
        // Collect the head of the answer up to its empty line, then tidy it.
        m_head.append(ptr, size);
        const std::size_t end = m_head.find("\r\n\r\n");
        if (end == std::string::npos)
            return static_cast<ssize_t>(size);
        std::string rest = m_head.substr(end + 4);
        m_head.resize(end + 4);
        const bool interim = m_head.compare(0, 10, "HTTP/1.1 1") == 0; // 100 Continue: the real head follows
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
        return sendAll(out.data(), out.size()) < 0 ? -1 : static_cast<ssize_t>(size);
    }

    // Writes bytes outside of httplib (an answer of the front itself).
    bool writeRaw(std::string_view bytes) { return sendAll(bytes.data(), bytes.size()) >= 0; }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage a {};
        socklen_t n = sizeof a;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&a), &n) == 0)
            describe(a, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage a {};
        socklen_t n = sizeof a;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&a), &n) == 0)
            describe(a, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    static constexpr std::size_t kChunk = 16384;
    static constexpr ssize_t kWouldBlock = -2;
    static constexpr ssize_t kClosed = -1;

    static void describe(const sockaddr_storage &a, std::string &ip, int &port)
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

    std::size_t pending() const { return m_buffer.size() - m_begin; }

    void compact()
    {
        if (m_begin == 0)
            return;
        m_buffer.erase(0, m_begin);
        m_begin = 0;
    }

    // Appends what the socket has to the buffer.
    ssize_t fill()
    {
        compact();
        const std::size_t at = m_buffer.size();
        m_buffer.resize(at + kChunk);
        const ssize_t n = receiveSome(m_buffer.data() + at, kChunk);
        m_buffer.resize(at + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        return n;
    }

    // Bytes read (> 0), 0 at the end of the stream, kWouldBlock, or kClosed.
    ssize_t receiveSome(char *ptr, std::size_t size)
    {
        if (m_ssl) {
            const int n = SSL_read(m_ssl, ptr, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
            if (n > 0)
                return n;
            switch (SSL_get_error(m_ssl, n)) {
            case SSL_ERROR_ZERO_RETURN:
                return 0;
            case SSL_ERROR_WANT_READ:
            case SSL_ERROR_WANT_WRITE:
                return kWouldBlock;
            default:
                ERR_clear_error();
                return kClosed;
            }
        }
        for (;;) {
            const ssize_t n = ::recv(m_sock, ptr, size, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return kWouldBlock;
            return n < 0 ? kClosed : n;
        }
    }

    ssize_t sendAll(const char *ptr, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            if (m_ssl) {
                const int n
                    = SSL_write(m_ssl, ptr + done, static_cast<int>(std::min<std::size_t>(size - done, 1 << 30)));
                if (n > 0) {
                    done += static_cast<std::size_t>(n);
                    continue;
                }
                const int error = SSL_get_error(m_ssl, n);
                if (error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ) {
                    ERR_clear_error();
                    return -1;
                }
                if (waitFor(m_sock, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, m_writeTimeoutMs) <= 0)
                    return -1;
                continue;
            }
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

    int m_sock;
    SSL *m_ssl;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    std::string m_buffer;
    std::size_t m_begin = 0;
    bool m_headPending = false;
    std::string m_head;
    bool m_closes = false;
    int m_refusal = 0;
};

// The TLS handshake on a non-blocking socket, finished by `deadline`.
bool acceptTls(SSL *ssl, int sock, Clock::time_point deadline)
{
    for (;;) {
        const int n = SSL_accept(ssl);
        if (n == 1)
            return true;
        const int error = SSL_get_error(ssl, n);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
            return false;
        if (waitUntil(sock, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline) <= 0)
            return false;
    }
}

const char *reasonPhrase(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

std::string refusalSentence(int status)
{
    switch (status) {
    case 408:
        return "The request took too long to arrive.";
    case 431:
        return "The request headers are too large.";
    default:
        return "The request could not be understood.";
    }
}

// A whole closing answer of the front itself, with a JSON error.
std::string refusalAnswer(int status)
{
    const std::string body = JsonText::error(refusalSentence(status));
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status)
        + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

ConnectionServer::~ConnectionServer()
{
    if (m_tls)
        SSL_CTX_free(m_tls);
}

bool ConnectionServer::setTls(const std::string &certFile, const std::string &keyFile, std::string *error)
{
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    const auto failed = [&](const std::string &what) {
        char reason[256] = {};
        ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
        ERR_clear_error();
        if (error)
            *error = what + " (" + reason + ")";
        if (ctx)
            SSL_CTX_free(ctx);
        m_tlsFailed = true;
        return false;
    };
    if (!ctx)
        return failed("cannot set up TLS");
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1)
        return failed("cannot read the certificate " + certFile);
    if (SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        return failed("cannot read the key " + keyFile);
    if (SSL_CTX_check_private_key(ctx) != 1)
        return failed("the key " + keyFile + " does not belong to the certificate " + certFile);
    if (m_tls)
        SSL_CTX_free(m_tls);
    m_tls = ctx;
    return true;
}

bool ConnectionServer::is_valid() const
{
    return !m_tlsFailed && httplib::Server::is_valid();
}

bool ConnectionServer::process_and_close_socket(socket_t sock)
{
    const int readMs = toMs(read_timeout_sec_, read_timeout_usec_);
    const int writeMs = toMs(write_timeout_sec_, write_timeout_usec_);
    const int flags = ::fcntl(sock, F_GETFL, 0);
    ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    // The first head, TLS handshake included, is due within the header time
    // from the connection's start.
    auto deadline = Clock::now() + m_headerTimeout;
    SSL *ssl = nullptr;
    if (m_tls) {
        ssl = SSL_new(m_tls);
        if (!ssl || SSL_set_fd(ssl, sock) != 1 || !acceptTls(ssl, sock, deadline)) {
            ERR_clear_error();
            if (ssl)
                SSL_free(ssl);
            ::close(sock);
            return false;
        }
    }
    BufferedSocketStream stream(sock, ssl, readMs, writeMs);
    const auto stopped = [this] { return svr_sock_ == INVALID_SOCKET; };
    // Waits for the next request and reads its head; false when the
    // connection is over (refusals answered).
    const auto nextRequest = [&](Clock::time_point idleUntil) {
        switch (stream.readHead(idleUntil, deadline, stopped)) {
        case BufferedSocketStream::Head::Ready:
            return true;
        case BufferedSocketStream::Head::Idle:
            return false;
        case BufferedSocketStream::Head::TimedOut:
            stream.writeRaw(refusalAnswer(408));
            ServerLog::request("-", "-", 408, 0);
            return false;
        case BufferedSocketStream::Head::Refused:
            stream.writeRaw(refusalAnswer(stream.refusal()));
            ServerLog::request("-", "-", stream.refusal(), 0);
            return false;
        }
        return false;
    };

    bool ret = false;
    std::size_t count = keep_alive_max_count_;
    auto idleUntil = deadline;
    while (!stopped() && count > 0 && nextRequest(idleUntil)) {
        const bool closeConnection = count == 1;
        bool connectionClosed = false;
        stream.startRequest();
        ret = process_request(stream, closeConnection, connectionClosed, [](httplib::Request &req) {
            // No route of this server serves byte ranges: httplib would cut a
            // JSON answer and keep its 200, turn a stored save into a 416
            // (inviting a duplicate on retry) and miscount streamed answers.
            req.ranges.clear();
        });
        if (!ret || connectionClosed || stream.answerCloses())
            break;
        --count;
        // The next head: first byte within the keep-alive time, the rest within
        // the header time after that.
        idleUntil = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        deadline = idleUntil + m_headerTimeout;
    }

    // Lingering close: send our FIN after the answer (over TLS its
    // close_notify first), then read and drop what the client still sends
    // until it closes too (or the bounds pass), so its side never sees a reset
    // that would discard the answer unread.
    if (ssl) {
        SSL_shutdown(ssl);
        ERR_clear_error();
    }
    ::shutdown(sock, SHUT_WR);
    const auto start = Clock::now();
    std::size_t discarded = 0;
    std::array<char, 16384> sink {};
    while (discarded < m_lingering.maxBytes) {
        const auto left
            = m_lingering.total - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (left.count() <= 0)
            break;
        if (waitFor(sock, POLLIN, static_cast<int>(std::min(left, m_lingering.idle).count())) <= 0)
            break;
        const ssize_t n = ::recv(sock, sink.data(), sink.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        discarded += static_cast<std::size_t>(n);
    }
    if (ssl)
        SSL_free(ssl);
    ::close(sock);
    return ret;
}
