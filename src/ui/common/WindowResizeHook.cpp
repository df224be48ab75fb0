/*
 * Relays resizes of the owner and of its window to a callback, and moves its event filter when
 * showing or reparenting the owner changes that window.
 */
#include "ui/common/WindowResizeHook.h"

#include <QEvent>

WindowResizeHook::WindowResizeHook(QWidget *owner, std::function<void()> callback)
    : QObject(owner)
    , m_owner(owner)
    , m_callback(std::move(callback))
{
    owner->installEventFilter(this);
}

void WindowResizeHook::watchWindow()
{
    QWidget *w = m_owner->window();
    if (w == m_window)
        return;
    // The owner keeps the filter from the constructor even while it is its own window; removing it
    // would end the tracking of Show and ParentChange.
    if (m_window && m_window != m_owner)
        m_window->removeEventFilter(this);
    m_window = w;
    if (w != m_owner)
        w->installEventFilter(this);
}

bool WindowResizeHook::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == m_owner && (type == QEvent::Show || type == QEvent::ParentChange)) {
        watchWindow();
        m_callback();
    } else if (type == QEvent::Resize && (watched == m_window || watched == m_owner)) {
        m_callback();
    }
    return false;
}
