#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

struct ssl_ctx_st;

// httplib's server with a connection loop of its own, for plain HTTP and for
// TLS (setTls) alike. httplib 0.11 drops request bytes that arrive ahead
// of their turn (pipelined requests hang the connection for the keep-alive
// time), will not answer a client that has half-closed its sending side, and
// closes with unread body bytes pending, which resets the connection before
// the client reads the answer. This loop keeps one read buffer per
// connection, answers as long as the client can still read, and ends every
// connection with a lingering close. Each head is read whole within a
// deadline and checked for framing a proxy could read differently before
// httplib parses, routes and writes; Range headers are dropped (no route
// serves parts of an answer).
class ConnectionServer final : public httplib::Server
{
public:
    // Lingering close: after the last answer, the rest of what the client
    // sends (the body of a refused upload) is read and discarded, so it gets
    // the answer instead of a reset. Bounded in time and bytes.
    // Bounds as nginx's lingering_timeout / lingering_time.
    struct Lingering
    {
        std::chrono::milliseconds idle { 5000 };   // the client has gone quiet
        std::chrono::milliseconds total { 30000 }; // for the whole drain
        std::size_t maxBytes = 16u << 20;
    };

    ConnectionServer() = default;
    explicit ConnectionServer(Lingering lingering)
        : m_lingering(lingering)
    { }
    ~ConnectionServer() override;
    ConnectionServer(const ConnectionServer &) = delete;
    ConnectionServer &operator=(const ConnectionServer &) = delete;

    // Serves HTTPS (TLS 1.2 and newer) with a PEM certificate chain and its
    // key. False, with the reason, when they cannot be used; is_valid() is
    // false from then on.
    bool setTls(const std::string &certFile, const std::string &keyFile, std::string *error);

    bool is_valid() const override;

    // The whole head of a request (and, for a new connection, its TLS
    // handshake) must arrive within this time; a client that is slower is
    // answered 408 and cut off.
    void setHeaderTimeout(std::chrono::milliseconds timeout) { m_headerTimeout = timeout; }

private:
    bool process_and_close_socket(socket_t sock) override;

    Lingering m_lingering;
    std::chrono::milliseconds m_headerTimeout { 10000 };
    ssl_ctx_st *m_tls = nullptr;
    bool m_tlsFailed = false;
};
