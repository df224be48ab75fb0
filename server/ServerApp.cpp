#include "ServerApp.h"

#include "WebApp.h"

#include "auth/AuthService.h"
#include "auth/AuthStore.h"
#include "auth/SampleUsers.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/GroupCommitter.h"
#include "http/AuthRoutes.h"
#include "http/CatalogueHttpServer.h"
#include "http/ServerLog.h"
#include "org/OrgService.h"
#include "org/OrgStore.h"
#include "org/SampleOrganisation.h"
#include "reports/HistoryKey.h"
#include "reports/PhotoStore.h"
#include "reports/ReportStore.h"
#include "reports/SampleReports.h"
#include "store/StartupLock.h"

#include <QDateTime>

#include <exception>

ServerApp::ServerApp(ServerOptions options, std::vector<std::pair<std::string, std::string>> pictures)
    : ServerApp(std::move(options), std::move(pictures), Seams {})
{ }

ServerApp::ServerApp(ServerOptions options, std::vector<std::pair<std::string, std::string>> pictures, Seams seams)
    : m_options(std::move(options))
    , m_pictures(std::move(pictures))
    , m_seams(std::move(seams))
{ }

ServerApp::~ServerApp()
{
    stop();
    // The routes go before the services they call, the services before their stores.
    m_http.reset();
    m_reports.reset();
    m_auth.reset();
    m_catalogueService.reset();
    m_committer.reset();
}

bool ServerApp::fail(int exitCode, std::string message)
{
    m_failure = { exitCode, std::move(message) };
    return false;
}

std::int64_t ServerApp::now() const
{
    if (m_seams.clock)
        return m_seams.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool ServerApp::tls() const
{
    return m_http && m_http->tls();
}

bool ServerApp::openStores()
{
    const ServerOptions &o = m_options;
    try {
        m_catalogues = CatalogueStore::open(o.databaseUrl, o.dbConnections);
    } catch (const std::exception &e) {
        return fail(1, e.what());
    }
    ServerLog::line("database: " + m_catalogues->description() + " (schema version "
        + std::to_string(m_catalogues->schemaVersion()) + ")");

    try {
        m_authStore = AuthStore::open(o.databaseUrl, o.dbConnections);
        m_orgStore = OrgStore::open(o.databaseUrl, o.dbConnections);
        if (o.sampleData || o.sampleUsers) {
            // Under the schema's lock: instances started together seed once.
            const StartupLock seeding(o.databaseUrl);
            if (const int added = SampleUsers::install(*m_authStore, o.samplePassword, now()))
                ServerLog::line("sample data: " + std::to_string(added) + " users (" + SampleUsers::kAdminMail + ", "
                    + SampleUsers::kUserMail + ")");
            const int workers = o.sampleData ? SampleOrganisation::install(*m_orgStore, *m_catalogues) : 0;
            if (workers > 0)
                ServerLog::line("sample data: " + std::to_string(workers)
                    + " workers, the sections with their under-sections, two kinds of corrective action");
        }
        if (m_authStore->userCount() == 0) {
            const bool sqlite = o.databaseUrl.rfind("sqlite:", 0) == 0;
            ServerLog::line("no users yet: nobody can sign in or change anything. Add an administrator with: "
                            "ncrdesk-users --database "
                + (sqlite ? o.databaseUrl : std::string("'postgresql://USER:PASSWORD@HOST/DB'"))
                + " add --mail ADDRESS --status 1");
        }
    } catch (const std::exception &e) {
        return fail(1, e.what());
    }
    if (o.openCatalogueChanges)
        ServerLog::line("WARNING: --open-catalogue-changes: catalogue changes are accepted from anyone who can reach "
                        "this server, without signing in");

    m_plantZone = QTimeZone::systemTimeZone();
    if (!o.timeZone.empty()) {
        m_plantZone = QTimeZone(QByteArray::fromStdString(o.timeZone));
        if (!m_plantZone.isValid())
            return fail(2, "unknown time zone " + o.timeZone);
    }
    try {
        m_reportStore = ReportStore::open(o.databaseUrl, o.dbConnections);
    } catch (const std::exception &e) {
        return fail(1, e.what());
    }
    return useHistoryKey();
}

// The key of the history chain: made at the first start, never in place of
// one the database was already keyed with; verification only reads it.
bool ServerApp::useHistoryKey()
{
    const ServerOptions &o = m_options;
    try {
        std::string key = m_seams.historyKey;
        if (key.empty()) {
            const std::string file = o.historyKeyFile();
            const bool mayCreate = !o.verifyHistory && m_reportStore->recordedHistoryKeyId().empty();
            std::string error;
            bool created = false;
            const auto loaded = HistoryKey::load(file, mayCreate, &error, &created);
            if (!loaded)
                return fail(o.verifyHistory ? 2 : 1,
                    error
                        + (mayCreate ? ""
                                     : " (the database's history is keyed: restore the key file from its backup)"));
            if (created)
                ServerLog::line("history key: made " + file
                    + " (mode 0600); back it up apart from the database (docs/install.md): without it the history "
                      "cannot be checked");
            key = *loaded;
        }
        m_reportStore->setHistoryKey(std::move(key));
        if (!o.verifyHistory && m_reportStore->adoptHistoryKey())
            ServerLog::line("history: the rows written before the history was keyed are sealed with its key");
    } catch (const std::exception &e) {
        return fail(1, e.what());
    }
    return true;
}

bool ServerApp::build()
{
    const ServerOptions &o = m_options;
    try {
        // The stays' months in the plant's zone now, not at the first chart.
        m_reportStore->useZoneOffset(m_plantZone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(now(), Qt::UTC)));
        m_photos = std::make_unique<PhotoStore>(o.photoFolder());
        m_reportStore->setQuota({ o.filingsPerHour, o.accountStorageBytes });
        if (o.sampleData) {
            const StartupLock seeding(o.databaseUrl);
            std::vector<std::string> pictures;
            for (const auto &picture : m_pictures)
                pictures.push_back(picture.second);
            if (const int added = SampleReports::install(*m_reportStore, *m_photos, m_plantZone, pictures))
                ServerLog::line("sample data: " + std::to_string(added) + " reports");
        }
    } catch (const std::exception &e) {
        return fail(1, e.what());
    }
    ServerLog::line("report photos: " + m_photos->folder().string());

    m_committer = std::make_unique<GroupCommitter>(*m_catalogues);
    m_catalogueService = std::make_unique<CatalogueService>(*m_catalogues, *m_committer, o.basePath);
    CatalogueHttpServer::Limits limits;
    limits.threads = o.threads;
    limits.tlsCertFile = o.tlsCert;
    limits.tlsKeyFile = o.tlsKey;
    limits.headerTimeout = std::chrono::milliseconds(o.headerTimeoutMs);
    limits.idleTimeout = std::chrono::milliseconds(o.idleTimeoutMs);
    limits.minBodyBytesPerSecond = o.minBodyRate;
    limits.maxConnections = o.maxConnections;
    limits.maxConnectionsPerAddress = o.maxConnectionsPerAddress;
    limits.trustedProxies = o.trustedProxies;
    m_http = std::make_unique<CatalogueHttpServer>(*m_catalogueService, limits);
    if (!m_http->valid())
        return fail(1, "TLS: " + m_http->tlsError());
    if (m_http->tls())
        ServerLog::line("TLS: serving HTTPS with the certificate " + o.tlsCert);

    AuthService::Settings authSettings;
    authSettings.idleMs = o.sessionIdleMs;
    authSettings.throttle.freeFailures = o.signInAttempts;
    authSettings.clientThrottle.freeFailures = o.clientSignInAttempts;
    m_auth = std::make_unique<AuthService>(*m_authStore, authSettings);
    if (m_seams.clock)
        m_auth->now = m_seams.clock;
    m_http->setAuthService(m_auth.get(), o.basePath);
    AuthService &auth = *m_auth;
    if (!o.openCatalogueChanges)
        m_catalogueService->setChangeGuard(
            [&auth](std::string_view authorization) { return AuthRoutes::refuseChange(auth, authorization); });

    ReportService::Settings reportSettings;
    reportSettings.basePath = o.basePath;
    reportSettings.plantZone = m_plantZone;
    reportSettings.acceptWindowMs = std::int64_t { o.acceptHours } * 3600 * 1000;
    ReportService::Identify identify = m_seams.identify;
    if (!identify)
        identify = [&auth](const std::string &authorization) { return auth.identify(authorization); };
    ReportService::VerifySignature verify = m_seams.verifySignature;
    if (!verify)
        verify = [&auth](const Caller &signer, const std::string &password,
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
        };
    m_org = std::make_unique<OrgService>(*m_orgStore, identify,
        [verify](const Caller &caller, const std::string &password, const std::string &peer, std::int64_t &waitMs) {
            const ReportService::SignatureResult result = verify(caller, password, peer);
            waitMs = result.retryAfterMs;
            switch (result.check) {
            case ReportService::SignatureCheck::Valid:
                return OrgService::PasswordCheck::Valid;
            case ReportService::SignatureCheck::Throttled:
                return OrgService::PasswordCheck::Throttled;
            case ReportService::SignatureCheck::Wrong:
                break;
            }
            return OrgService::PasswordCheck::Wrong;
        });
    if (m_seams.clock)
        m_org->now = m_seams.clock;
    m_http->setOrgService(m_org.get(), o.basePath);
    m_reports = std::make_unique<ReportService>(
        *m_reportStore, *m_photos, reportSettings, std::move(identify), std::move(verify));
    if (m_seams.clock)
        m_reports->now = m_seams.clock;
    m_http->setReportService(m_reports.get(), o.basePath);

    for (const auto &[name, bytes] : m_pictures) {
        if (bytes.empty())
            ServerLog::line("missing bundled picture " + name);
        else
            m_http->addStaticFile("/static/" + name, "image/jpeg", bytes);
    }
    addWebPage();
    return true;
}

void ServerApp::addWebPage()
{
    const std::optional<std::string> folder = WebApp::folder(m_options.webRoot, m_options.programPath);
    if (!folder) {
        if (!m_options.webRoot.empty())
            ServerLog::line("shop-floor page: no folder " + m_options.webRoot + "; not served");
        return;
    }
    std::string error;
    const auto files = WebApp::load(*folder, &error);
    if (!files) {
        ServerLog::line("shop-floor page not served: " + error);
        return;
    }
    const std::string prefix = m_options.basePath + "/m/";
    for (const WebApp::File &file : *files) {
        m_http->addStaticFile(prefix + file.name, file.contentType, file.bytes, WebApp::headers());
        if (file.name == "index.html")
            m_http->addStaticFile(prefix, file.contentType, file.bytes, WebApp::headers());
    }
    m_webPage = !files->empty();
    ServerLog::line("shop-floor page: " + *folder + " (" + std::to_string(files->size()) + " files) at " + prefix);
}

int ServerApp::listen()
{
    const int port = m_http->bind(m_options.listen, m_options.port);
    if (port < 0)
        fail(1, "cannot listen on " + m_options.listen + " port " + std::to_string(m_options.port));
    return port;
}

void ServerApp::start(std::function<void()> onSocketFailed)
{
    if (m_runner.joinable())
        return;
    startSweeper();
    m_runner = std::thread([this, onSocketFailed = std::move(onSocketFailed)] {
        if (!m_http->run() && onSocketFailed)
            onSocketFailed();
    });
}

void ServerApp::stop()
{
    if (m_runner.joinable()) {
        m_http->stop();
        m_runner.join();
    }
    stopSweeper();
}

// Photo files no report names (a crash between storing and committing) are
// removed at start and then every few hours; the grace period spares files of
// filings still in flight.
void ServerApp::startSweeper()
{
    if (m_seams.sweepEvery.count() <= 0 || m_sweeper.joinable())
        return;
    m_stopping = false;
    m_sweeper = std::thread([this] {
        constexpr std::chrono::hours photoGrace { 1 };
        std::unique_lock lock(m_sweepMutex);
        do {
            lock.unlock();
            try {
                // Written down outside the database (the log), a head later
                // checked with --verify-history --head shows a rewrite.
                const auto [seq, hash] = m_reportStore->historyHead();
                ServerLog::line("history head: row " + std::to_string(seq) + " " + hash);
            } catch (const std::exception &e) {
                ServerLog::line(std::string("history head: ") + e.what());
            }
            try {
                if (const std::size_t removed = m_reports->sweepOrphanPhotos(photoGrace))
                    ServerLog::line("removed " + std::to_string(removed) + " photo files no report names");
            } catch (const std::exception &e) {
                ServerLog::line(std::string("photo sweep: ") + e.what());
            }
            lock.lock();
        } while (!m_sweepWake.wait_for(lock, m_seams.sweepEvery, [this] { return m_stopping; }));
    });
}

void ServerApp::stopSweeper()
{
    if (!m_sweeper.joinable())
        return;
    {
        std::lock_guard guard(m_sweepMutex);
        m_stopping = true;
    }
    m_sweepWake.notify_all();
    m_sweeper.join();
}
