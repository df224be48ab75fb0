/*
 * Turns one message into the texts, geometry and painting of its card. The small accessors replace
 * absent fields with fallbacks, layout() measures those texts to place every rectangle, and
 * paint() runs layout() again and draws into the result. Measuring and drawing share richText()
 * and the same text width, so a row is as tall as the text later drawn in it. The object keeps no
 * geometry between calls; a change to a size or font in one half has to be matched in the other.
 */
#include "ui/inbox/DocumentWidget.h"

#include "core/response/ResponsiveLayout.h"
#include "ui/common/Icons.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
constexpr int kCardMarginH = 8;   // around the card inside the list row
constexpr int kCardMarginV = 4;
constexpr int kPadding = 10;      // inside the card
constexpr int kGap = 10;          // between the send-time column and the rows
// Counted into the height of each row and of the send-time column, so changing it also changes the
// card's height.
constexpr int kRule = 3;          // rules under the time and the rows
constexpr int kRowSpacing = 4;
constexpr int kChipPadH = 8;
constexpr int kChipPadV = 3;
constexpr int kChipSpacing = 4;
constexpr int kTimerIcon = 24;

QFont boldOf(const QFont &f)
{
    QFont b = f;
    b.setBold(true);
    return b;
}

// Lays out "label value" (label bold) wrapping within `width`; returns the
// height, and when `painter` is given draws it at `origin`.
int richText(const QString &label, const QString &value, const QFont &font, int width, QPainter *painter = nullptr,
             QPoint origin = {})
{
    // The label is measured in bold and the value in the plain font, because that is how they are
    // drawn.
    const QFontMetrics fm(font);
    const QFontMetrics bm(boldOf(font));
    const int oneLine = bm.horizontalAdvance(label) + fm.horizontalAdvance(value);
    // Text that fits on one line skips the costlier text layout. A line break in the value forces
    // the long way even when the text is short.
    if (oneLine <= width && !value.contains(QLatin1Char('\n'))) {
        if (painter) {
            painter->setFont(boldOf(font));
            // drawText() takes the baseline, while `origin` is the top of the row, hence the added
            // ascent.
            painter->drawText(origin.x(), origin.y() + fm.ascent(), label);
            painter->setFont(font);
            painter->drawText(origin.x() + bm.horizontalAdvance(label), origin.y() + fm.ascent(), value);
        }
        return fm.height();
    }
    QTextLayout tl(label + value, font);
    QTextLayout::FormatRange bold;
    bold.start = 0;
    // Only the label's characters are bold; the value follows it in the same string, so both wrap
    // as one paragraph.
    bold.length = static_cast<int>(label.size());
    bold.format.setFontWeight(QFont::Bold);
    tl.setFormats({bold});
    QTextOption opt;
    // Breaks between words where possible and inside a word that is wider than the row, so a long
    // unbroken value does not run out of the card.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tl.setTextOption(opt);
    tl.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = tl.createLine();
        if (!line.isValid())
            break;
        // At least 1, so a row without room still gets a usable line width.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    tl.endLayout();
    if (painter)
        tl.draw(painter, origin);
    // Rounded up so that a fractional line height does not cut the last line.
    return qCeil(y);
}

QString elided(const QString &label, const QString &value, const QFont &font, int width)
{
    // Returns the value alone, shortened to what the bold label leaves of `width`; the caller
    // draws the label itself.
    const QFontMetrics bm(boldOf(font));
    const QFontMetrics fm(font);
    return fm.elidedText(value, Qt::ElideRight, qMax(0, width - bm.horizontalAdvance(label)));
}
} // namespace

DocumentWidget::DocumentWidget(const TestMesaj &mesaj, bool pending)
    : m_mesaj(mesaj)
    , m_pending(pending)
{
}

DocumentWidget::SendTime DocumentWidget::sendTime() const
{
    return sendTime(m_mesaj.tarix);
}

DocumentWidget::SendTime DocumentWidget::sendTime(const std::optional<QString> &tarix)
{
    // Only an absent value gets the default date; an empty one stays empty and comes out as
    // unreadable below.
    const QString text = tarix.value_or(QStringLiteral("2021-12-12")).trimmed();
    QDateTime dt;
    static const QString formats[] = {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                      QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
                                      QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                      QStringLiteral("yyyy-MM-ddTHH:mm")};
    // A format has to match the whole text, so seconds, milliseconds and the "T" separator each
    // need their own entry. The first match wins.
    for (const QString &f : formats) {
        dt = QDateTime::fromString(text, f);
        if (dt.isValid())
            break;
    }
    // A date without a time counts as midnight and shows "00:00:00".
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        return {text, QStringLiteral("--:--:--")};
    const QDate d = dt.date();
    // Year and month are padded to two digits, the day is not: 2024-03-05 gives "24/03/5", and
    // 2021-12-12 gives "21/12/12".
    const QString date = QStringLiteral("%1/%2/%3")
                             .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                             .arg(d.month(), 2, 10, QLatin1Char('0'))
                             .arg(d.day());
    return {date, dt.time().toString(QStringLiteral("HH:mm:ss"))};
}

QString DocumentWidget::infoMesajHeader() const
{
    return m_mesaj.basliq.value_or(QString());
}

QString DocumentWidget::infoMesajFrom() const
{
    return m_mesaj.gonderen.value_or(QString());
}

QStringList DocumentWidget::infoMesajTo() const
{
    QStringList chips;
    if (!m_mesaj.kimler)
        return chips;
    // A missing recipient or one without a name still adds an empty text, so there is one chip for
    // each list entry.
    for (const auto &k : *m_mesaj.kimler)
        chips << (k && k->ad ? *k->ad : QString());
    return chips;
}

QString DocumentWidget::infoMesajAccept() const
{
    return m_mesaj.qebulEtdi.value_or(QStringLiteral("Gözləyir.."));
}

DocumentWidget::Timer DocumentWidget::timerFor(const std::optional<int> &timerStatus)
{
    // Absent counts as 0. So 0 or nothing gives the text, 1 gives green, and any other number,
    // negative ones included, gives red.
    const int s = timerStatus.value_or(0);
    if (s == 0)
        return Timer::Text;
    return s == 1 ? Timer::Green : Timer::Red;
}

DocumentWidget::Timer DocumentWidget::timer() const
{
    return timerFor(m_mesaj.timerStatus);
}

// Works in two passes: rows and chips are first stacked from y = 0 to learn their total height,
// then moved down once the card's height is known. Widths are settled before that, since the
// wrapping depends on them.
DocumentWidget::Layout DocumentWidget::layout(int width, QSizeF window, const QFont &font) const
{
    Layout l;
    const QFontMetrics fm(font);
    const QFontMetrics bm(boldOf(font));
    const bool phone = ResponsiveLayout::isPhone(window);
    l.timerUnderTime = phone;
    // A pending card always reserves the icon's square, even when its timer status would give the
    // text, because paint() draws the hourglass there.
    const QSize timerSize = timer() == Timer::Text && !m_pending
                                ? QSize(fm.horizontalAdvance(timerText()), fm.height())
                                : QSize(kTimerIcon, kTimerIcon);

    // The height is filled in after the rows are measured. At width 400 the card runs from x = 8
    // to 391, so the inner edges are 18 and 381.
    const QRect card(kCardMarginH, kCardMarginV, qMax(0, width - 2 * kCardMarginH), 0);
    const int innerLeft = card.left() + kPadding;
    const int innerRight = card.right() - kPadding;

    // send-time column
    const SendTime st = sendTime();
    // The 4 is slack. An unreadable date is shown as it came and may be long, so the column stops
    // at 120 and paint() shortens the date.
    const int colWidth = qMin(qMax(bm.horizontalAdvance(st.date), fm.horizontalAdvance(st.time)) + 4, 120);
    int colHeight = fm.height() * 2 + 4 + kRule;
    if (phone)
        colHeight += 6 + timerSize.height();
    // On phones the timer stands in this column, which therefore has to be at least as wide as it.
    const int colWidthAll = phone ? qMax(colWidth, timerSize.width()) : colWidth;

    // the timer at the right end on wider windows
    const int timerColumn = phone ? 0 : timerSize.width() + kGap;
    const int infoLeft = innerLeft + colWidthAll + kGap;
    // The + 1 is there because QRect::right() is the last pixel inside. With inner edges 18 and
    // 381, a 70 wide column and no timer column, infoLeft is 98 and the width 284. The floor of 10
    // keeps very narrow cards from negative widths.
    const int infoWidth = qMax(10, innerRight - timerColumn - infoLeft + 1);
    // One percent of the window's height, so 8 in a window 800 high. paint() computes the same
    // margin and must stay in step.
    const int margin = qRound(window.height() * 0.01);
    const int textWidth = qMax(10, infoWidth - 2 * margin);

    // information rows, heights first
    int y = 5;
    const int headerH = fm.height();
    l.header = QRect(infoLeft, y, infoWidth, headerH + kRule + 2);
    y += l.header.height() + kRowSpacing;
    const int fromH = richText(fromLabel(), infoMesajFrom(), font, textWidth);
    l.from = QRect(infoLeft, y, infoWidth, fromH + kRule + 2);
    y += l.from.height() + 15;

    // recipients: the label, a gap of 0.9% of the window width, wrapping chips
    const int chipH = fm.height() + 2 * kChipPadV;
    const int chipsLeft = margin + bm.horizontalAdvance(toLabel()) + qRound(window.width() * 0.009);
    const int chipsRight = margin + textWidth;
    int cx = chipsLeft;
    int cy = 0;
    const QStringList chips = infoMesajTo();
    for (const QString &name : chips) {
        // a little slack so that rounding never cuts a name that fits
        const int w = qMin(fm.horizontalAdvance(name) + 2 * kChipPadH + 2, qMax(2 * kChipPadH, chipsRight - chipsLeft));
        // The first chip of a line never wraps, so a name wider than the line cannot leave an
        // empty line above it. With a line from 60 to 260 and chips 90 wide, the first starts at
        // 60, the second at 154 and ends at 244, and the third, due at 248, moves to the next
        // line.
        if (cx > chipsLeft && cx + w > chipsRight) {
            cx = chipsLeft;
            cy += chipH + kChipSpacing;
        }
        l.chips.append(QRect(infoLeft + cx, y + cy, w, chipH));
        cx += w + kChipSpacing;
    }
    // Without recipients the row keeps the height of its label.
    const int toH = chips.isEmpty() ? fm.height() : qMax(fm.height(), cy + chipH);
    l.to = QRect(infoLeft, y, infoWidth, toH + kRule + 2);
    y += l.to.height() + kRowSpacing;
    const int acceptH = richText(acceptLabel(), infoMesajAccept(), font, textWidth);
    l.accept = QRect(infoLeft, y, infoWidth, acceptH + kRule + 2);
    y += l.accept.height();
    const int infoHeight = y;

    // The tallest part decides; the others are centred against it.
    const int rowHeight = qMax(infoHeight, qMax(colHeight, timerSize.height()));
    l.card = card;
    l.card.setHeight(rowHeight + 2 * kPadding);
    const int top = card.top() + kPadding;
    // shift rows down when the send-time column is taller (centred vertically)
    const int infoShift = top + (rowHeight - infoHeight) / 2;
    for (QRect *r : {&l.header, &l.from, &l.to, &l.accept})
        r->translate(0, infoShift);
    for (QRect &c : l.chips)
        c.translate(0, infoShift);
    l.centerInfo = QRect(infoLeft, infoShift, infoWidth, infoHeight);

    const int colTop = top + (rowHeight - colHeight) / 2;
    l.sendTime = QRect(innerLeft, colTop, colWidthAll, colHeight);
    l.date = QRect(innerLeft, colTop, colWidthAll, fm.height());
    l.time = QRect(innerLeft, colTop + fm.height() + 2, colWidthAll, fm.height());
    l.rule = QRect(innerLeft, l.time.bottom() + 3, colWidthAll, kRule);
    if (phone) {
        // Six pixels below the rule, since bottom() is its last pixel. This matches the 6 added to
        // the column's height above.
        l.timer = QRect(QPoint(innerLeft + (colWidthAll - timerSize.width()) / 2, l.rule.bottom() + 7), timerSize);
    } else {
        l.timer = QRect(QPoint(innerRight - timerSize.width() + 1, top + (rowHeight - timerSize.height()) / 2),
                        timerSize);
    }
    l.height = l.card.height() + 2 * kCardMarginV;
    return l;
}

void DocumentWidget::paint(QPainter *p, const QRect &rect, QSizeF window, const QFont &font, bool pressed,
                           bool hover) const
{
    // The height given to the list must come from the same width, window and font, or the card
    // will not fit its row.
    const Layout l = layout(rect.width(), window, font);
    const QFontMetrics fm(font);
    p->save();
    // Layout rectangles are relative to the row's top left.
    p->translate(rect.topLeft());
    p->setRenderHint(QPainter::Antialiasing);

    // the card (press and hover highlight)
    QPainterPath card;
    card.addRoundedRect(QRectF(l.card), 4, 4);
    // A faint copy one pixel lower serves as the shadow and has to be filled before the card.
    p->fillPath(card.translated(0, 1), QColor(0, 0, 0, 40));
    if (m_pending) {
        // Not on the server yet: an amber tint and a stripe down the left edge.
        p->fillPath(card, pressed ? QColor(0xF5, 0xDE, 0xB8) : hover ? QColor(0xFF, 0xEC, 0xCC) : QColor(0xFF, 0xF4, 0xE0));
        p->save();
        // Clipping keeps the stripe inside the rounded corners; the inner save and restore end the
        // clip before anything else is drawn.
        p->setClipPath(card);
        p->fillRect(QRect(l.card.left(), l.card.top(), 6, l.card.height()), pendingColor());
        p->restore();
    } else {
        p->fillPath(card, pressed ? QColor(0xE0, 0xE0, 0xE0) : hover ? QColor(0xF5, 0xF5, 0xF5) : QColor(Qt::white));
    }

    // send-time column
    const SendTime st = sendTime();
    p->setPen(Qt::black);
    p->setFont(boldOf(font));
    p->drawText(l.date, Qt::AlignHCenter | Qt::AlignTop, QFontMetrics(boldOf(font)).elidedText(st.date, Qt::ElideRight, l.date.width()));
    p->setFont(font);
    p->drawText(l.time, Qt::AlignHCenter | Qt::AlignTop, st.time);
    p->fillRect(l.rule, Qt::black);

    // timer indicator: under the time on phones, at the right end otherwise;
    // an hourglass on a report still waiting to be sent
    if (m_pending) {
        p->setPen(pendingColor());
        p->setFont(Icons::font(kTimerIcon));
        p->drawText(l.timer, Qt::AlignCenter, Icons::text(Icons::Hourglass));
    } else if (timer() == Timer::Text) {
        p->setPen(Qt::black);
        p->setFont(font);
        p->drawText(l.timer, Qt::AlignCenter, timerText());
    } else {
        p->setPen(timer() == Timer::Green ? QColor(0x4C, 0xAF, 0x50) : QColor(0xF4, 0x43, 0x36));
        p->setFont(Icons::font(kTimerIcon));
        p->drawText(l.timer, Qt::AlignCenter, Icons::text(Icons::Alarm));
    }

    // the four rows, each with a rule below
    const int margin = qRound(window.height() * 0.01);
    QColor ruleColor(0, 0, 0);
    ruleColor.setAlphaF(0.54f);
    auto rule = [&](const QRect &row) {
        // The rule takes the row's last 3 pixels: a row from 0 to 29 gets it at 27 to 29.
        p->fillRect(QRect(row.left(), row.bottom() - kRule + 1, row.width(), kRule), ruleColor);
    };
    // The same width layout() measured with, so the text wraps at the same places.
    const int textWidth = qMax(10, l.header.width() - 2 * margin);
    p->setPen(Qt::black);
    // title: one line, cut with an ellipsis
    p->setFont(boldOf(font));
    const int hx = l.header.left() + margin;
    p->drawText(hx, l.header.top() + fm.ascent(), headerLabel());
    p->setFont(font);
    p->drawText(hx + QFontMetrics(boldOf(font)).horizontalAdvance(headerLabel()), l.header.top() + fm.ascent(),
                elided(headerLabel(), infoMesajHeader(), font, textWidth));
    rule(l.header);
    richText(fromLabel(), infoMesajFrom(), font, textWidth, p, QPoint(l.from.left() + margin, l.from.top()));
    rule(l.from);
    p->setFont(boldOf(font));
    // Lowered by the chip's padding to share a baseline with the names in the first line of chips.
    p->drawText(l.to.left() + margin, l.to.top() + fm.ascent() + kChipPadV, toLabel());
    p->setFont(font);
    const QStringList chips = infoMesajTo();
    for (int i = 0; i < chips.size() && i < l.chips.size(); ++i) {
        const QRectF c = l.chips.at(i);
        QPainterPath chip;
        chip.addRoundedRect(c, c.height() / 2, c.height() / 2);
        p->fillPath(chip, QColor(0xEE, 0xEE, 0xEE));
        p->setPen(QColor(0x21, 0x21, 0x21));
        // layout() gave an uncapped chip its name's width plus 18, so the room here is the name
        // plus 2 and it is drawn whole. Only a chip capped to the line's width gets an ellipsis.
        const int room = l.chips.at(i).width() - 2 * kChipPadH;
        const QString name = fm.horizontalAdvance(chips.at(i)) <= room + 2
                                 ? chips.at(i)
                                 : fm.elidedText(chips.at(i), Qt::ElideRight, qMax(0, room));
        p->drawText(c.adjusted(kChipPadH - 1, 0, -kChipPadH + 1, 0), Qt::AlignCenter, name);
    }
    rule(l.to);
    // The chips left a dark grey pen behind.
    p->setPen(Qt::black);
    richText(acceptLabel(), infoMesajAccept(), font, textWidth, p, QPoint(l.accept.left() + margin, l.accept.top()));
    rule(l.accept);
    p->restore();
}
