#pragma once

#include "ServerOptions.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class ServerApp;

// ncrdesk-server as ServerApp builds it, inside the test process on
// 127.0.0.1 (port 0), with its real sign-in, sessions and throttle and the
// sample data, on a clock the test moves: a wait on the throttle or the idle
// time of a session takes no real time.
class ClockedServer final
{
public:
    ClockedServer();
    ~ClockedServer();

    // `configure` adjusts the options before the server is built.
    bool start(const QString &databaseUrl, const QString &photoFolder,
        const std::function<void(ServerOptions &)> &configure, QString *error);
    int port() const { return m_port; }
    // Moves the server's clock on.
    void advance(std::chrono::milliseconds by) { m_nowMs += by.count(); }

private:
    std::atomic<std::int64_t> m_nowMs;
    std::unique_ptr<ServerApp> m_app;
    int m_port = -1;
};
