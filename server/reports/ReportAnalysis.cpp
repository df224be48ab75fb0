#include "reports/ReportAnalysis.h"

#include "store/SqlConnection.h"

namespace ReportAnalysis {

namespace {

std::int64_t toInt(const std::string &text)
{
    return text.empty() ? 0 : std::stoll(text);
}

} // namespace

std::string calendarSql(SqlConnection::Dialect dialect, const std::string &ms, const std::string &offset, bool day)
{
    if (dialect == SqlConnection::Dialect::Sqlite)
        return std::string("strftime('") + (day ? "%Y-%m-%d" : "%Y-%m") + "', " + ms + " / 1000 + " + offset
            + ", 'unixepoch')";
    return std::string("to_char(to_timestamp(") + ms + " / 1000 + " + offset + ") AT TIME ZONE 'UTC', '"
        + (day ? "YYYY-MM-DD" : "YYYY-MM") + "')";
}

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
    // On SQLite read in the order of the index (cause or section, state,
    // sent_at): no table row is touched and nothing is sorted but the few
    // groups. "+state" keeps its planner off the index by state, which would
    // read every row; PostgreSQL plans from its statistics and is left to it.
    const std::string state
        = c.dialect() == SqlConnection::Dialect::Sqlite ? std::string("+state") : std::string("state");
    const std::string where = " WHERE sent_at >= $1 AND sent_at < $2 AND " + state + " IN ($3, $4, $5, $6, $7, $8) ";
    const std::string sql = by == ParetoBy::Cause
        ? "SELECT cause_id, MAX(cause_name), COUNT(*) FROM report" + where
            + "GROUP BY cause_id ORDER BY COUNT(*) DESC, cause_id"
        : "SELECT section, section, COUNT(*) FROM report" + where + "GROUP BY section ORDER BY COUNT(*) DESC, section";
    std::vector<ParetoRow> out;
    for (const auto &row : c.query(sql, params))
        out.push_back(ParetoRow { row.at(0), row.at(1), toInt(row.at(2)) });
    return out;
}

std::vector<StateTimeRow> stateTimes(SqlConnection &c, const Filter &filter)
{
    // Both passes read the index of the ended stays (month, state, length_ms,
    // entered_at, left_at) alone; on SQLite "+entered_at" keeps the planner
    // off other indexes. The first counts each month and state in index order, the
    // second steps into each group's lengths, already sorted, to the nearest
    // ranks (the 90th percentile from the long end, the shorter walk).
    const std::string entered
        = c.dialect() == SqlConnection::Dialect::Sqlite ? std::string("+entered_at") : std::string("entered_at");
    const std::string within = "left_at > 0 AND " + entered + " >= $1 AND " + entered + " < $2";
    std::vector<StateTimeRow> out;
    for (const auto &row : c.query("SELECT month, state, COUNT(*) FROM report_stay WHERE " + within
                 + " GROUP BY month, state ORDER BY month, state",
             { filter.fromMs, filter.toMs }))
        out.push_back(StateTimeRow { row.at(0), static_cast<int>(toInt(row.at(1))), toInt(row.at(2)), 0, 0 });
    if (out.empty())
        return out;
    // One arm per group and rank, each a bound month, state and offset.
    std::string sql;
    std::vector<SqlConnection::Param> params { filter.fromMs, filter.toMs };
    const auto next = [&] { return "$" + std::to_string(params.size() + 1); };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const StateTimeRow &g = out[i];
        for (const bool p90 : { false, true }) {
            if (!sql.empty())
                sql += " UNION ALL ";
            // The slot is our own counter, written as a number.
            const std::string slot = std::to_string(i * 2 + (p90 ? 1 : 0));
            // Placeholders in the order they appear (SQLite numbers them so).
            sql += "SELECT * FROM (SELECT " + slot + " AS slot, length_ms FROM report_stay WHERE " + within
                + " AND month = " + next();
            params.emplace_back(std::string_view(g.month));
            sql += " AND state = " + next();
            params.emplace_back(std::int64_t { g.state });
            sql += std::string(" ORDER BY length_ms ") + (p90 ? "DESC" : "ASC") + " LIMIT 1 OFFSET " + next() + ") rank"
                + slot;
            // Nearest rank: the ceil(p·n)-th shortest, counted from its end for p90.
            params.emplace_back(p90 ? g.count - (9 * g.count + 9) / 10 : (g.count + 1) / 2 - 1);
        }
    }
    for (const auto &row : c.query(sql, params)) {
        const auto slot = static_cast<std::size_t>(toInt(row.at(0)));
        StateTimeRow &g = out.at(slot / 2);
        (slot % 2 ? g.p90Ms : g.medianMs) = toInt(row.at(1));
    }
    return out;
}

std::vector<DeadlineRow> deadlines(SqlConnection &c, const Filter &filter)
{
    // An approval is final: the stay in "approved" (5) begins at it, one per
    // approved report, read in month order from the index (state, month,
    // entered_at, report_id); the due date from the index (id, action_due_date).
    const bool sqlite = c.dialect() == SqlConnection::Dialect::Sqlite;
    const std::string sql = "SELECT s.month, COUNT(*), SUM(CASE WHEN r.action_due_date <> '' AND "
        + calendarSql(c.dialect(), "s.entered_at", "$1", true) + " <= r.action_due_date THEN 1 ELSE 0 END) "
        + "FROM report_stay s JOIN report r " + (sqlite ? "INDEXED BY report_id_due " : "")
        + "ON r.id = s.report_id WHERE s.state = 5 AND s.entered_at >= $2 AND s.entered_at < $3 "
          "GROUP BY s.month ORDER BY s.month";
    std::vector<DeadlineRow> out;
    for (const auto &row : c.query(sql, { filter.zoneOffsetSeconds, filter.fromMs, filter.toMs }))
        out.push_back(DeadlineRow { row.at(0), toInt(row.at(1)), toInt(row.at(2)) });
    return out;
}

} // namespace ReportAnalysis
