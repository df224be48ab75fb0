#pragma once

#include <QWidget>

#include <functional>

class QRadioButton;

// One compact radio choice in a box of fixed width: the marker (filled green
// when value equals the group value), then the value as caption. Picking an
// unchosen choice runs the action with its value; picking the chosen one
// again changes nothing. Choices that share a group value and an action form
// a group; the owner hands each the new group value when it changes. A choice
// made by any means (mouse, keyboard, a screen reader's toggle) runs the
// action; nothing but the group value checks or unchecks the marker.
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
    // The group's value changed: the marker follows it.
    void setGroupValue(const QString &groupValue);
    QRadioButton *radio() const { return m_radio; }

private:
    QString m_value;
    QString m_groupValue;
    Action m_action;
    QRadioButton *m_radio;
};
