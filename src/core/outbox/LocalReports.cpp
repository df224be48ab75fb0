#include "core/outbox/LocalReports.h"

#include "core/network/ProjectNetworkManager.h"
#include "core/settings/AppSettings.h"

#include <QCoreApplication>

std::unique_ptr<LocalReports> &LocalReports::slot()
{
    static std::unique_ptr<LocalReports> reports;
    return reports;
}

LocalReports &LocalReports::instance()
{
    auto &s = slot();
    if (!s) {
        s.reset(new LocalReports);
        // Closed with the application, while Qt SQL still stands: left to the
        // static's own end, the store would close its database after Qt SQL is
        // gone and the program would crash on its way out.
        static const bool closedWithApplication = [] {
            qAddPostRoutine(&LocalReports::resetForTests);
            return true;
        }();
        Q_UNUSED(closedWithApplication)
    }
    return *s;
}

bool LocalReports::exists()
{
    return slot() != nullptr;
}

void LocalReports::resetForTests()
{
    slot().reset();
}

LocalReports::LocalReports()
{
    const auto &settings = AppSettings::instance();
    if (!m_store.open(settings.localStoreFolder())) {
        qCWarning(lcStore) << "local store not opened:" << m_store.errorString();
        m_notice = QStringLiteral("Qaralamalar saxlanıla bilmir: %1").arg(m_store.errorString());
    } else {
        m_notice = m_store.notice();
    }
    // Reports go through the run's one HTTP client: its address, trust and
    // session token; a 401 there ends the session, and the outbox waits for
    // the next sign-in.
    const ProjectNetworkManager &network = ProjectNetworkManager::instance();
    m_outbox = std::make_unique<ReportOutbox>(m_store, *network.client());
    m_outbox->setAccount([session = network.session()] { return session->isActive() ? session->mail() : QString(); });
    QObject::connect(network.session(), &Session::signedIn, m_outbox.get(), &ReportOutbox::resume);
}

LocalReports::~LocalReports()
{
    m_outbox.reset(); // before the store it sends from
}

QString LocalReports::takeNotice()
{
    return std::exchange(m_notice, QString());
}
