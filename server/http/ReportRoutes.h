#pragma once

#include <functional>
#include <string>

namespace httplib {
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

class ReportService;
struct ReportRequest;
struct ReportReply;

// Hands a request under {base}/reports to the report service: the service
// pulls the body itself (a filing streams its photos), so these paths bypass
// the catalogue's 64 KiB body limit and keep their own limits.
namespace ReportRoutes {

// `relativePath` is the path below the base path; `reader` is null when the body
// is not to be read (`unreadBody`: one was sent all the same).
void serve(ReportService &service, const std::string &relativePath, const httplib::Request &req, httplib::Response &res,
    const httplib::ContentReader *reader, bool unreadBody = false);

// The same for another service that answers requests of this shape (the organisation's routes).
using Handler = std::function<ReportReply(const ReportRequest &)>;
void serve(const Handler &handler, const std::string &relativePath, const httplib::Request &req, httplib::Response &res,
    const httplib::ContentReader *reader, bool unreadBody = false);

} // namespace ReportRoutes
