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

std::int64_t LoginThrottle::begin(const std::string &key, std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second.pending == 0 && it->second.failures > 0
        && nowMs - it->second.lastFailureMs > m_settings.forgetAfterMs)
        it->second = Entry {};
    if (it != m_entries.end()) {
        const Entry &e = it->second;
        if (e.blockedUntilMs > nowMs)
            return e.blockedUntilMs - nowMs;
        // Past the free failures only one attempt at a time: the one under
        // way may well fail and make the next one wait.
        if (e.pending > 0 && e.failures + e.pending >= m_settings.freeFailures)
            return std::max<std::int64_t>(m_settings.firstDelayMs, 1);
    }
    if (it == m_entries.end()) {
        if (m_entries.size() >= m_settings.maxKeys)
            prune(nowMs);
        it = m_entries.emplace(key, Entry {}).first;
    }
    ++it->second.pending;
    return 0;
}

void LoginThrottle::finished(const std::string &key, Result result, std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second.pending > 0)
        --it->second.pending;
    switch (result) {
    case Result::Failed:
        failedLocked(key, nowMs);
        break;
    case Result::Succeeded:
        if (it != m_entries.end() && it->second.pending == 0)
            m_entries.erase(it);
        else if (it != m_entries.end())
            it->second.failures = 0, it->second.blockedUntilMs = 0;
        break;
    case Result::Dropped:
        if (it != m_entries.end() && it->second.pending == 0 && it->second.failures == 0)
            m_entries.erase(it);
        break;
    }
}

int LoginThrottle::failures(const std::string &key, std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || nowMs - it->second.lastFailureMs > m_settings.forgetAfterMs)
        return 0;
    return it->second.failures;
}

void LoginThrottle::failed(const std::string &key, std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    failedLocked(key, nowMs);
}

void LoginThrottle::failedLocked(const std::string &key, std::int64_t nowMs)
{
    if (m_entries.size() >= m_settings.maxKeys && !m_entries.count(key))
        prune(nowMs);
    Entry &e = m_entries[key];
    if (e.failures > 0 && nowMs - e.lastFailureMs > m_settings.forgetAfterMs)
        e = Entry {};
    ++e.failures;
    e.lastFailureMs = nowMs;
    const int over = e.failures - m_settings.freeFailures;
    if (over > 0) {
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

void LoginThrottle::prune(std::int64_t nowMs)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.pending == 0
            && (nowMs - it->second.lastFailureMs > m_settings.forgetAfterMs || it->second.blockedUntilMs <= nowMs))
            it = m_entries.erase(it);
        else
            ++it;
    }
    // Still full (a flood of distinct keys): start over rather than grow
    // without bound, keeping only the attempts under way.
    if (m_entries.size() >= m_settings.maxKeys)
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = it->second.pending == 0 ? m_entries.erase(it) : std::next(it);
}
