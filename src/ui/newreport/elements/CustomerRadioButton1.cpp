#include "ui/newreport/elements/CustomerRadioButton1.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cmath>

CustomerRadioButton1::CustomerRadioButton1(
    double width, const QString &value, const QString &groupValue, Action action, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_groupValue(groupValue)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("radioChoice"));
    setFixedWidth(static_cast<int>(std::lround(width)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_radio = new QRadioButton(value, this);
    m_radio->setObjectName(QStringLiteral("radioButton"));
    m_radio->setAutoExclusive(false);
    m_radio->setChecked(value == groupValue);
    // The marker is painted with the Text role: green for the chosen value.
    QPalette pal = m_radio->palette();
    pal.setColor(QPalette::Text, QColor(0x4C, 0xAF, 0x50));
    m_radio->setPalette(pal);
    layout->addWidget(m_radio);
    layout->addStretch();

    // A click, the keyboard and an accessibility toggle all change the
    // checked state; the marker goes straight back to what the group value
    // says, and a choice of this value is handed on. The owner's new group
    // value then checks it (and unchecks the others of the group).
    connect(m_radio, &QAbstractButton::toggled, this, [this](bool checked) {
        const bool chosen = m_value == m_groupValue;
        if (checked == chosen)
            return;
        {
            const QSignalBlocker block(m_radio);
            m_radio->setChecked(chosen);
        }
        if (checked && m_action)
            m_action(m_value);
    });
}

bool CustomerRadioButton1::isChosen() const
{
    return m_radio->isChecked();
}

void CustomerRadioButton1::setGroupValue(const QString &groupValue)
{
    m_groupValue = groupValue;
    const QSignalBlocker block(m_radio);
    m_radio->setChecked(m_value == groupValue);
}
