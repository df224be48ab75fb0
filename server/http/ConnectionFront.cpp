/*
 * Runs a pool of threads on one Asio loop that accepts connections and moves each through its
 * phases: an optional TLS handshake, reading a request head, serving it, then the next head or a
 * lingering close. Waits are asynchronous, while serving blocks the thread that found the head
 * whole. A connection's steps run on its own strand, so its fields need no lock; the connection
 * set and the counts are shared and have a mutex each. bind() has to succeed before run(), which
 * returns once stop() was called and the count of open connections is zero.
 */
#include "http/ConnectionFront.h"

#include "http/JsonText.h"
#include "http/RequestHead.h"
#include "http/ServerLog.h"

#include <asio.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/socket.h>

namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;

// work() passes on whatever refusal status RequestHead::scan gives, so a status not listed here
// still yields a well-formed status line, with the phrase "Error".
const char *reasonPhrase(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

std::string sentence(int status)
{
    switch (status) {
    case 408:
        return "The request took too long to arrive.";
    case 431:
        return "The request headers are too large.";
    case 503:
        return "The server has too many connections; try again in a few seconds.";
    default:
        return "The request could not be understood.";
    }
}

// A whole closing answer of the front itself, with a JSON error.
std::string frontAnswer(int status)
{
    const std::string body = JsonText::error(sentence(status));
    // Content-Length is the byte count of the finished body, so the body has to be built before
    // the headers.
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status)
        + "\r\nContent-Type: application/json; charset=utf-8\r\nX-Content-Type-Options: nosniff\r\nContent-Length: "
        + std::to_string(body.size());
    if (status == 503)
        out += "\r\nRetry-After: 5";
    return out + "\r\nConnection: close\r\n\r\n" + body;
}

// For log lines: 10000 ms gives "10 s", while 1500 ms is not a whole number of seconds and stays
// "1500 ms".
std::string secondsText(std::chrono::milliseconds ms)
{
    if (ms.count() % 1000 == 0)
        return std::to_string(ms.count() / 1000) + " s";
    return std::to_string(ms.count()) + " ms";
}

} // namespace

struct ConnectionFront::Impl
{
    // Besides choosing what a timeout means, the phase marks pending socket waits: waitFor() drops
    // a wait whose phase is no longer the current one.
    enum class Phase {
        Handshake,
        Head,
        Worker,
        Linger,
    };

    struct Connection
    {
        // The timer takes the socket's executor, so its handlers run on the same strand as the
        // socket's and may touch the fields without a lock.
        explicit Connection(tcp::socket s)
            : socket(std::move(s))
            , timer(socket.get_executor())
        { }
        tcp::socket socket; // on a strand of its own: its handlers never run at once

        asio::steady_timer timer;
        // Null over plain HTTP, and over TLS until the client's first bytes arrive; close() frees
        // it.
        SSL *ssl = nullptr;
        std::string address;
        // Bytes received but not yet served. work() moves them into its stream and takes the
        // unread rest back afterwards.
        std::string buffer;
        Phase phase = Phase::Head;
        bool started = false; // a byte of the current head arrived
        bool first = true; // the connection's first request
        bool closed = false;
        std::size_t served = 0;
        std::uint64_t timerGeneration = 0;
        // Set in start() and shared by the TLS handshake and the first head, so with the default
        // 10 s both together have to fit into those 10 s.
        Clock::time_point deadline {};
        Clock::time_point lingerEnd {};
        std::size_t discarded = 0;
    };
    using Ptr = std::shared_ptr<Connection>;

    Settings settings;
    SSL_CTX *tls;
    Serve serve;
    asio::io_context context;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<asio::steady_timer> acceptRetry;
    std::vector<std::thread> threads;
    CutOffLog cutOffs;
    std::mutex connectionsMutex;
    // Holds a reference to each admitted connection until close() erases it, so that closeIdle()
    // can find them.
    std::set<Ptr> connections; // under connectionsMutex

    std::atomic<bool> stopping { false };
    // Changed only under countMutex, so that run() cannot miss the drop to zero; atomic so that
    // openConnections() can read it without the lock.
    std::atomic<std::size_t> open { 0 };
    std::mutex countMutex;
    std::condition_variable allClosed;
    std::unordered_map<std::string, std::size_t> perAddress; // under countMutex

    Impl(Settings s, SSL_CTX *t, Serve f)
        : settings(s)
        , tls(t)
        , serve(std::move(f))
        , context(static_cast<int>(std::max<std::size_t>(1, s.workers)))
    { }

    // --- accepting --------------------------------------------------------

    void accept()
    {
        if (stopping || !acceptor || !acceptor->is_open())
            return;
        // The new socket gets a fresh strand as its executor; this handler itself does not run on
        // that strand.
        acceptor->async_accept(asio::make_strand(context), [this](const asio::error_code &ec, tcp::socket socket) {
            if (ec) {
                if (ec == asio::error::operation_aborted || stopping)
                    return;
                // Out of file descriptors or similar: try again a little later.
                cutOffs.log("-", "cannot accept a connection (" + ec.message() + ")");
                // The pause keeps a lasting error, such as no free descriptors, from turning into
                // a tight loop of failing accepts and log lines.
                acceptRetry->expires_after(std::chrono::milliseconds(50));
                acceptRetry->async_wait([this](const asio::error_code &e) {
                    if (!e)
                        accept();
                });
                return;
            }
            // The next accept is started first, so another thread can take the next client while
            // this one is admitted. admit() may therefore run on several threads at once.
            accept();
            admit(std::move(socket));
        });
    }

    void admit(tcp::socket socket)
    {
        asio::error_code ec;
        const tcp::endpoint peer = socket.remote_endpoint(ec);
        if (ec)
            return; // gone already
        std::string address = peer.address().to_string();
        bool admitted = false;
        {
            const std::lock_guard lock(countMutex);
            // The lookup creates a zero entry for a new address; when the connection is refused
            // that entry is erased again below, so refused clients do not make the map grow.
            std::size_t &mine = perAddress[address];
            // The limits are tested before counting: with a limit of 1000 per address, the 1000th
            // connection finds 999 and is admitted, the next finds 1000 and is refused. Testing
            // `stopping` under the lock means that open cannot rise again after run() has seen it
            // at zero while stopping.
            admitted = !stopping && open < settings.maxConnections && mine < settings.maxConnectionsPerAddress;
            if (admitted) {
                ++mine;
                ++open;
            } else if (mine == 0) {
                perAddress.erase(address);
            }
        }
        socket.set_option(tcp::no_delay(true), ec);
        // The descriptor is also used directly, by OpenSSL among others; in blocking mode a call
        // such as SSL_accept would hold up a loop thread until the client sends.
        socket.native_non_blocking(true, ec);
        if (!admitted) {
            // Refused at once, without touching those already served: a 503
            // over plain HTTP (a TLS client only sees the close).
            if (!tls) {
                const std::string answer = frontAnswer(503);
                // One attempt that neither blocks the loop (MSG_DONTWAIT) nor raises SIGPIPE if
                // the client has gone (MSG_NOSIGNAL). The result does not matter, as the socket is
                // closed next either way.
                [[maybe_unused]] const ssize_t n
                    = ::send(socket.native_handle(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::shutdown(socket.native_handle(), SHUT_WR);
            }
            cutOffs.log(address,
                "too many connections (" + std::to_string(settings.maxConnections) + " in all, "
                    + std::to_string(settings.maxConnectionsPerAddress) + " per address)");
            socket.close(ec);
            return;
        }
        // The connection is counted by now, so from here it has to end through close(), which
        // gives the count back.
        auto c = std::make_shared<Connection>(std::move(socket));
        c->address = std::move(address);
        {
            const std::lock_guard lock(connectionsMutex);
            connections.insert(c);
        }
        // From here on everything of this connection runs on its strand.
        asio::dispatch(c->socket.get_executor(), [this, c] { start(c); });
    }

    void start(const Ptr &c)
    {
        c->deadline = Clock::now() + settings.headerTimeout;
        if (tls) {
            // The TLS session (tens of KiB) is made only once the client
            // starts its handshake: a connection that never does costs none.
            c->phase = Phase::Handshake;
            arm(c, c->deadline);
            waitFor(c, tcp::socket::wait_read, &Impl::beginTls);
            return;
        }
        awaitHead(c);
    }

    void beginTls(const Ptr &c)
    {
        c->ssl = SSL_new(tls);
        // SSL_set_fd leaves ownership of the descriptor with the socket: SSL_free in close() does
        // not close it, the socket does.
        if (!c->ssl || SSL_set_fd(c->ssl, c->socket.native_handle()) != 1) {
            // OpenSSL's error queue belongs to the thread, and a thread handles many connections.
            // An entry left behind could make SSL_get_error misjudge the next connection's call.
            ERR_clear_error();
            close(c);
            return;
        }
        handshake(c);
    }

    // --- timers -----------------------------------------------------------

    void arm(const Ptr &c, Clock::time_point when)
    {
        c->timer.expires_at(when);
        // A wait that had already fired when it was re-armed must not count.
        const std::uint64_t generation = ++c->timerGeneration;
        // If wait 4 has already been queued as expired when a re-arm makes the generation 5, its
        // handler still arrives without an error, and the comparison drops it. The captured
        // pointer keeps the connection alive until then.
        c->timer.async_wait([this, c, generation](const asio::error_code &ec) {
            if (!ec && !c->closed && c->timerGeneration == generation)
                expired(c);
        });
    }

    void expired(const Ptr &c)
    {
        asio::error_code ec;
        // Ends the pending socket wait with operation_aborted, which waitFor() ignores. It comes
        // before linger(), whose own new wait must not be cancelled.
        c->socket.cancel(ec);
        switch (c->phase) {
        case Phase::Handshake:
            cutOffs.log(c->address, "TLS handshake not done within " + secondsText(settings.headerTimeout));
            close(c);
            return;
        case Phase::Head:
            // A 408 goes only to a client that has begun a head; one that sent nothing is closed
            // without an answer, and logged only if it never made a request.
            if (c->started) {
                cutOffs.log(c->address, "request head not whole within " + secondsText(settings.headerTimeout));
                ServerLog::request("-", "-", 408, 0);
                writeBestEffort(c, frontAnswer(408));
                linger(c);
            } else {
                if (c->first)
                    cutOffs.log(c->address, "no request within " + secondsText(settings.headerTimeout));
                close(c); // an idle keep-alive connection: nothing to say
            }
            return;
        case Phase::Linger:
            close(c);
            return;
        // toWorker() has retired the pending wait, and the socket belongs to the thread serving
        // the request.
        case Phase::Worker:
            return;
        }
    }

    // --- the phases on the loop -------------------------------------------

    void waitFor(const Ptr &c, tcp::socket::wait_type what, void (Impl::*next)(const Ptr &))
    {
        // The phase is captured when the wait begins. A wait started in Head that fires once the
        // connection is in Linger is ignored, so it cannot resume reading a head.
        c->socket.async_wait(what, [this, c, next, phase = c->phase](const asio::error_code &ec) {
            if (c->closed || c->phase != phase)
                return;
            // An aborted wait is not a failure of the connection: the code that cancelled it
            // decides what happens next.
            if (ec && ec != asio::error::operation_aborted) {
                close(c);
                return;
            }
            if (!ec)
                (this->*next)(c);
        });
    }

    void handshake(const Ptr &c)
    {
        // Called again from the start after each wait; OpenSSL keeps the state of the handshake in
        // the session and continues where it stopped.
        const int n = SSL_accept(c->ssl);
        if (n == 1) {
            c->phase = Phase::Head;
            awaitHead(c);
            return;
        }
        const int error = SSL_get_error(c->ssl, n);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            waitFor(
                c, error == SSL_ERROR_WANT_READ ? tcp::socket::wait_read : tcp::socket::wait_write, &Impl::handshake);
            return;
        }
        ERR_clear_error();
        close(c);
    }

    // Between requests: the first byte of the next head within the idle time
    // (the first request: within the header time), the rest by the deadline.
    void awaitHead(const Ptr &c)
    {
        if (stopping) {
            close(c);
            return;
        }
        c->phase = Phase::Head;
        // Bytes left over from the previous read mean that a pipelined head has already begun.
        c->started = !c->buffer.empty();
        // With the defaults, a next head partly in the buffer gets 10 s and an empty buffer gets
        // the 60 s idle time. The first request keeps the deadline from start().
        if (!c->first)
            c->deadline = Clock::now() + (c->started ? settings.headerTimeout : settings.idleTimeout);
        arm(c, c->deadline);
        readHead(c);
    }

    void readHead(const Ptr &c)
    {
        for (;;) {
            // Tested before the size limit, because bytes behind a whole head may be body or
            // further requests and do not count against the head.
            if (RequestHead::findEnd(c->buffer) != std::string::npos) {
                toWorker(c);
                return;
            }
            if (c->buffer.size() > RequestHead::kMaxBytes) {
                ServerLog::request("-", "-", 431, 0);
                writeBestEffort(c, frontAnswer(431));
                linger(c);
                return;
            }
            // Read into the stack: a connection trickling its head keeps only
            // the bytes it sent, not a read buffer's worth each.
            char chunk[4096];
            // Reading goes on until it would block, and only then is the socket waited for:
            // OpenSSL may hold decrypted bytes that no longer make the socket readable.
            const long n = ConnectionStream::receive(c->socket.native_handle(), c->ssl, chunk, sizeof chunk);
            if (n > 0)
                c->buffer.append(chunk, static_cast<std::size_t>(n));
            if (n == ConnectionStream::kWouldBlock) {
                waitFor(c, tcp::socket::wait_read, &Impl::readHead);
                return;
            }
            if (n <= 0) {
                close(c); // the client left
                return;
            }
            // On a kept-alive connection whose first byte comes 55 s into the idle wait, the
            // deadline moves from 60 s to 65 s with the defaults.
            if (!c->started) {
                c->started = true;
                // The header time runs from the first byte; a head that came
                // whole in that read needs no timer of its own.
                if (!c->first && RequestHead::findEnd(c->buffer) == std::string::npos) {
                    c->deadline = Clock::now() + settings.headerTimeout;
                    arm(c, c->deadline);
                }
            }
        }
    }

    // The thread that read the head serves the request (and any pipelined
    // behind it) while the other threads go on running the loop.
    void toWorker(const Ptr &c)
    {
        c->phase = Phase::Worker;
        // The pending wait no longer counts; the next arm replaces it.
        ++c->timerGeneration;
        // Runs inside the current handler, so the strand stays occupied and other steps posted for
        // this connection wait until work() returns.
        work(c);
    }

    // --- serving ----------------------------------------------------------

    void work(const Ptr &c)
    {
        ConnectionStream::Timeouts timeouts = settings.timeouts;
        timeouts.minBodyBytesPerSecond = settings.minBodyBytesPerSecond;
        timeouts.grace = settings.headerTimeout;
        ConnectionStream stream(c->socket.native_handle(), c->ssl, timeouts, std::move(c->buffer));
        bool closing = false;
        for (;;) {
            // Goes round once for each whole head already received; when only part of one or
            // nothing is left, the loop ends and awaitHead() reads on.
            const std::size_t end = stream.bufferedHead();
            if (end == std::string::npos)
                break;
            const RequestHead head = RequestHead::scan(stream.buffered().substr(0, end));
            // A refusal ends the connection, so the bytes behind a refused head are never taken
            // for another request.
            if (head.refusal != 0) {
                ServerLog::request("-", "-", head.refusal, 0);
                stream.writeRaw(frontAnswer(head.refusal));
                closing = true;
                break;
            }
            stream.replaceHead(end, head.head);
            // Takes the length of the head that scan() returned, not `end`, since the replacement
            // may differ in length from what was received.
            stream.startRequest(head.head.size());
            // The increment stands first so that the request is counted even while stopping. With
            // a limit of 1000, the 1000th request is the one served with closeConnection set.
            const bool closeConnection = ++c->served >= settings.maxRequestsPerConnection || stopping;
            bool connectionClosed = false;
            const bool ok = serve(stream, closeConnection, connectionClosed);
            if (stream.bodyTooSlow())
                cutOffs.log(c->address,
                    "request body slower than " + std::to_string(settings.minBodyBytesPerSecond) + " bytes/s");
            if (!ok || connectionClosed || closeConnection || stream.answerCloses()) {
                closing = true;
                break;
            }
        }
        // Hands back what the stream has not consumed, such as the start of the next head; without
        // this those bytes would be lost between requests.
        c->buffer = stream.takeBuffered();
        c->first = false;
        if (closing)
            linger(c);
        else
            awaitHead(c);
    }

    // --- ending -----------------------------------------------------------

    void writeBestEffort(const Ptr &c, const std::string &bytes)
    {
        // A single try: what does not fit into the send buffer is dropped, since waiting would
        // hold up a loop thread for a client that is being turned away.
        if (c->ssl) {
            SSL_write(c->ssl, bytes.data(), static_cast<int>(bytes.size()));
            ERR_clear_error();
            return;
        }
        [[maybe_unused]] const ssize_t n
            = ::send(c->socket.native_handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // Lingering close: our FIN after the answer (over TLS its close_notify
    // first), then what the client still sends is read and dropped until it
    // closes too or the bounds pass, so its side never sees a reset that
    // would discard the answer unread.
    void linger(const Ptr &c)
    {
        if (c->closed)
            return;
        // Lingering could delay the end of run() by up to lingerTotal, so it is skipped when
        // stopping.
        if (stopping) {
            close(c);
            return;
        }
        c->phase = Phase::Linger;
        if (c->ssl) {
            SSL_shutdown(c->ssl);
            ERR_clear_error();
        }
        ::shutdown(c->socket.native_handle(), SHUT_WR);
        // Fixed once here; drain() may shorten its waits to meet this limit but never moves it.
        c->lingerEnd = Clock::now() + settings.lingerTotal;
        c->discarded = 0;
        drain(c);
    }

    void drain(const Ptr &c)
    {
        char sink[16384];
        for (;;) {
            // Reads the socket directly even over TLS: the bytes are only counted and dropped, so
            // they need no decrypting.
            const ssize_t n = ::recv(c->socket.native_handle(), sink, sizeof sink, MSG_DONTWAIT);
            if (n > 0) {
                c->discarded += static_cast<std::size_t>(n);
                if (c->discarded >= settings.lingerMaxBytes) {
                    close(c);
                    return;
                }
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The idle limit restarts with each wait but is capped by the total: 27 s into a
                // linger of 30 s, the 5 s idle time shrinks to 3 s.
                arm(c, std::min(c->lingerEnd, Clock::now() + settings.lingerIdle));
                waitFor(c, tcp::socket::wait_read, &Impl::drain);
                return;
            }
            // Reached when the client has closed its side (0) or on an error other than the two
            // handled above.
            close(c);
            return;
        }
    }

    void close(const Ptr &connection)
    {
        const Ptr c = connection; // may be the set's own element, erased below
        if (c->closed)
            return;
        // Set before anything is cancelled, so handlers still to come see it and return. It also
        // makes a second close() harmless, and the counts are lowered once.
        c->closed = true;
        asio::error_code ec;
        c->timer.cancel();
        c->socket.cancel(ec);
        if (c->ssl) {
            SSL_free(c->ssl);
            c->ssl = nullptr;
        }
        c->socket.close(ec);
        {
            const std::lock_guard lock(connectionsMutex);
            connections.erase(c);
        }
        const std::lock_guard lock(countMutex);
        const auto it = perAddress.find(c->address);
        if (it != perAddress.end() && --it->second == 0)
            perAddress.erase(it);
        // run() tests its condition under the same mutex, so the last connection's notification
        // cannot fall between that test and the wait.
        if (--open == 0)
            allClosed.notify_all();
    }

    // When stopping: every connection not being served ends now (on its strand).
    void closeIdle()
    {
        // Copied so that connectionsMutex is not held while posting; close() needs it to erase
        // from the set, which may happen on other threads meanwhile.
        std::vector<Ptr> all;
        {
            const std::lock_guard lock(connectionsMutex);
            all.assign(connections.begin(), connections.end());
        }
        for (const Ptr &c : all)
            asio::post(c->socket.get_executor(), [this, c] {
                if (c->phase != Phase::Worker)
                    close(c);
            });
    }
};

ConnectionFront::ConnectionFront(Settings settings, ssl_ctx_st *tls, Serve serve)
    : d(std::make_unique<Impl>(settings, tls, std::move(serve)))
{ }

// run() has to have returned before this, because its threads use the Impl that is destroyed here.
ConnectionFront::~ConnectionFront()
{
    stop();
}

int ConnectionFront::bind(const std::string &host, int port, std::string *error)
{
    try {
        asio::io_context &context = d->context;
        tcp::resolver resolver(context);
        const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive);
        if (found.empty())
            throw std::runtime_error("no address for " + host);
        // Only the first address found is used, so a host name with several addresses is listened
        // to on one of them.
        const tcp::endpoint endpoint = found.begin()->endpoint();
        auto acceptor = std::make_unique<tcp::acceptor>(context);
        acceptor->open(endpoint.protocol());
        acceptor->set_option(tcp::acceptor::reuse_address(true));
        acceptor->bind(endpoint);
        acceptor->listen(SOMAXCONN);
        // Stored only once listening has succeeded, so after a failed first bind() there is no
        // acceptor and run() returns false.
        d->acceptor = std::move(acceptor);
        d->acceptRetry = std::make_unique<asio::steady_timer>(context);
        // Asks the socket for its port, so that port 0 reports the one the system chose.
        return d->acceptor->local_endpoint().port();
    } catch (const std::exception &e) {
        if (error)
            *error = e.what();
        return -1;
    }
}

bool ConnectionFront::run()
{
    if (!d->acceptor || d->stopping)
        return !d->stopping && d->acceptor != nullptr;
    // Keeps the threads in context.run() at moments when no handler is pending.
    auto guard = asio::make_work_guard(d->context);
    asio::post(d->context, [this] { d->accept(); });
    // Every thread of the pool runs the loop; the one that finds a request
    // whole serves it, the others go on holding the connections.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, d->settings.workers); ++i)
        d->threads.emplace_back([this] { d->context.run(); });
    {
        std::unique_lock lock(d->countMutex);
        // The calling thread does not serve; it sleeps here until stop() was called and the last
        // connection has closed, so requests in flight finish before the loop is stopped.
        d->allClosed.wait(lock, [this] { return d->stopping && d->open == 0; });
    }
    guard.reset();
    d->context.stop();
    for (std::thread &t : d->threads)
        t.join();
    d->threads.clear();
    return true;
}

void ConnectionFront::stop()
{
    // Only the first call does the work; the flag is never cleared, so a stopped front cannot run
    // again.
    if (d->stopping.exchange(true))
        return;
    if (d->acceptor) {
        // Posted to the loop rather than done on the calling thread. Closing the acceptor aborts
        // the pending accept, and the cancel ends a retry wait that would start another.
        asio::post(d->context, [this] {
            asio::error_code ec;
            d->acceptor->close(ec);
            d->acceptRetry->cancel();
        });
    }
    d->closeIdle();
    // `stopping` was set without this mutex. Taking it before notifying ensures that run() either
    // sees the flag in its test or is already waiting and gets woken.
    const std::lock_guard lock(d->countMutex);
    d->allClosed.notify_all();
}

std::size_t ConnectionFront::openConnections() const
{
    // A momentary value that also counts connections being served or lingering.
    return d->open;
}
