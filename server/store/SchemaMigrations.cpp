#include "store/SchemaMigrations.h"

#include "auth/AuthSchema.h"
#include "org/OrgSchema.h"
#include "reports/ReportSchema.h"
#include "store/SqlConnection.h"
#include "store/StoreError.h"

#include <algorithm>
#include <set>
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
        { 2, AuthSchema::sql },
        { 3, ReportSchema::sql, ReportSchema::sqliteSql, ReportSchema::postgresSql },
        { 4, ReportSchema::analysisSql, ReportSchema::analysisSqliteSql, ReportSchema::analysisPostgresSql },
        { 6, ReportSchema::keyedHistorySql },
        { 7, OrgSchema::sql, OrgSchema::sqliteSql, OrgSchema::postgresSql },
        { 8, OrgSchema::revisionSql },
    };
    return migrations;
}

int latestVersion()
{
    int latest = 0;
    for (const Migration &m : all())
        latest = std::max(latest, m.version);
    return latest;
}

int migrate(SqlConnection &connection)
{
    try {
        connection.beginWrite();
        connection.lockForMigration();
        connection.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY)");
        // Every migration not yet recorded is applied, in order: migrations
        // written on parallel branches may land in an order other than their numbers.
        std::set<int> applied;
        for (const auto &row : connection.query("SELECT version FROM schema_version", {}))
            applied.insert(std::stoi(row.at(0)));
        if (!applied.empty() && *applied.rbegin() > latestVersion())
            throw StoreError("the database has schema version " + std::to_string(*applied.rbegin())
                + ", newer than this server knows (" + std::to_string(latestVersion()) + ")");
        int current = applied.empty() ? 0 : *applied.rbegin();
        for (const Migration &m : all()) {
            if (applied.count(m.version))
                continue;
            connection.exec(m.sql);
            const std::string_view own
                = connection.dialect() == SqlConnection::Dialect::Sqlite ? m.sqliteSql : m.postgresSql;
            if (!own.empty())
                connection.exec(own);
            connection.query("INSERT INTO schema_version (version) VALUES ($1)", { std::int64_t { m.version } });
            current = std::max(current, m.version);
        }
        connection.exec("COMMIT");
        return current;
    } catch (...) {
        connection.recover();
        throw;
    }
}

} // namespace SchemaMigrations
