#include "ui/common/Navigator.h"

namespace {
Navigator *g_current = nullptr;
}

Navigator::Navigator(QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    g_current = this;
}

Navigator::~Navigator()
{
    if (g_current == this)
        g_current = nullptr;
}

Navigator *Navigator::current()
{
    return g_current;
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

bool Navigator::canPop(const QWidget *screen) const
{
    const int i = indexOf(const_cast<QWidget *>(screen));
    return i > 0;
}

void Navigator::dispose(QWidget *screen)
{
    removeWidget(screen);
    screen->hide();
    screen->deleteLater();
}
