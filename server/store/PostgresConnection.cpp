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
// reach the disk, and notices below warnings stay in the server's log.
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
    return given + "-c synchronous_commit=on -c client_min_messages=warning";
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
    Result result(PQexecParams(m_conn, text.c_str(), static_cast<int>(values.size()), nullptr, pointers.data(),
                      lengths.data(), formats.data(), 0),
        &PQclear);
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StoreError("PostgreSQL: " + lastError(m_conn), kindOf(result.get()));

    std::vector<Row> rows;
    const int count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.emplace_back(PQgetvalue(result.get(), r, c), static_cast<std::size_t>(PQgetlength(result.get(), r, c)));
        rows.push_back(std::move(row));
    }
    return rows;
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
        // A new session with the same connection parameters, settings included.
        PQreset(m_conn);
        return;
    }
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        Result result(PQexec(m_conn, "ROLLBACK"), &PQclear);
    }
}
