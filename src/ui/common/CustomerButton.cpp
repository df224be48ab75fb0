#include "ui/common/CustomerButton.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>

CustomerButton::CustomerButton(const QString &label, const QColor &color, std::function<void()> action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("customerButton"));
    // Ignored width with stretch 1: every such button in a row gets the same share.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_button = new QPushButton(label, this);
    m_button->setObjectName(QStringLiteral("customerPushButton"));
    m_button->setFixedHeight(kHeight);
    m_button->setMinimumWidth(0);
    m_button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_button->setCursor(Qt::PointingHandCursor);
    QFont f = m_button->font();
    f.setBold(true);
    m_button->setFont(f);
    const QColor pressed = color.darker(115);
    // Disabled (e.g. while a report is on its way): the same colour washed
    // out over the form, with dimmed text, so it reads as not pressable.
    const QString washed = QStringLiteral("rgba(%1,%2,%3,110)").arg(color.red()).arg(color.green()).arg(color.blue());
    m_button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                       " padding: 0 8px; }"
                       "QPushButton:pressed { background: %2; }"
                       "QPushButton:focus { border: 2px solid rgba(255,255,255,160); }"
                       "QPushButton:disabled { background: %3; color: rgba(255,255,255,190); }")
            .arg(color.name(), pressed.name(), washed));
    auto *shadow = new QGraphicsDropShadowEffect(m_button);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 90));
    m_button->setGraphicsEffect(shadow);
    layout->addWidget(m_button);

    connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}
