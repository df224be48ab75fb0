#include "ui/login/SignInNavigation.h"

#include "core/inbox/DrawerWidgetController.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/admin/AdminPage.h"
#include "ui/common/Navigator.h"
#include "ui/login/LoginPage.h"
#include "ui/users/UserPage.h"

QWidget *SignInNavigation::makeAdminHome()
{
    return new AdminPage(Get::find<DrawerWidgetController>());
}

QWidget *SignInNavigation::makeScreen(LoginScreenController::Route route)
{
    switch (route) {
    case LoginScreenController::Route::Stay: return nullptr;
    case LoginScreenController::Route::AdminPage: return makeAdminHome();
    case LoginScreenController::Route::UserPage: return new UserPage;
    case LoginScreenController::Route::LoginPage: return new LoginPage;
    }
    return nullptr;
}

void SignInNavigation::go(LoginScreenController::Route route)
{
    Navigator *navigator = Navigator::current();
    if (!navigator || route == LoginScreenController::Route::Stay)
        return;
    // A signed-in user renews the session: reports held back by an expired one go on.
    if (route == LoginScreenController::Route::AdminPage || route == LoginScreenController::Route::UserPage)
        LocalReports::instance().outbox().resume();
    navigator->replace(makeScreen(route));
}
