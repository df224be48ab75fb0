#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// Slows down password guessing. Failures are counted per key (an address, a
// peer); after a few free ones every further failure makes the key wait,
// longer each time, up to a ceiling, so the real owner is never locked out for
// good. A success clears the key. Keys that stayed quiet long enough are
// forgotten. Held in memory by each server.
class LoginThrottle final
{
public:
    struct Settings
    {
        int freeFailures = 5;
        std::int64_t firstDelayMs = 1000; // doubled for every further failure
        std::int64_t maxDelayMs = 5 * 60 * 1000;
        std::int64_t forgetAfterMs = 60 * 60 * 1000; // quiet time after which failures are forgotten
        std::size_t maxKeys = 100000;
    };

    LoginThrottle();
    explicit LoginThrottle(Settings settings);

    // Milliseconds the key must still wait before the next attempt (0: go ahead).
    std::int64_t waitMs(const std::string &key, std::int64_t nowMs);
    void failed(const std::string &key, std::int64_t nowMs);
    void succeeded(const std::string &key);

private:
    struct Entry
    {
        int failures = 0;
        std::int64_t lastFailureMs = 0;
        std::int64_t blockedUntilMs = 0;
    };
    void prune(std::int64_t nowMs);

    Settings m_settings;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};
