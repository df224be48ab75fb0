#pragma once

#include "store/SqlConnection.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;

// One libpq connection. Parameters are sent separately from the statement
// text, so values never become SQL. Each statement text given to query() is
// prepared once per session under a name of its own and then only executed,
// so PostgreSQL parses and plans it once rather than on every request; the
// few hundred most recently used stay prepared.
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

    // How many statements this session holds prepared (at most kPreparedLimit).
    std::size_t preparedCount() const { return m_prepared.size(); }
    static constexpr std::size_t kPreparedLimit = 256;

private:
    struct Prepared
    {
        std::string name;
        std::list<std::string>::iterator use; // its place in m_recent
    };
    // The name `sql` is prepared under in this session, preparing it first if needed.
    const std::string &prepared(const std::string &sql, int paramCount);
    // Forgets `sql`'s statement; when the session still holds it, it is
    // dropped there between transactions.
    void forget(const std::string &sql, bool stillPrepared);
    void dropStale();
    void forgetAll();

    pg_conn *m_conn = nullptr;
    std::unordered_map<std::string, Prepared> m_prepared;
    std::list<std::string> m_recent; // statement texts, most recently used first
    std::vector<std::string> m_stale; // names still prepared in the session, no longer used
    std::uint64_t m_nextName = 0;
};
