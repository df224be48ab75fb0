#pragma once

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueRecord.h"
#include "store/ConnectionPool.h"
#include "store/SqlConnection.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The catalogues in a database (SQLite or PostgreSQL, behind SqlConnection).
// Reads use a small pool of connections; writes use one writer connection and
// are applied in batches by GroupCommitter. Each catalogue carries a revision
// that every change raises, so readers can tell whether a cached answer is current.
class CatalogueStore final
{
public:
    using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>()>;

    CatalogueStore(ConnectionFactory factory, std::size_t readers, std::string description);
    ~CatalogueStore();
    CatalogueStore(const CatalogueStore &) = delete;
    CatalogueStore &operator=(const CatalogueStore &) = delete;

    // Opens "sqlite:PATH" or "postgresql://..." (also "postgres://..."), runs the
    // migrations and returns the store. Throws StoreError or std::invalid_argument.
    static std::unique_ptr<CatalogueStore> open(const std::string &url, std::size_t readers);

    // Where the data lives, without passwords (for the start-up log).
    const std::string &description() const { return m_description; }
    int schemaVersion() const { return m_schemaVersion; }

    std::int64_t revision(Catalogue catalogue);
    // Every record of the catalogue in the order they were added.
    std::vector<CatalogueRecord> records(Catalogue catalogue);

    // Applies the changes in one transaction and returns, per change, the
    // record as stored, or nothing when the id named no record. Throws
    // StoreError after rolling back; then nothing of the batch is stored.
    // Called from one thread only (the group committer).
    std::vector<std::optional<CatalogueRecord>> apply(const std::vector<CatalogueChange> &changes);

private:
    class Lease;
    std::optional<CatalogueRecord> applyOne(const CatalogueChange &change);

    ConnectionPool m_readers;
    std::string m_description;
    std::unique_ptr<SqlConnection> m_writer;
    int m_schemaVersion = 0;
};
