#include "http/ConnectionServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Mozilla's "intermediate" TLS 1.2 suites that are forward secret and AEAD
// (TLS 1.3's own suites are all both).
constexpr const char *kTls12Ciphers = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                      "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                      "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

} // namespace

ConnectionServer::ConnectionServer()
    : m_runningMarker(::open("/dev/null", O_RDONLY | O_CLOEXEC))
{
    svr_sock_ = m_runningMarker;
}

ConnectionServer::~ConnectionServer()
{
    svr_sock_ = INVALID_SOCKET;
    if (m_runningMarker >= 0)
        ::close(m_runningMarker);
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
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET);
    // A connection waiting between requests gives its read and write buffers back.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS);
    if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1)
        return failed("cannot set the TLS cipher suites");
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

bool ConnectionServer::serveRequest(httplib::Stream &stream, bool closeConnection, bool &connectionClosed)
{
    return process_request(stream, closeConnection, connectionClosed, [](httplib::Request &req) {
        // The front drops Range headers; should one arrive anyway, no route
        // serves byte ranges: httplib would cut a JSON answer and keep its
        // 200, turn a stored save into a 416 and miscount streamed answers.
        req.ranges.clear();
    });
}
