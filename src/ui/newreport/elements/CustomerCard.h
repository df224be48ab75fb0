#pragma once

#include <QFrame>

class QLabel;

// A card with a bold title and a plain value side by side; when the card is
// too narrow the value flows onto the next line. An empty value shows the
// title alone.
class CustomerCard final : public QFrame
{
    Q_OBJECT
public:
    CustomerCard(const QString &title, const QString &value, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CustomerCard)

    QLabel *titleLabel() const { return m_title; }
    QLabel *valueLabel() const { return m_value; }

private:
    QLabel *m_title;
    QLabel *m_value;
};
