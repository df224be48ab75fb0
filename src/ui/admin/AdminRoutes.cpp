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

namespace {
std::function<QString()> &sessionToken()
{
    static std::function<QString()> provider;
    return provider;
}
} // namespace

void setSessionTokenProvider(std::function<QString()> provider)
{
    sessionToken() = std::move(provider);
}

QWidget *makeAnalysisScreen()
{
    // The provider is asked at every request, so a later sign-in is followed.
    auto *controller = new AnalysisController(*ProjectNetworkManager::instance().client, [] {
        const auto &provider = sessionToken();
        return provider ? provider() : QString();
    });
    auto *page = new AnalysisPage(*controller);
    controller->setParent(page);
    controller->refresh();
    return page;
}
