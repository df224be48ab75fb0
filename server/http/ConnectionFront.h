#pragma once

#include "http/ConnectionStream.h"
#include "http/CutOffLog.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

struct ssl_ctx_st;

// The server's connections, held by an event loop (standalone Asio) rather
// than by threads: accepting, TLS handshakes, waiting for and reading each
// request's head within its deadline, the keep-alive wait between requests
// and the lingering close are asynchronous, and a waiting connection costs a
// few hundred bytes and no thread. Every thread of the worker pool runs the
// loop; the one that finds a request's head whole serves it there (reads the
// body at a minimum rate, has httplib route it, writes the answer, then any
// request pipelined behind it, in order) while the others go on running the
// loop. Each connection's steps run on a strand of its own.
class ConnectionFront final
{
public:
    struct Settings
    {
        std::size_t workers = 64; // threads running the loop and serving requests
        std::chrono::milliseconds headerTimeout { 10000 }; // a head (and a TLS handshake) arrives whole within
        std::chrono::milliseconds idleTimeout { 60000 }; // a keep-alive connection without a request is closed
        std::size_t minBodyBytesPerSecond = 1024; // after the header time's grace
        std::size_t maxConnections = 10000; // in total, past which new ones get a 503
        std::size_t maxConnectionsPerAddress = 1000;
        std::size_t maxRequestsPerConnection = 1000;
        ConnectionStream::Timeouts timeouts; // reads and writes of a worker
        // Lingering close: after the last answer, the rest of what the client
        // sends (the body of a refused upload) is read and dropped, so it gets
        // the answer instead of a reset. As nginx's lingering_timeout / lingering_time.
        std::chrono::milliseconds lingerIdle { 5000 };
        std::chrono::milliseconds lingerTotal { 30000 };
        std::size_t lingerMaxBytes = 16u << 20;
    };

    // Serves one request whose head is at the front of the stream (httplib's
    // parse, route and write). False: the connection cannot go on.
    using Serve = std::function<bool(ConnectionStream &stream, bool closeConnection, bool &connectionClosed)>;

    // `tls`: serve HTTPS with this context (kept, not owned), nullptr for HTTP.
    ConnectionFront(Settings settings, ssl_ctx_st *tls, Serve serve);
    ~ConnectionFront();
    ConnectionFront(const ConnectionFront &) = delete;
    ConnectionFront &operator=(const ConnectionFront &) = delete;

    // Binds and listens; returns the port, or -1 (with errno's reason in `error`).
    int bind(const std::string &host, int port, std::string *error = nullptr);
    // Serves until stop(); the requests in flight are finished before it returns.
    bool run();
    // Stops accepting and ends idle connections; safe from any thread, also
    // before run() (which then returns at once).
    void stop();

    // Connections open now (for tests and the log).
    std::size_t openConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
