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
    // The frame keeps its own object name; the look follows it through the
    // dynamic property `kCardProperty`.
    static void styleAsCard(QFrame *frame);
    static constexpr const char *kCardProperty = "customerCard";

private:
    QWidget *m_child;
};
