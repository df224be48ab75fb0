/*
 * Runs a ServerApp inside the process on a clock kept in an atomic millisecond counter, which
 * begins at the current time and afterwards moves only through advance(). start() fills in the
 * options, lets the caller change them, then opens the stores, builds and listens before it starts
 * the app.
 */
#include "ClockedServer.h"

#include "ReportTestServer.h"
#include "ServerApp.h"

#include <QDateTime>

ClockedServer::ClockedServer()
    : m_nowMs(QDateTime::currentMSecsSinceEpoch())
{ }

ClockedServer::~ClockedServer() = default;

bool ClockedServer::start(const QString &databaseUrl, const QString &photoFolder,
    const std::function<void(ServerOptions &)> &configure, QString *error)
{
    ServerOptions options;
    options.listen = "127.0.0.1";
    options.port = 0;
    options.databaseUrl = databaseUrl.toStdString();
    options.photoDir = photoFolder.toStdString();
    options.sampleData = true;
    if (configure)
        configure(options);
    ServerApp::Seams seams;
    // The clock reads m_nowMs through this object, so the app must go first; m_app is declared
    // after m_nowMs and is therefore destroyed before it.
    seams.clock = [this] { return m_nowMs.load(); };
    seams.sweepEvery = std::chrono::hours(0);
    std::vector<std::pair<std::string, std::string>> pictures {
        { "sample-1.jpg", ReportFixtures::picture(Qt::gray, QSize(640, 480)).toStdString() },
        { "sample-2.jpg", ReportFixtures::picture(Qt::darkGreen, QSize(640, 480)).toStdString() }
    };
    m_app = std::make_unique<ServerApp>(std::move(options), std::move(pictures), std::move(seams));
    m_port = -1;
    if (m_app->openStores() && m_app->build())
        m_port = m_app->listen();
    if (m_port <= 0) {
        // The message is copied out before the reset below destroys the app that holds it.
        if (error)
            *error = QString::fromStdString(m_app->failure().message);
        m_app.reset();
        return false;
    }
    m_app->start();
    return true;
}
