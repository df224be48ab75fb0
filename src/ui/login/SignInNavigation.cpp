#include "ui/login/SignInNavigation.h"

#include "ui/common/Navigator.h"
#include "ui/login/LoginPage.h"
#include "ui/users/UserPage.h"

#include <QLabel>

QWidget *SignInNavigation::makeAdminHome()
{
    // The admin shell takes this place once it exists; until then the
    // administrator gets a plain placeholder screen.
    auto *placeholder = new QLabel(QStringLiteral("AdminPage"));
    placeholder->setObjectName(QStringLiteral("adminHomePlaceholder"));
    placeholder->setAlignment(Qt::AlignCenter);
    return placeholder;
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
    navigator->replace(makeScreen(route));
}
