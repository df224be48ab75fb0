#pragma once

class HttpClient;

namespace ClientWait {
// Runs the event loop until the client has no request in flight; false when
// one is still pending after timeoutMs.
[[nodiscard]] bool settled(const HttpClient *client, int timeoutMs = 10000);
} // namespace ClientWait
