#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

// A raised action button of fixed height 40 with a bold caption on the given
// background, kept 8 pixels from its neighbours. It takes an equal share of
// the width of the row it stands in, whatever its caption.
class CustomerButton final : public QWidget
{
    Q_OBJECT
public:
    CustomerButton(const QString &label, const QColor &color, std::function<void()> action, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CustomerButton)

    QPushButton *button() const { return m_button; }

    static constexpr int kHeight = 40;
    static constexpr int kMargin = 8;

private:
    QPushButton *m_button;
};
