#include "store/SchemaMigrations.h"

#include "store/SqlConnection.h"
#include "store/StoreError.h"

#include <string>

namespace SchemaMigrations {

const std::vector<Migration> &all()
{
    // Written in the SQL that SQLite and PostgreSQL share. Never edit a
    // released migration: add a new one.
    static const std::vector<Migration> migrations {
        { 1, R"SQL(
CREATE TABLE catalogue_state (
    catalogue TEXT PRIMARY KEY,
    last_id BIGINT NOT NULL,
    revision BIGINT NOT NULL
);
INSERT INTO catalogue_state (catalogue, last_id, revision)
    VALUES ('section', 0, 0), ('applies', 0, 0), ('causes', 0, 0), ('raised', 0, 0);
CREATE TABLE catalogue_record (
    catalogue TEXT NOT NULL REFERENCES catalogue_state (catalogue),
    id BIGINT NOT NULL,
    name TEXT NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('0', '1')),
    PRIMARY KEY (catalogue, id)
);
)SQL" },
    };
    return migrations;
}

int latestVersion()
{
    return all().back().version;
}

int migrate(SqlConnection &connection)
{
    try {
        connection.beginWrite();
        connection.lockForMigration();
        connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY)");
        const auto rows = connection.query("SELECT COALESCE(MAX(version), 0) FROM schema_version", {});
        int current = rows.empty() || rows.front().empty() ? 0 : std::stoi(rows.front().front());
        if (current > latestVersion())
            throw StoreError("the database has schema version " + std::to_string(current)
                + ", newer than this server knows (" + std::to_string(latestVersion()) + ")");
        for (const Migration &m : all()) {
            if (m.version <= current)
                continue;
            connection.exec(m.sql);
            connection.query("INSERT INTO schema_version (version) VALUES ($1)", { std::int64_t { m.version } });
            current = m.version;
        }
        connection.exec("COMMIT");
        return current;
    } catch (...) {
        connection.recover();
        throw;
    }
}

} // namespace SchemaMigrations
