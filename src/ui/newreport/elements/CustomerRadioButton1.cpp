#include "ui/newreport/elements/CustomerRadioButton1.h"

#include <QHBoxLayout>
#include <QRadioButton>

#include <cmath>

namespace {
// A radio button whose checked state is set by its owner only: a click reports
// itself but never toggles the marker.
class FixedRadioButton final : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};
} // namespace

CustomerRadioButton1::CustomerRadioButton1(double width, const QString &value, const QString &groupValue,
                                           Action action, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
{
    setObjectName(QStringLiteral("radioChoice"));
    setFixedWidth(static_cast<int>(std::lround(width)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_radio = new FixedRadioButton(value, this);
    m_radio->setObjectName(QStringLiteral("radioButton"));
    m_radio->setAutoExclusive(false);
    m_radio->setChecked(value == groupValue);
    // The marker is painted with the Text role: green for the chosen value.
    QPalette pal = m_radio->palette();
    pal.setColor(QPalette::Text, QColor(0x4C, 0xAF, 0x50));
    m_radio->setPalette(pal);
    layout->addWidget(m_radio);
    layout->addStretch();

    connect(m_radio, &QRadioButton::clicked, this, [this, action = std::move(action)] {
        if (!m_radio->isChecked() && action)
            action(m_value);
    });
}

bool CustomerRadioButton1::isChosen() const
{
    return m_radio->isChecked();
}
