/*
 * Draws a three-quarter arc that a timer turns step by step; the show and hide events start and
 * stop the timer, so a hidden spinner asks for no repaints.
 */
#include "ui/common/CircularProgress.h"

#include "ui/common/AppConstantsColor.h"

#include <QPainter>
#include <QTimer>

CircularProgress::CircularProgress(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("loadingSpinner"));
    setAccessibleName(QStringLiteral("Yüklənir"));
    setFixedSize(40, 40);
    m_timer->setInterval(33);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Thirty steps of 12 degrees at 33 ms make a full turn in about one second.
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void CircularProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(AppConstantsColor::brandNavy(), 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Angles count in sixteenths of a degree, counter-clockwise, so the minus sign turns the arc
    // clockwise.
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

void CircularProgress::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void CircularProgress::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
