#include "reports/ReportAnalysis.h"

#include "store/SqlConnection.h"

namespace ReportAnalysis {

namespace {

using Dialect = SqlConnection::Dialect;

std::int64_t toInt(const std::string &text)
{
    return text.empty() ? 0 : std::stoll(text);
}

// A text field of the office's JSON object ("" when absent).
std::string officeField(Dialect dialect, const char *name)
{
    if (dialect == Dialect::Sqlite)
        return std::string("COALESCE(json_extract(office, '$.") + name + "'), '')";
    return std::string("COALESCE((office::jsonb)->>'") + name + "', '')";
}

// The calendar month ("YYYY-MM") or day ("YYYY-MM-DD") of a time in ms,
// shifted by the offset parameter `offset`.
std::string calendar(Dialect dialect, const std::string &ms, const std::string &offset, bool day)
{
    if (dialect == Dialect::Sqlite)
        return std::string("strftime('") + (day ? "%Y-%m-%d" : "%Y-%m") + "', " + ms + " / 1000 + " + offset
            + ", 'unixepoch')";
    return std::string("to_char(to_timestamp(") + ms + " / 1000 + " + offset + ") AT TIME ZONE 'UTC', '"
        + (day ? "YYYY-MM-DD" : "YYYY-MM") + "')";
}

} // namespace

std::vector<ParetoRow> pareto(SqlConnection &c, ParetoBy by, const Filter &filter)
{
    // Six slots for the states, unused ones hold 0 (no state): one statement
    // text for every choice, so it is prepared once.
    std::vector<SqlConnection::Param> params { filter.fromMs, filter.toMs };
    for (int slot = 0; slot < 6; ++slot) {
        std::int64_t state = 0;
        if (filter.states.empty())
            state = slot + 1;
        else if (static_cast<std::size_t>(slot) < filter.states.size())
            state = filter.states[static_cast<std::size_t>(slot)];
        params.emplace_back(state);
    }
    const std::string key
        = by == ParetoBy::Cause ? officeField(c.dialect(), "causeId") : std::string("section");
    const std::string name
        = by == ParetoBy::Cause ? "MAX(" + officeField(c.dialect(), "causeName") + ")" : std::string("section");
    const std::string sql = "SELECT " + key + " AS k, " + name + ", COUNT(*) FROM report "
        + "WHERE sent_at >= $1 AND sent_at < $2 AND state IN ($3, $4, $5, $6, $7, $8) "
        + "GROUP BY k ORDER BY COUNT(*) DESC, k";
    std::vector<ParetoRow> out;
    for (const auto &row : c.query(sql, params))
        out.push_back(ParetoRow { row.at(0), row.at(1), toInt(row.at(2)) });
    return out;
}

std::vector<StateTimeRow> stateTimes(SqlConnection &c, const Filter &filter)
{
    // Rows before the range are not needed (a stay ends at the next row), rows
    // after it are: the end of the range only limits where stays begin.
    const std::string sql = "WITH moves AS (SELECT h.to_state AS state, h.at AS entered, "
                            "LEAD(h.at) OVER (PARTITION BY h.report_id ORDER BY h.seq) AS left_at "
                            "FROM report_history h WHERE h.from_state <> h.to_state AND h.at >= $1), "
                            "stays AS (SELECT "
        + calendar(c.dialect(), "entered", "$2", false)
        + " AS month, state, left_at - entered AS ms FROM moves WHERE left_at IS NOT NULL AND entered < $3), "
          "ranked AS (SELECT month, state, ms, ROW_NUMBER() OVER (PARTITION BY month, state ORDER BY ms) AS rn, "
          "COUNT(*) OVER (PARTITION BY month, state) AS n FROM stays) "
          "SELECT month, state, n, MAX(CASE WHEN rn = (n + 1) / 2 THEN ms END), "
          "MAX(CASE WHEN rn = (9 * n + 9) / 10 THEN ms END) FROM ranked "
          "GROUP BY month, state, n ORDER BY month, state";
    std::vector<StateTimeRow> out;
    for (const auto &row : c.query(sql, { filter.fromMs, filter.zoneOffsetSeconds, filter.toMs }))
        out.push_back(StateTimeRow {
            row.at(0), static_cast<int>(toInt(row.at(1))), toInt(row.at(2)), toInt(row.at(3)), toInt(row.at(4)) });
    return out;
}

std::vector<DeadlineRow> deadlines(SqlConnection &c, const Filter &filter)
{
    // An approval is final: one row per approved report.
    const std::string due = officeField(c.dialect(), "actionDueDate");
    const std::string sql = "SELECT " + calendar(c.dialect(), "h.at", "$1", false)
        + " AS month, COUNT(*), SUM(CASE WHEN " + due + " <> '' AND " + calendar(c.dialect(), "h.at", "$1", true)
        + " <= " + due
        + " THEN 1 ELSE 0 END) FROM report_history h JOIN report r ON r.id = h.report_id "
          "WHERE h.to_state = 5 AND h.from_state <> 5 AND h.at >= $2 AND h.at < $3 GROUP BY month ORDER BY month";
    std::vector<DeadlineRow> out;
    for (const auto &row : c.query(sql, { filter.zoneOffsetSeconds, filter.fromMs, filter.toMs }))
        out.push_back(DeadlineRow { row.at(0), toInt(row.at(1)), toInt(row.at(2)) });
    return out;
}

} // namespace ReportAnalysis
