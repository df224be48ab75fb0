#include "http/CatalogueHttpServer.h"

#include "catalogue/CatalogueService.h"
#include "http/AuthRoutes.h"
#include "http/ConnectionFront.h"
#include "http/ConnectionServer.h"
#include "http/ForwardedFor.h"
#include "http/ReportRoutes.h"
#include "http/ServerLog.h"
#include "org/OrgService.h"
#include "reports/ReportService.h"
#include "store/StoreError.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// When the request on this worker thread started (set before routing).
thread_local Clock::time_point t_requestStart {};

void apply(const HttpReply &reply, httplib::Response &res)
{
    res.status = reply.status;
    if (!reply.allow.empty())
        res.set_header("Allow", reply.allow);
    for (const auto &[name, value] : reply.headers)
        res.set_header(name.c_str(), value);
    if (reply.body)
        res.set_content(reply.body->data(), reply.body->size(), reply.contentType.c_str());
}

std::string sizeText(std::size_t bytes)
{
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// `maxBodyBytes` is the configured body limit, named in the 413 sentence.
std::string defaultMessage(int status, std::size_t maxBodyBytes)
{
    switch (status) {
    case 400:
        return "The request could not be understood.";
    case 404:
        return "There is nothing at this path.";
    case 405:
        return "This path does not accept that method.";
    case 408:
        return "The request took too long to arrive.";
    case 413:
        return "The request body is larger than " + sizeText(maxBodyBytes) + ".";
    case 414:
        return "The request path is too long.";
    case 415:
        return "The body must be sent as application/x-www-form-urlencoded.";
    default:
        return status >= 500 ? "The server could not complete the request." : "The request was refused.";
    }
}

// Answers and then closes the connection. httplib keeps a connection open
// unless the request asked otherwise or the response could not be written;
// a content provider that reports failure after writing the whole body is the
// way to end the connection once the client has its answer.
void setContentAndClose(httplib::Response &res, const std::string &body, const char *contentType)
{
    res.body.clear();
    res.set_header("Connection", "close");
    auto bytes = std::make_shared<const std::string>(body);
    res.set_content_provider(
        bytes->size(), contentType, [bytes](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            sink.write(bytes->data() + offset, length);
            return false;
        });
}

// The Content-Length of a request, or -1 when it is absent, -2 when unreadable.
long long declaredLength(const httplib::Request &req)
{
    if (!req.has_header("Content-Length"))
        return -1;
    const std::string value = req.get_header_value("Content-Length");
    if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
        return -2;
    return std::stoll(value);
}

bool carriesBody(const httplib::Request &req)
{
    return req.has_header("Content-Length") || req.has_header("Transfer-Encoding");
}

} // namespace

CatalogueHttpServer::CatalogueHttpServer(CatalogueService &service, Limits limits)
    : m_service(service)
    , m_trustedProxies(limits.trustedProxies)
    , m_tls(!limits.tlsCertFile.empty())
{
    m_server = std::make_unique<ConnectionServer>();
    if (m_tls)
        m_server->setTls(limits.tlsCertFile, limits.tlsKeyFile, &m_tlsError);
    ConnectionFront::Settings front;
    front.workers = limits.threads;
    front.headerTimeout = limits.headerTimeout;
    front.idleTimeout = limits.idleTimeout;
    front.minBodyBytesPerSecond = limits.minBodyBytesPerSecond;
    front.maxConnections = limits.maxConnections;
    front.maxConnectionsPerAddress = limits.maxConnectionsPerAddress;
    m_front = std::make_unique<ConnectionFront>(front, m_server->tlsContext(),
        [server = m_server.get()](httplib::Stream &stream, bool closeConnection, bool &connectionClosed) {
            return server->serveRequest(stream, closeConnection, connectionClosed);
        });
    // httplib refuses somewhat below its configured length; the exact limit
    // is enforced here (declared lengths before reading, chunked bodies after).
    m_server->set_payload_max_length(2 * limits.maxBodyBytes);
    m_maxBodyBytes = limits.maxBodyBytes;
    // Every answer, refusals and photos included, is to be taken as the type
    // it names: a browser never sniffs a stored photo into a page.
    m_server->set_default_headers({ { "X-Content-Type-Options", "nosniff" } });

    // Requests without a body are answered before routing (no regex, no body read).
    const auto maxBody = static_cast<long long>(limits.maxBodyBytes);
    m_server->set_pre_routing_handler([this, maxBody](const httplib::Request &req, httplib::Response &res) {
        t_requestStart = Clock::now();
        // The report routes read their own bodies with their own limits.
        if (const auto relative = reportPath(req.path)) {
            // Reads are answered here; a body sent with one is not read, so the
            // connection is closed after the answer.
            const bool read = req.method == "GET" || req.method == "HEAD" || req.method == "OPTIONS";
            if (!carriesBody(req) || read) {
                ReportRoutes::serve(*m_reports, *relative, req, res, nullptr, carriesBody(req));
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        }
        if (const auto relative = orgPath(req.path)) {
            const bool read = req.method == "GET" || req.method == "HEAD" || req.method == "OPTIONS";
            if (!carriesBody(req) || read) {
                ReportRoutes::serve([this](const ReportRequest &r) { return m_org->handle(r); }, *relative, req, res,
                    nullptr, carriesBody(req));
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // Refuse an oversized or unreadable length before reading a byte of the body.
        const long long length = declaredLength(req);
        if (length == -2 || length > maxBody) {
            res.status = length == -2 ? 400 : 413;
            const HttpReply reply = CatalogueService::error(res.status, defaultMessage(res.status, m_maxBodyBytes));
            setContentAndClose(res, *reply.body, reply.contentType.c_str());
            return httplib::Server::HandlerResponse::Handled;
        }
        // Without a length or chunked encoding an HTTP/1.1 request has no body
        // (httplib would wait for one until the read times out).
        if (!carriesBody(req)) {
            dispatch(req, req.body, res);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) { dispatch(req, req.body, res); };
    // Bodies are read here rather than by httplib, which refuses form bodies
    // above 8 KiB on its own; the limit of this server is exact.
    const auto withBody = [this](const httplib::Request &req, httplib::Response &res,
                              const httplib::ContentReader &reader) {
        if (const auto relative = reportPath(req.path)) {
            ReportRoutes::serve(*m_reports, *relative, req, res, &reader);
            return;
        }
        if (const auto relative = orgPath(req.path)) {
            ReportRoutes::serve(
                [this](const ReportRequest &r) { return m_org->handle(r); }, *relative, req, res, &reader);
            return;
        }
        if (req.is_multipart_form_data()) {
            res.status = 415;
            const HttpReply reply = CatalogueService::error(415, defaultMessage(415, m_maxBodyBytes));
            setContentAndClose(res, *reply.body, reply.contentType.c_str());
            return;
        }
        std::string body;
        bool tooLarge = false;
        const bool complete = reader([&](const char *data, std::size_t length) {
            if (body.size() + length > m_maxBodyBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (tooLarge || !complete) {
            res.status = tooLarge ? 413 : 400;
            const HttpReply reply = CatalogueService::error(res.status, defaultMessage(res.status, m_maxBodyBytes));
            setContentAndClose(res, *reply.body, reply.contentType.c_str());
            return;
        }
        dispatch(req, body, res);
    };
    m_server->Get(".*", handler);
    m_server->Options(".*", handler);
    m_server->Post(".*", withBody);
    m_server->Put(".*", withBody);
    m_server->Patch(".*", withBody);
    m_server->Delete(".*", withBody);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Patch(".*", handler);
    m_server->Delete(".*", handler);

    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([this](const httplib::Request &, httplib::Response &res) {
            // An empty body means httplib itself refused the request (it could not
            // be parsed, its body was too large...): the rest of the stream cannot
            // be trusted, so answer and close the connection.
            if (res.body.empty() && !res.content_provider_ && res.status != 405) {
                const HttpReply reply = CatalogueService::error(res.status, defaultMessage(res.status, m_maxBodyBytes));
                setContentAndClose(res, *reply.body, reply.contentType.c_str());
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    m_server->set_exception_handler([this](const httplib::Request &, httplib::Response &res, std::exception_ptr ep) {
        try {
            if (ep)
                std::rethrow_exception(ep);
        } catch (const StoreError &e) {
            ServerLog::line(std::string("request failed: ") + e.what());
            if (e.unwritable()) {
                // Sign-in (its session row), filings and every other change:
                // a clear answer to try later, rather than a 500.
                const HttpReply reply = CatalogueService::error(503, kUnwritable);
                res.status = 503;
                res.set_header("Retry-After", "60");
                res.set_content(*reply.body, reply.contentType.c_str());
                return;
            }
        } catch (const std::exception &e) {
            ServerLog::line(std::string("request failed: ") + e.what());
        } catch (...) {
            ServerLog::line("request failed");
        }
        const HttpReply reply = CatalogueService::error(500, defaultMessage(500, m_maxBodyBytes));
        res.status = 500;
        res.set_content(*reply.body, reply.contentType.c_str());
    });
    m_server->set_logger([](const httplib::Request &req, const httplib::Response &res) {
        double ms = 0;
        if (t_requestStart != Clock::time_point {})
            ms = std::chrono::duration<double, std::milli>(Clock::now() - t_requestStart).count();
        t_requestStart = {};
        ServerLog::request(req.method.empty() ? std::string_view("-") : std::string_view(req.method),
            req.path.empty() ? std::string_view("-") : std::string_view(req.path), res.status, ms);
    });
}

CatalogueHttpServer::~CatalogueHttpServer() = default;

bool CatalogueHttpServer::valid() const
{
    return m_server->is_valid();
}

void CatalogueHttpServer::setReportService(ReportService *service, std::string basePath)
{
    m_reports = service;
    m_basePath = std::move(basePath);
    // httplib's own ceiling; the catalogue paths keep their exact 64 KiB limit
    // (checked above before and while reading), the report service its own.
    if (service)
        m_server->set_payload_max_length(std::max(2 * m_maxBodyBytes, service->maxFilingBytes()));
}

std::optional<std::string> CatalogueHttpServer::reportPath(const std::string &path) const
{
    if (!m_reports || path.compare(0, m_basePath.size(), m_basePath) != 0)
        return std::nullopt;
    std::string relative = path.substr(m_basePath.size());
    if (!m_reports->owns(relative))
        return std::nullopt;
    return relative;
}

void CatalogueHttpServer::setOrgService(OrgService *service, std::string basePath)
{
    m_org = service;
    m_orgBasePath = std::move(basePath);
}

std::optional<std::string> CatalogueHttpServer::orgPath(const std::string &path) const
{
    if (!m_org || path.compare(0, m_orgBasePath.size(), m_orgBasePath) != 0)
        return std::nullopt;
    std::string relative = path.substr(m_orgBasePath.size());
    if (!OrgService::owns(relative))
        return std::nullopt;
    return relative;
}

std::string CatalogueHttpServer::clientAddress(const httplib::Request &req) const
{
    std::vector<std::string> forwarded;
    for (std::size_t i = 0; i < req.get_header_value_count("X-Forwarded-For"); ++i)
        forwarded.push_back(req.get_header_value("X-Forwarded-For", i));
    return ForwardedFor::client(req.remote_addr, forwarded, m_trustedProxies);
}

void CatalogueHttpServer::setAuthService(AuthService *auth, std::string basePath)
{
    m_auth = auth;
    m_authBasePath = std::move(basePath);
}

void CatalogueHttpServer::addStaticFile(
    const std::string &path, std::string contentType, std::string bytes, Headers headers)
{
    m_static[path] = StaticFile { std::move(contentType), std::make_shared<const std::string>(std::move(bytes)),
        std::move(headers) };
}

void CatalogueHttpServer::dispatch(const httplib::Request &req, const std::string &body, httplib::Response &res)
{
    if (body.size() > m_maxBodyBytes) {
        res.status = 413;
        const HttpReply reply = CatalogueService::error(413, defaultMessage(413, m_maxBodyBytes));
        setContentAndClose(res, *reply.body, reply.contentType.c_str());
        return;
    }
    if (m_auth && req.path.compare(0, m_authBasePath.size(), m_authBasePath) == 0) {
        const std::string_view relative = std::string_view(req.path).substr(m_authBasePath.size());
        if (auto reply = AuthRoutes::handle(*m_auth, req.method, relative, req.get_header_value("Content-Type"), body,
                req.get_header_value("Authorization"), clientAddress(req))) {
            apply(*reply, res);
            return;
        }
    }
    if (auto reply = m_service.handle(
            req.method, req.path, req.get_header_value("Content-Type"), body, req.get_header_value("Authorization"))) {
        apply(*reply, res);
        return;
    }
    const auto it = m_static.find(req.path);
    if (it == m_static.end()) {
        apply(CatalogueService::error(404, defaultMessage(404, m_maxBodyBytes)), res);
        return;
    }
    if (req.method != "GET" && req.method != "HEAD") {
        HttpReply reply = CatalogueService::error(405, "This path only answers GET requests.");
        reply.allow = "GET, HEAD";
        apply(reply, res);
        return;
    }
    res.status = 200;
    if (it->second.headers.empty())
        res.set_header("Cache-Control", "public, max-age=86400");
    for (const auto &[name, value] : it->second.headers)
        res.set_header(name, value);
    res.set_content(it->second.bytes->data(), it->second.bytes->size(), it->second.contentType.c_str());
}

int CatalogueHttpServer::bind(const std::string &host, int port)
{
    std::string error;
    m_port = m_front->bind(host, port, &error);
    if (m_port < 0)
        ServerLog::line("cannot listen on " + host + ":" + std::to_string(port) + ": " + error);
    return m_port;
}

bool CatalogueHttpServer::run()
{
    return m_front->run();
}

void CatalogueHttpServer::stop()
{
    // Safe before run() too (it then returns at once): idle connections end
    // now, requests in flight are answered first.
    m_front->stop();
}
