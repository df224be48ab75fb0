#pragma once

#include <functional>
#include <map>

class QWidget;

// The screens one screen opens from another. A screen names where it goes;
// the application root decides which class draws it, so no screen family
// includes the family of a screen it merely opens.
enum class Route {
    SignIn, // a fresh sign-in screen
    AdminHome, // the administrator's shell with the report list and drawer
    UserHome, // an ordinary user's own reports
    Menu, // the settings menu (drawer entry "Menu")
    NewReport, // the new report form ("Yeni uyğunsuzluq")
    Analysis, // the office's charts (drawer entry "Təhlil")
    Profile, // the signed-in person's profile ("Profil")
};

// The factories of the routes. A route without a factory opens nothing.
class Routes final
{
public:
    using Factory = std::function<QWidget *()>;

    Routes &set(Route route, Factory factory);
    bool has(Route route) const { return m_factories.count(route) > 0; }
    // A new screen for `route`, owned by the caller (nullptr without a factory).
    QWidget *make(Route route) const;

private:
    std::map<Route, Factory> m_factories;
};
