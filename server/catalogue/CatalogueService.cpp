#include "catalogue/CatalogueService.h"

#include "catalogue/CatalogueStore.h"
#include "catalogue/GroupCommitter.h"
#include "catalogue/TextRules.h"
#include "http/FormBody.h"
#include "http/JsonText.h"
#include "http/ServerLog.h"
#include "store/StoreError.h"

namespace {

constexpr std::string_view kJson = "application/json; charset=utf-8";

struct FieldValue
{
    // After requireField, problem holds the reply to send when the field is unusable; value may be
    // set even then, as an empty string, so callers must test problem first.
    std::optional<std::string> value;
    std::optional<HttpReply> problem;
};

// A required field: present and not empty.
FieldValue requireField(const FormBody &form, std::string_view name)
{
    FieldValue out;
    out.value = form.value(name);
    if (!out.value)
        out.problem = CatalogueService::error(400, "The field \"" + std::string(name) + "\" is missing.");
    else if (out.value->empty())
        out.problem = CatalogueService::error(400, "The field \"" + std::string(name) + "\" is empty.");
    return out;
}

std::optional<HttpReply> statusProblem(const std::string &status)
{
    if (status != "0" && status != "1")
        return CatalogueService::error(400, "The status must be \"0\" or \"1\".");
    return std::nullopt;
}

} // namespace

// The store and the committer are held by reference and must outlive the service.
CatalogueService::CatalogueService(CatalogueStore &store, GroupCommitter &committer, std::string basePath)
    : m_store(store)
    , m_committer(committer)
    , m_basePath(std::move(basePath))
{ }

HttpReply CatalogueService::error(int status, std::string_view sentence)
{
    return HttpReply { status, std::string(kJson), std::make_shared<const std::string>(JsonText::error(sentence)), {},
        {} };
}

std::optional<HttpReply> CatalogueService::handle(std::string_view method, std::string_view path,
    std::string_view contentType, std::string_view body, std::string_view authorization)
{
    if (path.size() <= m_basePath.size() + 1 || path.substr(0, m_basePath.size()) != m_basePath
        || path[m_basePath.size()] != '/')
        return std::nullopt;
    const std::string_view rest = path.substr(m_basePath.size() + 1);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto catalogue = catalogueFromName(rest.substr(0, slash));
    const std::string_view actionName = rest.substr(slash + 1);
    if (!catalogue)
        return std::nullopt;
    Action action;
    if (actionName == "all")
        action = Action::All;
    else if (actionName == "save")
        action = Action::Save;
    else if (actionName == "update")
        action = Action::Update;
    else if (actionName == "vis")
        action = Action::Vis;
    else
        return std::nullopt;

    try {
        if (action == Action::All) {
            if (method != "GET" && method != "HEAD") {
                HttpReply r = error(405, "This path only answers GET requests.");
                r.allow = "GET, HEAD";
                return r;
            }
            return list(*catalogue);
        }
        if (method != "POST") {
            HttpReply r = error(405, "This path only answers POST requests.");
            r.allow = "POST";
            return r;
        }
        if (m_guard) {
            if (auto refused = m_guard(authorization))
                return refused;
        }
        return change(*catalogue, action, contentType, body);
    } catch (const StoreError &e) {
        ServerLog::line(std::string("database error: ") + e.what());
        if (e.unwritable()) {
            HttpReply reply = error(503, kUnwritable);
            reply.headers.emplace_back("Retry-After", "60");
            return reply;
        }
        return error(500, "The catalogue database could not complete the request.");
    }
}

HttpReply CatalogueService::list(Catalogue catalogue)
{
    const std::size_t index = catalogueIndex(catalogue);
    // The revision must be read before the records. In the other order a change landing between
    // the two reads would tag old records with the new revision, and the stale list would be
    // served until the next change.
    const std::int64_t revision = m_store.revision(catalogue);
    {
        // The lock covers only the cache slot and not the database read, so a slow load does not
        // hold up readers that find a current body. Two threads may load the same list at once,
        // which costs time but does no harm.
        std::lock_guard lock(m_cacheMutex[index]);
        if (m_cache[index].body && m_cache[index].revision == revision)
            return HttpReply { 200, std::string(kJson), m_cache[index].body, {}, {} };
    }
    // The records are at least as new as `revision`; tagging them with it is
    // safe: a later change raises the revision and the next read reloads.
    auto body = std::make_shared<const std::string>(JsonText::recordArray(m_store.records(catalogue)));
    {
        std::lock_guard lock(m_cacheMutex[index]);
        // A slow reader must not replace a newer entry: if it read revision 7 and another thread
        // has stored 8 meanwhile, the 8 stays. Replies that still hold a replaced body keep it
        // alive through the shared pointer.
        if (revision >= m_cache[index].revision)
            m_cache[index] = Cached { revision, body };
    }
    return HttpReply { 200, std::string(kJson), std::move(body), {}, {} };
}

HttpReply CatalogueService::change(
    Catalogue catalogue, Action action, std::string_view contentType, std::string_view body)
{
    bool wrongCharset = false;
    if (!isFormContentType(contentType, &wrongCharset)) {
        return error(415,
            wrongCharset ? "The form must be encoded in UTF-8."
                         : "The body must be sent as application/x-www-form-urlencoded.");
    }
    const FormBody form = FormBody::parse(body);
    if (form.error() == FormBody::Error::BadEncoding)
        return error(400, "The form body is not valid URL encoding.");
    if (form.error() == FormBody::Error::DuplicateField) {
        const std::string field = form.errorField();
        // Only the protocol's own field names are repeated in the answer; any other name comes
        // from the client and is left out.
        if (field == "id" || field == "name" || field == "status")
            return error(400, "The field \"" + field + "\" is given more than once.");
        return error(400, "A form field is given more than once.");
    }

    CatalogueChange change;
    change.catalogue = catalogue;

    if (action == Action::Update || action == Action::Vis) {
        FieldValue id = requireField(form, "id");
        if (id.problem)
            return *id.problem;
        // Text that cannot be an id gets the same 404 as an id that names no record.
        const auto parsed = TextRules::parseId(*id.value);
        if (!parsed)
            return error(404, "No " + std::string(catalogueName(catalogue)) + " record has this id.");
        change.id = *parsed;
    }
    if (action == Action::Save || action == Action::Update) {
        FieldValue name = requireField(form, "name");
        if (name.problem)
            return *name.problem;
        if (auto problem = TextRules::nameProblem(*name.value))
            return error(400, *problem);
        change.name = std::move(*name.value);
    }
    if (action == Action::Save || action == Action::Vis) {
        FieldValue status = requireField(form, "status");
        if (status.problem)
            return *status.problem;
        if (auto problem = statusProblem(*status.value))
            return *problem;
        change.status = std::move(*status.value);
    }
    // All never gets here, since handle sends it to list, so the last branch can only be Vis.
    change.kind = action == Action::Save ? CatalogueChange::Kind::Add
        : action == Action::Update       ? CatalogueChange::Kind::Rename
                                         : CatalogueChange::Kind::SetStatus;

    // Waits until the change is committed or has failed. An empty result means an unknown id and
    // can only come from a rename or a status change, because an add returns its record or throws.
    const auto stored = m_committer.submit(std::move(change));
    if (!stored)
        return error(404, "No " + std::string(catalogueName(catalogue)) + " record has this id.");
    return HttpReply { action == Action::Save ? 201 : 200, std::string(kJson),
        std::make_shared<const std::string>(JsonText::record(*stored)), {}, {} };
}
