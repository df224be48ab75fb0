#include "auth/AuthService.h"

#include "auth/AuthStore.h"
#include "auth/PasswordDigest.h"
#include "auth/SessionToken.h"
#include "store/StoreError.h"

#include <algorithm>
#include <chrono>

namespace {

std::string mailKey(const std::string &mail)
{
    return "mail:" + mail;
}

std::string peerKey(const std::string &peer)
{
    return "peer:" + peer;
}

bool grantsAccess(const AuthStore::User &user)
{
    return !user.disabled && (user.status == 0 || user.status == 1);
}

} // namespace

AuthService::AuthService(AuthStore &store, Settings settings)
    : now([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    })
    , m_store(store)
    , m_settings(settings)
    , m_throttle(settings.throttle)
    , m_clients(settings.clientThrottle)
{
    PasswordDigest::ensureInitialised();
}

AuthService::Login AuthService::login(const std::string &mail, const std::string &password, const std::string &peer)
{
    Login out;
    const std::string account = mailKey(mail);
    const std::int64_t start = now();
    // The account's own count first, taken atomically: racing guesses are
    // checked no more often than guesses one after the other.
    if (const std::int64_t w = m_throttle.begin(account, start); w > 0) {
        out.outcome = Login::Outcome::Throttled;
        out.retryAfterMs = w;
        return out;
    }
    // A client address past its (much higher) threshold holds back only the
    // accounts that failed themselves: the right password of an account nobody
    // guessed at is never refused because someone else at that address guessed.
    if (const std::int64_t w = m_clients.waitMs(peerKey(peer), start);
        w > 0 && m_throttle.failures(account, start) > 0) {
        m_throttle.finished(account, LoginThrottle::Result::Dropped, start);
        out.outcome = Login::Outcome::Throttled;
        out.retryAfterMs = w;
        return out;
    }
    std::optional<AuthStore::User> user;
    bool match = false;
    try {
        user = m_store.userByMail(mail);
        if (user)
            match = PasswordDigest::verify(user->digest, password) == PasswordDigest::Verdict::Match;
        else
            PasswordDigest::verifyDummy(password);
    } catch (...) {
        m_throttle.finished(account, LoginThrottle::Result::Dropped, now());
        throw;
    }
    if (!match || !grantsAccess(*user)) {
        const std::int64_t t = now();
        m_throttle.finished(account, LoginThrottle::Result::Failed, t);
        m_clients.failed(peerKey(peer), t);
        return out;
    }
    // The client's count stays: a success of its own would otherwise wipe out
    // its guesses at other accounts.
    m_throttle.finished(account, LoginThrottle::Result::Succeeded, now());
    const std::int64_t signedIn = now();
    // Sessions nobody presents again would stay for ever: each sign-in (rare
    // next to the argon2id verify it costs) clears the ones past their idle time.
    m_store.removeIdleSessions(signedIn - m_settings.idleMs);
    out.token = SessionToken::generate();
    m_store.addSession(SessionToken::digest(out.token), user->id, signedIn);
    out.outcome = Login::Outcome::SignedIn;
    out.mail = user->mail;
    out.name = user->displayName();
    out.status = user->status;
    out.expiresMs = signedIn + m_settings.idleMs;
    return out;
}

bool AuthService::logout(std::string_view authorization)
{
    const std::optional<std::string> token = SessionToken::fromAuthorization(authorization);
    if (!token)
        return false;
    return m_store.removeSession(SessionToken::digest(*token));
}

std::optional<Caller> AuthService::identify(std::string_view authorization)
{
    const std::optional<std::string> token = SessionToken::fromAuthorization(authorization);
    if (!token)
        return std::nullopt;
    const std::string digest = SessionToken::digest(*token);
    const std::optional<AuthStore::Session> session = m_store.session(digest);
    if (!session)
        return std::nullopt;
    const std::int64_t t = now();
    if (t - session->lastSeenAt >= m_settings.idleMs) {
        m_store.removeSession(digest);
        return std::nullopt;
    }
    if (!grantsAccess(session->user))
        return std::nullopt;
    // Recording every request would make each one a write: the time seen is
    // moved on only when it is older than a hundredth of the idle time.
    if (t - session->lastSeenAt > std::max<std::int64_t>(m_settings.idleMs / 100, 1))
        try {
            m_store.touchSession(digest, t);
        } catch (const StoreError &e) {
            // A database that cannot write still serves reads: the time seen
            // is moved on at a later request.
            if (!e.unwritable())
                throw;
        }
    const AuthStore::User &u = session->user;
    const Vision vision = u.vision == "all" ? Vision::All : u.vision == "section" ? Vision::Section : Vision::Own;
    return Caller { u.id, u.displayName(), u.status == 1, u.workerId, vision, u.sectionId };
}

AuthService::Check AuthService::verifyPassword(const Caller &caller, const std::string &password,
    const std::string & /*peer: not counted*/, std::int64_t *retryAfterMs)
{
    // Counted under the sign-in address, like the sign-ins (the caller's name is the worker's).
    std::optional<AuthStore::User> user = m_store.userById(caller.userId);
    const std::string account = mailKey(user ? user->mail : caller.name);
    const std::int64_t start = now();
    if (const std::int64_t w = m_throttle.begin(account, start); w > 0) {
        if (retryAfterMs)
            *retryAfterMs = w;
        return Check::Throttled;
    }
    bool match = false;
    try {
        if (user)
            match = PasswordDigest::verify(user->digest, password) == PasswordDigest::Verdict::Match;
        else
            PasswordDigest::verifyDummy(password);
    } catch (...) {
        m_throttle.finished(account, LoginThrottle::Result::Dropped, now());
        throw;
    }
    if (!match || !grantsAccess(*user)) {
        m_throttle.finished(account, LoginThrottle::Result::Failed, now());
        return Check::Wrong;
    }
    m_throttle.finished(account, LoginThrottle::Result::Succeeded, now());
    return Check::Valid;
}
