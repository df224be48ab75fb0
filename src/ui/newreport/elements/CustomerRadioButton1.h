#pragma once

#include <QWidget>

#include <functional>

class QRadioButton;

// One compact radio choice in a box of fixed width: the marker (filled green
// when value equals the group value), then the value as caption. Picking an
// unchosen choice runs the action with its value; picking the chosen one
// again changes nothing. Choices that share a group value and an action form
// a group; the owner rebuilds them when the group value changes.
class CustomerRadioButton1 final : public QWidget
{
    Q_OBJECT
public:
    using Action = std::function<void(const QString &)>;

    CustomerRadioButton1(double width, const QString &value, const QString &groupValue, Action action,
                         QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CustomerRadioButton1)

    QString value() const { return m_value; }
    bool isChosen() const;
    QRadioButton *radio() const { return m_radio; }

private:
    QString m_value;
    QRadioButton *m_radio;
};
