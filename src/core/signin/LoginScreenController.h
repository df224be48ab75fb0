#pragma once

#include "core/signin/FormKey.h"

#include <QString>

#include <optional>

// The sign-in action. Holds no state: a fresh one serves every press. The
// answer is the screen that must replace the sign-in screen; the screen
// carries it out.
class LoginScreenController final
{
public:
    enum class Route {
        Stay,      // the form is not valid: nothing else happens
        AdminPage, // status 1
        UserPage,  // status 0
        LoginPage, // anything else: a fresh, empty sign-in screen
    };

    Route loginScreenController(const QString &emailController, const QString &passwordController,
                                FormKey &formKey) const;

    static Route routeFor(std::optional<int> status);
};
