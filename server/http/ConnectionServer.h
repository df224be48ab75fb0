#pragma once

#include <httplib.h>

#include <string>

struct ssl_ctx_st;

// httplib's request handling (parse, route, write) without its connection
// loop: the connection front (ConnectionFront) holds the connections, reads
// each head within its deadline and hands the request to serveRequest() on
// a worker. Range headers never reach httplib (no route serves parts of an
// answer), and this server keeps the TLS context of HTTPS.
class ConnectionServer final : public httplib::Server
{
public:
    ConnectionServer();
    ~ConnectionServer() override;
    ConnectionServer(const ConnectionServer &) = delete;
    ConnectionServer &operator=(const ConnectionServer &) = delete;

    // Serves HTTPS with a PEM certificate chain and its key: TLS 1.2 and 1.3,
    // forward-secret AEAD cipher suites only (ECDHE with AES-GCM or
    // ChaCha20-Poly1305; no CBC, no static RSA key exchange), no compression,
    // no renegotiation. False, with the reason, when they cannot be used;
    // is_valid() is false from then on.
    bool setTls(const std::string &certFile, const std::string &keyFile, std::string *error);
    // The TLS context (nullptr for plain HTTP).
    ssl_ctx_st *tlsContext() const { return m_tls; }

    bool is_valid() const override;

    // One request whose head is at the front of `stream`.
    bool serveRequest(httplib::Stream &stream, bool closeConnection, bool &connectionClosed);

private:
    ssl_ctx_st *m_tls = nullptr;
    bool m_tlsFailed = false;
    // httplib writes streamed answers only while its listening socket is
    // open; the front listens, so httplib is shown a descriptor of its own.
    int m_runningMarker = -1;
};
