/*
 * Turns a sign-in route into a change of the navigation stack and chooses where users are looked
 * up. go() acts on the current navigator and takes new screens from makeScreen(). Through
 * SessionExpiry it also settles whether the screens covered by an expired session return or are
 * given up.
 */
#include "ui/login/SignInNavigation.h"

#include "core/inbox/DrawerWidgetController.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "core/signin/DirectorySignInLookup.h"
#include "core/signin/ServerSignInLookup.h"
#include "ui/admin/AdminPage.h"
#include "ui/common/Navigator.h"
#include "ui/login/LoginPage.h"
#include "ui/login/SessionExpiry.h"
#include "ui/users/UserPage.h"

QWidget *SignInNavigation::makeAdminHome()
{
    return new AdminPage(Get::find<DrawerWidgetController>());
}

QWidget *SignInNavigation::makeScreen(LoginScreenController::Route route)
{
    switch (route) {
    case LoginScreenController::Route::Stay: return nullptr;
    case LoginScreenController::Route::Back: return nullptr;
    case LoginScreenController::Route::AdminPage: return makeAdminHome();
    case LoginScreenController::Route::UserPage: return new UserPage;
    case LoginScreenController::Route::LoginPage: return new LoginPage;
    }
    // Reached only by a value that matches none of the cases above.
    return nullptr;
}

void SignInNavigation::go(LoginScreenController::Route route)
{
    Navigator *navigator = Navigator::current();
    // Stay has to leave here: in the switch below it would fall to the default branch, which
    // empties the stack although makeScreen() has no screen for it.
    if (!navigator || route == LoginScreenController::Route::Stay)
        return;
    switch (route) {
    case LoginScreenController::Route::Back:
        // returnToScreens() takes the sign-in screen off itself and reopens the dialogs, so pop()
        // is needed only when no SessionExpiry exists.
        if (SessionExpiry *expiry = SessionExpiry::current())
            expiry->returnToScreens();
        else
            navigator->pop();
        return;
    case LoginScreenController::Route::LoginPage:
        // Only the sign-in screen goes: the screens of an expired session stay
        // beneath it for their user.
        navigator->replace(makeScreen(route));
        return;
    // AdminPage and UserPage arrive here, as would any route without a case of its own.
    default:
        // Screens left by a session that expired belong to whoever had it.
        if (SessionExpiry *expiry = SessionExpiry::current())
            expiry->forget();
        // The notes about hidden dialogs and depth are already dropped, so none of them outlives
        // the stack it described.
        navigator->clearAndShow(makeScreen(route));
        return;
    }
}

std::unique_ptr<SignInLookup> SignInNavigation::makeLookup(HttpClient &client)
{
    const AppSettings &settings = AppSettings::instance();
    // The setting is read on each call, so a change takes effect with the next lookup made. With
    // File, `client` is not used.
    if (settings.signInSource() == AppSettings::SignInSourceKind::File)
        return std::make_unique<DirectorySignInLookup>(settings.userDirectoryPath());
    return std::make_unique<ServerSignInLookup>(client);
}
