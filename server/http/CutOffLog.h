#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// Which cut-offs of slow or excess clients to log: the first per client
// address in each minute, with how many were left out before it, so a client
// opening thousands of connections fills no log. Safe from any thread.
class CutOffLog final
{
public:
    using Clock = std::chrono::steady_clock;

    explicit CutOffLog(std::chrono::milliseconds window = std::chrono::minutes(1))
        : m_window(window)
    { }

    // The line to log for this cut-off, or nothing when one for `address`
    // was logged within the window.
    std::optional<std::string> note(const std::string &address, const std::string &reason, Clock::time_point now);
    // Logs (ServerLog) what note() gives.
    void log(const std::string &address, const std::string &reason);

private:
    struct Entry
    {
        Clock::time_point logged;
        std::size_t skipped = 0;
    };

    std::chrono::milliseconds m_window;
    std::mutex m_mutex;
    std::map<std::string, Entry, std::less<>> m_entries;
};
