#include "core/network/ProjectNetworkManager.h"

#include "core/network/TlsTrust.h"
#include "core/settings/AppSettings.h"

std::unique_ptr<ProjectNetworkManager> &ProjectNetworkManager::_instance()
{
    static std::unique_ptr<ProjectNetworkManager> manager;
    return manager;
}

ProjectNetworkManager &ProjectNetworkManager::instance()
{
    auto &m = _instance();
    if (!m)
        m.reset(new ProjectNetworkManager(AppSettings::instance().baseUrl()));
    return *m;
}

bool ProjectNetworkManager::exists()
{
    return _instance() != nullptr;
}

void ProjectNetworkManager::resetForTests()
{
    _instance().reset();
}

ProjectNetworkManager::ProjectNetworkManager(const QString &baseUrl)
    : m_client(new HttpClient(baseUrl))
    , m_session(new Session)
{
    m_client->setSslConfiguration(TlsTrust::configuration(AppSettings::instance().caFile()));
    m_client->setTokenProvider([s = m_session] { return s->token(); });
    QObject::connect(m_client, &HttpClient::tokenRefused, m_session, &Session::expire);
}

ProjectNetworkManager::~ProjectNetworkManager()
{
    delete m_client;
    delete m_session;
}
