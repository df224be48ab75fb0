/*
 * Paints a navy shape behind one content widget and keeps that widget in place. The outline is
 * made on demand and stored with the size it was made for, so paintEvent() and outline() rebuild
 * it only after the size has changed. Placement is separate and does not wait for painting.
 */
#include "ui/login/NavyPanel.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/login/MyClipper.h"

#include <QEvent>
#include <QPainter>

NavyPanel::NavyPanel(Shape shape, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
{
    // Only the plain rectangle covers the whole panel. The other shapes leave areas unpainted,
    // where the background has to show through.
    setAttribute(Qt::WA_OpaquePaintEvent, shape == Shape::Plain);
}

void NavyPanel::setContent(QWidget *content, Placement placement)
{
    m_content = content;
    m_placement = placement;
    m_content->setParent(this);
    // setParent() hides a widget, so it has to be shown again.
    m_content->show();
    place();
}

void NavyPanel::paintEvent(QPaintEvent *)
{
    if (m_outlineSize != size())
        updateOutline();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_shape != Shape::Plain);
    p.fillPath(m_outline, AppConstantsColor::brandNavy());
}

void NavyPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The outline is made when the panel is next painted, so a panel kept
    // hidden by the layout chooser computes (and traces) nothing.
    update();
    place();
}

bool NavyPanel::event(QEvent *event)
{
    // The panel has no QLayout, so it answers the request itself when the content's size hint
    // changes.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

QPainterPath NavyPanel::outline() const
{
    if (m_outlineSize != size())
        updateOutline();
    return m_outline;
}

void NavyPanel::updateOutline() const
{
    const QSizeF s = size();
    QPainterPath path;
    switch (m_shape) {
    case Shape::Plain:
        path.addRect(QRectF(QPointF(0, 0), s));
        break;
    case Shape::ClipperBand:
        path = MyClipper::getClip(s);
        break;
    case Shape::DiagonalRounded: {
        // Limited to half the shorter side so that the corners fit: a panel 60 high gets a radius
        // of 30, not 40.
        const qreal r = qMin(kCornerRadius, qMin(s.width(), s.height()) / 2);
        const qreal w = s.width();
        const qreal h = s.height();
        path.moveTo(r, 0);
        path.lineTo(w, 0);
        path.lineTo(w, h - r);
        // Angles start at three o'clock and grow counter-clockwise, so −90 sweeps clockwise from
        // the right edge to the bottom edge.
        path.arcTo(QRectF(w - 2 * r, h - 2 * r, 2 * r, 2 * r), 0, -90);
        path.lineTo(0, h);
        path.lineTo(0, r);
        path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
        path.closeSubpath();
        break;
    }
    }
    m_outline = path;
    m_outlineSize = size();
}

void NavyPanel::place()
{
    if (!m_content)
        return;
    if (m_placement == Placement::Fill) {
        m_content->setGeometry(rect());
        return;
    }
    const int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(width()) : qMax(m_content->sizeHint().height(), m_content->minimumHeight());
    // Centred content taller than the panel overflows equally at both ends: 500 in a height of 400
    // gives y = −50.
    const int y = m_placement == Placement::Top ? 0 : (height() - h) / 2;
    m_content->setGeometry(0, y, width(), h);
}
