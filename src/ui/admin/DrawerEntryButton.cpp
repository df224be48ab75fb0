/*
 * Paints one clickable drawer line by hand: background shape, focus outline, icon, label and
 * divider, in that order. Selection is set from outside and hover follows the enter and leave
 * events; a change of either asks for a repaint, and paintEvent picks the look from them together
 * with the button's pressed and focus state.
 */
#include "ui/admin/DrawerEntryButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

DrawerEntryButton::DrawerEntryButton(const ButtonsInfo &info, QWidget *parent)
    : QAbstractButton(parent)
    , m_info(info)
{
    setText(info.label);
    setAccessibleName(info.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DrawerEntryButton::setSelected(bool selected)
{
    // DrawerPage calls this on every entry at each redraw; the early return limits repaints to
    // lines that changed.
    if (m_selected == selected)
        return;
    m_selected = selected;
    QWidget::update();
}

QSize DrawerEntryButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Has to leave paintEvent enough room for the label: for a 100 pixel label the hint is 180
    // wide, and the text rectangle there gets 180 - 43 - 24 = 113, so nothing is elided.
    return {24 + 24 + 16 + fm.horizontalAdvance(m_info.label) + 16, 52};
}

void DrawerEntryButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    QWidget::update();
    QAbstractButton::enterEvent(event);
}

void DrawerEntryButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    QWidget::update();
    QAbstractButton::leaveEvent(event);
}

void DrawerEntryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(4, 3, -4, -4);
    QPainterPath path;
    path.addRoundedRect(shape, 20, 20);
    // Selection wins over hover and press, so a selected line looks the same while the pointer is
    // on it.
    if (m_selected) {
        QLinearGradient g(shape.topLeft(), shape.topRight());
        QColor red = QColor::fromRgba(0xFFF44336);
        QColor orange = QColor::fromRgba(0xFFEC8D2F);
        red.setAlphaF(0.9f);
        orange.setAlphaF(0.9f);
        g.setColorAt(0, red);
        g.setColorAt(1, orange);
        p.fillPath(path, g);
    } else if (m_hover || isDown()) {
        p.fillPath(path, QColor(255, 255, 255, isDown() ? 50 : 25));
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
        p.drawPath(path);
    }
    // icon and label
    const int iconSize = 24;
    const QRect iconRect(static_cast<int>(shape.left()) + 16, (height() - iconSize) / 2 - 1, iconSize, iconSize);
    p.setPen(Qt::white);
    p.setFont(Icons::font(iconSize));
    p.drawText(iconRect, Qt::AlignCenter, Icons::text(m_info.icon));
    p.setFont(font());
    const QRect textRect(iconRect.right() + 16, 0, width() - iconRect.right() - 24, height() - 1);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(m_info.label, Qt::ElideRight, textRect.width()));
    // the thin divider below the line
    p.setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing is off by now to keep the line one crisp pixel, on the last row, clear of the
    // shape that ends 4 pixels above the bottom.
    p.setPen(QColor(255, 255, 255, 40));
    p.drawLine(0, height() - 1, width(), height() - 1);
}
