/*
 * Sets up the shared catalogue protocol with the /causes paths; the held records stay in place
 * during a read.
 */
#include "core/catalogue/CausesController.h"

CausesController::CausesController(HttpClient &client)
    : CatalogueController(QStringLiteral("CausesController"),
        { QStringLiteral("/causes/all"), QStringLiteral("/causes/save"), QStringLiteral("/causes/update"),
            QStringLiteral("/causes/vis") },
        ReadStart::KeepLists, client)
{
}
