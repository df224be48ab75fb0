#pragma once

#include "catalogue/Catalogue.h"
#include "http/HttpReply.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class CatalogueStore;
class GroupCommitter;

// The catalogue protocol under the base path:
//   GET  {base}/{catalogue}/all
//   POST {base}/{catalogue}/save    name, status
//   POST {base}/{catalogue}/update  id, name
//   POST {base}/{catalogue}/vis     id, status
// Bad input gets a 4xx answer with {"error": "..."} and changes nothing.
// The JSON of each list is cached and served again until the catalogue's
// revision in the database moves on (also when another server changed it).
// The sentence of every change refused because the database cannot store anything now.
inline constexpr const char *kUnwritable
    = "The server cannot store anything at the moment (its database cannot be written, e.g. its disk is full); "
      "nothing was changed. Reading goes on; try again later.";

class CatalogueService final
{
public:
    CatalogueService(CatalogueStore &store, GroupCommitter &committer, std::string basePath);

    // Decides whether a change may go ahead: nothing to let it, or the refusal
    // to answer (then nothing is changed). Without a guard changes are open.
    using ChangeGuard = std::function<std::optional<HttpReply>(std::string_view authorization)>;
    void setChangeGuard(ChangeGuard guard) { m_guard = std::move(guard); }

    // Nothing when the path is not one of the catalogue paths. `authorization`
    // is the request's Authorization header, for the change guard.
    std::optional<HttpReply> handle(std::string_view method, std::string_view path, std::string_view contentType,
        std::string_view body, std::string_view authorization = {});

    static HttpReply error(int status, std::string_view sentence);

private:
    enum class Action { All, Save, Update, Vis };

    HttpReply list(Catalogue catalogue);
    HttpReply change(Catalogue catalogue, Action action, std::string_view contentType, std::string_view body);

    struct Cached
    {
        std::int64_t revision = -1;
        std::shared_ptr<const std::string> body;
    };

    CatalogueStore &m_store;
    GroupCommitter &m_committer;
    std::string m_basePath;
    ChangeGuard m_guard;
    std::array<std::mutex, kAllCatalogues.size()> m_cacheMutex;
    std::array<Cached, kAllCatalogues.size()> m_cache;
};
