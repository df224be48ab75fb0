#pragma once

#include <string_view>

// Log lines on standard error, one write per line so lines from worker
// threads never interleave. Request bodies are never logged.
namespace ServerLog {

void line(std::string_view text);
// "2026-12-15T20:31:07.123Z GET /brenmor/section/all 200 0.41 ms"
void request(std::string_view method, std::string_view path, int status, double milliseconds);

} // namespace ServerLog
