#include "store/ConnectionPool.h"

#include "store/PostgresConnection.h"
#include "store/SqliteConnection.h"

#include <stdexcept>

ConnectionPool::ConnectionPool(Factory factory, std::size_t maxConnections)
    : m_factory(std::move(factory))
    , m_max(maxConnections == 0 ? 1 : maxConnections)
{ }

ConnectionPool::Factory ConnectionPool::factoryFor(const std::string &url)
{
    if (url.rfind("sqlite:", 0) == 0) {
        std::string path = url.substr(7);
        if (path.rfind("//", 0) == 0)
            path = path.substr(2);
        if (path.empty())
            throw std::invalid_argument("the SQLite database URL names no file (use sqlite:PATH)");
        return [path] { return std::make_unique<SqliteConnection>(path); };
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return [url] { return std::make_unique<PostgresConnection>(url); };
    throw std::invalid_argument("unsupported database URL (use sqlite:PATH or postgresql://...)");
}

// postgresql://user:secret@host/db?password=x -> postgresql://user:***@host/db?password=***
std::string ConnectionPool::withoutPassword(std::string url)
{
    const std::size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        const std::size_t at = url.find('@', scheme + 3);
        const std::size_t slash = url.find('/', scheme + 3);
        const std::size_t colon = url.find(':', scheme + 3);
        if (at != std::string::npos && (slash == std::string::npos || at < slash) && colon < at)
            url = url.substr(0, colon + 1) + "***" + url.substr(at);
    }
    const std::size_t pw = url.find("password=");
    if (pw != std::string::npos) {
        const std::size_t end = url.find('&', pw);
        url = url.substr(0, pw + 9) + "***" + (end == std::string::npos ? std::string() : url.substr(end));
    }
    return url;
}

std::unique_ptr<SqlConnection> ConnectionPool::acquire()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        if (!m_idle.empty()) {
            auto c = std::move(m_idle.back());
            m_idle.pop_back();
            return c;
        }
        if (m_created < m_max) {
            ++m_created;
            lock.unlock();
            try {
                return m_factory();
            } catch (...) {
                lock.lock();
                --m_created;
                m_ready.notify_one();
                throw;
            }
        }
        m_ready.wait(lock);
    }
}

void ConnectionPool::release(std::unique_ptr<SqlConnection> connection)
{
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
    m_ready.notify_one();
}
