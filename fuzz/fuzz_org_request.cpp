// The organisation's routes' body readers over a real SQLite store (in a
// temporary folder on tmpfs when there is one): the JSON bodies of adding and
// changing workers, under-sections, kinds of corrective action and accounts,
// of the profile and of a new password. Every answer must be a JSON reply with
// a status below 500, and a refusal must name what it refuses.
//
// Input: the first byte chooses the route; the rest is the body.
#include "catalogue/CatalogueStore.h"
#include "org/OrgService.h"
#include "org/OrgStore.h"

#include <QJsonDocument>
#include <QJsonObject>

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

OrgService *g_service = nullptr;
std::filesystem::path g_dir;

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
    g_dir = base / ("ncrdesk-fuzz-org-" + std::to_string(::getpid()));
    fs::create_directories(g_dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    const std::string url = "sqlite:" + (g_dir / "org.sqlite").string();
    // Kept for the whole run (reachable, not a leak). Opening the catalogue store migrates the database.
    static std::unique_ptr<CatalogueStore> catalogues = CatalogueStore::open(url, 1);
    static std::unique_ptr<OrgStore> store = OrgStore::open(url, 1);
    static OrgService service(
        *store,
        [](const std::string &authorization) -> std::optional<Caller> {
            if (authorization == "Bearer fuzz")
                return Caller { 1, "Tagir Mesdanov", true };
            return std::nullopt;
        },
        [](const Caller &, const std::string &, const std::string &, std::int64_t &) {
            return OrgService::PasswordCheck::Wrong;
        });
    g_service = &service;
    // Worker 1 and under-section-less records for the changes to act on.
    if (g_service->handle(jsonRequest("POST", "/workers", R"({"name":"A","surname":"B"})")).status != 201
        || g_service->handle(jsonRequest("POST", "/corrective-actions", R"({"name":"A"})")).status != 201) {
        std::fprintf(stderr, "fuzz_org_request: the first records were refused\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view body(reinterpret_cast<const char *>(data) + 1, size - 1);
    static const std::pair<const char *, const char *> routes[]
        = { { "POST", "/workers" }, { "PATCH", "/workers/1" }, { "POST", "/under-sections" },
              { "PATCH", "/under-sections/1" }, { "POST", "/corrective-actions" }, { "PATCH", "/corrective-actions/1" },
              { "POST", "/accounts" }, { "PATCH", "/accounts/1" }, { "PATCH", "/me" }, { "POST", "/me/password" } };
    const auto &[method, path] = routes[data[0] % std::size(routes)];
    const ReportReply reply = g_service->handle(jsonRequest(method, path, body));
    if (reply.status < 200 || reply.status >= 500)
        std::abort();
    if (reply.status == 204)
        return 0;
    const QJsonDocument answer = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body));
    if (!answer.isObject() && !answer.isArray())
        std::abort();
    if (reply.status >= 400 && answer.object().value(QStringLiteral("error")).toString().isEmpty())
        std::abort();
    return 0;
}
