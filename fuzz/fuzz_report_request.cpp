// The report routes' body readers over a real SQLite store and photo folder
// (in a temporary folder on tmpfs when there is one): a filing's multipart
// parts as they arrive (part names, the report JSON, photo bytes in slices,
// a body cut short), and the JSON bodies of a transition and an office edit.
// Every answer must be a JSON reply with a status below 500, and no
// temporary photo file may stay behind.
//
// Input: the first byte chooses the route (filing, transition, edit) and the
// slice size; the rest is the body. A filing's parts are separated by
// "\n--\n", each "NAME\nBYTES"; a final "!" cuts the body short.
#include "catalogue/CatalogueStore.h"
#include "reports/PhotoStore.h"
#include "reports/ReportService.h"
#include "reports/ReportStore.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

ReportService *g_service = nullptr;
std::filesystem::path g_dir;
std::uint64_t g_filings = 0;

std::string keyNumber(std::uint64_t n)
{
    char key[37];
    std::snprintf(key, sizeof key, "00000000-0000-4000-8000-%012llx", static_cast<unsigned long long>(n));
    return key;
}

ReportRequest filing(std::string_view body, std::size_t slice)
{
    ReportRequest request;
    request.method = "POST";
    request.path = "/reports";
    request.contentType = "multipart/form-data; boundary=x";
    request.authorization = "Bearer fuzz";
    request.idempotencyKey = keyNumber(++g_filings);
    request.readBody = [](std::string &, std::size_t, bool &) { return false; };
    request.readMultipart = [body, slice](const ReportRequest::PartStart &start, const ReportRequest::PartData &data) {
        std::string_view rest = body;
        const bool cutShort = !rest.empty() && rest.back() == '!';
        if (cutShort)
            rest.remove_suffix(1);
        while (!rest.empty()) {
            const std::size_t end = rest.find("\n--\n");
            std::string_view part = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 4);
            const std::size_t newline = part.find('\n');
            const std::string name(part.substr(0, newline));
            part = newline == std::string_view::npos ? std::string_view() : part.substr(newline + 1);
            if (!start(ReportRequest::PartHead { name, "photo.bin", "application/octet-stream" }))
                return false;
            while (!part.empty()) {
                const std::size_t n = std::min(slice, part.size());
                if (!data(part.data(), n))
                    return false;
                part.remove_prefix(n);
            }
        }
        return !cutShort;
    };
    return request;
}

ReportRequest jsonRequest(const char *method, const char *path, std::string_view body)
{
    ReportRequest request;
    request.method = method;
    request.path = path;
    request.contentType = "application/json";
    request.authorization = "Bearer fuzz";
    request.readBody = [body](std::string &out, std::size_t limit, bool &tooLarge) {
        tooLarge = body.size() > limit;
        if (tooLarge)
            return false;
        out.assign(body);
        return true;
    };
    return request;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_dir = base / ("ncrdesk-fuzz-reports-" + std::to_string(::getpid()));
    fs::create_directories(g_dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    const std::string url = "sqlite:" + (g_dir / "reports.sqlite").string();
    // Kept for the whole run (reachable, not a leak). Opening the catalogue store migrates the database.
    static std::unique_ptr<CatalogueStore> catalogues = CatalogueStore::open(url, 1);
    static std::unique_ptr<ReportStore> store = ReportStore::open(url, 1);
    static PhotoStore photos(g_dir / "photos");
    static ReportService service(
        *store, photos, ReportService::Settings {},
        [](const std::string &authorization) -> std::optional<Caller> {
            if (authorization == "Bearer fuzz")
                return Caller { 1, "Tagir Mesdanov", true };
            return std::nullopt;
        },
        [](const Caller &, const std::string &password, const std::string &) {
            return password == "right" ? ReportService::SignatureCheck::Valid : ReportService::SignatureCheck::Wrong;
        });
    g_service = &service;
    // Report 1, for the transitions and edits to act on.
    const std::string first = "report\n"
                              R"({"date":"2026-12-16","initiator":"A","persons":["B"],"raisedTo":"C","section":"D",)"
                              R"("area":"E","title":"F","findingType":"MÜŞAHİDƏ","description":"H","standardClause":"I",)"
                              R"("rcaRequired":false})";
    if (const ReportReply reply = g_service->handle(filing(first, 64)); reply.status != 201) {
        std::fprintf(stderr, "fuzz_report_request: the first filing was answered %d %s\n", reply.status,
            reply.body.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view body(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::size_t slice = 1 + (data[0] >> 2); // 1 to 64 bytes at a time
    ReportReply reply;
    switch (data[0] % 4) {
    case 0:
    case 1:
        reply = g_service->handle(filing(body, slice));
        break;
    case 2:
        reply = g_service->handle(jsonRequest("POST", "/reports/1/transitions", body));
        break;
    default:
        reply = g_service->handle(jsonRequest("PATCH", "/reports/1", body));
        break;
    }
    if (reply.status < 200 || reply.status >= 500)
        std::abort();
    if (!QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).isObject())
        std::abort();
    std::error_code ec;
    if (!std::filesystem::is_empty(g_dir / "photos" / "tmp", ec) || ec)
        std::abort();
    return 0;
}
