#include "store/SqliteConnection.h"

#include "store/StoreError.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new database file is made readable by its owner and group only (0640),
// whatever the umask of whoever started the server: it holds the users'
// password digests and every report. SQLite gives its -wal and -shm files the
// mode of the database file.
void createPrivately(const std::string &path)
{
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0)
        return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
    if (fd < 0)
        return; // there already (or not makeable: sqlite3_open says why)
    ::fchmod(fd, 0640);
    ::close(fd);
}

} // namespace

SqliteConnection::SqliteConnection(const std::string &path)
{
    createPrivately(path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError("cannot open SQLite database " + path + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another process (a second server, a backup) may hold the write lock briefly.
    sqlite3_busy_timeout(m_db, 10000);
    // Switching a fresh file to WAL takes its lock without waiting through the
    // busy handler: servers started together on a new file take turns here.
    for (int attempt = 0;; ++attempt) {
        try {
            exec("PRAGMA journal_mode=WAL");
            break;
        } catch (const StoreError &) {
            if ((sqlite3_errcode(m_db) & 0xFF) != SQLITE_BUSY || attempt >= 200)
                throw;
            sqlite3_sleep(50);
        }
    }
    // FULL: every commit syncs the write-ahead log, so an acknowledged change
    // survives a crash of the process or of the machine.
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    const auto mode = query("PRAGMA journal_mode", {});
    if (mode.empty() || mode.front().empty() || mode.front().front() != "wal")
        throw StoreError("SQLite database " + path + " cannot use write-ahead logging");
}

SqliteConnection::~SqliteConnection()
{
    for (auto &entry : m_statements)
        sqlite3_finalize(entry.second);
    sqlite3_close_v2(m_db);
}

namespace {

StoreError::Kind kindOf(int code)
{
    switch (code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return StoreError::Kind::Unwritable;
    default:
        return StoreError::Kind::Other;
    }
}

} // namespace

void SqliteConnection::fail(const std::string &what) const
{
    throw StoreError(what + ": " + sqlite3_errmsg(m_db), kindOf(sqlite3_extended_errcode(m_db)));
}

void SqliteConnection::exec(std::string_view sql)
{
    const std::string text(sql);
    char *error = nullptr;
    if (const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error); rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw StoreError("SQLite: " + message, kindOf(rc));
    }
}

sqlite3_stmt *SqliteConnection::prepared(std::string_view sql)
{
    std::string key(sql);
    auto it = m_statements.find(key);
    if (it != m_statements.end())
        return it->second;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK)
        fail("SQLite prepare");
    m_statements.emplace(std::move(key), stmt);
    return stmt;
}

std::vector<SqlConnection::Row> SqliteConnection::query(std::string_view sql, const std::vector<Param> &params)
{
    sqlite3_stmt *stmt = prepared(sql);
    struct Reset
    {
        sqlite3_stmt *s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset { stmt };

    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        if (const auto *text = std::get_if<std::string_view>(&params[i]))
            rc = sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(params[i]));
        if (rc != SQLITE_OK)
            fail("SQLite bind");
    }

    std::vector<Row> rows;
    const int columns = sqlite3_column_count(stmt);
    while (true) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail("SQLite step");
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const auto *text = sqlite3_column_text(stmt, c);
            const int size = sqlite3_column_bytes(stmt, c);
            row.emplace_back(text ? reinterpret_cast<const char *>(text) : "", static_cast<std::size_t>(size));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void SqliteConnection::beginWrite()
{
    exec("BEGIN IMMEDIATE");
}

void SqliteConnection::recover()
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
