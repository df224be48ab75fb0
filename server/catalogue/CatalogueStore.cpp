#include "catalogue/CatalogueStore.h"

#include "store/PostgresConnection.h"
#include "store/SchemaMigrations.h"
#include "store/SqliteConnection.h"
#include "store/StoreError.h"

#include <stdexcept>

namespace {

std::int64_t toInt(const std::string &text)
{
    return std::stoll(text);
}

CatalogueRecord toRecord(const SqlConnection::Row &row)
{
    return CatalogueRecord { toInt(row.at(0)), row.at(1), row.at(2) };
}

// postgresql://user:secret@host/db?password=x -> postgresql://user:***@host/db?password=***
std::string withoutPassword(std::string url)
{
    const std::size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        const std::size_t at = url.find('@', scheme + 3);
        const std::size_t slash = url.find('/', scheme + 3);
        const std::size_t colon = url.find(':', scheme + 3);
        if (at != std::string::npos && (slash == std::string::npos || at < slash) && colon < at)
            url = url.substr(0, colon + 1) + "***" + url.substr(at);
    }
    const std::size_t pw = url.find("password=");
    if (pw != std::string::npos) {
        const std::size_t end = url.find('&', pw);
        url = url.substr(0, pw + 9) + "***" + (end == std::string::npos ? std::string() : url.substr(end));
    }
    return url;
}

} // namespace

class CatalogueStore::Lease final
{
public:
    explicit Lease(CatalogueStore &store)
        : m_store(store)
        , m_connection(store.acquire())
    { }
    ~Lease() { m_store.release(std::move(m_connection)); }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;

    SqlConnection &operator*() { return *m_connection; }
    SqlConnection *operator->() { return m_connection.get(); }
    // After a failure the connection is reset before the next borrower gets it.
    void spoil() { m_connection->recover(); }

private:
    CatalogueStore &m_store;
    std::unique_ptr<SqlConnection> m_connection;
};

CatalogueStore::CatalogueStore(ConnectionFactory factory, std::size_t readers, std::string description)
    : m_factory(std::move(factory))
    , m_description(std::move(description))
    , m_maxReaders(readers == 0 ? 1 : readers)
{
    m_writer = m_factory();
    m_schemaVersion = SchemaMigrations::migrate(*m_writer);
}

CatalogueStore::~CatalogueStore() = default;

std::unique_ptr<CatalogueStore> CatalogueStore::open(const std::string &url, std::size_t readers)
{
    if (url.rfind("sqlite:", 0) == 0) {
        std::string path = url.substr(7);
        if (path.rfind("//", 0) == 0)
            path = path.substr(2);
        if (path.empty())
            throw std::invalid_argument("the SQLite database URL names no file (use sqlite:PATH)");
        return std::make_unique<CatalogueStore>(
            [path] { return std::make_unique<SqliteConnection>(path); }, readers, "SQLite " + path);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return std::make_unique<CatalogueStore>(
            [url] { return std::make_unique<PostgresConnection>(url); }, readers, "PostgreSQL " + withoutPassword(url));
    }
    throw std::invalid_argument("unsupported database URL (use sqlite:PATH or postgresql://...)");
}

std::unique_ptr<SqlConnection> CatalogueStore::acquire()
{
    std::unique_lock lock(m_poolMutex);
    while (true) {
        if (!m_idle.empty()) {
            auto c = std::move(m_idle.back());
            m_idle.pop_back();
            return c;
        }
        if (m_created < m_maxReaders) {
            ++m_created;
            lock.unlock();
            try {
                return m_factory();
            } catch (...) {
                lock.lock();
                --m_created;
                m_poolReady.notify_one();
                throw;
            }
        }
        m_poolReady.wait(lock);
    }
}

void CatalogueStore::release(std::unique_ptr<SqlConnection> connection)
{
    std::lock_guard lock(m_poolMutex);
    m_idle.push_back(std::move(connection));
    m_poolReady.notify_one();
}

std::int64_t CatalogueStore::revision(Catalogue catalogue)
{
    Lease c(*this);
    try {
        const auto rows
            = c->query("SELECT revision FROM catalogue_state WHERE catalogue = $1", { catalogueName(catalogue) });
        if (rows.empty())
            throw StoreError("catalogue_state has no row for " + std::string(catalogueName(catalogue)));
        return toInt(rows.front().at(0));
    } catch (...) {
        c.spoil();
        throw;
    }
}

std::vector<CatalogueRecord> CatalogueStore::records(Catalogue catalogue)
{
    Lease c(*this);
    try {
        const auto rows = c->query("SELECT id, name, status FROM catalogue_record WHERE catalogue = $1 ORDER BY id",
            { catalogueName(catalogue) });
        std::vector<CatalogueRecord> out;
        out.reserve(rows.size());
        for (const auto &row : rows)
            out.push_back(toRecord(row));
        return out;
    } catch (...) {
        c.spoil();
        throw;
    }
}

std::optional<CatalogueRecord> CatalogueStore::applyOne(const CatalogueChange &change)
{
    SqlConnection &c = *m_writer;
    const std::string_view catalogue = catalogueName(change.catalogue);
    switch (change.kind) {
    case CatalogueChange::Kind::Add: {
        const auto ids = c.query("UPDATE catalogue_state SET last_id = last_id + 1, revision = revision + 1 "
                                 "WHERE catalogue = $1 RETURNING last_id",
            { catalogue });
        if (ids.empty())
            throw StoreError("catalogue_state has no row for " + std::string(catalogue));
        const std::int64_t id = toInt(ids.front().at(0));
        c.query("INSERT INTO catalogue_record (catalogue, id, name, status) VALUES ($1, $2, $3, $4)",
            { catalogue, id, std::string_view(change.name), std::string_view(change.status) });
        return CatalogueRecord { id, change.name, change.status };
    }
    case CatalogueChange::Kind::Rename:
    case CatalogueChange::Kind::SetStatus: {
        const bool rename = change.kind == CatalogueChange::Kind::Rename;
        const auto rows = rename ? c.query("UPDATE catalogue_record SET name = $1 WHERE catalogue = $2 AND id = $3 "
                                           "RETURNING id, name, status",
                              { std::string_view(change.name), catalogue, change.id })
                                 : c.query("UPDATE catalogue_record SET status = $1 WHERE catalogue = $2 AND id = $3 "
                                           "RETURNING id, name, status",
                                     { std::string_view(change.status), catalogue, change.id });
        if (rows.empty())
            return std::nullopt;
        c.query("UPDATE catalogue_state SET revision = revision + 1 WHERE catalogue = $1", { catalogue });
        return toRecord(rows.front());
    }
    }
    return std::nullopt;
}

std::vector<std::optional<CatalogueRecord>> CatalogueStore::apply(const std::vector<CatalogueChange> &changes)
{
    std::vector<std::optional<CatalogueRecord>> results;
    results.reserve(changes.size());
    try {
        m_writer->beginWrite();
        for (const CatalogueChange &change : changes)
            results.push_back(applyOne(change));
        m_writer->exec("COMMIT");
    } catch (...) {
        m_writer->recover();
        throw;
    }
    return results;
}
