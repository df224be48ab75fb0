/*
 * Counts failures per key in a mutex-guarded map and makes the wait grow once the free ones are
 * used up. Callers ask waitMs before an attempt, then report it through failed or succeeded, which
 * clears the key.
 */
#include "auth/LoginThrottle.h"

#include <algorithm>

LoginThrottle::LoginThrottle()
    : LoginThrottle(Settings {})
{ }

LoginThrottle::LoginThrottle(Settings settings)
    : m_settings(settings)
{ }

std::int64_t LoginThrottle::waitMs(const std::string &key, std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return 0;
    if (nowMs - it->second.lastFailureMs > m_settings.forgetAfterMs) {
        m_entries.erase(it);
        return 0;
    }
    // A block that has run out gives 0, but the entry stays, so the next failure continues the
    // count.
    return std::max<std::int64_t>(0, it->second.blockedUntilMs - nowMs);
}

void LoginThrottle::failed(const std::string &key, std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= m_settings.maxKeys && !m_entries.count(key))
        prune(nowMs);
    Entry &e = m_entries[key];
    if (e.failures > 0 && nowMs - e.lastFailureMs > m_settings.forgetAfterMs)
        e = Entry {};
    ++e.failures;
    e.lastFailureMs = nowMs;
    const int over = e.failures - m_settings.freeFailures;
    if (over > 0) {
        // Doubles per failure beyond the free ones: with 5 free, 1000 ms first and 60000 ms at
        // most, failure 6 waits 1000, failure 8 waits 4000 and failure 12 is capped at 60000.
        std::int64_t delay = m_settings.firstDelayMs;
        for (int i = 1; i < over && delay < m_settings.maxDelayMs; ++i)
            delay *= 2;
        e.blockedUntilMs = nowMs + std::min(delay, m_settings.maxDelayMs);
    }
}

void LoginThrottle::succeeded(const std::string &key)
{
    std::lock_guard lock(m_mutex);
    m_entries.erase(key);
}

// Takes no lock itself; failed calls it with m_mutex held.
void LoginThrottle::prune(std::int64_t nowMs)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (nowMs - it->second.lastFailureMs > m_settings.forgetAfterMs || it->second.blockedUntilMs <= nowMs)
            it = m_entries.erase(it);
        else
            ++it;
    }
    // Still full (a flood of distinct keys): start over rather than grow without bound.
    if (m_entries.size() >= m_settings.maxKeys)
        m_entries.clear();
}
