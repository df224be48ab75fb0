/*
 * Turns the period and states chosen on the page into a request query, and the server's answers
 * into sorted lists ready for drawing. The readers work alike: items() takes the array out of the
 * answer, count() and isMonth() check the fields, and an item that fails a check is skipped
 * without spoiling the rest. No function here keeps state, so they can be called in any order.
 */
#include "core/analysis/AnalysisFigures.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace AnalysisFigures {

namespace {

constexpr double kHourMs = 3600.0 * 1000.0;

// An answer that is not an object, or has no array under "items", gives an empty array, so the
// readers return an empty list.
QJsonArray items(const QJsonValue &answer)
{
    return answer.toObject().value(QStringLiteral("items")).toArray();
}

// A whole, non-negative number, or -1.
qint64 count(const QJsonValue &value)
{
    // A missing member or a number sent as text is not a double; the -1 then fails the callers'
    // range checks.
    if (!value.isDouble())
        return -1;
    const double d = value.toDouble();
    // Up to 9.0e15 a double still holds every whole number exactly, so the cast loses nothing. 2.5
    // fails the floor comparison.
    if (d < 0 || d > 9.0e15 || std::floor(d) != d)
        return -1;
    return static_cast<qint64>(d);
}

bool isMonth(const QString &text)
{
    // "2024-05" is tested as the day 2024-05-01; "2024-13" has the right length but is no valid
    // date.
    return text.size() == 7 && QDate::fromString(text + QStringLiteral("-01"), Qt::ISODate).isValid();
}

} // namespace

DayRange rangeFor(Period period, const QDate &today)
{
    // Counting back from the first of the month avoids the clamping addMonths() does for days a
    // shorter month lacks.
    const QDate monthStart(today.year(), today.month(), 1);
    switch (period) {
    case Period::Last30Days:
        // Both ends count: 29 days back plus today makes 30 days.
        return { today.addDays(-29), today };
    case Period::Last3Months:
        return { monthStart.addMonths(-2), today };
    case Period::Last12Months:
        // For 17 May 2024 this starts on 1 June 2023: eleven earlier months and the current one.
        return { monthStart.addMonths(-11), today };
    case Period::ThisYear:
        return { QDate(today.year(), 1, 1), today };
    case Period::Everything:
        break;
    }
    // Two null dates, for which query() writes neither "from" nor "to".
    return {};
}

QList<int> toggledStates(const QList<int> &chosen, int state, bool on)
{
    // Rebuilding the list drops duplicates and numbers outside 1 to 6 before the size is tested
    // below.
    QList<int> out;
    for (int s : chosen)
        if (s >= 1 && s <= 6 && !out.contains(s))
            out.append(s);
    if (on && state >= 1 && state <= 6 && !out.contains(state))
        out.append(state);
    // Since each state occurs once here, removing one from two or more leaves at least one;
    // unticking 3 in {3} changes nothing.
    if (!on && out.size() > 1)
        out.removeAll(state);
    std::sort(out.begin(), out.end());
    return out;
}

QString query(const DayRange &range, const QList<int> &states)
{
    QStringList parts;
    if (range.from.isValid())
        parts << QStringLiteral("from=") + range.from.toString(Qt::ISODate);
    if (range.to.isValid())
        parts << QStringLiteral("to=") + range.to.toString(Qt::ISODate);
    // State 0 lies outside the range, so this call only cleans and sorts: {3, 1, 3} becomes
    // "states=1,3". An empty list stays empty and, like all six states, adds no parameter.
    const QList<int> chosen = toggledStates(states, 0, false);
    if (!chosen.isEmpty() && chosen.size() < 6) {
        QStringList numbers;
        for (int s : chosen)
            numbers << QString::number(s);
        parts << QStringLiteral("states=") + numbers.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char('&'));
}

QList<ParetoBar> paretoBars(const QJsonValue &answer)
{
    QList<ParetoBar> bars;
    qint64 total = 0;
    for (const QJsonValue v : items(answer)) {
        const QJsonObject o = v.toObject();
        const qint64 n = count(o.value(QStringLiteral("count")));
        // n is positive once the first test has passed, so the subtraction cannot overflow and the
        // later sum stays within qint64.
        if (n <= 0 || !o.value(QStringLiteral("key")).isString() || !o.value(QStringLiteral("name")).isString()
            || total > std::numeric_limits<qint64>::max() - n)
            continue;
        bars.append({ o.value(QStringLiteral("key")).toString(), o.value(QStringLiteral("name")).toString(), n });
        total += n;
    }
    // The order must be settled before the running sum below, which adds the bars from tallest to
    // shortest.
    std::stable_sort(bars.begin(), bars.end(), [](const ParetoBar &a, const ParetoBar &b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (const int c = a.name.compare(b.name); c != 0)
            return c < 0;
        return a.key < b.key;
    });
    // Counts 6, 3 and 1 give shares 0.6, 0.3 and 0.1 and cumulative values 0.6, 0.9 and 1.0. Every
    // kept bar counts at least 1, so total is never zero inside the loop.
    qint64 running = 0;
    for (ParetoBar &bar : bars) {
        running += bar.count;
        bar.share = double(bar.count) / double(total);
        // The last bar reaches exactly 100 %.
        bar.cumulative = running == total ? 1.0 : double(running) / double(total);
    }
    return bars;
}

QList<StateTime> stateTimes(const QJsonValue &answer)
{
    QList<StateTime> out;
    for (const QJsonValue v : items(answer)) {
        const QJsonObject o = v.toObject();
        const QString month = o.value(QStringLiteral("month")).toString();
        const qint64 state = count(o.value(QStringLiteral("state")));
        const qint64 n = count(o.value(QStringLiteral("count")));
        const qint64 median = count(o.value(QStringLiteral("medianMs")));
        const qint64 p90 = count(o.value(QStringLiteral("p90Ms")));
        // The range check on state also makes the narrowing to int below harmless. A duration of 0
        // is kept, while a count of 0 drops the item.
        if (!isMonth(month) || state < 1 || state > 6 || n <= 0 || median < 0 || p90 < 0)
            continue;
        out.append({ month, int(state), n, double(median) / kHourMs, double(p90) / kHourMs });
    }
    // Months have a fixed width with the year first, so comparing them as text gives calendar
    // order.
    std::stable_sort(out.begin(), out.end(), [](const StateTime &a, const StateTime &b) {
        return a.month != b.month ? a.month < b.month : a.state < b.state;
    });
    return out;
}

QList<DeadlineMonth> deadlineMonths(const QJsonValue &answer)
{
    QList<DeadlineMonth> out;
    for (const QJsonValue v : items(answer)) {
        const QJsonObject o = v.toObject();
        const QString month = o.value(QStringLiteral("month")).toString();
        const qint64 closed = count(o.value(QStringLiteral("closed")));
        const qint64 onTime = count(o.value(QStringLiteral("onTime")));
        // These checks rule out a division by zero and keep the share between 0 and 1.
        if (!isMonth(month) || closed <= 0 || onTime < 0 || onTime > closed)
            continue;
        out.append({ month, closed, onTime, double(onTime) / double(closed) });
    }
    std::stable_sort(
        out.begin(), out.end(), [](const DeadlineMonth &a, const DeadlineMonth &b) { return a.month < b.month; });
    return out;
}

DeadlineMonth deadlineTotal(const QList<DeadlineMonth> &months)
{
    DeadlineMonth total;
    for (const DeadlineMonth &m : months) {
        // Only closed needs the overflow test: in lists from deadlineMonths() onTime never exceeds
        // closed, so its sum stays below as well.
        if (total.closed > std::numeric_limits<qint64>::max() - m.closed)
            break; // no plant counts that far; the sum stays defined
        total.closed += m.closed;
        total.onTime += m.onTime;
    }
    // The share comes from the sums, not from the monthly shares: 1 of 1 and 1 of 3 give 2 of 4,
    // so 0.5.
    total.share = total.closed > 0 ? double(total.onTime) / double(total.closed) : 0.0;
    return total;
}

} // namespace AnalysisFigures
