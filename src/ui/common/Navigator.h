#pragma once

#include <QStackedWidget>

// The navigation stack of the application root: push a screen on top,
// replace the current one, empty the stack and show one, pop the current.
// Screens are owned by the stack; a popped or replaced screen is deleted.
class Navigator final : public QStackedWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator of the running root (nullptr before one exists).
    static Navigator *current();

    void push(QWidget *screen);
    void replace(QWidget *screen);
    void clearAndShow(QWidget *screen);
    void pop();

    int depth() const { return count(); }
    QWidget *top() const { return currentWidget(); }
    // True when `screen` stands above another screen, so it shows a back button.
    bool canPop(const QWidget *screen) const;

Q_SIGNALS:
    void stackChanged();

private:
    void dispose(QWidget *screen);
};
