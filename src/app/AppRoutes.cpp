/*
 * Pairs each route with a function that makes a new screen on every call, so screens keep no state
 * here between visits. The analysis screen needs more than a constructor call, because its
 * controller must exist first and must then be tied to the life of the page.
 */
#include "app/AppRoutes.h"

#include "core/analysis/AnalysisController.h"
#include "core/inbox/DrawerWidgetController.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/admin/AdminPage.h"
#include "ui/analysis/AnalysisPage.h"
#include "ui/login/LoginPage.h"
#include "ui/menu/MenuScreen.h"
#include "ui/newreport/NewDiscrepancy.h"
#include "ui/settings/ProfilScreen.h"
#include "ui/users/UserPage.h"

namespace {
QWidget *analysisScreen()
{
    // The shared client already carries the signed-in session's bearer token
    // on every request, so the controller adds none of its own.
    auto *controller = new AnalysisController(*ProjectNetworkManager::instance().client(), [] { return QString(); });
    auto *page = new AnalysisPage(*controller);
    // The page becomes the owner, so deleting the page deletes the controller. Qt deletes children
    // in the base class destructor, after the page's own destructor has run.
    controller->setParent(page);
    controller->refresh();
    return page;
}
} // namespace

Routes appRoutes()
{
    Routes routes;
    routes.set(Route::SignIn, [] { return new LoginPage; })
        .set(Route::AdminHome, [] { return new AdminPage(Get::find<DrawerWidgetController>()); })
        .set(Route::UserHome, [] { return new UserPage; })
        .set(Route::Menu, [] { return new MenuScreen; })
        .set(Route::NewReport, [] { return new NewDiscrepancy; })
        .set(Route::Analysis, analysisScreen)
        .set(Route::Profile, [] { return new ProfilScreen; });
    return routes;
}
