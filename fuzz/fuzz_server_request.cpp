// Request routing of the catalogue service over a real SQLite store (in a
// temporary folder on tmpfs when there is one): method, path, Content-Type
// and body as a client could send them. Every answer must be a well-formed
// reply with a status below 500.
#include "catalogue/CatalogueService.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/GroupCommitter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {
CatalogueService *g_service = nullptr;
std::filesystem::path g_dir;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    g_dir = base / ("ncrdesk-fuzz-" + std::to_string(::getpid()));
    const fs::path dir = g_dir;
    fs::create_directories(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    // Kept for the whole run (reachable, not a leak).
    static std::unique_ptr<CatalogueStore> store
        = CatalogueStore::open("sqlite:" + (dir / "catalogue.sqlite").string(), 1);
    static GroupCommitter committer(*store);
    static CatalogueService service(*store, committer, "/brenmor");
    g_service = &service;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static constexpr std::string_view kMethods[]
        = { "GET", "POST", "HEAD", "OPTIONS", "PUT", "DELETE", "PATCH", "get" };
    const std::string_view method = kMethods[data[0] % std::size(kMethods)];
    std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    // "PATH\nCONTENT-TYPE\nBODY"; a path without a newline has neither.
    auto cut = [&rest]() {
        const std::size_t newline = rest.find('\n');
        const std::string_view part = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        return part;
    };
    const std::string_view path = cut();
    const std::string_view contentType = cut();
    const std::optional<HttpReply> reply = g_service->handle(method, path, contentType, rest);
    if (reply && (reply->status < 200 || reply->status >= 500 || !reply->body))
        std::abort();
    return 0;
}
