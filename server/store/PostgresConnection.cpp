#include "store/PostgresConnection.h"

#include "store/StoreError.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string lastError(PGconn *conn)
{
    std::string message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// The server options every session of this server runs with, after any the
// URL (or PGOPTIONS) already gives: commits wait for the write-ahead log to
// reach the disk, notices below warnings stay in the server's log, and a
// prepared statement is planned for the values of each run (a generic plan,
// made without them, guesses a few rows where a range holds most of a table:
// the state times took three times as long with one).
std::string sessionOptions(const std::string &url)
{
    std::string given;
    char *parseError = nullptr;
    if (PQconninfoOption *parsed = PQconninfoParse(url.c_str(), &parseError)) {
        for (const PQconninfoOption *o = parsed; o->keyword; ++o) {
            if (std::string_view(o->keyword) == "options" && o->val)
                given = o->val;
        }
        PQconninfoFree(parsed);
    }
    PQfreemem(parseError);
    if (given.empty()) {
        if (const char *env = std::getenv("PGOPTIONS"))
            given = env;
    }
    if (!given.empty())
        given += ' ';
    return given + "-c synchronous_commit=on -c client_min_messages=warning -c plan_cache_mode=force_custom_plan";
}

PGconn *connect(const std::string &url)
{
    // Sent with the connection request rather than SET afterwards, so the
    // session that PQreset opens after a dropped connection has them too.
    const std::string options = sessionOptions(url);
    const char *const keywords[] = { "dbname", "client_encoding", "options", nullptr };
    const char *const values[] = { url.c_str(), "UTF8", options.c_str(), nullptr };
    return PQconnectdbParams(keywords, values, 1);
}

} // namespace

PostgresConnection::PostgresConnection(const std::string &url)
    : m_conn(connect(url))
{
    if (!m_conn)
        throw StoreError("PostgreSQL: out of memory");
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const std::string message = lastError(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw StoreError("cannot connect to PostgreSQL: " + message);
    }
}

PostgresConnection::~PostgresConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

namespace {

// Disk full and other lack of resources (class 53), a read-only transaction
// or server (25006), an I/O error (58030).
StoreError::Kind kindOf(const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state)
        return StoreError::Kind::Other;
    const std::string code(state);
    if (code.rfind("53", 0) == 0 || code == "25006" || code == "58030")
        return StoreError::Kind::Unwritable;
    return StoreError::Kind::Other;
}

} // namespace

void PostgresConnection::exec(std::string_view sql)
{
    const std::string text(sql);
    Result result(PQexec(m_conn, text.c_str()), &PQclear);
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StoreError("PostgreSQL: " + lastError(m_conn), kindOf(result.get()));
}

namespace {

std::string sqlState(const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? std::string(state) : std::string();
}

bool succeeded(const PGresult *result)
{
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

std::vector<SqlConnection::Row> PostgresConnection::query(std::string_view sql, const std::vector<Param> &params)
{
    const std::string text(sql);
    std::vector<std::string> values;
    values.reserve(params.size());
    for (const Param &p : params) {
        if (const auto *s = std::get_if<std::string_view>(&p))
            values.emplace_back(*s);
        else
            values.push_back(std::to_string(std::get<std::int64_t>(p)));
    }
    std::vector<const char *> pointers;
    std::vector<int> lengths;
    std::vector<int> formats(values.size(), 0);
    for (const std::string &v : values) {
        pointers.push_back(v.c_str());
        lengths.push_back(static_cast<int>(v.size()));
    }
    const int count = static_cast<int>(values.size());
    const auto run = [&](const std::string &name) {
        return Result(
            PQexecPrepared(m_conn, name.c_str(), count, pointers.data(), lengths.data(), formats.data(), 0), &PQclear);
    };
    Result result = run(prepared(text, count));
    if (!succeeded(result.get()) && PQstatus(m_conn) == CONNECTION_OK) {
        // The statement is gone from the session (26000: someone ran
        // DEALLOCATE or DISCARD), or a schema change altered the columns its
        // plan returns (0A000). Prepared anew it runs; outside a transaction
        // nothing was done yet, so it runs again at once, inside one the
        // caller's next attempt prepares it.
        const std::string state = sqlState(result.get());
        if (state == "26000" || state == "0A000") {
            forget(text, state == "0A000");
            if (PQtransactionStatus(m_conn) == PQTRANS_IDLE)
                result = run(prepared(text, count));
        }
    }
    if (!succeeded(result.get()))
        throw StoreError("PostgreSQL: " + lastError(m_conn), kindOf(result.get()));

    std::vector<Row> rows;
    const int rowCount = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(static_cast<std::size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.emplace_back(PQgetvalue(result.get(), r, c), static_cast<std::size_t>(PQgetlength(result.get(), r, c)));
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::string &PostgresConnection::prepared(const std::string &sql, int paramCount)
{
    if (const auto found = m_prepared.find(sql); found != m_prepared.end()) {
        m_recent.splice(m_recent.begin(), m_recent, found->second.use);
        return found->second.name;
    }
    dropStale();
    // Our own counter, never reused in a session: no name is ever taken twice.
    std::string name = "ncr_stmt_" + std::to_string(++m_nextName);
    Result result(PQprepare(m_conn, name.c_str(), sql.c_str(), paramCount, nullptr), &PQclear);
    if (!succeeded(result.get()))
        throw StoreError("PostgreSQL: " + lastError(m_conn), kindOf(result.get()));
    if (m_prepared.size() >= kPreparedLimit) {
        const std::string oldest = m_recent.back();
        forget(oldest, true);
    }
    m_recent.push_front(sql);
    const auto added = m_prepared.emplace(sql, Prepared { std::move(name), m_recent.begin() }).first;
    return added->second.name;
}

void PostgresConnection::forget(const std::string &sql, bool stillPrepared)
{
    const auto found = m_prepared.find(sql);
    if (found == m_prepared.end())
        return;
    if (stillPrepared)
        m_stale.push_back(std::move(found->second.name));
    m_recent.erase(found->second.use);
    m_prepared.erase(found);
    dropStale();
}

void PostgresConnection::dropStale()
{
    // Only between transactions: a failing DEALLOCATE must not abort the caller's work.
    if (m_stale.empty() || PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return;
    for (const std::string &name : m_stale)
        Result(PQexec(m_conn, ("DEALLOCATE " + name).c_str()), &PQclear);
    m_stale.clear();
}

void PostgresConnection::forgetAll()
{
    m_prepared.clear();
    m_recent.clear();
    m_stale.clear();
}

void PostgresConnection::beginWrite()
{
    exec("BEGIN");
}

void PostgresConnection::lockForMigration()
{
    // Any fixed key: servers starting together migrate one after the other.
    exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLockKey) + ")");
}

void PostgresConnection::recover()
{
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // A new session with the same connection parameters, settings
        // included, and none of the old one's prepared statements.
        PQreset(m_conn);
        forgetAll();
        return;
    }
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        Result result(PQexec(m_conn, "ROLLBACK"), &PQclear);
    }
    dropStale();
}
