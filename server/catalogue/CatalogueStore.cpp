/*
 * Keeps the catalogue records and one state row per catalogue, which holds the last id given out
 * and the revision. Reads borrow a connection from the pool for a single query, while changes go
 * through a separate writer connection in one transaction per batch. Each change that takes effect
 * raises the revision in that same transaction, so the new record and the new revision become
 * visible together. A failure on either side resets the connection involved and is thrown on to
 * the caller.
 */
#include "catalogue/CatalogueStore.h"

#include "store/SchemaMigrations.h"
#include "store/StoreError.h"

#include <stdexcept>

namespace {

std::int64_t toInt(const std::string &text)
{
    return std::stoll(text);
}

// The columns must come in the order id, name, status, as the queries in this file select them.
CatalogueRecord toRecord(const SqlConnection::Row &row)
{
    return CatalogueRecord { toInt(row.at(0)), row.at(1), row.at(2) };
}

} // namespace

class CatalogueStore::Lease final : public ConnectionPool::Lease
{
public:
    explicit Lease(CatalogueStore &store)
        : ConnectionPool::Lease(store.m_readers)
    { }
    // After a failure the connection is reset before the next borrower gets it.
    void spoil() { (**this).recover(); }
};

CatalogueStore::CatalogueStore(ConnectionFactory factory, std::size_t readers, std::string description)
    : m_readers(factory, readers)
    , m_description(std::move(description))
{
    // The writer is opened apart from the pool and runs the migrations here, so the schema is up
    // to date before the constructor returns and anyone can query the store.
    m_writer = factory();
    m_schemaVersion = SchemaMigrations::migrate(*m_writer);
}

CatalogueStore::~CatalogueStore() = default;

std::unique_ptr<CatalogueStore> CatalogueStore::open(const std::string &url, std::size_t readers)
{
    ConnectionFactory factory = ConnectionPool::factoryFor(url);
    const bool sqlite = url.rfind("sqlite:", 0) == 0;
    std::string description;
    if (sqlite) {
        std::string path = url.substr(7);
        description = "SQLite " + (path.rfind("//", 0) == 0 ? path.substr(2) : path);
    } else {
        description = "PostgreSQL " + ConnectionPool::withoutPassword(url);
    }
    return std::make_unique<CatalogueStore>(std::move(factory), readers, std::move(description));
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
        // The reset has to happen while the lease is still held, before unwinding ends it and
        // another reader can borrow the connection.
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
        // One statement raises both counters and hands back the new id: a last_id of 41 becomes
        // 42, and the record is stored as 42. The id comes from this counter and not from the
        // highest stored record.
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
        // RETURNING gives the row as it is after the update, so the answer also carries the column
        // that was not changed.
        const auto rows = rename ? c.query("UPDATE catalogue_record SET name = $1 WHERE catalogue = $2 AND id = $3 "
                                           "RETURNING id, name, status",
                              { std::string_view(change.name), catalogue, change.id })
                                 : c.query("UPDATE catalogue_record SET status = $1 WHERE catalogue = $2 AND id = $3 "
                                           "RETURNING id, name, status",
                                     { std::string_view(change.status), catalogue, change.id });
        // An unknown id is a normal result, not an error: the revision stays as it was and the
        // rest of the batch goes on.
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
        // Results are added in the order of the changes, one for each, because the group committer
        // matches them by index.
        for (const CatalogueChange &change : changes)
            results.push_back(applyOne(change));
        m_writer->exec("COMMIT");
    } catch (...) {
        m_writer->recover();
        throw;
    }
    return results;
}
