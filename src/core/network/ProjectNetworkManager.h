#pragma once

#include "core/network/HttpClient.h"
#include "core/signin/Session.h"

#include <memory>

// The single connection to the catalogue server: its base address, the one
// HTTP client every catalogue controller takes when it is built, and the
// session of the user signed in there. Every request carries the session's
// token while there is one; a 401 to a request that carried it expires the
// session. https trusts the system's authorities and the CA file setting.
class ProjectNetworkManager final
{
public:
    static ProjectNetworkManager &instance();
    static bool exists();
    // Forgets the manager so the next instance() reads the settings again (tests).
    static void resetForTests();

    const QString baseUrl;
    HttpClient *const client;
    Session *const session;

    ~ProjectNetworkManager();
    Q_DISABLE_COPY_MOVE(ProjectNetworkManager)

private:
    explicit ProjectNetworkManager(const QString &base);
    static std::unique_ptr<ProjectNetworkManager> &_instance();
};
