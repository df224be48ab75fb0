/*
 * Takes its four paths from RaisedServicePath instead of literals, passed in the order all, save,
 * update, vis that CataloguePaths declares.
 */
#include "core/catalogue/RaisedController.h"

#include "core/catalogue/RaisedServicePath.h"

using RaiSedServicePathExtension::rawValue;

RaisedController::RaisedController(HttpClient &client)
    : CatalogueController(QStringLiteral("RaisedController"),
        { rawValue(RaisedServicePath::RAISEDS), rawValue(RaisedServicePath::ADD), rawValue(RaisedServicePath::UPDATE),
            rawValue(RaisedServicePath::VIS) },
        ReadStart::ClearLists, client)
{
}
