#pragma once

#include <memory>
#include <string>

class SqlConnection;

// The lock the schema migrations take, held across several statements: on
// PostgreSQL the same advisory lock (as a session lock on a connection of its
// own), on SQLite an exclusive flock() on the database's folder (a descriptor
// of the database file itself, once closed, would drop SQLite's fcntl() locks
// on it). Servers starting
// together on one database take their turns, so what one of them puts into a
// fresh database (the sample data) is put there once, and the next one sees
// it there. Take it only after the stores are open: a migration waits for it.
class StartupLock final
{
public:
    // Blocks until the lock is held; throws StoreError when it cannot be taken.
    explicit StartupLock(const std::string &databaseUrl);
    ~StartupLock();
    StartupLock(const StartupLock &) = delete;
    StartupLock &operator=(const StartupLock &) = delete;

private:
    std::unique_ptr<SqlConnection> m_connection;
    int m_fd = -1;
};
