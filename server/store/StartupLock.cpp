#include "store/StartupLock.h"

#include "store/ConnectionPool.h"
#include "store/PostgresConnection.h"
#include "store/SqlConnection.h"
#include "store/StoreError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

StartupLock::StartupLock(const std::string &databaseUrl)
{
    if (databaseUrl.rfind("sqlite:", 0) == 0) {
        std::string path = databaseUrl.substr(7);
        if (path.rfind("//", 0) == 0)
            path = path.substr(2);
        // The database's folder, not the file: closing any descriptor of the
        // database file would drop the fcntl() locks SQLite holds on it.
        const std::string folder = std::filesystem::absolute(path).parent_path().string();
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            throw StoreError("cannot open " + folder + " to lock it: " + std::strerror(errno));
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const std::string why = std::strerror(errno);
                ::close(m_fd);
                m_fd = -1;
                throw StoreError("cannot lock " + path + ": " + why);
            }
        }
        return;
    }
    m_connection = ConnectionPool::factoryFor(databaseUrl)();
    m_connection->exec("SELECT pg_advisory_lock(" + std::to_string(PostgresConnection::kMigrationLockKey) + ")");
}

StartupLock::~StartupLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    if (m_connection) {
        try {
            m_connection->exec(
                "SELECT pg_advisory_unlock(" + std::to_string(PostgresConnection::kMigrationLockKey) + ")");
        } catch (...) {
            // Closing the connection below ends the session and its lock as well.
        }
    }
}
