#include "ui/document/CustomerCardWidget.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

void CustomerCardWidget::styleAsCard(QFrame *frame)
{
    frame->setAttribute(Qt::WA_StyledBackground);
    // Matched through a property rather than the object name: subclasses and
    // callers name the frame after styling it, and the rule must not reach the
    // frames and labels inside the card.
    frame->setProperty(kCardProperty, true);
    frame->setStyleSheet(QStringLiteral("[%1=\"true\"]{background:white;border-radius:4px;}")
                             .arg(QLatin1String(kCardProperty)));
    auto *shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setColor(QColor(0, 0, 0, 31)); // black at 12%
    shadow->setBlurRadius(1);
    shadow->setOffset(0, 0);
    frame->setGraphicsEffect(shadow);
}

CustomerCardWidget::CustomerCardWidget(QWidget *child, QWidget *parent)
    : QFrame(parent)
    , m_child(child)
{
    setObjectName(QStringLiteral("customerCardWidget"));
    styleAsCard(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(child);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(1);
}
