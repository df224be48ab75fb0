#pragma once

#include "core/signin/LoginScreenController.h"

class QWidget;

// Carries out the sign-in decision: the next screen replaces the sign-in
// screen on the navigation stack, so going back never returns to it.
namespace SignInNavigation {

// The screen for a route (nullptr for Stay).
QWidget *makeScreen(LoginScreenController::Route route);

// Replaces the current screen of the running navigator with makeScreen(route);
// does nothing for Stay.
void go(LoginScreenController::Route route);

// The administrator's first screen after signing in.
QWidget *makeAdminHome();

} // namespace SignInNavigation
