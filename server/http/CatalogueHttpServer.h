#pragma once

#include "http/HttpReply.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class AuthService;
class CatalogueService;
class ConnectionFront;
class ConnectionServer;
class OrgService;
class ReportService;

// The HTTP side: connections held by the event-driven front (deadlines,
// connection caps, lingering closes), requests parsed and routed by
// cpp-httplib on the front's worker pool, body limits, JSON errors for every
// refusal, one log line per request, and a few static files (the sample
// pictures) outside the base path.
class CatalogueHttpServer final
{
public:
    struct Limits
    {
        std::size_t threads = 64;
        std::size_t maxBodyBytes = 64 * 1024;
        // HTTPS with these PEM files (both, or neither for plain HTTP).
        std::string tlsCertFile;
        std::string tlsKeyFile;
        // The whole head of a request, and a new connection's TLS handshake.
        std::chrono::milliseconds headerTimeout { 10000 };
        // A keep-alive connection without a next request is closed after this.
        std::chrono::milliseconds idleTimeout { 60000 };
        // A request body slower than this (after the header time) is cut off.
        std::size_t minBodyBytesPerSecond = 1024;
        // Connections held at once, in all and from one client address; more
        // are refused at once (503 with Retry-After).
        std::size_t maxConnections = 10000;
        std::size_t maxConnectionsPerAddress = 1000;
        // Reverse proxies whose X-Forwarded-For names the client (sign-in's count per client).
        std::vector<std::string> trustedProxies;
    };

    CatalogueHttpServer(CatalogueService &service, Limits limits);
    ~CatalogueHttpServer();
    CatalogueHttpServer(const CatalogueHttpServer &) = delete;
    CatalogueHttpServer &operator=(const CatalogueHttpServer &) = delete;

    // Serves {base}/reports... through the report service (with its own body limits).
    void setReportService(ReportService *service, std::string basePath);

    // Serves {base}/workers, /under-sections, /corrective-actions, /accounts and /me... (under the base path
    // given to setReportService, or `basePath`).
    void setOrgService(OrgService *service, std::string basePath);

    // Serves {base}/auth/login and {base}/auth/logout through the sign-in service.
    void setAuthService(AuthService *auth, std::string basePath);

    // Served for GET/HEAD at exactly `path`; `headers` (when given) replace the
    // default Cache-Control.
    using Headers = std::vector<std::pair<std::string, std::string>>;
    void addStaticFile(const std::string &path, std::string contentType, std::string bytes, Headers headers = {});

    // False when the TLS certificate or key could not be loaded (nothing is served then).
    bool valid() const;
    // Why the TLS files could not be used.
    const std::string &tlsError() const { return m_tlsError; }
    bool tls() const { return m_tls; }

    // Binds and listens; returns the port, or -1.
    int bind(const std::string &host, int port);
    // Serves until stop(); finishes the requests in flight before returning.
    bool run();
    void stop();

private:
    void dispatch(const httplib::Request &req, const std::string &body, httplib::Response &res);
    // The client's address: the peer's, or for a trusted proxy the last address
    // of X-Forwarded-For that is not a trusted proxy itself.
    std::string clientAddress(const httplib::Request &req) const;
    // The path below the base path when it belongs to the report service.
    std::optional<std::string> reportPath(const std::string &path) const;
    // The path below the base path when it belongs to the organisation's service.
    std::optional<std::string> orgPath(const std::string &path) const;

    struct StaticFile
    {
        std::string contentType;
        std::shared_ptr<const std::string> bytes;
        Headers headers;
    };

    CatalogueService &m_service;
    ReportService *m_reports = nullptr;
    OrgService *m_org = nullptr;
    std::string m_orgBasePath;
    AuthService *m_auth = nullptr;
    std::string m_authBasePath;
    std::string m_basePath;
    std::unique_ptr<ConnectionServer> m_server;
    std::unique_ptr<ConnectionFront> m_front;
    std::map<std::string, StaticFile, std::less<>> m_static;
    int m_port = -1;
    std::size_t m_maxBodyBytes = 0;
    std::vector<std::string> m_trustedProxies;
    bool m_tls = false;
    std::string m_tlsError;
};
