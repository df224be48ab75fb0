/*
 * Draws a menu card by hand and turns a click into navigation: open() finds the Navigator for the
 * button, calls the page factory and pushes the new screen. Hover changes only set a flag and
 * request a repaint; paintEvent combines that flag with the pressed and focus states.
 */
#include "ui/menu/CustomerMenuButton.h"

#include "ui/common/Navigator.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRadius = 15;
constexpr int kPadH = 20;
constexpr int kPadV = 16;

QFont captionFont(QFont f)
{
    f.setBold(true);
    f.setPointSize(20);
    return f;
}

} // namespace

CustomerMenuButton::CustomerMenuButton(Page page, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_page(std::move(page))
{
    setObjectName(u"menuEntryButton"_s);
    setText(label);
    setAccessibleName(label);
    setFont(captionFont(font()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &CustomerMenuButton::open);
}

void CustomerMenuButton::open()
{
    // The lookup waits for the click because the button may get its parent after construction.
    // Without a navigator the factory is not called, so no ownerless screen is built.
    Navigator *nav = Navigator::of(this);
    if (!nav || !m_page)
        return;
    nav->push(m_page());
}

QSize CustomerMenuButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 2 * kPadH, fm.height() + 2 * kPadV};
}

// Leaves the caption's width out, so a narrow column can shrink the button; paintEvent then elides
// the text.
QSize CustomerMenuButton::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {2 * kPadH, fm.height() + 2 * kPadV};
}

void CustomerMenuButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CustomerMenuButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CustomerMenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The margins leave room for the shadow, which is the same path moved by 1 right and 2 down.
    const QRectF card = QRectF(rect()).adjusted(0, 1, -2, -3);

    // Square on the left, rounded on the right.
    QPainterPath path;
    path.moveTo(card.topLeft());
    path.lineTo(card.right() - kRadius, card.top());
    // Angles start at three o'clock and grow anticlockwise, so 90 with a sweep of -90 runs from
    // the top edge to the right edge.
    path.arcTo(QRectF(card.right() - 2 * kRadius, card.top(), 2 * kRadius, 2 * kRadius), 90, -90);
    path.lineTo(card.right(), card.bottom() - kRadius);
    path.arcTo(QRectF(card.right() - 2 * kRadius, card.bottom() - 2 * kRadius, 2 * kRadius, 2 * kRadius), 0, -90);
    path.lineTo(card.bottomLeft());
    path.closeSubpath();

    p.fillPath(path.translated(1, 2), QColor(0, 0, 0, 28)); // a soft shadow
    QColor fill = Qt::white;
    if (isDown())
        fill = QColor(0xE0, 0xE0, 0xE0);
    else if (m_hover)
        fill = QColor(0xF2, 0xF2, 0xF2);
    p.fillPath(path, fill);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawPath(path);
    }

    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    // A button 300 wide has a card of 298 and 258 left for text.
    const QRectF textRect = card.adjusted(kPadH, 0, -kPadH, 0);
    const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, qRound(textRect.width()));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
