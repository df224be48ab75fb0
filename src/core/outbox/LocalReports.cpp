#include "core/outbox/LocalReports.h"

#include "core/network/ProjectNetworkManager.h"
#include "core/network/TlsTrust.h"
#include "core/settings/AppSettings.h"

#include <QCoreApplication>
#include <QPointer>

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
    m_outbox = std::make_unique<ReportOutbox>(m_store, settings.baseUrl());
    m_outbox->setSslConfiguration(TlsTrust::configuration(settings.caFile()));
    // A changed server address or trust applies to the next try, not only after a restart.
    QObject::connect(&settings, &AppSettings::changed, m_outbox.get(), [outbox = m_outbox.get()](AppSettings::Key key) {
        const auto &current = AppSettings::instance();
        if (key == AppSettings::Key::CaFile)
            outbox->setSslConfiguration(TlsTrust::configuration(current.caFile()));
        else if (key == AppSettings::Key::BaseUrl)
            outbox->setBaseUrl(current.baseUrl());
    });
    // Reports go with the session's token; a 401 ends that session and holds
    // the outbox until the next sign-in.
    Session *session = ProjectNetworkManager::instance().session();
    m_outbox->setTokenProvider([session = QPointer<Session>(session)] { return session ? session->token() : QString(); });
    QObject::connect(m_outbox.get(), &ReportOutbox::tokenRefused, session, &Session::expire);
    QObject::connect(session, &Session::signedIn, m_outbox.get(), &ReportOutbox::resume);
}

LocalReports::~LocalReports()
{
    m_outbox.reset(); // before the store it sends from
}

QString LocalReports::takeNotice()
{
    return std::exchange(m_notice, QString());
}
