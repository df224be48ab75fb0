// ncrdesk-server: the catalogue server of NCR Desk.
#include "ServerConfigFile.h"
#include "ServerOptions.h"
#include "auth/AuthService.h"
#include "auth/AuthStore.h"
#include "auth/SampleUsers.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/GroupCommitter.h"
#include "http/AuthRoutes.h"
#include "http/CatalogueHttpServer.h"
#include "http/ServerLog.h"
#include "reports/PhotoStore.h"
#include "reports/ReportService.h"
#include "reports/ReportStore.h"
#include "reports/SampleReports.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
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

    std::unique_ptr<CatalogueStore> store;
    try {
        store = CatalogueStore::open(options->databaseUrl, options->dbConnections);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ncrdesk-server: %s\n", e.what());
        return 1;
    }
    ServerLog::line(
        "database: " + store->description() + " (schema version " + std::to_string(store->schemaVersion()) + ")");

    std::unique_ptr<AuthStore> authStore;
    try {
        authStore = AuthStore::open(options->databaseUrl, options->dbConnections);
        if (options->sampleData) {
            const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                                   .count();
            if (const int added = SampleUsers::install(*authStore, options->samplePassword, nowMs))
                ServerLog::line("sample data: " + std::to_string(added) + " users (" + SampleUsers::kAdminMail + ", "
                    + SampleUsers::kUserMail + ")");
        }
        if (authStore->userCount() == 0) {
            const bool sqlite = options->databaseUrl.rfind("sqlite:", 0) == 0;
            ServerLog::line("no users yet: nobody can sign in or change anything. Add an administrator with: "
                            "ncrdesk-users --database "
                + (sqlite ? options->databaseUrl : std::string("'postgresql://USER:PASSWORD@HOST/DB'"))
                + " add --mail ADDRESS --status 1");
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ncrdesk-server: %s\n", e.what());
        return 1;
    }
    if (options->openCatalogueChanges)
        ServerLog::line("WARNING: --open-catalogue-changes: catalogue changes are accepted from anyone who can reach "
                        "this server, without signing in");

    std::unique_ptr<ReportStore> reportStore;
    std::unique_ptr<PhotoStore> photoStore;
    QTimeZone plantZone = QTimeZone::systemTimeZone();
    if (!options->timeZone.empty()) {
        plantZone = QTimeZone(QByteArray::fromStdString(options->timeZone));
        if (!plantZone.isValid()) {
            std::fprintf(stderr, "ncrdesk-server: unknown time zone %s\n", options->timeZone.c_str());
            return 2;
        }
    }
    try {
        reportStore = ReportStore::open(options->databaseUrl, options->dbConnections);
        if (options->verifyHistory) {
            const auto broken = reportStore->verifyHistory();
            if (broken) {
                std::printf(
                    "history broken at row %lld: %s\n", static_cast<long long>(broken->seq), broken->reason.c_str());
                return 1;
            }
            std::printf("history intact\n");
            return 0;
        }
        // The stays' months in the plant's zone now, not at the first chart.
        reportStore->useZoneOffset(plantZone.offsetFromUtc(QDateTime::currentDateTimeUtc()));
        photoStore = std::make_unique<PhotoStore>(options->photoFolder());
        if (options->sampleData) {
            std::vector<std::string> pictures;
            for (const char *name : { "sample-1.jpg", "sample-2.jpg" })
                pictures.push_back(resourceBytes(QStringLiteral(":/assets/samples/") + QString::fromLatin1(name)));
            if (const int added = SampleReports::install(*reportStore, *photoStore, plantZone, pictures))
                ServerLog::line("sample data: " + std::to_string(added) + " reports");
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ncrdesk-server: %s\n", e.what());
        return 1;
    }
    ServerLog::line("report photos: " + photoStore->folder().string());

    int status = 0;
    {
        GroupCommitter committer(*store);
        CatalogueService service(*store, committer, options->basePath);
        CatalogueHttpServer::Limits limits;
        limits.threads = options->threads;
        limits.tlsCertFile = options->tlsCert;
        limits.tlsKeyFile = options->tlsKey;
        CatalogueHttpServer http(service, limits);
        if (!http.valid()) {
            std::fprintf(stderr, "ncrdesk-server: TLS: %s\n", http.tlsError().c_str());
            return 1;
        }
        if (http.tls())
            ServerLog::line("TLS: serving HTTPS with the certificate " + options->tlsCert);
        ReportService::Settings reportSettings;
        reportSettings.basePath = options->basePath;
        reportSettings.plantZone = plantZone;
        reportSettings.acceptWindowMs = std::int64_t { options->acceptHours } * 3600 * 1000;
        AuthService::Settings authSettings;
        authSettings.idleMs = options->sessionIdleMs;
        authSettings.throttle.freeFailures = options->signInAttempts;
        AuthService auth(*authStore, authSettings);
        http.setAuthService(&auth, options->basePath);
        if (!options->openCatalogueChanges)
            service.setChangeGuard(
                [&auth](std::string_view authorization) { return AuthRoutes::refuseChange(auth, authorization); });
        ReportService reports(
            *reportStore, *photoStore, reportSettings,
            [&auth](const std::string &authorization) { return auth.identify(authorization); },
            [&auth](const Caller &signer, const std::string &password,
                const std::string &peer) -> ReportService::SignatureResult {
                std::int64_t waitMs = 0;
                switch (auth.verifyPassword(signer, password, peer, &waitMs)) {
                case AuthService::Check::Valid:
                    return ReportService::SignatureCheck::Valid;
                case AuthService::Check::Throttled:
                    return { ReportService::SignatureCheck::Throttled, waitMs };
                case AuthService::Check::Wrong:
                    break;
                }
                return ReportService::SignatureCheck::Wrong;
            });
        http.setReportService(&reports, options->basePath);

        // Photo files no report names (a crash between storing and committing)
        // are removed at start and then every few hours; the grace period
        // spares files of filings still in flight.
        constexpr std::chrono::hours photoGrace { 1 };
        constexpr std::chrono::hours sweepEvery { 6 };
        std::mutex sweepMutex;
        std::condition_variable sweepWake;
        bool stopping = false;
        std::thread sweeper([&] {
            std::unique_lock lock(sweepMutex);
            do {
                lock.unlock();
                try {
                    if (const std::size_t removed = reports.sweepOrphanPhotos(photoGrace))
                        ServerLog::line("removed " + std::to_string(removed) + " photo files no report names");
                } catch (const std::exception &e) {
                    ServerLog::line(std::string("photo sweep: ") + e.what());
                }
                lock.lock();
            } while (!sweepWake.wait_for(lock, sweepEvery, [&] { return stopping; }));
        });
        const auto stopSweeper = [&] {
            {
                std::lock_guard guard(sweepMutex);
                stopping = true;
            }
            sweepWake.notify_all();
            sweeper.join();
        };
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
            stopSweeper();
            std::fprintf(
                stderr, "ncrdesk-server: cannot listen on %s port %d\n", options->listen.c_str(), options->port);
            return 1;
        }
        const bool ipv6 = options->listen.find(':') != std::string::npos;
        const std::string host = ipv6 ? "[" + options->listen + "]" : options->listen;
        std::printf("listening on %s://%s:%d%s\n", http.tls() ? "https" : "http", host.c_str(), port,
            options->basePath.c_str());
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
        for (;;) {
            sigwait(&stopSignals, &signal);
            if (signal != SIGHUP || failed)
                break;
            reloadConfiguration(app, *options);
        }
        if (failed) {
            ServerLog::line("the listening socket failed");
            status = 1;
        } else {
            ServerLog::line(signal == SIGINT ? "SIGINT: stopping" : "SIGTERM: stopping");
        }
        http.stop();
        runner.join();
        stopSweeper();
    }
    ServerLog::line("stopped");
    return status;
}
