/*
 * Builds the one manager on the first call of instance() and ties its HTTP client to the session
 * and the settings. The client asks the session for its token, a refused token expires the
 * session, and later changes of address or CA file are pushed into the client. After close() or
 * resetForTests(), pointers taken from client() or session() are dangling, and the next instance()
 * builds a new pair.
 */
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

void ProjectNetworkManager::close()
{
    _instance().reset();
}

ProjectNetworkManager::ProjectNetworkManager(const QString &baseUrl)
    : m_client(new HttpClient(baseUrl))
    , m_session(new Session)
{
    const AppSettings &settings = AppSettings::instance();
    m_client->setSslConfiguration(TlsTrust::configuration(settings.caFile()));
    m_client->setTokenProvider([s = m_session] { return s->token(); });
    QObject::connect(m_client, &HttpClient::tokenRefused, m_session, &Session::expire);
    // A changed server address or trust applies to the next request, not only after a restart.
    QObject::connect(&settings, &AppSettings::changed, m_client, [client = m_client](AppSettings::Key key) {
        // The signal carries just the key, so the new value is read here; other keys leave the
        // client alone.
        const AppSettings &current = AppSettings::instance();
        if (key == AppSettings::Key::CaFile)
            client->setSslConfiguration(TlsTrust::configuration(current.caFile()));
        else if (key == AppSettings::Key::BaseUrl)
            client->setBaseUrl(current.baseUrl());
    });
}

ProjectNetworkManager::~ProjectNetworkManager()
{
    // The client goes first, because its token provider holds a bare pointer to the session.
    delete m_client;
    delete m_session;
}
