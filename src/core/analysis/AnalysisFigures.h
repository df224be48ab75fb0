#pragma once

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>

// The decisions behind the office's charts, as plain functions: which days a
// period choice covers, which states are asked for, and how the server's
// counts become the bars of a Pareto chart, the stays per state and the share
// closed within the deadline. Readers of the server's answers take any JSON
// and keep only well-formed items.
namespace AnalysisFigures {

// The period choices of the page, in the order the page offers them.
enum class Period { Last30Days, Last3Months, Last12Months, ThisYear, Everything };

// Inclusive days; a null date leaves that side open.
struct DayRange
{
    QDate from;
    QDate to;
    bool operator==(const DayRange &) const = default;
};
DayRange rangeFor(Period period, const QDate &today);

// The states chosen after `state` is ticked (`on`) or unticked: sorted, each
// once, never empty (the last state chosen stays chosen).
QList<int> toggledStates(const QList<int> &chosen, int state, bool on);

// The query of a chart's request: "from=...&to=..." and, for the Pareto
// charts, "states=..." (left out when every state is chosen).
QString query(const DayRange &range, const QList<int> &states = {});

struct ParetoBar
{
    QString key;
    QString name;
    qint64 count = 0;
    double share = 0; // of all counted reports, 0..1
    double cumulative = 0; // this bar's and all taller bars' share, 0..1
};
// Falling order (ties by name, then key), with the cumulative share.
QList<ParetoBar> paretoBars(const QJsonValue &answer);

struct StateTime
{
    QString month; // YYYY-MM
    int state = 0;
    qint64 count = 0;
    double medianHours = 0;
    double p90Hours = 0;
};
// Ordered by month, then state.
QList<StateTime> stateTimes(const QJsonValue &answer);

struct DeadlineMonth
{
    QString month; // YYYY-MM; empty for the total
    qint64 closed = 0;
    qint64 onTime = 0;
    double share = 0; // onTime / closed, 0 when nothing closed
};
// Ordered by month.
QList<DeadlineMonth> deadlineMonths(const QJsonValue &answer);
DeadlineMonth deadlineTotal(const QList<DeadlineMonth> &months);

} // namespace AnalysisFigures
