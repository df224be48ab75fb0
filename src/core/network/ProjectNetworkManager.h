#pragma once

#include "core/network/HttpClient.h"

#include <memory>

// The single connection to the catalogue server: its base address and the
// one HTTP client every catalogue controller takes when it is built.
class ProjectNetworkManager final
{
public:
    static ProjectNetworkManager &instance();
    static bool exists();
    // Forgets the manager so the next instance() reads the settings again (tests).
    static void resetForTests();

    const QString baseUrl;
    HttpClient *const client;

    ~ProjectNetworkManager();
    Q_DISABLE_COPY_MOVE(ProjectNetworkManager)

private:
    explicit ProjectNetworkManager(const QString &base);
    static std::unique_ptr<ProjectNetworkManager> &_instance();
};
