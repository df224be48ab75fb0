/*
 * Fills the shared controller registry with one factory per controller type, without building any
 * controller. A factory runs on the first Get::find of its type, so this function has to run
 * before the first lookup, which otherwise throws std::logic_error. Controllers that talk to the
 * server share one HttpClient, fetched inside their factories and not here. The caller's choice of
 * whether to pass a token provider decides how the document controller is made.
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
#include "core/settingspages/org/AccountsController.h"
#include "core/settingspages/org/CorrectiveActionsController.h"
#include "core/settingspages/org/ProfileController.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/org/WorkersController.h"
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
    // The catalogue controllers are handed the server connection's one
    // client; the connection comes into being when the first of them is built.
    const auto http = []() -> HttpClient & { return *ProjectNetworkManager::instance().client(); };
    auto &r = ControllerRegistry::instance();
    // The factories outlive this call, so they capture http by value; a reference to the local
    // lambda would dangle by the time the controller is built.
    r.put<CausesController>([http] { return new CausesController(http()); }, "CausesController"); // 1
    // Without a factory argument, put uses a plain new T, so these types are default-constructed
    // and get no client here.
    r.put<NewDiscrepancyController>("NewDiscrepancyController"); // 2
    r.put<InsideDocumentPageController>("InsideDocumentPageController"); // 3
    r.put<DrawerWidgetController>("DrawerWidgetController"); // 4
    // Tests whether a provider was passed, not whether it yields a token now: an empty
    // std::function is false. The provider itself is handed on uncalled.
    if (reportsToken) {
        r.put<DocumentController>(
            [http, reportsToken] {
                auto *client = new ReportsClient(http(), reportsToken);
                auto *controller = new DocumentController(client);
                // The controller's constructor needs the client, so the client is created first
                // and parented afterwards. As a child QObject it is then deleted together with the
                // controller.
                client->setParent(controller);
                return controller;
            },
            "DocumentController"); // 5
    } else {
        // Same type and name as in the other branch, so lookups are written the same way either
        // way.
        r.put<DocumentController>("DocumentController"); // 5
    }
    r.put<WorkerController>("WorkerController"); // 6
    r.put<PermisiionController>("PermisiionController"); // 7
    r.put<UnderSectionController>("UnderSectionController"); // 8
    r.put<RaisedController>([http] { return new RaisedController(http()); }, "RaisedController"); // 9
    r.put<AppliesController>([http] { return new AppliesController(http()); }, "AppliesController"); // 10
    r.put<FindingController>([http] { return new FindingController(http()); }, "FindingController"); // 11
    r.put<SectionController>([http] { return new SectionController(http()); }, "SectionController"); // 12
    // The organisation's records on the server, read by the settings pages
    // and the new report form while signed in through the server.
    r.put<WorkersController>([http] { return new WorkersController(http()); }, "WorkersController");
    r.put<UnderSectionsController>([http] { return new UnderSectionsController(http()); }, "UnderSectionsController");
    r.put<CorrectiveActionsController>(
        [http] { return new CorrectiveActionsController(http()); }, "CorrectiveActionsController");
    r.put<AccountsController>([http] { return new AccountsController(http()); }, "AccountsController");
    r.put<ProfileController>([http] { return new ProfileController(http()); }, "ProfileController");
}
