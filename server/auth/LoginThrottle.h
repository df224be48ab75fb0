#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// Slows down password guessing. Failures are counted per key (an account, a
// client address); after a few free ones every further failure makes the key
// wait, longer each time, up to a ceiling, so the real owner is never locked
// out for good. A success clears the key. Keys that stayed quiet long enough
// are forgotten. Held in memory by each server.
//
// An attempt is taken with begin() and ended with finished(): an attempt under
// way counts as a failure until it ends, so requests racing each other are
// checked no more often than one after the other would be (once the free
// failures are used up, one at a time).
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
    // Takes an attempt: 0 when it may go ahead (end it with finished()), or
    // the milliseconds to wait first (no attempt taken).
    std::int64_t begin(const std::string &key, std::int64_t nowMs);
    enum class Result { Failed, Succeeded, Dropped };
    // Ends an attempt of begin(): a failure counts, a success clears the key,
    // a dropped attempt (not checked after all) leaves the count as it was.
    void finished(const std::string &key, Result result, std::int64_t nowMs);
    // Failures counted for the key (attempts under way not included).
    int failures(const std::string &key, std::int64_t nowMs);
    void failed(const std::string &key, std::int64_t nowMs);
    void succeeded(const std::string &key);

private:
    struct Entry
    {
        int failures = 0;
        int pending = 0; // attempts under way
        std::int64_t lastFailureMs = 0;
        std::int64_t blockedUntilMs = 0;
    };
    void prune(std::int64_t nowMs);
    void failedLocked(const std::string &key, std::int64_t nowMs);

    Settings m_settings;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};
