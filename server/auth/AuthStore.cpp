#include "auth/AuthStore.h"

#include "store/SchemaMigrations.h"
#include "store/StoreError.h"

namespace {

// Empty text counts as 0; text that does not start with a number makes std::stoll throw.
std::int64_t toInt(const std::string &text)
{
    return text.empty() ? 0 : std::stoll(text);
}

// A user with what the organisation adds to it: the worker's name and section.
constexpr const char *kUserSelect
    = "SELECT u.id, u.mail, u.digest, u.status, u.created_at, u.changed_at, u.disabled, u.worker_id, u.vision, "
      "COALESCE(w.name, ''), COALESCE(w.surname, ''), COALESCE(w.section_id, 0) FROM app_user u "
      "LEFT JOIN worker w ON w.id = u.worker_id";

AuthStore::User toUser(const SqlConnection::Row &row, std::size_t from = 0)
{
    AuthStore::User u;
    u.id = toInt(row.at(from));
    u.mail = row.at(from + 1);
    u.digest = row.at(from + 2);
    u.status = static_cast<int>(toInt(row.at(from + 3)));
    u.createdAt = toInt(row.at(from + 4));
    u.changedAt = toInt(row.at(from + 5));
    u.disabled = toInt(row.at(from + 6)) != 0;
    u.workerId = toInt(row.at(from + 7));
    u.vision = row.at(from + 8);
    const std::string &name = row.at(from + 9);
    const std::string &surname = row.at(from + 10);
    u.workerName = name.empty() || surname.empty() ? name + surname : name + " " + surname;
    u.sectionId = toInt(row.at(from + 11));
    return u;
}

// Runs `work` in a write transaction and commits it.
template <typename Work> auto inWrite(SqlConnection &c, Work &&work)
{
    // The write transaction starts before `work` reads anything, so its checks and its changes
    // belong together. A result of false or nothing is committed as well; the callers return those
    // before changing a row. An exception skips the COMMIT.
    c.beginWrite();
    auto result = work(c);
    c.exec("COMMIT");
    return result;
}

} // namespace

AuthStore::AuthStore(ConnectionPool::Factory factory, std::size_t connections)
    : m_pool(std::move(factory), connections)
{
    // A failed migration throws out of the constructor, so no store exists on a schema that could
    // not be brought up to date.
    ConnectionPool::Lease c(m_pool);
    c.run([](SqlConnection &connection) { return SchemaMigrations::migrate(connection); });
}

AuthStore::~AuthStore() = default;

std::unique_ptr<AuthStore> AuthStore::open(const std::string &url, std::size_t connections)
{
    return std::make_unique<AuthStore>(ConnectionPool::factoryFor(url), connections);
}

std::optional<AuthStore::User> AuthStore::userByMail(const std::string &mail)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) -> std::optional<User> {
        const auto rows = s.query(std::string(kUserSelect) + " WHERE u.mail = $1", { std::string_view(mail) });
        if (rows.empty())
            return std::nullopt;
        return toUser(rows.front());
    });
}

std::optional<AuthStore::User> AuthStore::userById(std::int64_t id)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) -> std::optional<User> {
        const auto rows = s.query(std::string(kUserSelect) + " WHERE u.id = $1", { id });
        if (rows.empty())
            return std::nullopt;
        return toUser(rows.front());
    });
}

std::vector<AuthStore::User> AuthStore::users()
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        std::vector<User> out;
        for (const auto &row : s.query(std::string(kUserSelect) + " ORDER BY u.id", {}))
            out.push_back(toUser(row));
        return out;
    });
}

std::int64_t AuthStore::userCount()
{
    ConnectionPool::Lease c(m_pool);
    // COUNT(*) yields one row even for an empty table, so the first cell is there to read.
    return c.run([&](SqlConnection &s) { return toInt(s.query("SELECT COUNT(*) FROM app_user", {}).at(0).at(0)); });
}

std::optional<AuthStore::User> AuthStore::addUser(
    const std::string &mail, const std::string &digest, int status, std::int64_t nowMs)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite(s, [&](SqlConnection &w) -> std::optional<User> {
            if (!w.query("SELECT id FROM app_user WHERE mail = $1", { std::string_view(mail) }).empty())
                return std::nullopt;
            const auto ids = w.query(
                "UPDATE auth_state SET last_user_id = last_user_id + 1 WHERE id = 1 RETURNING last_user_id", {});
            if (ids.empty())
                throw StoreError("auth_state has no row");
            User u;
            u.id = toInt(ids.front().at(0));
            u.mail = mail;
            u.digest = digest;
            u.status = status;
            u.createdAt = nowMs;
            u.changedAt = nowMs;
            // An administrator sees every report; an ordinary user its own until given more.
            u.vision = status == 1 ? "all" : "own";
            w.query("INSERT INTO app_user (id, mail, digest, status, created_at, changed_at, disabled, vision) "
                    "VALUES ($1, $2, $3, $4, $5, $6, 0, $7)",
                { u.id, std::string_view(mail), std::string_view(digest), std::int64_t { status }, nowMs, nowMs,
                    std::string_view(u.vision) });
            return u;
        });
    });
}

bool AuthStore::setDigest(const std::string &mail, const std::string &digest, std::int64_t nowMs)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite(s, [&](SqlConnection &w) {
            const auto rows = w.query("UPDATE app_user SET digest = $1, changed_at = $2 WHERE mail = $3 RETURNING id",
                { std::string_view(digest), nowMs, std::string_view(mail) });
            if (rows.empty())
                return false;
            // Deleted in the same transaction as the new digest, so the new password never takes
            // effect with the old sessions still standing. The id comes from the UPDATE's
            // RETURNING, which saves a lookup.
            w.query("DELETE FROM auth_session WHERE user_id = $1", { toInt(rows.front().at(0)) });
            return true;
        });
    });
}

// Enabling deletes no sessions, but it brings none back either: those ended by disabling are gone,
// and the user has to sign in again.
bool AuthStore::setDisabled(const std::string &mail, bool disabled, std::int64_t nowMs)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite(s, [&](SqlConnection &w) {
            const auto rows = w.query("UPDATE app_user SET disabled = $1, changed_at = $2 WHERE mail = $3 RETURNING id",
                { std::int64_t { disabled ? 1 : 0 }, nowMs, std::string_view(mail) });
            if (rows.empty())
                return false;
            if (disabled)
                w.query("DELETE FROM auth_session WHERE user_id = $1", { toInt(rows.front().at(0)) });
            return true;
        });
    });
}

bool AuthStore::removeUser(const std::string &mail)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite(s, [&](SqlConnection &w) {
            const auto rows = w.query("SELECT id FROM app_user WHERE mail = $1", { std::string_view(mail) });
            if (rows.empty())
                return false;
            const std::int64_t id = toInt(rows.front().at(0));
            // Sessions go first because they refer to the user. Deleting them explicitly also
            // avoids depending on the cascade, which SQLite applies only on connections with
            // foreign keys switched on.
            w.query("DELETE FROM auth_session WHERE user_id = $1", { id });
            w.query("DELETE FROM app_user WHERE id = $1", { id });
            return true;
        });
    });
}

void AuthStore::addSession(const std::string &tokenDigest, std::int64_t userId, std::int64_t nowMs)
{
    ConnectionPool::Lease c(m_pool);
    c.run([&](SqlConnection &s) {
        // $3 fills both times, so a new session counts as last seen at its creation and its idle
        // time starts there.
        s.query("INSERT INTO auth_session (token_digest, user_id, created_at, last_seen_at) VALUES ($1, $2, $3, $3)",
            { std::string_view(tokenDigest), userId, nowMs });
        return 0;
    });
}

std::optional<AuthStore::Session> AuthStore::session(const std::string &tokenDigest)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) -> std::optional<Session> {
        const auto rows = s.query(
            "SELECT s.created_at, s.last_seen_at, u.id, u.mail, u.digest, u.status, u.created_at, u.changed_at, "
            "u.disabled, u.worker_id, u.vision, COALESCE(w.name, ''), COALESCE(w.surname, ''), "
            "COALESCE(w.section_id, 0) FROM auth_session s JOIN app_user u ON u.id = s.user_id "
            "LEFT JOIN worker w ON w.id = u.worker_id WHERE s.token_digest = $1",
            { std::string_view(tokenDigest) });
        if (rows.empty())
            return std::nullopt;
        Session out;
        out.createdAt = toInt(rows.front().at(0));
        out.lastSeenAt = toInt(rows.front().at(1));
        out.user = toUser(rows.front(), 2);
        return out;
    });
}

// A digest without a session matches no row and changes nothing, so a session removed in the
// meantime is not created again.
void AuthStore::touchSession(const std::string &tokenDigest, std::int64_t nowMs)
{
    ConnectionPool::Lease c(m_pool);
    c.run([&](SqlConnection &s) {
        // Never moves backwards when two servers touch the same session.
        s.query("UPDATE auth_session SET last_seen_at = $1 WHERE token_digest = $2 AND last_seen_at < $1",
            { nowMs, std::string_view(tokenDigest) });
        return 0;
    });
}

// RETURNING yields a row per deleted session, so deletion and the answer whether it existed are
// one statement. Of two calls for the same token, the later one gets false.
bool AuthStore::removeSession(const std::string &tokenDigest)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return !s.query("DELETE FROM auth_session WHERE token_digest = $1 RETURNING user_id",
                     { std::string_view(tokenDigest) })
                    .empty();
    });
}

// The comparison is strict: with a cutoff of 1000, a session last seen at 999 goes and one last
// seen at 1000 stays.
std::int64_t AuthStore::removeIdleSessions(std::int64_t cutoffMs)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return static_cast<std::int64_t>(
            s.query("DELETE FROM auth_session WHERE last_seen_at < $1 RETURNING user_id", { cutoffMs }).size());
    });
}
