#pragma once

#include <string_view>
#include <vector>

class SqlConnection;

// Ordered schema migrations, recorded in the table schema_version. A database
// is brought to the newest version at start; a database newer than this
// server is refused rather than touched.
namespace SchemaMigrations {

struct Migration
{
    int version;
    std::string_view sql; // may hold several statements
    // Run after `sql` on that database only (full-text indexes, triggers).
    std::string_view sqliteSql = {};
    std::string_view postgresSql = {};
};

const std::vector<Migration> &all();
int latestVersion();

// Applies what is missing, in one transaction. Returns the version reached.
int migrate(SqlConnection &connection);

} // namespace SchemaMigrations
