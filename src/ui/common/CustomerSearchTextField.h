#pragma once

#include <QLineEdit>

#include <functional>

// The search field above a table: hint "Axtar..", a magnifier at its end and
// a pill-shaped outline drawn thicker while focused. After every change of its
// text (typing, deleting, paste, cut) the change action runs at once with the
// whole current text, the empty text included.
class CustomerSearchTextField final : public QLineEdit
{
    Q_OBJECT
public:
    explicit CustomerSearchTextField(std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);

private:
    std::function<void(const QString &)> m_onChanged;
};
