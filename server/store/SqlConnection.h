#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The small interface the catalogue store needs from a database. SQLite and
// PostgreSQL implement it; both understand the same SQL, written with $1, $2...
// placeholders in the order they appear. Values only ever travel as bound
// parameters. Every failure throws StoreError.
class SqlConnection
{
public:
    using Param = std::variant<std::string_view, std::int64_t>;
    using Row = std::vector<std::string>;
    // The few statements that differ (full-text search, triggers) are chosen by this.
    enum class Dialect { Sqlite, Postgres };

    virtual ~SqlConnection() = default;

    virtual Dialect dialect() const = 0;

    // Runs statements without parameters (schema changes, transaction control).
    virtual void exec(std::string_view sql) = 0;
    // Runs one statement with bound parameters; returns its rows as text.
    virtual std::vector<Row> query(std::string_view sql, const std::vector<Param> &params) = 0;

    // Opens a transaction that will write. On SQLite it takes the write lock at once.
    virtual void beginWrite() = 0;
    // Serialises schema migrations between several servers sharing the database.
    // Called inside the migration transaction.
    virtual void lockForMigration() = 0;
    // Makes the connection usable again after a failure, when the backend can.
    virtual void recover() = 0;
};
