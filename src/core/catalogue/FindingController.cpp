/*
 * Copies the shared network manager's client pointer once, when constructed.
 */
#include "core/catalogue/FindingController.h"

#include "core/network/ProjectNetworkManager.h"

FindingController::FindingController()
    : m_client(ProjectNetworkManager::instance().client)
{
}
