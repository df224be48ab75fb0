#pragma once

#include "ui/common/Routes.h"

#include <QStackedWidget>

// The navigation stack of the application root: push a screen on top,
// replace the current one, empty the stack and show one, pop the current.
// Screens are owned by the stack; a popped or replaced screen is deleted.
// Screens reach the stack they stand on with Navigator::of(this) and open
// other screens by route, through the routes the root hands in.
class Navigator final : public QStackedWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator `widget` stands on (itself for a navigator), nullptr
    // when it is on none (a screen built but not shown yet).
    static Navigator *of(const QWidget *widget);

    void setRoutes(Routes routes) { m_routes = std::move(routes); }
    const Routes &routes() const { return m_routes; }

    void push(QWidget *screen);
    void replace(QWidget *screen);
    void clearAndShow(QWidget *screen);
    void pop();

    // The same by route; a route without a screen leaves the stack alone.
    void push(Route route);
    void replace(Route route);
    void clearAndShow(Route route);

    int depth() const { return count(); }
    QWidget *top() const { return currentWidget(); }
    // True when `screen` stands above another screen, so it shows a back button.
    bool canPop(const QWidget *screen) const;

Q_SIGNALS:
    void stackChanged();

private:
    void dispose(QWidget *screen);

    Routes m_routes;
};
