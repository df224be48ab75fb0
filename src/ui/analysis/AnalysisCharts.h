#pragma once

#include "core/analysis/AnalysisFigures.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// The office's charts drawn with QPainter into any rectangle, so the page,
// the PNG (at any pixel ratio) and the SVG export share one drawing that stays
// crisp at every size.
namespace AnalysisCharts {

// What a state is called on the charts (the drawer's labels).
QString stateName(int state);
// What a Pareto bar without a name (no cause given yet) is called.
QString unnamed();

// Bars in falling order with the cumulative share as a line (right axis, %).
void paintPareto(QPainter &painter, const QRectF &area, const QList<AnalysisFigures::ParetoBar> &bars);
// Per month, the median stay in each state as a bar and its 90th percentile as a whisker.
void paintStateTimes(QPainter &painter, const QRectF &area, const QList<AnalysisFigures::StateTime> &rows);
// Per month, the share closed within the deadline.
void paintDeadlines(QPainter &painter, const QRectF &area, const QList<AnalysisFigures::DeadlineMonth> &months);

// A "nice" axis step (1, 2 or 5 times a power of ten) for values up to `max`
// in about `ticks` steps.
double niceStep(double max, int ticks);

// The left axis of the time-in-state chart, in hours like its table: round
// steps from 0 to `top`, each label as many decimals as the step needs.
struct Axis
{
    double step = 1;
    double top = 1;
    QStringList labels;
};
Axis stateTimesAxis(double longestHours);
// A tick's value written with the decimals its step needs, no more.
QString tickText(double value, double step);

} // namespace AnalysisCharts
