#include "auth/AuthService.h"

#include "auth/AuthStore.h"
#include "auth/PasswordDigest.h"
#include "auth/SessionToken.h"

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
{
    PasswordDigest::ensureInitialised();
}

std::int64_t AuthService::wait(const std::string &mail, const std::string &peer, std::int64_t nowMs)
{
    return std::max(m_throttle.waitMs(mailKey(mail), nowMs), m_throttle.waitMs(peerKey(peer), nowMs));
}

void AuthService::failed(const std::string &mail, const std::string &peer, std::int64_t nowMs)
{
    m_throttle.failed(mailKey(mail), nowMs);
    m_throttle.failed(peerKey(peer), nowMs);
}

AuthService::Login AuthService::login(const std::string &mail, const std::string &password, const std::string &peer)
{
    Login out;
    const std::int64_t start = now();
    if (const std::int64_t w = wait(mail, peer, start); w > 0) {
        out.outcome = Login::Outcome::Throttled;
        out.retryAfterMs = w;
        return out;
    }
    const std::optional<AuthStore::User> user = m_store.userByMail(mail);
    bool match = false;
    if (user)
        match = PasswordDigest::verify(user->digest, password) == PasswordDigest::Verdict::Match;
    else
        PasswordDigest::verifyDummy(password);
    if (!match || !grantsAccess(*user)) {
        failed(mail, peer, now());
        return out;
    }
    m_throttle.succeeded(mailKey(mail));
    m_throttle.succeeded(peerKey(peer));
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
        m_store.touchSession(digest, t);
    const AuthStore::User &u = session->user;
    const Vision vision = u.vision == "all" ? Vision::All : u.vision == "section" ? Vision::Section : Vision::Own;
    return Caller { u.id, u.displayName(), u.status == 1, u.workerId, vision, u.sectionId };
}

AuthService::Check AuthService::verifyPassword(
    const Caller &caller, const std::string &password, const std::string &peer, std::int64_t *retryAfterMs)
{
    // Counted under the sign-in address, like the sign-ins (the caller's name is the worker's).
    const std::optional<AuthStore::User> user = m_store.userById(caller.userId);
    const std::string mail = user ? user->mail : caller.name;
    const std::int64_t start = now();
    if (const std::int64_t w = wait(mail, peer, start); w > 0) {
        if (retryAfterMs)
            *retryAfterMs = w;
        return Check::Throttled;
    }
    bool match = false;
    if (user)
        match = PasswordDigest::verify(user->digest, password) == PasswordDigest::Verdict::Match;
    else
        PasswordDigest::verifyDummy(password);
    if (!match || !grantsAccess(*user)) {
        failed(mail, peer, now());
        return Check::Wrong;
    }
    m_throttle.succeeded(mailKey(mail));
    m_throttle.succeeded(peerKey(peer));
    return Check::Valid;
}
