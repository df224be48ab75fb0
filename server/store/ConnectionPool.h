#pragma once

#include "store/SqlConnection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A bounded pool of database connections made on demand by a factory. A
// borrower holds a Lease; a connection that failed is reset (rolled back)
// before the next borrower gets it.
class ConnectionPool final
{
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;

    ConnectionPool(Factory factory, std::size_t maxConnections);
    ConnectionPool(const ConnectionPool &) = delete;
    ConnectionPool &operator=(const ConnectionPool &) = delete;

    // The factory for "sqlite:PATH" or "postgresql://..." (also "postgres://...").
    // Throws std::invalid_argument for anything else.
    static Factory factoryFor(const std::string &url);
    // The URL without its password (for logs).
    static std::string withoutPassword(std::string url);

    class Lease
    {
    public:
        explicit Lease(ConnectionPool &pool)
            : m_pool(pool)
            , m_connection(pool.acquire())
        { }
        ~Lease() { m_pool.release(std::move(m_connection)); }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        SqlConnection &operator*() { return *m_connection; }
        SqlConnection *operator->() { return m_connection.get(); }

        // Runs `work`; a failure rolls back and resets the connection.
        template <typename Work> auto run(Work &&work)
        {
            try {
                return work(*m_connection);
            } catch (...) {
                m_connection->recover();
                throw;
            }
        }

    private:
        ConnectionPool &m_pool;
        std::unique_ptr<SqlConnection> m_connection;
    };

    std::unique_ptr<SqlConnection> acquire();
    void release(std::unique_ptr<SqlConnection> connection);

private:
    Factory m_factory;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    std::size_t m_created = 0;
    std::size_t m_max;
};
