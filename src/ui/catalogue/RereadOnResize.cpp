/*
 * Follows the window that holds the screen through an event filter and starts a 250 ms timer when
 * its size really changes. Each further change starts the timer again, so the read runs once the
 * size has rested.
 */
#include "ui/catalogue/RereadOnResize.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

RereadOnResize::RereadOnResize(QWidget *screen, std::function<bool()> tableShown, std::function<void()> read)
    : QObject(screen)
    , m_screen(screen)
    , m_tableShown(std::move(tableShown))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [read = std::move(read)] { read(); });
    screen->installEventFilter(this);
}

bool RereadOnResize::readPending() const
{
    return m_timer->isActive();
}

bool RereadOnResize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_screen && event->type() == QEvent::Show) {
        // Watch the window the screen is shown in, from the size it has now.
        QWidget *window = m_screen->window();
        // The screen may have moved to another window since the last show, so the filter moves
        // with it.
        if (window != m_window) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = window;
            if (window != m_screen)
                window->installEventFilter(this);
        }
        m_windowSize = window->size();
    } else if (watched == m_window && event->type() == QEvent::Resize) {
        const QSize now = m_window->size();
        if (now != m_windowSize && m_screen->isVisible() && m_tableShown())
            m_timer->start();
        // Stored even when no read starts, so a change made while the table is hidden is not
        // counted later.
        m_windowSize = now;
    }
    return QObject::eventFilter(watched, event);
}
