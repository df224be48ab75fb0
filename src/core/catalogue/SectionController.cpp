/*
 * Binds the shared catalogue controller to the section endpoints, given in read, add, rename, hide
 * order.
 */
#include "core/catalogue/SectionController.h"

SectionController::SectionController(HttpClient &client)
    : CatalogueController(QStringLiteral("SectionController"),
        { QStringLiteral("/section/all"), QStringLiteral("/section/save"), QStringLiteral("/section/update"),
            QStringLiteral("/section/vis") },
        ReadStart::KeepLists, client)
{
}
