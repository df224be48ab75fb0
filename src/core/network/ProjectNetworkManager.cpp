/*
 * Creates, on first use, the one manager that ties a client to a session. The constructor wires
 * both directions: the client asks the session for its token at each request, and a refused token
 * goes to Session::expire(). The settings are read only at that moment.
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

ProjectNetworkManager::ProjectNetworkManager(const QString &base)
    : baseUrl(base)
    , client(new HttpClient(base))
    , session(new Session)
{
    client->setSslConfiguration(TlsTrust::configuration(AppSettings::instance().caFile()));
    client->setTokenProvider([s = session] { return s->token(); });
    QObject::connect(client, &HttpClient::tokenRefused, session, &Session::expire);
}

ProjectNetworkManager::~ProjectNetworkManager()
{
    // The client goes first, because its token provider holds a plain pointer to the session.
    delete client;
    delete session;
}
