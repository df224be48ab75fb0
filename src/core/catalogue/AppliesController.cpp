/*
 * Binds the shared catalogue code to the /applies paths, with lists emptied as reads start.
 */
#include "core/catalogue/AppliesController.h"

AppliesController::AppliesController()
    : CatalogueController(QStringLiteral("AppliesController"), {QStringLiteral("/applies/all"), QStringLiteral("/applies/save"), QStringLiteral("/applies/update"), QStringLiteral("/applies/vis")}, ReadStart::ClearLists)
{
}
