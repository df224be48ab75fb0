#pragma once

#include "ServerOptions.h"
#include "reports/ReportService.h"

#include <QTimeZone>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class AuthService;
class AuthStore;
class CatalogueHttpServer;
class CatalogueService;
class CatalogueStore;
class GroupCommitter;
class OrgService;
class OrgStore;
class PhotoStore;
class ReportStore;

// The whole server built from its options: the stores, the services over them
// and the routes that serve them. ncrdesk-server runs one; the in-process test
// servers run one too, so tests exercise the production wiring. Built in two
// steps so that --verify-history can check the history between them.
class ServerApp final
{
public:
    // What a test hands in instead of the real thing; empty members keep it.
    struct Seams
    {
        // Milliseconds since the epoch for sessions, the sign-in throttle,
        // sent times and timers; the system clock when empty.
        std::function<std::int64_t()> clock;
        // Who a request comes from and whether a signature's password is
        // right, instead of the sign-in sessions and password digests.
        ReportService::Identify identify;
        ReportService::VerifySignature verifySignature;
        // How often unnamed photo files are swept (the first sweep at start);
        // zero: never.
        std::chrono::hours sweepEvery { 6 };
        // The history key itself instead of the key file.
        std::string historyKey;
    };

    // A failure while building: what to print and the exit code.
    struct Failure
    {
        int exitCode = 0;
        std::string message;
    };

    // `pictures`: the bundled sample pictures by file name; the sample reports
    // take their photos from them and they are served under /static/.
    ServerApp(ServerOptions options, std::vector<std::pair<std::string, std::string>> pictures);
    ServerApp(ServerOptions options, std::vector<std::pair<std::string, std::string>> pictures, Seams seams);
    ~ServerApp();
    ServerApp(const ServerApp &) = delete;
    ServerApp &operator=(const ServerApp &) = delete;

    // Opens the stores (adding the sample users with --sample-data) and
    // checks the time zone. False with failure().
    bool openStores();
    // The photo store, the sample reports, the services and the routes. False with failure().
    bool build();
    // Binds the listening socket; the port, or -1 (failure() says why).
    int listen();
    // Serves on a thread of its own until stop(), sweeping unnamed photos
    // meanwhile; `onSocketFailed` is called (on that thread) when the
    // listening socket fails.
    void start(std::function<void()> onSocketFailed = {});
    // Finishes the requests in flight and stops serving and sweeping.
    void stop();

    const Failure &failure() const { return m_failure; }
    // Whether the shop-floor page ({base}/m/) is served.
    bool webPage() const { return m_webPage; }
    const ServerOptions &options() const { return m_options; }
    bool tls() const;

    CatalogueStore &catalogueStore() { return *m_catalogues; }
    AuthStore &authStore() { return *m_authStore; }
    ReportStore &reportStore() { return *m_reportStore; }
    OrgStore &orgStore() { return *m_orgStore; }
    PhotoStore &photos() { return *m_photos; }
    AuthService &auth() { return *m_auth; }
    ReportService &reports() { return *m_reports; }
    OrgService &org() { return *m_org; }

private:
    bool fail(int exitCode, std::string message);
    bool useHistoryKey();
    std::int64_t now() const;
    void startSweeper();
    void addWebPage();
    void stopSweeper();

    ServerOptions m_options;
    std::vector<std::pair<std::string, std::string>> m_pictures;
    Seams m_seams;
    Failure m_failure;
    bool m_webPage = false;
    QTimeZone m_plantZone;

    std::unique_ptr<CatalogueStore> m_catalogues;
    std::unique_ptr<AuthStore> m_authStore;
    std::unique_ptr<ReportStore> m_reportStore;
    std::unique_ptr<OrgStore> m_orgStore;
    std::unique_ptr<PhotoStore> m_photos;
    std::unique_ptr<GroupCommitter> m_committer;
    std::unique_ptr<CatalogueService> m_catalogueService;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<ReportService> m_reports;
    std::unique_ptr<OrgService> m_org;
    std::unique_ptr<CatalogueHttpServer> m_http;

    std::thread m_runner;
    std::thread m_sweeper;
    std::mutex m_sweepMutex;
    std::condition_variable m_sweepWake;
    bool m_stopping = false;
};
