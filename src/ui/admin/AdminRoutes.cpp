#include "ui/admin/AdminRoutes.h"

#include "core/analysis/AnalysisController.h"
#include "core/network/ProjectNetworkManager.h"
#include "ui/analysis/AnalysisPage.h"

#include "ui/login/LoginPage.h"
#include "ui/menu/MenuScreen.h"
#include "ui/newreport/NewDiscrepancy.h"

QWidget *makeMenuScreen()
{
    return new MenuScreen;
}

QWidget *makeNewReportScreen()
{
    return new NewDiscrepancy;
}

QWidget *makeLoginScreen()
{
    return new LoginPage;
}

QWidget *makeAnalysisScreen()
{
    // The shared client already carries the signed-in session's bearer token
    // on every request, so the controller adds none of its own.
    auto *controller = new AnalysisController(*ProjectNetworkManager::instance().client, [] { return QString(); });
    auto *page = new AnalysisPage(*controller);
    controller->setParent(page);
    controller->refresh();
    return page;
}
