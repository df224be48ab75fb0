#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/SqlConnection.h"

// The office's aggregates over the reports: one SQL statement per chart, the
// same on SQLite and PostgreSQL but for a few dialect fragments (JSON fields,
// calendar months). Every value travels as a bound parameter.
namespace ReportAnalysis {

struct Filter
{
    std::int64_t fromMs = 0; // inclusive, ms since 1970 (UTC)
    std::int64_t toMs = INT64_MAX; // exclusive
    std::vector<int> states; // empty: every state
    // Months and days are counted in the plant's zone at this offset from UTC.
    std::int64_t zoneOffsetSeconds = 0;
};

// SQL for the calendar month ("YYYY-MM") or day ("YYYY-MM-DD") of the time
// `ms` (an expression in ms since 1970) shifted by `offset` seconds (an expression).
std::string calendarSql(SqlConnection::Dialect dialect, const std::string &ms, const std::string &offset, bool day);

enum class ParetoBy { Cause, Section };

struct ParetoRow
{
    std::string key; // cause id ("" while no cause is given) or section text
    std::string name;
    std::int64_t count = 0;
};
// Reports sent within the range and now in one of the states, counted by the
// root cause's cause or by the report's section; most frequent first.
std::vector<ParetoRow> pareto(SqlConnection &connection, ParetoBy by, const Filter &filter);

struct StateTimeRow
{
    std::string month; // YYYY-MM of entering the state
    int state = 0;
    std::int64_t count = 0; // stays that ended
    std::int64_t medianMs = 0; // nearest rank
    std::int64_t p90Ms = 0;
};
// How long reports stayed in each workflow state, from the stays: a stay
// runs from the row that moved the report into a state to the next row that
// moved it on (edits do not end it). Only stays that began within the range
// and have ended are counted. Ordered by month, then state. The months are
// those of the store's stay zone (ReportStore::useZoneOffset).
std::vector<StateTimeRow> stateTimes(SqlConnection &connection, const Filter &filter);

struct DeadlineRow
{
    std::string month; // YYYY-MM of the approval
    std::int64_t closed = 0; // reports approved that month
    std::int64_t onTime = 0; // of those, approved on or before the corrective action's due date
};
std::vector<DeadlineRow> deadlines(SqlConnection &connection, const Filter &filter);

} // namespace ReportAnalysis
