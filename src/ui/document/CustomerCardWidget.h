#pragma once

#include <QFrame>

// A card with a faint shadow around `child`. In a row it takes one equal
// share (stretch 1 where it is added).
class CustomerCardWidget : public QFrame
{
    Q_OBJECT
public:
    explicit CustomerCardWidget(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

    // Gives any widget the card look: white, rounded, faint shadow.
    static void styleAsCard(QFrame *frame);

private:
    QWidget *m_child;
};
