/*
 * Finds the folder of a static web page, reads its files into memory and supplies the headers to
 * send with them. The path that folder() picks is what load() expects; load() walks it recursively
 * and labels each file by its extension. Nothing is kept between calls except the constant header
 * list.
 */
#include "WebApp.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace WebApp {

namespace {

// The match is case-sensitive, so "LOGO.PNG" has no type and load() leaves it out without an
// error.
std::optional<std::string> typeOf(const fs::path &path)
{
    const std::string ext = path.extension().string();
    if (ext == ".html")
        return "text/html; charset=utf-8";
    if (ext == ".js")
        return "text/javascript; charset=utf-8";
    if (ext == ".css")
        return "text/css; charset=utf-8";
    if (ext == ".webmanifest")
        return "application/manifest+json";
    if (ext == ".svg")
        return "image/svg+xml";
    if (ext == ".png")
        return "image/png";
    return std::nullopt;
}

bool isDirectory(const fs::path &path)
{
    // With an error code the check does not throw: a missing or unreadable path simply counts as
    // no directory.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

std::optional<std::string> folder(const std::string &option, const std::string &programPath)
{
    // A given option that is no directory yields nothing, with no fallback to the default places.
    if (!option.empty())
        return isDirectory(option) ? std::optional<std::string>(option) : std::nullopt;
    std::error_code ec;
    // Symbolic links are resolved first, so the candidates lie beside the real program:
    // /opt/x/bin/server gives /opt/x/share/ncrdesk-server/m, then /opt/x/bin/web/m.
    const fs::path program = fs::weakly_canonical(fs::path(programPath), ec);
    if (ec || program.empty())
        return std::nullopt;
    const fs::path bin = program.parent_path();
    for (const fs::path &candidate : { bin.parent_path() / "share" / "ncrdesk-server" / "m", bin / "web" / "m" })
        if (isDirectory(candidate))
            return candidate.string();
    return std::nullopt;
}

std::optional<std::vector<File>> load(const std::string &folder, std::string *error)
{
    std::vector<File> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const auto type = typeOf(it->path());
        if (!type)
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // A file that cannot be opened has its fail bit set and ends the load. An empty file
        // passes, since inserting no characters marks only `bytes` as failed.
        if (!in.good() && !in.eof()) {
            if (error)
                *error = "cannot read " + it->path().string();
            return std::nullopt;
        }
        // With folder /srv/m, /srv/m/icons/a.png is named "icons/a.png".
        files.push_back({ fs::relative(it->path(), folder).generic_string(), *type, bytes.str() });
    }
    // A failed open or step of the walk ends the loop too; files gathered so far are dropped.
    if (ec) {
        if (error)
            *error = folder + ": " + ec.message();
        return std::nullopt;
    }
    return files;
}

const std::vector<std::pair<std::string, std::string>> &headers()
{
    static const std::vector<std::pair<std::string, std::string>> list {
        { "Content-Security-Policy",
            "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' blob:; connect-src 'self'; "
            "worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
            "form-action 'none'" },
        { "X-Content-Type-Options", "nosniff" },
        { "Referrer-Policy", "no-referrer" },
        // Asked again each time: the service worker keeps the copy for offline use.
        { "Cache-Control", "no-cache" },
    };
    return list;
}

} // namespace WebApp
