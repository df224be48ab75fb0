#pragma once

#include "store/ConnectionPool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The users and their sessions in the server's database (SQLite or
// PostgreSQL): tables app_user and auth_session. Sessions are rows keyed by
// the token's digest, so every server on one database accepts every token.
// Times are milliseconds since the epoch (UTC).
class AuthStore final
{
public:
    struct User
    {
        std::int64_t id = 0;
        std::string mail;
        std::string digest;
        int status = 0; // 1 administrator, 0 ordinary user; anything else grants nothing
        std::int64_t createdAt = 0;
        std::int64_t changedAt = 0;
        bool disabled = false;
        std::int64_t workerId = 0; // 0: no worker linked
        std::string vision; // all, section, own
        std::string workerName; // name and surname of the worker, empty without one
        std::int64_t sectionId = 0; // the worker's section
        // The worker's name, or the address without one.
        const std::string &displayName() const { return workerName.empty() ? mail : workerName; }
    };

    struct Session
    {
        User user;
        std::int64_t createdAt = 0;
        std::int64_t lastSeenAt = 0;
    };

    AuthStore(ConnectionPool::Factory factory, std::size_t connections);
    ~AuthStore();
    AuthStore(const AuthStore &) = delete;
    AuthStore &operator=(const AuthStore &) = delete;

    // Opens "sqlite:PATH" or "postgresql://..." and brings the schema up to
    // date (the tables are created on a fresh database). Throws StoreError or
    // std::invalid_argument.
    static std::unique_ptr<AuthStore> open(const std::string &url, std::size_t connections = 2);

    // --- users
    std::optional<User> userByMail(const std::string &mail);
    std::optional<User> userById(std::int64_t id);
    std::vector<User> users(); // in the order they were added
    std::int64_t userCount();
    // Adds a user; nothing when the address is taken.
    std::optional<User> addUser(const std::string &mail, const std::string &digest, int status, std::int64_t nowMs);
    // Each returns false when no user has the address. A new password ends
    // the user's sessions.
    bool setDigest(const std::string &mail, const std::string &digest, std::int64_t nowMs);
    // Disabling also ends the user's sessions.
    bool setDisabled(const std::string &mail, bool disabled, std::int64_t nowMs);
    // Removes the user and their sessions.
    bool removeUser(const std::string &mail);

    // --- sessions
    void addSession(const std::string &tokenDigest, std::int64_t userId, std::int64_t nowMs);
    std::optional<Session> session(const std::string &tokenDigest);
    void touchSession(const std::string &tokenDigest, std::int64_t nowMs);
    // False when there was no such session.
    bool removeSession(const std::string &tokenDigest);
    // Removes sessions idle since before `cutoffMs`; returns how many.
    std::int64_t removeIdleSessions(std::int64_t cutoffMs);

private:
    ConnectionPool m_pool;
};
