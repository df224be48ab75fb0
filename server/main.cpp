// ncrdesk-server: the server of NCR Desk (catalogues, sign-in, reports).
#include "ServerApp.h"
#include "ServerConfigFile.h"
#include "ServerOptions.h"
#include "http/ServerLog.h"
#include "reports/ReportStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>

#include <sys/resource.h>

namespace {

// Each connection is a file descriptor: the soft limit goes up to the hard
// one, and the log says when that still holds fewer than the connections allowed.
void raiseOpenFileLimit(std::size_t connections)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const rlim_t wanted = static_cast<rlim_t>(connections) + 256;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted)
        ServerLog::line("open files limited to " + std::to_string(limit.rlim_cur) + ", fewer than --max-connections "
            + std::to_string(connections) + " needs (raise LimitNOFILE= or ulimit -n)");
}

std::string resourceBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// SIGHUP (`systemctl reload`): reads the configuration file again and checks
// it. What the file sets is held by parts built once at start (the listening
// socket, the database and its connections, the worker pool, the base path), so
// the log names the options that changed and asks for a restart; a file that
// no longer parses is reported and the running server is left as it is, so a
// broken edit is caught before a restart would stop the service.
void reloadConfiguration(const QCoreApplication &app, const ServerOptions &running)
{
    if (running.configFile.empty()) {
        ServerLog::line("SIGHUP: no --config file to read again");
        return;
    }
    const std::string file = running.configFile;
    int exitCode = 0;
    const std::optional<ServerOptions> next = ServerOptions::parse(app, exitCode);
    if (!next) {
        ServerLog::line("SIGHUP: " + file + " not applied (see above); the server keeps running as before");
        return;
    }
    const QStringList changed = ServerConfigFile::changedOptions(running.arguments, next->arguments);
    if (changed.isEmpty()) {
        ServerLog::line("SIGHUP: " + file + " read again: nothing changed");
        return;
    }
    ServerLog::line("SIGHUP: " + file + " read again: " + changed.join(QStringLiteral(", ")).toStdString()
        + " changed; the change takes effect after a restart (systemctl restart ncrdesk-server)");
}

} // namespace

int main(int argc, char *argv[])
{
    // SIGINT, SIGTERM and SIGHUP are taken by sigwait() in main only; every
    // thread started from here on inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ncrdesk-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NCRDESK_VERSION));

    int exitCode = 0;
    const auto options = ServerOptions::parse(app, exitCode);
    if (!options)
        return exitCode;

    for (const std::string &warning : options->warnings)
        ServerLog::line("WARNING: " + warning);

    std::vector<std::pair<std::string, std::string>> pictures;
    for (const char *name : { "sample-1.jpg", "sample-2.jpg" })
        pictures.emplace_back(name, resourceBytes(QStringLiteral(":/assets/samples/") + QString::fromLatin1(name)));
    raiseOpenFileLimit(options->maxConnections);
    ServerApp server(*options, std::move(pictures));
    const auto failed = [&server] {
        std::fprintf(stderr, "ncrdesk-server: %s\n", server.failure().message.c_str());
        return server.failure().exitCode;
    };
    if (!server.openStores())
        return failed();
    if (options->verifyHistory) {
        try {
            ReportStore &reports = server.reportStore();
            const ReportStore::HistoryCheck check = reports.checkHistory();
            if (check.broken) {
                std::printf("history broken at row %lld: %s\n", static_cast<long long>(check.broken->seq),
                    check.broken->reason.c_str());
                return 1;
            }
            if (!options->verifyHead.empty() && !reports.historyHolds(options->verifyHead)) {
                std::printf("history broken: the head %s written down earlier is not in the chain (the history "
                            "was rewritten)\n",
                    options->verifyHead.c_str());
                return 1;
            }
            std::printf("history intact: %lld rows (%lld keyed, %lld from before keying, sealed), %lld reports say "
                        "what their last row recorded, %lld last changed before content digests; head row %lld %s\n",
                static_cast<long long>(check.chain.rows), static_cast<long long>(check.chain.keyedRows),
                static_cast<long long>(check.chain.legacyRows), static_cast<long long>(check.reportsChecked),
                static_cast<long long>(check.reportsUncovered), static_cast<long long>(check.headSeq),
                check.headHash.c_str());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "ncrdesk-server: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (!server.build())
        return failed();
    const int port = server.listen();
    if (port < 0)
        return failed();
    const bool ipv6 = options->listen.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + options->listen + "]" : options->listen;
    std::printf(
        "listening on %s://%s:%d%s\n", server.tls() ? "https" : "http", host.c_str(), port, options->basePath.c_str());
    if (server.webPage())
        std::printf("shop-floor page for phones: %s://%s:%d%s/m/\n", server.tls() ? "https" : "http", host.c_str(),
            port, options->basePath.c_str());
    std::fflush(stdout);

    std::atomic<bool> socketFailed { false };
    const pthread_t mainThread = pthread_self();
    server.start([&] {
        socketFailed = true;
        pthread_kill(mainThread, SIGTERM);
    });
    int signal = 0;
    for (;;) {
        sigwait(&stopSignals, &signal);
        if (signal != SIGHUP || socketFailed)
            break;
        reloadConfiguration(app, *options);
    }
    int status = 0;
    if (socketFailed) {
        ServerLog::line("the listening socket failed");
        status = 1;
    } else {
        ServerLog::line(signal == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
    }
    server.stop();
    ServerLog::line("stopped");
    return status;
}
