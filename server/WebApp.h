#pragma once

#include <optional>
#include <string>
#include <vector>

// The shop-floor web page's files ({base}/m/), read once at start from the
// installed data folder, or from the build folder's copy when the server runs
// from there.
namespace WebApp {

struct File
{
    std::string name; // relative to the folder, '/'-separated
    std::string contentType;
    std::string bytes;
};

// The folder to serve: `option` when given, else share/ncrdesk-server/m beside
// the program's bin folder (installed), else web/m beside the program (build
// folder). Nothing when none exists.
std::optional<std::string> folder(const std::string &option, const std::string &programPath);

// Every regular file of the folder with a known type; `error` says what could
// not be read (nothing is served then).
std::optional<std::vector<File>> load(const std::string &folder, std::string *error);

// The answer headers of every file of the page: it runs no script but its own
// and talks to this server only.
const std::vector<std::pair<std::string, std::string>> &headers();

} // namespace WebApp
