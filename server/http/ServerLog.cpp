/*
 * Writes log lines with a UTC timestamp to standard error. Each line is built in full in a local
 * string, with control characters escaped, and only the final write holds the mutex, so threads
 * wait for each other just for that one call.
 */
#include "http/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace ServerLog {
namespace {

std::mutex g_mutex;

std::string timestamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so both parts belong to one moment;
    // 1234567 ms gives 567.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm {};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
        tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return buf;
}

// Paths come from clients: keep the log line one line of printable text.
void appendPrintable(std::string &out, std::string_view text, std::size_t limit, bool escapeSpace)
{
    // Counts bytes of the input, not of the output: an escaped byte adds three characters, so the
    // result may be longer than `limit`. Bytes from 0x80 up pass unchanged, which keeps UTF-8
    // readable.
    std::size_t n = 0;
    for (const char ch : text) {
        if (++n > limit) {
            out += "...";
            return;
        }
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || (escapeSpace && c == ' ')) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out.push_back(ch);
        }
    }
}

} // namespace

void line(std::string_view text)
{
    std::string out = timestamp();
    out.push_back(' ');
    appendPrintable(out, text, 4000, false);
    out.push_back('\n');
    std::lock_guard lock(g_mutex);
    std::fwrite(out.data(), 1, out.size(), stderr);
}

void request(std::string_view method, std::string_view path, int status, double milliseconds)
{
    std::string out = timestamp();
    out.push_back(' ');
    appendPrintable(out, method, 16, true);
    out.push_back(' ');
    // Spaces are escaped here because they separate the fields: "/a b" is logged as "/a%20b".
    appendPrintable(out, path, 300, true);
    char buf[48];
    std::snprintf(buf, sizeof buf, " %d %.2f ms\n", status, milliseconds);
    out += buf;
    std::lock_guard lock(g_mutex);
    std::fwrite(out.data(), 1, out.size(), stderr);
}

} // namespace ServerLog
