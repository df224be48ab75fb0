#pragma once

#include "core/signin/LoginScreenController.h"

#include <memory>

class HttpClient;
class QWidget;
class SignInLookup;

// Carries out the sign-in decision: the next screen replaces the sign-in
// screen on the navigation stack, so going back never returns to it.
namespace SignInNavigation {

// The screen for a route (nullptr for Stay and Back).
QWidget *makeScreen(LoginScreenController::Route route);

// Carries the route out on the running navigator: a failed sign-in replaces
// the sign-in screen with a fresh one; a user signing in gets their first
// screen on an emptied stack; Back returns the user whose session expired
// to the screens left open. Does nothing for Stay.
void go(LoginScreenController::Route route);

// The administrator's first screen after signing in.
QWidget *makeAdminHome();

// Where sign-in looks users up, as the settings say: the server through
// `client`, or the user directory file.
std::unique_ptr<SignInLookup> makeLookup(HttpClient &client);

} // namespace SignInNavigation
