#include "core/signin/LoginScreenController.h"

#include "core/signin/TestJson.h"

LoginScreenController::Route LoginScreenController::loginScreenController(const QString &emailController,
                                                                          const QString &passwordController,
                                                                          FormKey &formKey) const
{
    if (!formKey.validate())
        return Route::Stay;
    formKey.save();
    return routeFor(TestJson::loginPage(emailController, passwordController));
}

LoginScreenController::Route LoginScreenController::routeFor(std::optional<int> status)
{
    if (status == 1)
        return Route::AdminPage;
    if (status == 0)
        return Route::UserPage;
    return Route::LoginPage;
}
