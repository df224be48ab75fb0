/*
 * Turns an HTTP request into a ReportRequest, runs a handler on it and writes the ReportReply
 * back. The body is not read ahead: the handler gets callbacks that pull it from `reader`, and a
 * flag they share records whether one of them was called. Once the handler has returned, the reply
 * goes out as a streamed file, as a body that leaves the connection open, or as one that closes
 * it. The callbacks hold a bare pointer to the reader, so the request must not be used after
 * `serve` returns.
 */
#include "http/ReportRoutes.h"

#include "reports/ReportService.h"

#include <httplib.h>

#include <cstdio>
#include <memory>
#include <set>

namespace ReportRoutes {

namespace {

// Answers and closes the connection (see CatalogueHttpServer: a content
// provider that fails after writing the body ends the connection).
void closeAfter(httplib::Response &res, std::string body, const std::string &contentType)
{
    res.set_header("Connection", "close");
    // The provider runs after this function has returned, so the lambda shares ownership of the
    // text; a reference to `body` would dangle by then.
    auto bytes = std::make_shared<const std::string>(std::move(body));
    res.set_content_provider(
        bytes->size(), contentType.c_str(), [bytes](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            sink.write(bytes->data() + offset, length);
            return false;
        });
}

// Streams a file in slices; the whole photo is never in memory.
bool serveFile(httplib::Response &res, const std::string &path, const std::string &contentType)
{
    // A shared_ptr calls its deleter for a null pointer too, hence the test before fclose. The
    // provider below holds a copy, which keeps the file open until the answer is done.
    std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "rb"), [](std::FILE *f) {
        if (f)
            std::fclose(f);
    });
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    if (size < 0)
        return false;
    res.set_content_provider(static_cast<std::size_t>(size), contentType.c_str(),
        [file](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            char buffer[64 * 1024];
            // One call sends at most 64 KiB and the library asks again from the new offset: a 150
            // KiB file goes out as 64, 64 and 22 KiB.
            const std::size_t want = std::min(length, sizeof buffer);
            if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
                return false;
            const std::size_t got = std::fread(buffer, 1, want, file.get());
            // Nothing read although bytes are still owed, for instance because the file became
            // shorter: false ends the answer instead of asking for ever.
            if (got == 0)
                return false;
            return sink.write(buffer, got);
        });
    return true;
}

} // namespace

void serve(ReportService &service, const std::string &relativePath, const httplib::Request &req, httplib::Response &res,
    const httplib::ContentReader *reader, bool unreadBody)
{
    serve([&service](const ReportRequest &request) { return service.handle(request); }, relativePath, req, res, reader,
        unreadBody);
}

void serve(const Handler &handler, const std::string &relativePath, const httplib::Request &req, httplib::Response &res,
    const httplib::ContentReader *reader, bool unreadBody)
{
    ReportRequest request;
    request.method = req.method;
    request.path = relativePath;
    std::set<std::string> seen;
    for (const auto &[key, value] : req.params) {
        // A key given three times is listed twice here, once for each repeat.
        if (!seen.insert(key).second)
            request.repeatedQueryKeys.push_back(key);
        request.query.emplace(key, value);
    }
    request.contentType = req.get_header_value("Content-Type");
    request.authorization = req.get_header_value("Authorization");
    request.idempotencyKey = req.get_header_value("Idempotency-Key");
    request.peer = req.remote_addr;
    // A body left unread cannot be skipped safely: the connection is closed after the answer.
    auto consumed = std::make_shared<bool>(reader == nullptr && !unreadBody);
    // Without a reader this succeeds and leaves `out` as it was. The limit counts what `out`
    // already holds: at a limit of 65536, with 60000 bytes held, a piece of 10000 sets `tooLarge`,
    // is not appended and stops the reading.
    request.readBody = [reader, consumed](std::string &out, std::size_t limit, bool &tooLarge) {
        tooLarge = false;
        if (!reader)
            return true;
        *consumed = true;
        const bool complete = (*reader)([&](const char *data, std::size_t length) {
            if (out.size() + length > limit) {
                tooLarge = true;
                return false;
            }
            out.append(data, length);
            return true;
        });
        return complete && !tooLarge;
    };
    if (reader && req.is_multipart_form_data()) {
        request.readMultipart
            = [reader, consumed](const ReportRequest::PartStart &start, const ReportRequest::PartData &data) {
                  *consumed = true;
                  return (*reader)(
                      [&](const httplib::MultipartFormData &part) {
                          return start(ReportRequest::PartHead { part.name, part.filename, part.content_type });
                      },
                      [&](const char *bytes, std::size_t length) { return data(bytes, length); });
              };
    }

    const ReportReply reply = handler(request);
    res.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        res.set_header(name.c_str(), value);
    if (!reply.filePath.empty()) {
        if (!serveFile(res, reply.filePath, reply.contentType)) {
            res.status = 404;
            res.set_content(
                R"({"error":"The photo's file is missing on the server."})", "application/json; charset=utf-8");
        }
        return;
    }
    // A handler that answered without pulling the body leaves its bytes on the connection, where
    // they would be taken for the next request.
    if (reply.closeConnection || !*consumed)
        closeAfter(res, reply.body, reply.contentType);
    else
        res.set_content(reply.body, reply.contentType.c_str());
}

} // namespace ReportRoutes
