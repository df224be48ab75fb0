/*
 * Gives the shared catalogue protocol its four /applies paths, in the order all, save, update,
 * vis.
 */
#include "core/catalogue/AppliesController.h"

AppliesController::AppliesController(HttpClient &client)
    : CatalogueController(QStringLiteral("AppliesController"),
        { QStringLiteral("/applies/all"), QStringLiteral("/applies/save"), QStringLiteral("/applies/update"),
            QStringLiteral("/applies/vis") },
        ReadStart::ClearLists, client)
{
}
