/*
 * Fills the shared registry with one factory per controller type. No controller is built here;
 * each is made on its first lookup, so this has to run before the screens ask for one. Running it
 * again replaces the factories but keeps the controllers already built.
 */
#include "core/registry/Controllers.h"

#include "core/catalogue/AppliesController.h"
#include "core/catalogue/CausesController.h"
#include "core/catalogue/FindingController.h"
#include "core/catalogue/RaisedController.h"
#include "core/catalogue/SectionController.h"
#include "core/inbox/DocumentController.h"
#include "core/inbox/DrawerWidgetController.h"
#include "core/inbox/InsideDocumentPageController.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/newreport/NewDiscrepancyController.h"
#include "core/registry/ControllerRegistry.h"
#include "core/reports/ReportsClient.h"
#include "core/settingspages/permission/PermisiionController.h"
#include "core/settingspages/undersection/UnderSectionController.h"
#include "core/settingspages/worker/WorkerController.h"

// Each screen family's controller is registered here; the order is fixed:
//  1 CausesController            7 PermisiionController
//  2 NewDiscrepancyController    8 UnderSectionController
//  3 InsideDocumentPageController 9 RaisedController
//  4 DrawerWidgetController     10 AppliesController
//  5 DocumentController         11 FindingController
//  6 WorkerController           12 SectionController
void registerControllers(std::function<QString()> reportsToken)
{
    auto &r = ControllerRegistry::instance();
    // This short form of put builds with new T, so the type needs a constructor that takes no
    // arguments.
    r.put<CausesController>("CausesController"); // 1
    r.put<NewDiscrepancyController>("NewDiscrepancyController"); // 2
    r.put<InsideDocumentPageController>("InsideDocumentPageController"); // 3
    r.put<DrawerWidgetController>("DrawerWidgetController"); // 4
    // An empty std::function tests as false, so a call without an argument takes the else branch.
    if (reportsToken) {
        r.put<DocumentController>(
            [reportsToken] {
                // This runs at the first lookup, long after the function may have returned, so the
                // provider is captured by copy. The network manager is also read only then, and
                // its client must exist by that time.
                auto *client = new ReportsClient(*ProjectNetworkManager::instance().client, reportsToken);
                auto *controller = new DocumentController(client);
                // The controller's constructor needs the client, so the client is made first and
                // gets its parent afterwards. From then on it is deleted together with the
                // controller.
                client->setParent(controller);
                return controller;
            },
            "DocumentController"); // 5
    } else {
        // Both branches register the same type at the same place, so the order does not depend on
        // the token.
        r.put<DocumentController>("DocumentController"); // 5
    }
    r.put<WorkerController>("WorkerController"); // 6
    r.put<PermisiionController>("PermisiionController"); // 7
    r.put<UnderSectionController>("UnderSectionController"); // 8
    r.put<RaisedController>("RaisedController"); // 9
    r.put<AppliesController>("AppliesController"); // 10
    r.put<FindingController>("FindingController"); // 11
    // The registry's reset() goes backwards: if this one and CausesController are both built, this
    // one is destroyed first.
    r.put<SectionController>("SectionController"); // 12
}
