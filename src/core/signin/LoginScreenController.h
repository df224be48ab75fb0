#pragma once

#include "core/signin/FormKey.h"
#include "core/signin/SignInAnswer.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;
class Session;
class SignInLookup;

// The sign-in action. Holds no state: a fresh one serves every press. The
// answer is the screen that must replace the sign-in screen; the screen
// carries it out.
class LoginScreenController final
{
public:
    enum class Route {
        Stay,      // nothing moves: the form is not valid, or the lookup could not be made
        AdminPage, // status 1
        UserPage,  // status 0
        LoginPage, // anything else: a fresh, empty sign-in screen
        Back,      // the user whose session expired is back: return to the screens left open
    };

    struct Outcome
    {
        Route route = Route::Stay;
        QString message; // shown on the sign-in screen when it stays
        // The server refused the address and password: the address stays
        // typed, the password goes and the keyboard is back in its field.
        bool retypePassword = false;
        friend bool operator==(const Outcome &, const Outcome &) = default;
    };
    using Done = std::function<void(const Outcome &)>;

    // The standalone sign-in: validates, then looks the user up in the
    // directory file of the settings, before returning.
    Route loginScreenController(const QString &emailController, const QString &passwordController,
                                FormKey &formKey) const;

    // Validates through `formKey`; when the form is not valid returns false
    // and nothing else happens. Otherwise asks `lookup`, begins `session` when
    // the answer leads in, and calls `done` with where to go (dropped when
    // `context` is gone first).
    bool loginScreenController(const QString &emailController, const QString &passwordController, FormKey &formKey,
                               SignInLookup &lookup, Session &session, const QObject *context, Done done) const;

    // The application's sign-in: the same, looking the user up where the
    // settings say (the server through the run's client, or the directory
    // file) and beginning the run's session.
    bool signIn(
        const QString &email, const QString &password, FormKey &formKey, const QObject *context, Done done) const;

    static Route routeFor(std::optional<int> status);
    // Where an answer leads. `expiredMail`/`expiredStatus`: who was signed in
    // when the session expired (absent when it did not).
    static Outcome decide(const SignInAnswer &answer, const std::optional<QString> &expiredMail,
                          std::optional<int> expiredStatus);

    // The message of a sign-in the server refused for a wrong address or password.
    static QString mismatchMessage() { return QStringLiteral("E-poçt və ya şifrə yanlışdır"); }
    // The message of an unreachable server.
    static QString unreachableMessage() { return QStringLiteral("Əlaqə qurulmadı"); }
    // The message of the sign-in screen shown when the session expired.
    static QString expiredMessage() { return QStringLiteral("Sessiyanın vaxtı bitdi, yenidən daxil olun"); }
};
