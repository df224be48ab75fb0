/*
 * Keeps screens in a QStackedWidget, the newest at the highest index. The route overloads build
 * the screen first and then call the widget overloads, so a route that yields no widget changes
 * nothing. Screens leave through dispose().
 */
#include "ui/common/Navigator.h"

Navigator::Navigator(QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
}

Navigator::~Navigator() = default;

Navigator *Navigator::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *nav = qobject_cast<const Navigator *>(w))
            return const_cast<Navigator *>(nav);
    return nullptr;
}

void Navigator::push(QWidget *screen)
{
    addWidget(screen);
    setCurrentWidget(screen);
    screen->setFocus();
    Q_EMIT stackChanged();
}

void Navigator::replace(QWidget *screen)
{
    QWidget *old = currentWidget();
    addWidget(screen);
    // Showing the new screen before removing the old one keeps a lower screen from appearing in
    // between.
    setCurrentWidget(screen);
    if (old)
        dispose(old);
    Q_EMIT stackChanged();
}

void Navigator::clearAndShow(QWidget *screen)
{
    while (count() > 0)
        dispose(widget(count() - 1));
    push(screen);
}

void Navigator::pop()
{
    if (count() <= 1)
        return; // the last screen stays
    QWidget *old = widget(count() - 1);
    setCurrentIndex(count() - 2);
    dispose(old);
    Q_EMIT stackChanged();
}

void Navigator::push(Route route)
{
    if (QWidget *screen = m_routes.make(route))
        push(screen);
}

void Navigator::replace(Route route)
{
    if (QWidget *screen = m_routes.make(route))
        replace(screen);
}

void Navigator::clearAndShow(Route route)
{
    if (QWidget *screen = m_routes.make(route))
        clearAndShow(screen);
}

bool Navigator::canPop(const QWidget *screen) const
{
    // indexOf() gives -1 for a widget not on the stack and 0 for the bottom screen.
    const int i = indexOf(const_cast<QWidget *>(screen));
    return i > 0;
}

// Deletion is deferred because the call may come from inside the screen, as when the back button
// of its PageTopBar is clicked.
void Navigator::dispose(QWidget *screen)
{
    removeWidget(screen);
    screen->hide();
    screen->deleteLater();
}
