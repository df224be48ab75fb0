/*
 * Takes a sign-in from the validated form to the screen that should follow. The form is validated
 * and saved first, then the lookup is asked, and decide turns its answer into a route and a
 * message. When the route leads in, the session is begun before the caller is told, so the next
 * screen finds it ready. The shorter overload skips the session and maps the directory's status
 * straight to a route.
 */
#include "core/signin/LoginScreenController.h"

#include "core/network/ProjectNetworkManager.h"
#include "core/settings/AppSettings.h"
#include "core/signin/Session.h"
#include "core/signin/SignInLookup.h"
#include "core/signin/SignInLookupFactory.h"
#include "core/signin/TestJson.h"

#include <QObject>
#include <QPointer>

#include <memory>

LoginScreenController::Route LoginScreenController::loginScreenController(const QString &emailController,
                                                                          const QString &passwordController,
                                                                          FormKey &formKey) const
{
    if (!formKey.validate())
        return Route::Stay;
    formKey.save();
    return routeFor(TestJson::loginPage(emailController, passwordController));
}

bool LoginScreenController::signIn(
    const QString &email, const QString &password, FormKey &formKey, const QObject *context, Done done) const
{
    ProjectNetworkManager &network = ProjectNetworkManager::instance();
    // The lookup object lives only until this method returns, so a lookup that answers later must
    // not depend on itself still being there.
    const std::unique_ptr<SignInLookup> lookup = makeSignInLookup(AppSettings::instance(), *network.client());
    return loginScreenController(email, password, formKey, *lookup, *network.session(), context, std::move(done));
}

bool LoginScreenController::loginScreenController(const QString &emailController, const QString &passwordController,
                                                  FormKey &formKey, SignInLookup &lookup, Session &session,
                                                  const QObject *context, Done done) const
{
    if (!formKey.validate())
        return false;
    formKey.save();
    QPointer<Session> guard(&session);
    lookup.lookUp(emailController, passwordController, context,
                  [guard, done = std::move(done)](const SignInAnswer &answer) {
                      // The session may be destroyed while the lookup is under way; the answer is
                      // then dropped and done is not called.
                      if (!guard)
                          return;
                      // The expired user is read from the session before begin() is called on it,
                      // because the choice of Route::Back depends on those values.
                      const Outcome outcome = decide(answer, guard->expiredMail(), guard->expiredStatus());
                      if (outcome.route == Route::AdminPage || outcome.route == Route::UserPage
                          || outcome.route == Route::Back)
                          guard->begin(answer.token, answer.mail, answer.status, answer.expires, answer.name);
                      if (done)
                          done(outcome);
                  });
    return true;
}

// An absent status equals neither 1 nor 0, so it leads to the fresh sign-in page like an unknown
// number.
LoginScreenController::Route LoginScreenController::routeFor(std::optional<int> status)
{
    if (status == 1)
        return Route::AdminPage;
    if (status == 0)
        return Route::UserPage;
    return Route::LoginPage;
}

LoginScreenController::Outcome LoginScreenController::decide(const SignInAnswer &answer,
                                                             const std::optional<QString> &expiredMail,
                                                             std::optional<int> expiredStatus)
{
    switch (answer.kind) {
    case SignInAnswer::Kind::Unreachable:
        return {Route::Stay, unreachableMessage()};
    case SignInAnswer::Kind::Mismatch:
        // The third member sets retypePassword, which no other outcome here does.
        return { Route::Stay, mismatchMessage(), true };
    case SignInAnswer::Kind::Refused:
        return {Route::Stay, answer.message.isEmpty() ? SignInAnswer::refusedFallbackMessage() : answer.message};
    case SignInAnswer::Kind::NoMatch:
        return {Route::LoginPage, {}};
    case SignInAnswer::Kind::Found:
        break;
    }
    // A found user with a status other than 0 or 1 still ends at the sign-in page and begins no
    // session. Someone whose session expired with status 1 and who returns with status 0 gets
    // UserPage, not Back.
    const Route route = routeFor(answer.status);
    // Only the very user whose session expired, with the same rights, gets
    // back the screens left open; anybody else starts afresh.
    if (route != Route::LoginPage && expiredMail && *expiredMail == answer.mail && expiredStatus == answer.status)
        return {Route::Back, {}};
    return {route, {}};
}
