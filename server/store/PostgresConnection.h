#pragma once

#include "store/SqlConnection.h"

#include <string>

struct pg_conn;

// One libpq connection. Parameters are sent separately from the statement
// text (PQexecParams), so values never become SQL.
class PostgresConnection final : public SqlConnection
{
public:
    // The advisory lock key of schema migrations (and of StartupLock).
    static constexpr long long kMigrationLockKey = 7305640211;

    explicit PostgresConnection(const std::string &url);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection &) = delete;
    PostgresConnection &operator=(const PostgresConnection &) = delete;

    Dialect dialect() const override { return Dialect::Postgres; }
    void exec(std::string_view sql) override;
    std::vector<Row> query(std::string_view sql, const std::vector<Param> &params) override;
    void beginWrite() override;
    void lockForMigration() override;
    void recover() override;

private:
    pg_conn *m_conn = nullptr;
};
