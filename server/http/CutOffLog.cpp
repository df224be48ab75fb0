/*
 * Limits cut-off lines per address: log() asks note() for a line and writes it only if one comes
 * back. The entries are guarded by a mutex, which is released before the line is written.
 */
#include "http/CutOffLog.h"

#include "http/ServerLog.h"

std::optional<std::string> CutOffLog::note(const std::string &address, const std::string &reason, Clock::time_point now)
{
    const std::lock_guard lock(m_mutex);
    // Forget addresses whose window has passed, so the map stays small.
    if (m_entries.size() > 4096)
        std::erase_if(m_entries, [&](const auto &e) { return now - e.second.logged >= m_window; });
    const auto it = m_entries.find(address);
    std::size_t skipped = 0;
    if (it != m_entries.end()) {
        if (now - it->second.logged < m_window) {
            // The logged time stays put, so steady cut-offs cannot extend the window. After one
            // logged and five skipped, the next line reports 5 more.
            ++it->second.skipped;
            return std::nullopt;
        }
        skipped = it->second.skipped;
    }
    m_entries[address] = Entry { now, 0 };
    std::string line = "cut off " + address + ": " + reason;
    if (skipped > 0)
        line += " (" + std::to_string(skipped) + " more from this address since the last such line)";
    return line;
}

void CutOffLog::log(const std::string &address, const std::string &reason)
{
    if (const auto line = note(address, reason, Clock::now()))
        ServerLog::line(*line);
}
