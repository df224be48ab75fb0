/*
 * Draws the Pareto, time-in-state and deadline charts with a QPainter and works out their axis
 * steps and labels. Each paint function saves the painter, sets a font sized to the area and fills
 * the area white; it then writes a note for an empty list, or draws the axis, the data and the
 * bottom labels. The font must be set before the margins are computed, because these are measured
 * from text in that font. Heights are fractions of the plot height subtracted from its bottom
 * edge, since y grows downwards. Nothing is kept between calls.
 */
#include "ui/analysis/AnalysisCharts.h"

#include "core/reports/ReportData.h"
#include "ui/common/AppConstantsColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace AnalysisCharts {

namespace {

const QColor kInk = AppConstantsColor::textDark();
const QColor kGrid = AppConstantsColor::lineGrey();
const QColor kBar = AppConstantsColor::brandNavy();
const QColor kLine(0xEC, 0x8D, 0x2F);
// Indexed by state number minus one, after clamping the number to 1..6. It copies kBar and kLine,
// so it must stay below them: globals in one source file are initialised in the order they are
// defined.
const QColor kStateColors[] = { AppConstantsColor::compColorGtrey(), kBar, kLine, QColor(0xF4, 0x43, 0x36),
    QColor(0x43, 0xA0, 0x47), QColor(0x61, 0x61, 0x61) };

// Takes a 28th of the shorter side, truncated and held to 9..13 pixels: 600 by 280 gives 10, while
// a shorter side of 220 gives 7 and is raised to 9.
QFont chartFont(const QRectF &area)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Small charts get a smaller font, never below legibility.
    f.setPixelSize(std::clamp(int(std::min(area.width(), area.height()) / 28.0), 9, 13));
    return f;
}

void background(QPainter &p, const QRectF &area)
{
    p.fillRect(area, Qt::white);
}

void emptyNote(QPainter &p, const QRectF &area)
{
    p.setPen(kInk);
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Bazada məlumat yoxdur"));
}

QString hoursSuffix()
{
    return QStringLiteral(" saat");
}

// Whole values are written without decimals and others with one: 8 gives "8", 2.5 gives "2.5".
QString numberText(double v)
{
    return std::floor(v) == v ? QString::number(qint64(v)) : QString::number(v, 'f', 1);
}

// Horizontal grid lines and labels on the left for 0..top in `step`s.
void leftAxis(QPainter &p, const QRectF &plot, double top, double step, const QString &suffix = {})
{
    const QFontMetricsF fm(p.font());
    // `top` must be a positive multiple of `step`. Rounding instead of truncating keeps the last
    // tick when the quotient lands just under a whole number, as 0.3 / 0.1 does in doubles.
    const int count = int(std::lround(top / step));
    for (int i = 0; i <= count; ++i) {
        const double v = step * i;
        const double y = plot.bottom() - plot.height() * v / top;
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kInk);
        const QString text = AnalysisCharts::tickText(v, step) + suffix;
        p.drawText(QRectF(plot.left() - 6 - fm.horizontalAdvance(text), y - fm.height() / 2,
                       fm.horizontalAdvance(text) + 1, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

// Labels under `count` slots of the plot, elided; numbered when too narrow.
void bottomLabels(QPainter &p, const QRectF &plot, const QStringList &labels)
{
    const QFontMetricsF fm(p.font());
    // The lower bound of 1 avoids dividing by zero for an empty list.
    const double slot = plot.width() / std::max<qsizetype>(1, labels.size());
    // Slots narrower than four capital Ms show the position in the list, counted from 1, because
    // an elided name would be unreadable there.
    const bool numbered = slot < fm.horizontalAdvance(QStringLiteral("MMMM"));
    p.setPen(kInk);
    for (int i = 0; i < labels.size(); ++i) {
        const QString text = numbered ? QString::number(i + 1) : fm.elidedText(labels.at(i), Qt::ElideRight, slot - 4);
        p.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 4, slot, fm.height() + 2),
            Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

// The free line at the top holds the upper half of the highest tick label, which is centred on the
// plot's edge. `bottomRows` counts text lines below the plot and may be fractional.
QRectF plotArea(const QRectF &area, const QFontMetricsF &fm, double left, double right, double bottomRows)
{
    return area.adjusted(left, fm.height(), -right, -(fm.height() * bottomRows + 8));
}

} // namespace

// The drawer's names for the states; a state the workflow does not know shows its number.
QString stateName(int state)
{
    const QString name = ReportWords::stateName(state);
    return name.isEmpty() ? QString::number(state) : name;
}

QString unnamed()
{
    return QStringLiteral("Səbəb göstərilməyib");
}

QString tickText(double value, double step)
{
    // Step 0.5 gives ceil(0.30) = 1 decimal, step 0.05 gives ceil(1.30) = 2. The 1e-9 stops a
    // rounding error in the logarithm from adding a decimal for exact powers of ten.
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(value, 'f', decimals);
}

Axis stateTimesAxis(double longestHours)
{
    Axis axis;
    // For 37 hours the step is 10 and the top 40, giving labels 0 to 40. With no positive time
    // both are 1, so callers can divide by `top`.
    axis.step = longestHours > 0 ? niceStep(longestHours, 5) : 1;
    // Subtracting 1e-9 keeps a value that is an exact multiple of the step from gaining an empty
    // extra step through rounding.
    axis.top = std::max(axis.step, std::ceil(longestHours / axis.step - 1e-9) * axis.step);
    const int count = int(std::lround(axis.top / axis.step));
    for (int i = 0; i <= count; ++i)
        axis.labels << tickText(axis.step * i, axis.step) + hoursSuffix();
    return axis;
}

double niceStep(double max, int ticks)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // the logarithm below needs a positive number.
    if (!(max > 0) || ticks < 1)
        return 1;
    // For max 12 and 5 ticks, raw is 2.4 and power is 1, so the first fitting multiple is 5. The
    // axis then needs fewer steps than asked for, not more.
    const double raw = max / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 })
        if (raw <= m * power)
            return m * power;
    // Reached only if rounding leaves raw slightly above ten times the power.
    return 10 * power;
}

void paintPareto(QPainter &p, const QRectF &area, const QList<AnalysisFigures::ParetoBar> &bars)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(chartFont(area));
    background(p, area);
    if (bars.isEmpty()) {
        emptyNote(p, area);
        // The early exit needs its own restore, or the caller's painter would keep this chart's
        // font and settings.
        p.restore();
        return;
    }
    const QFontMetricsF fm(p.font());
    qint64 most = 0;
    for (const auto &b : bars)
        most = std::max(most, b.count);
    // A most frequent count of 2 would give a step of 0.5, which is raised to 1. For 7 the step is
    // 2 and the top 8.
    const double step = std::max(1.0, niceStep(double(most), 5)); // counts are whole
    const double top = std::ceil(double(most) / step) * step;
    const double left = fm.horizontalAdvance(numberText(top)) + 12;
    const double right = fm.horizontalAdvance(QStringLiteral("100%")) + 12;
    const QRectF plot = plotArea(area, fm, left, right, 1);
    leftAxis(p, plot, top, step);

    // The right axis: cumulative share, with the 80 % line of the Pareto rule.
    p.setPen(kInk);
    for (int pct = 0; pct <= 100; pct += 20) {
        const double y = plot.bottom() - plot.height() * pct / 100.0;
        p.drawText(QRectF(plot.right() + 6, y - fm.height() / 2, right, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
            QString::number(pct) + QLatin1Char('%'));
    }
    const double y80 = plot.bottom() - plot.height() * 0.8;
    p.setPen(QPen(kLine, 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), y80), QPointF(plot.right(), y80));

    const double slot = plot.width() / double(bars.size());
    const double barWidth = std::max(1.0, slot * 0.7);
    QStringList labels;
    QPainterPath line;
    for (int i = 0; i < bars.size(); ++i) {
        const auto &b = bars.at(i);
        const double h = plot.height() * double(b.count) / top;
        const double x = plot.left() + slot * i + (slot - barWidth) / 2;
        p.fillRect(QRectF(x, plot.bottom() - h, barWidth, h), kBar);
        labels << (b.name.isEmpty() ? unnamed() : b.name);
        // The cumulative share runs from 0 to 1 over the full plot height, independent of the
        // count scale on the left, so it reads against the right axis.
        const QPointF point(plot.left() + slot * (i + 0.5), plot.bottom() - plot.height() * b.cumulative);
        if (i == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    p.setPen(QPen(kLine, 2));
    // Without this, drawPath would also fill the shape enclosed by the line if the caller's
    // painter had a brush set.
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.setBrush(kLine);
    const double dot = std::clamp(slot / 6, 1.5, 3.5);
    for (int i = 0; i < bars.size(); ++i)
        p.drawEllipse(
            QPointF(plot.left() + slot * (i + 0.5), plot.bottom() - plot.height() * bars.at(i).cumulative), dot, dot);
    p.setPen(QPen(kInk, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    bottomLabels(p, plot, labels);
    p.restore();
}

void paintStateTimes(QPainter &p, const QRectF &area, const QList<AnalysisFigures::StateTime> &rows)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(chartFont(area));
    background(p, area);
    if (rows.isEmpty()) {
        emptyNote(p, area);
        p.restore();
        return;
    }
    const QFontMetricsF fm(p.font());
    QStringList months;
    QList<int> states;
    double most = 0;
    for (const auto &r : rows) {
        // Months keep the order in which they first appear in the rows; states are sorted by
        // number below, so bars and legend agree.
        if (!months.contains(r.month))
            months << r.month;
        if (!states.contains(r.state))
            states << r.state;
        // The scale follows the 90th percentile rather than the median, so the whiskers fit the
        // plot too.
        most = std::max(most, r.p90Hours);
    }
    std::sort(states.begin(), states.end());
    // Hours, as in the table beside the chart.
    const Axis axis = stateTimesAxis(most);
    const double unit = 1;
    const double top = axis.top;
    double left = 0;
    for (const QString &label : axis.labels)
        left = std::max(left, fm.horizontalAdvance(label));
    const QRectF plot = plotArea(area, fm, left + 12, 8, 2.4);
    leftAxis(p, plot, top, axis.step, hoursSuffix());

    const double slot = plot.width() / double(months.size());
    const double group = slot * 0.8;
    const double barWidth = group / double(states.size());
    for (const auto &r : rows) {
        const int m = int(months.indexOf(r.month));
        const int s = int(states.indexOf(r.state));
        // The place comes from the month and state indexes, so a state with no row in some month
        // leaves a gap and the others stay aligned. With slot 300 and three states, group is 240
        // and bars are 80 wide; the second month's first bar starts at 300 + 30.
        const double x = plot.left() + slot * m + (slot - group) / 2 + barWidth * s;
        const double h = plot.height() * r.medianHours / unit / top;
        const QColor color = kStateColors[std::clamp(r.state, 1, 6) - 1];
        p.fillRect(QRectF(x + barWidth * 0.1, plot.bottom() - h, barWidth * 0.8, h), color);
        const double y90 = plot.bottom() - plot.height() * r.p90Hours / unit / top;
        p.setPen(QPen(kInk, 1));
        const double cx = x + barWidth / 2;
        p.drawLine(QPointF(cx, plot.bottom() - h), QPointF(cx, y90));
        p.drawLine(QPointF(cx - barWidth * 0.25, y90), QPointF(cx + barWidth * 0.25, y90));
    }
    p.setPen(QPen(kInk, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    bottomLabels(p, plot, months);
    // Legend under the labels.
    double x = plot.left();
    const double y = plot.bottom() + fm.height() * 1.3 + 6;
    for (int s : states) {
        const QString name = stateName(s);
        const double w = fm.height() * 0.8 + 4 + fm.horizontalAdvance(name) + 12;
        // Once an entry would pass the right edge the legend ends, leaving out the remaining
        // states.
        if (x + w > area.right())
            break;
        p.fillRect(QRectF(x, y + fm.height() * 0.1, fm.height() * 0.8, fm.height() * 0.8),
            kStateColors[std::clamp(s, 1, 6) - 1]);
        p.setPen(kInk);
        p.drawText(QPointF(x + fm.height() * 0.8 + 4, y + fm.ascent()), name);
        x += w;
    }
    p.restore();
}

void paintDeadlines(QPainter &p, const QRectF &area, const QList<AnalysisFigures::DeadlineMonth> &months)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(chartFont(area));
    background(p, area);
    if (months.isEmpty()) {
        emptyNote(p, area);
        p.restore();
        return;
    }
    const QFontMetricsF fm(p.font());
    const double left = fm.horizontalAdvance(QStringLiteral("100%")) + 12;
    // One more line is taken off the top so that the count above a 100 % bar has room.
    const QRectF plot = plotArea(area, fm, left, 8, 1).adjusted(0, fm.height(), 0, 0);
    leftAxis(p, plot, 100, 20, QStringLiteral("%"));
    const double slot = plot.width() / double(months.size());
    const double barWidth = std::max(1.0, slot * 0.6);
    QStringList labels;
    for (int i = 0; i < months.size(); ++i) {
        const auto &m = months.at(i);
        const double h = plot.height() * m.share;
        const double x = plot.left() + slot * i + (slot - barWidth) / 2;
        p.fillRect(QRectF(x, plot.bottom() - h, barWidth, h), kStateColors[4]);
        const QString text = QStringLiteral("%1/%2").arg(m.onTime).arg(m.closed);
        // The "7/9" text, on time out of closed, is dropped when it would run into the
        // neighbouring slots.
        if (fm.horizontalAdvance(text) < slot) {
            p.setPen(kInk);
            p.drawText(QRectF(plot.left() + slot * i, plot.bottom() - h - fm.height() - 2, slot, fm.height()),
                Qt::AlignCenter, text);
        }
        labels << m.month;
    }
    p.setPen(QPen(kInk, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    bottomLabels(p, plot, labels);
    p.restore();
}

} // namespace AnalysisCharts
