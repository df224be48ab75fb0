#pragma once

#include <string_view>

// The tables of the reports (schema migration 3). Times are milliseconds
// since 1970 in UTC. Absent values are stored as 0 or '' rather than NULL, so
// every column reads back as plain text through SqlConnection.
namespace ReportSchema {

extern const std::string_view sql;
// Full-text index and the guard that keeps the history append-only.
extern const std::string_view sqliteSql;
extern const std::string_view postgresSql;

// Migration 4: columns and the table of stays the office's aggregates read.
extern const std::string_view analysisSql;
extern const std::string_view analysisSqliteSql;
extern const std::string_view analysisPostgresSql;

// Migration 6: the keyed history: each row's chain version, the content digest
// after its change, a signature's approved digest and stated meaning; beside
// the chain head the key's id and the seal of the rows from before keying.
extern const std::string_view keyedHistorySql;

} // namespace ReportSchema
