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
    // Everything is read from the partial index of the ended stays (month,
    // state, length_ms, entered_at, left_at) alone. The ranks are nearest
    // ranks: the median the ceil(n/2)-th shortest, the 90th percentile the
    // ceil(9n/10)-th.
    const std::vector<SqlConnection::Param> range { filter.fromMs, filter.toMs };
    std::vector<StateTimeRow> out;
    if (c.dialect() == SqlConnection::Dialect::Postgres) {
        // One statement: percentile_disc is the nearest rank (the first
        // value whose cumulative share reaches the fraction; 0.9 × n rounds
        // to the exact integer whenever it is one), each group's lengths
        // coming in index order.
        for (const auto &row : c.query("SELECT month, state, COUNT(*), "
                                       "percentile_disc(0.5) WITHIN GROUP (ORDER BY length_ms), "
                                       "percentile_disc(0.9) WITHIN GROUP (ORDER BY length_ms) FROM report_stay "
                                       "WHERE left_at > 0 AND entered_at >= $1 AND entered_at < $2 "
                                       "GROUP BY month, state ORDER BY month, state",
                 range))
            out.push_back(StateTimeRow {
                row.at(0), static_cast<int>(toInt(row.at(1))), toInt(row.at(2)), toInt(row.at(3)), toInt(row.at(4)) });
        return out;
    }
    // SQLite has neither percentile_disc nor an outer column in an OFFSET,
    // and its windows buffer every stay (ten times slower): the groups are
    // counted in index order, then one prepared statement per rank steps into
    // each group's lengths, already sorted, to its rank (the 90th percentile
    // from the long end, the shorter walk). "+entered_at" keeps the planner
    // off other indexes.
    const std::string within = "left_at > 0 AND +entered_at >= $1 AND +entered_at < $2";
    for (const auto &row : c.query("SELECT month, state, COUNT(*) FROM report_stay WHERE " + within
                 + " GROUP BY month, state ORDER BY month, state",
             range))
        out.push_back(StateTimeRow { row.at(0), static_cast<int>(toInt(row.at(1))), toInt(row.at(2)), 0, 0 });
    const std::string rank
        = "SELECT length_ms FROM report_stay WHERE " + within + " AND month = $3 AND state = $4 ORDER BY length_ms ";
    const std::string shortest = rank + "ASC LIMIT 1 OFFSET $5";
    const std::string longest = rank + "DESC LIMIT 1 OFFSET $5";
    for (StateTimeRow &g : out) {
        const auto at = [&](const std::string &sql, std::int64_t offset) {
            const auto rows = c.query(
                sql, { filter.fromMs, filter.toMs, std::string_view(g.month), std::int64_t { g.state }, offset });
            return rows.empty() ? std::int64_t { 0 } : toInt(rows.front().at(0));
        };
        g.medianMs = at(shortest, (g.count + 1) / 2 - 1);
        g.p90Ms = at(longest, g.count - (9 * g.count + 9) / 10);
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
