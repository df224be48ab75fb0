#pragma once

#include "core/network/HttpClient.h"
#include "core/signin/Session.h"

#include <memory>

// The single connection to the server: the one HTTP client, set up
// with the base address of AppSettings, that the controller factories hand to
// the catalogue controllers, and the session of the user signed in there.
// Every request carries the session's token while there is one; a 401 to a
// request that carried it expires the session. https trusts the system's
// authorities and the CA file setting.
class ProjectNetworkManager final
{
public:
    static ProjectNetworkManager &instance();
    static bool exists();
    // Forgets the manager so the next instance() reads the settings again (tests).
    static void resetForTests();
    // Ends the connection while the application still stands, so Qt's network
    // thread lets go of what it holds before the program ends (a command that
    // returns from main right after its last request).
    static void close();

    HttpClient *client() const { return m_client; }
    Session *session() const { return m_session; }

    ~ProjectNetworkManager();
    Q_DISABLE_COPY_MOVE(ProjectNetworkManager)

private:
    explicit ProjectNetworkManager(const QString &baseUrl);
    static std::unique_ptr<ProjectNetworkManager> &_instance();

    HttpClient *const m_client;
    Session *const m_session;
};
