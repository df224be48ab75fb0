/*
 * Stores the address of the given client and sends nothing.
 */
#include "core/catalogue/FindingController.h"

FindingController::FindingController(HttpClient &client)
    : m_client(&client)
{
}
