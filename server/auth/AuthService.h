#pragma once

#include "auth/LoginThrottle.h"
#include "reports/Report.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class AuthStore;

// Sign-in, sessions and who a request comes from. A sign-in looks the address
// up exactly (no trimming, case-sensitive) and verifies the password against
// its argon2id digest; an unknown address is verified against a dummy digest
// so the answer time does not tell the two apart. Only status 1
// (administrator) and 0 (ordinary user) sign in; a disabled user does not.
// Tokens are random, stored as their digest, and expire after an idle time.
class AuthService final
{
public:
    struct Settings
    {
        std::int64_t idleMs = 12LL * 3600 * 1000;
        LoginThrottle::Settings throttle; // per account (sign-ins and signatures)
        // Per client address, sign-ins only: a much higher threshold, not
        // cleared by a success, and holding back only accounts that failed.
        LoginThrottle::Settings clientThrottle = [] {
            LoginThrottle::Settings s;
            s.freeFailures = 100;
            return s;
        }();
    };

    struct Login
    {
        enum class Outcome { SignedIn, Refused, Throttled };
        Outcome outcome = Outcome::Refused;
        std::string token; // only for SignedIn
        std::string mail;
        std::string name; // the worker's name and surname, or the address without a worker
        int status = 0;
        std::int64_t expiresMs = 0; // when the session ends if left idle
        std::int64_t retryAfterMs = 0; // for Throttled
    };

    enum class Check { Valid, Wrong, Throttled };

    AuthService(AuthStore &store, Settings settings);

    Login login(const std::string &mail, const std::string &password, const std::string &peer);
    // Ends the session of the header's token; false when it named none.
    bool logout(std::string_view authorization);
    // The signed-in caller of a valid, unexpired token of an enabled user with
    // status 0 or 1; nothing otherwise. Keeps the session alive.
    std::optional<Caller> identify(std::string_view authorization);
    // The caller's password again (an electronic signature), under the same
    // per-account throttle as sign-in (the client address does not count);
    // when Throttled, `retryAfterMs` (if given) gets the wait left.
    Check verifyPassword(const Caller &caller, const std::string &password, const std::string &peer,
        std::int64_t *retryAfterMs = nullptr);

    std::int64_t idleMs() const { return m_settings.idleMs; }

    // Clock in milliseconds since the epoch (tests move it).
    std::function<std::int64_t()> now;

private:
    AuthStore &m_store;
    Settings m_settings;
    LoginThrottle m_throttle; // per account
    LoginThrottle m_clients; // per client address
};
