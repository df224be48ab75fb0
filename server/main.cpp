// ncrdesk-server: the catalogue server of NCR Desk.
#include "ServerOptions.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/GroupCommitter.h"
#include "http/CatalogueHttpServer.h"
#include "http/ServerLog.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

namespace {

std::string resourceBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    // SIGINT and SIGTERM are taken by sigwait() in main only; every thread
    // started from here on inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ncrdesk-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NCRDESK_VERSION));

    int exitCode = 0;
    const auto options = ServerOptions::parse(app, exitCode);
    if (!options)
        return exitCode;

    std::unique_ptr<CatalogueStore> store;
    try {
        store = CatalogueStore::open(options->databaseUrl, options->dbConnections);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ncrdesk-server: %s\n", e.what());
        return 1;
    }
    ServerLog::line(
        "database: " + store->description() + " (schema version " + std::to_string(store->schemaVersion()) + ")");

    int status = 0;
    {
        GroupCommitter committer(*store);
        CatalogueService service(*store, committer, options->basePath);
        CatalogueHttpServer::Limits limits;
        limits.threads = options->threads;
        CatalogueHttpServer http(service, limits);
        for (const char *name : { "sample-1.jpg", "sample-2.jpg" }) {
            const QString resource = QStringLiteral(":/assets/samples/") + QString::fromLatin1(name);
            std::string bytes = resourceBytes(resource);
            if (bytes.empty())
                ServerLog::line(std::string("missing bundled picture ") + name);
            else
                http.addStaticFile(std::string("/static/") + name, "image/jpeg", std::move(bytes));
        }

        const int port = http.bind(options->listen, options->port);
        if (port < 0) {
            std::fprintf(
                stderr, "ncrdesk-server: cannot listen on %s port %d\n", options->listen.c_str(), options->port);
            return 1;
        }
        const bool ipv6 = options->listen.find(':') != std::string::npos;
        const std::string host = ipv6 ? "[" + options->listen + "]" : options->listen;
        std::printf("listening on http://%s:%d%s\n", host.c_str(), port, options->basePath.c_str());
        std::fflush(stdout);

        std::atomic<bool> failed { false };
        const pthread_t mainThread = pthread_self();
        std::thread runner([&] {
            if (!http.run()) {
                failed = true;
                pthread_kill(mainThread, SIGTERM);
            }
        });
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (failed) {
            ServerLog::line("the listening socket failed");
            status = 1;
        } else {
            ServerLog::line(signal == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
        }
        http.stop();
        runner.join();
    }
    ServerLog::line("stopped");
    return status;
}
