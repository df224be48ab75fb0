#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QTimer;
class QWidget;

// A catalogue screen reads its catalogue again when the window changes size
// while its table is shown. A burst of resizes (a drag) sends one read.
class RereadOnResize final : public QObject
{
    Q_OBJECT
public:
    RereadOnResize(QWidget *screen, std::function<bool()> tableShown, std::function<void()> read);

    // A resize happened and its read has not gone out yet.
    bool readPending() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_screen;
    QPointer<QWidget> m_window;
    std::function<bool()> m_tableShown;
    QTimer *m_timer;
    QSize m_windowSize;
};
