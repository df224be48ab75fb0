#pragma once

#include "store/SqlConnection.h"

#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection in WAL mode with synchronous=FULL, so a committed
// change is on disk before the server acknowledges it. Prepared statements
// are kept for reuse. Used by one thread at a time.
class SqliteConnection final : public SqlConnection
{
public:
    explicit SqliteConnection(const std::string &path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    Dialect dialect() const override { return Dialect::Sqlite; }
    void exec(std::string_view sql) override;
    std::vector<Row> query(std::string_view sql, const std::vector<Param> &params) override;
    void beginWrite() override;
    void lockForMigration() override { }
    void recover() override;

private:
    [[noreturn]] void fail(const std::string &what) const;
    sqlite3_stmt *prepared(std::string_view sql);

    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> m_statements;
};
