#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Calls back whenever the window that `owner` belongs to is resized or the
// owner is shown, so that parts of a screen that follow the window's size
// classes (not their own size) re-lay themselves out.
class WindowResizeHook final : public QObject
{
    Q_OBJECT
public:
    WindowResizeHook(QWidget *owner, std::function<void()> callback);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    QWidget *m_owner;
    QPointer<QWidget> m_window;
    std::function<void()> m_callback;
};
