// Server-side time of the office's aggregates (/analysis/pareto by cause and
// by section, /analysis/state-times, /analysis/deadlines) over 100,000
// reports and their history, through ReportService::handle (SQL and JSON; no
// network). Each repetition is one request; p50/p99 are over the repetitions.
// The database: NCR_BENCH_DB_URL (e.g. postgresql://...; a fresh database),
// default a temporary SQLite file.
// Beside each aggregate ("... direct") the same statements, recorded from
// ReportAnalysis with the same values, run through the database's own
// library: sqlite3_prepare_v3 once and step, or libpq's PQprepare once and
// PQexecPrepared (planned for its values each run, as the server's sessions
// do), every row's text read. At the end a table of p50/p99 and the ratios.
//   ./analysis_aggregates --benchmark_counters_tabular=true
#include "catalogue/CatalogueStore.h"
#include "reports/PhotoStore.h"
#include "reports/ReportAnalysis.h"
#include "reports/ReportService.h"
#include "reports/ReportStore.h"
#include "store/PostgresConnection.h"
#include "store/SqliteConnection.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>

namespace {

// Keep this a multiple of 10,000: seed() begins a transaction at ids 1, 10001, 20001 and so on,
// and commits only at ids divisible by 10,000, so a remainder would be left in an open
// transaction.
constexpr int kReports = 100000;

std::unique_ptr<SqlConnection> connect(const std::string &url)
{
    // rfind from position 0 can match only at the very start, so this is a prefix test; substr(7)
    // then drops the seven characters of "sqlite:". Any other url goes to PostgreSQL as it stands.
    if (url.rfind("sqlite:", 0) == 0)
        return std::make_unique<SqliteConnection>(url.substr(7));
    return std::make_unique<PostgresConnection>(url);
}

// Reports spread over two years, each with the history of the state it is
// in, written straight into the tables in transactions of 10,000 reports.
// The history's hash chain is not built (nothing here verifies it), and the
// full-text index is left empty (nothing here searches). The office's columns
// and the stays are written as the store writes them (months in UTC).
void seed(const std::string &url)
{
    const std::string sections[] = { "KEYFIYYƏT", "SİPRAL", "PORTAL", "KAPLAMA/\nQUMALAMA", "ANBAR", "TƏCHİZAT" };
    // The fixed seed gives the same rows on every run, so figures can be compared. Each draw
    // shifts the ones after it: adding or moving a random() call changes all the data that
    // follows.
    std::mt19937 random(42);
    auto c = connect(url);
    const std::int64_t start = 1735689600000; // 2025-01-01
    // LL makes the product 64-bit: 63,072,000,000 ms does not fit a 32-bit int. 2025 and 2026 have
    // 365 days each, so the span ends exactly at 2027-01-01.
    const std::int64_t span = 730LL * 86400000;
    const std::int64_t hour = 3600000;
    // One counter numbers the history rows of all the reports. It is raised before each use, so
    // the first row gets 1 and 0 stays free to mean "no stay yet" below.
    std::int64_t seq = 0;
    for (int id = 1; id <= kReports; ++id) {
        if (id % 10000 == 1)
            c->beginWrite();
        // Even steps of 630,720 ms (about 10.5 minutes), so ids rise with time. Id 50001 gives
        // half the span, 365 days, which is 2026-01-01: the one-year queries cover the year in
        // which the second half of the reports was sent. Multiplying before dividing keeps the
        // steps exact, and the product, about 6.3e15, fits 64 bits.
        const std::int64_t sent = start + span * (id - 1) / kReports;
        const int state = 1 + static_cast<int>(random() % 6);
        // Causes in a skewed mix, so a Pareto has a long tail.
        const int cause = static_cast<int>(std::min<unsigned>(random() % 40, random() % 40)) % 15 + 1;
        // States 1 and 6 carry no cause, cause name or due date: 1 has not been moved on, and 6 is
        // reached straight from 1. The cause above is drawn for them too and then dropped, which
        // keeps the sequence of draws independent of the state.
        const bool hasCause = state >= 2 && state <= 5;
        // The three lengths are 1 to 48, 4 to 403 and 1 to 100 hours. Together they reach at most
        // 551 hours, about 23 days, so reports sent late in 2026 can have moves and stays in
        // January 2027.
        const std::int64_t waited = hour * (1 + random() % 48);
        const std::int64_t worked = hour * (4 + random() % 400);
        const std::int64_t judged = hour * (1 + random() % 100);
        char due[11];
        // The due day is the day the work ends or up to 299 hours later, so a move to state 3
        // never falls after its due day. The sum is in milliseconds and time_t takes seconds,
        // hence the division.
        const std::time_t dueDay = static_cast<std::time_t>((sent + waited + worked + hour * (random() % 300)) / 1000);
        std::strftime(due, sizeof due, "%Y-%m-%d", std::gmtime(&dueDay));
        // These strings are named variables because the insert below passes string_views into
        // them; they have to live until the query returns.
        const std::string causeId = hasCause ? std::to_string(cause) : std::string();
        const std::string causeName = hasCause ? "SƏBƏB " + std::to_string(cause) : std::string();
        const std::string dueDate = hasCause ? std::string(due) : std::string();
        // The same three values go into this JSON and into the columns of their own, and must
        // agree. Plain joining is enough because none of them holds a quote or a backslash. Cause
        // 3 gives {"causeId":"3","causeName":"SƏBƏB 3",...}; without a cause the object is empty.
        const std::string office = hasCause ? std::string(R"({"causeId":")") + causeId + R"(","causeName":")"
                + causeName + R"(","actionDueDate":")" + dueDate + R"("})"
                                            : std::string("{}");
        c->query("INSERT INTO report (id, version, state, sender_user_id, sender_name, idempotency_key, sent_at, "
                 "accept_deadline, accepted_by_user_id, accepted_by_name, accepted_at, timer_fixed, form_date, "
                 "initiator, persons, raised_to, applies_to, section, area, title, finding_type, description, "
                 "standard_clause, rca_required, office, search_text, cause_id, cause_name, action_due_date) "
                 "VALUES ($1, 1, $2, 2, 'Rovan Dalbeyov', '', $3, $4, 0, '', 0, -1, '2026-12-16', 'Rovan Dalbeyov', "
                 "'[]', '', '', $5, '1 ULTRASON', 'Ölçmə xətası', 'UYĞUNSUZLUQ', 'Etalondan fərq.', '', 1, $6, '', $7, "
                 "$8, $9)",
            { std::int64_t { id }, std::int64_t { state }, sent, sent + 24 * hour,
                std::string_view(sections[random() % 6]), std::string_view(office), std::string_view(causeId),
                std::string_view(causeName), std::string_view(dueDate) });
        // The history: (at, from, to) of each move, with an edit while accepted.
        std::vector<std::array<std::int64_t, 3>> moves { { sent, 0, 1 } };
        // t follows the time of the latest move out of a state. The moves have to be appended in
        // time order, because the loop below takes each one as the end of the stay before it.
        std::int64_t t = sent + waited;
        if (state == 6)
            moves.push_back({ t, 1, 6 });
        // A report in state 4, for example, gets five moves: 0 to 1 when sent, 1 to 2 after the
        // wait, the edit 2 to 2 an hour later, 2 to 3 when the work ends, and 3 to 4 after the
        // judging time.
        if (state >= 2 && state <= 5) {
            moves.push_back({ t, 1, 2 });
            // The work lasts at least 4 hours, so this edit always comes before the move to state
            // 3.
            moves.push_back({ t + hour, 2, 2 });
            t += worked;
            if (state >= 3) {
                moves.push_back({ t, 2, 3 });
                if (state == 4)
                    moves.push_back({ t + judged, 3, 4 });
                if (state == 5)
                    moves.push_back({ t + judged, 3, 5 });
            }
        }
        std::int64_t openStay = 0; // seq of the stay a move ends
        std::int64_t enteredAt = 0;
        // Over the six equally likely states this makes about 3.3 history rows and 2.7 stays a
        // report, some 333,000 and 267,000 rows in all.
        for (const auto &[at, from, to] : moves) {
            c->query("INSERT INTO report_history (seq, report_id, at, actor_user_id, actor_name, action, from_state, "
                     "to_state, changed_fields, comment, signature_meaning, prev_hash, hash) "
                     "VALUES ($1, $2, $3, 1, 'Tagir Mesdanov', 'moved', $4, $5, '', '', '', 'x', 'x')",
                { ++seq, std::int64_t { id }, at, from, to });
            // An edit gets its history row and uses up a seq, but the report stays where it is, so
            // no stay ends or begins. The seqs in report_stay therefore have gaps.
            if (from == to)
                continue;
            // The first move, out of 0, has no stay to end. Later, a report that waited 5 hours
            // gets length_ms = 18,000,000 on its stay in state 1.
            if (openStay != 0)
                c->query("UPDATE report_stay SET left_at = $1, length_ms = $2 WHERE seq = $3",
                    { at, at - enteredAt, openStay });
            char month[8];
            const std::time_t enteredDay = static_cast<std::time_t>(at / 1000);
            std::strftime(month, sizeof month, "%Y-%m", std::gmtime(&enteredDay));
            // A stay is opened with left_at and length_ms at 0 and takes the seq of the move that
            // began it. The next real move fills both in; the last stay of a report keeps the
            // zeros, as it is still running. The month is that of entering, not of leaving.
            c->query("INSERT INTO report_stay (seq, report_id, state, entered_at, left_at, length_ms, month) "
                     "VALUES ($1, $2, $3, $4, 0, 0, $5)",
                { seq, std::int64_t { id }, to, at, std::string_view(month) });
            openStay = seq;
            enteredAt = at;
        }
        if (id % 10000 == 0)
            c->exec("COMMIT");
    }
    // The ids and seqs were given by hand, so the chain row is told the last ones used. The row
    // with id 1 must exist already: an UPDATE that matches nothing reports no error. This comes
    // after the last COMMIT, and so does the VACUUM below, which PostgreSQL refuses inside a
    // transaction.
    c->query(
        "UPDATE report_chain SET last_report_id = $1, last_seq = $2 WHERE id = 1", { std::int64_t { kReports }, seq });
    // As autovacuum leaves a live database: statistics and the visibility map
    // (index-only scans).
    if (c->dialect() == SqlConnection::Dialect::Postgres)
        c->exec("VACUUM ANALYZE");
    else
        c->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Members are destroyed in reverse order: the service goes before the stores it was given, and the
// temporary folder, which holds the database file and the photos, goes last. Keep dir first and
// service last.
struct Server
{
    QTemporaryDir dir;
    std::string url;
    std::unique_ptr<CatalogueStore> catalogues;
    std::unique_ptr<ReportStore> reports;
    std::unique_ptr<PhotoStore> photos;
    std::unique_ptr<ReportService> service;

    Server()
    {
        const char *given = std::getenv("NCR_BENCH_DB_URL");
        url = given ? std::string(given) : "sqlite:" + dir.filePath(QStringLiteral("analysis.sqlite")).toStdString();
        catalogues = CatalogueStore::open(url, 1); // creates the schema
        // Only the seeding is timed, not the creation of the schema, which has to come first
        // because seed() writes into existing tables.
        const auto t0 = std::chrono::steady_clock::now();
        seed(url);
        std::fprintf(stderr, "seeded %d reports in %.1f s", kReports,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!given) {
            const auto file = dir.filePath(QStringLiteral("analysis.sqlite")).toStdString();
            // The log file may be absent, and file_size throws for a missing file, hence the check
            // before it is measured.
            std::fprintf(stderr, "; database %.1f MiB, write-ahead log %.1f MiB",
                double(std::filesystem::file_size(file)) / 1048576.0,
                std::filesystem::exists(file + "-wal") ? double(std::filesystem::file_size(file + "-wal")) / 1048576.0
                                                       : 0.0);
        }
        std::fprintf(stderr, "\n");
        reports = ReportStore::open(url, 2);
        photos = std::make_unique<PhotoStore>(dir.filePath(QStringLiteral("photos")).toStdString());
        ReportService::Settings settings;
        settings.plantZone = QTimeZone::utc(); // the months the seeding wrote
        // Both callbacks give fixed answers: whatever the token, the caller is the user who acts
        // in the seeded history, and each signature check passes. No session lookup or password
        // digest enters the measured time.
        service = std::make_unique<ReportService>(
            *reports, *photos, settings,
            [](const std::string &) -> std::optional<Caller> {
                return Caller { 1, "Tagir Mesdanov", true };
            },
            [](const Caller &, const std::string &, const std::string &) {
                return ReportService::SignatureCheck::Valid;
            });
    }
};

Server &server()
{
    // Built at the first call and kept until the program ends, so the seeding runs once for all
    // benchmarks and repetitions. Callers ask for it before their timed loop; inside the loop the
    // first figure would include the seeding.
    static Server s;
    return s;
}

void run(benchmark::State &state, const char *path, std::map<std::string, std::string> query)
{
    ReportRequest request;
    request.method = "GET";
    request.path = path;
    request.query = std::move(query);
    request.authorization = "Bearer bench";
    ReportService &service = *server().service;
    std::size_t bytes = 0;
    // SkipWithError marks the run as failed without leaving the body. settings() allows one
    // iteration, so the loop ends by itself, and the text of the reply becomes the error shown.
    for (auto _ : state) {
        const ReportReply reply = service.handle(request);
        if (reply.status != 200)
            state.SkipWithError(reply.body.c_str());
        bytes = reply.body.size();
        benchmark::DoNotOptimize(reply);
    }
    state.counters["answerBytes"] = double(bytes);
}

double percentile(const std::vector<double> &values, double p)
{
    // Nearest-rank percentile: the value at rank ceil(p * n), counted from 1, with no
    // interpolation. Of 100 values, p50 is the 50th smallest (index 49) and p99 the 99th (index
    // 98), so one outlier does not set p99. The list must not be empty, or size() - 1 wraps
    // around.
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * double(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

void settings(benchmark::internal::Benchmark *b)
{
    // One iteration a repetition makes each sample the time of a single request; with more, each
    // would be a mean, and the slow tail would vanish from p99. RatioReporter looks the figures up
    // by the names "p50" and "p99", so a change here needs one there.
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(100)
        ->ComputeStatistics("p50", [](const std::vector<double> &v) { return percentile(v, 0.5); })
        ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })
        ->ReportAggregatesOnly(true);
}

// One statement as ReportAnalysis ran it, with its values.
struct Statement
{
    // Text is held as owned strings, since the parameters seen by query() are views that need not
    // outlive that call.
    std::string sql;
    std::vector<std::variant<std::string, std::int64_t>> params;
};

// Passes everything to the real connection and keeps each query.
class Recording final : public SqlConnection
{
public:
    // Only a reference is kept, so the inner connection must outlive this object.
    explicit Recording(SqlConnection &inner)
        : m_inner(inner)
    { }
    std::vector<Statement> statements;

    Dialect dialect() const override { return m_inner.dialect(); }
    void exec(std::string_view sql) override { m_inner.exec(sql); }
    std::vector<Row> query(std::string_view sql, const std::vector<Param> &params) override
    {
        // Only statements sent through query() are kept; exec and beginWrite pass by unrecorded.
        // The query still runs for real, so ReportAnalysis gets true rows and carries on as it
        // would in the service.
        Statement s { std::string(sql), {} };
        for (const Param &p : params) {
            if (const auto *text = std::get_if<std::string_view>(&p))
                s.params.emplace_back(std::string(*text));
            else
                s.params.emplace_back(std::get<std::int64_t>(p));
        }
        statements.push_back(std::move(s));
        return m_inner.query(sql, params);
    }
    void beginWrite() override { m_inner.beginWrite(); }
    void lockForMigration() override { m_inner.lockForMigration(); }
    void recover() override { m_inner.recover(); }

private:
    SqlConnection &m_inner;
};

// The statements run directly, each prepared once.
class Direct
{
public:
    virtual ~Direct() = default;
    virtual std::size_t run() = 0; // the bytes of text read
};

class DirectSqlite final : public Direct
{
public:
    // Takes its own copy of the statements: run() binds their text without copying it, so the
    // strings must live as long as the prepared statements.
    DirectSqlite(const std::string &file, const std::vector<Statement> &statements)
        : m_statements(statements)
    {
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open_v2 failed");
        for (const Statement &s : statements) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v3(m_db, s.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
                throw std::runtime_error(std::string("sqlite3_prepare_v3: ") + sqlite3_errmsg(m_db));
            m_prepared.push_back(stmt);
        }
    }
    ~DirectSqlite() override
    {
        // Finalize comes before close: sqlite3_close refuses with SQLITE_BUSY while a prepared
        // statement remains, and the connection would stay open.
        for (sqlite3_stmt *stmt : m_prepared)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }
    std::size_t run() override
    {
        std::size_t bytes = 0;
        // One read transaction around all the statements, so they see the same snapshot and the
        // read lock is taken once, not once a statement.
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        for (std::size_t i = 0; i < m_prepared.size(); ++i) {
            sqlite3_stmt *stmt = m_prepared[i];
            // A statement that has been stepped must be reset before it can be bound again. Reset
            // keeps the old bindings, but the loop below overwrites every one.
            sqlite3_reset(stmt);
            // Bind positions count from 1, whereas the result columns below count from 0.
            int n = 1;
            for (const auto &p : m_statements[i].params) {
                // SQLITE_STATIC promises that the text stays in place, which holds because
                // m_statements is const and lives as long as this object.
                if (const auto *text = std::get_if<std::string>(&p))
                    sqlite3_bind_text(stmt, n++, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
                else
                    sqlite3_bind_int64(stmt, n++, std::get<std::int64_t>(p));
            }
            int rc = 0;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    // The text has to be fetched before its length: this call converts a number to
                    // text, and column_bytes then gives the length of that text. NULL adds 0.
                    sqlite3_column_text(stmt, c);
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                }
            }
            // The loop stops at anything other than a row, so an error ends it just as the last
            // row does; only SQLITE_DONE means the result was read to its end.
            if (rc != SQLITE_DONE)
                throw std::runtime_error(std::string("sqlite3_step: ") + sqlite3_errmsg(m_db));
        }
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        return bytes;
    }

private:
    const std::vector<Statement> m_statements;
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_prepared;
};

class DirectPostgres final : public Direct
{
public:
    DirectPostgres(const std::string &url, const std::vector<Statement> &statements)
        : m_statements(statements)
    {
        m_conn = PQconnectdb(url.c_str());
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(std::string("PQconnectdb: ") + PQerrorMessage(m_conn));
        // Holds for this session. By default PostgreSQL may change to one generic plan after five
        // executions of a prepared statement, which would alter what is measured if a runner were
        // used many times.
        check(PQexec(m_conn, "SET plan_cache_mode = force_custom_plan"), PGRES_COMMAND_OK);
        for (std::size_t i = 0; i < statements.size(); ++i) {
            // run() builds the same names, direct0, direct1 and so on, from the same index; the
            // two places must agree.
            const std::string name = "direct" + std::to_string(i);
            check(PQprepare(m_conn, name.c_str(), statements[i].sql.c_str(),
                      static_cast<int>(statements[i].params.size()), nullptr),
                PGRES_COMMAND_OK);
            // Parameters travel as text, so numbers are written out once here, outside the timed
            // part. The types are left to the server, which infers them from the SQL.
            std::vector<std::string> values;
            for (const auto &p : statements[i].params) {
                if (const auto *text = std::get_if<std::string>(&p))
                    values.push_back(*text);
                else
                    values.push_back(std::to_string(std::get<std::int64_t>(p)));
            }
            m_values.push_back(std::move(values));
        }
    }
    ~DirectPostgres() override { PQfinish(m_conn); }
    std::size_t run() override
    {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < m_statements.size(); ++i) {
            // The pointers lead into m_values, which does not change after the constructor, so
            // they remain valid through the call.
            std::vector<const char *> pointers;
            for (const std::string &v : m_values[i])
                pointers.push_back(v.c_str());
            const std::string name = "direct" + std::to_string(i);
            // Null lengths and formats mean that all parameters are zero-terminated text; the
            // final 0 asks for the results as text too.
            PGresult *r = PQexecPrepared(
                m_conn, name.c_str(), static_cast<int>(pointers.size()), pointers.data(), nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                // The message is copied and the result cleared before the throw, as a PGresult is
                // not freed by itself.
                const std::string message = PQerrorMessage(m_conn);
                PQclear(r);
                throw std::runtime_error("PQexecPrepared: " + message);
            }
            // All rows are already in the client's memory here, so this loop only adds up lengths;
            // a NULL counts as 0.
            for (int row = 0; row < PQntuples(r); ++row)
                for (int c = 0; c < PQnfields(r); ++c)
                    bytes += static_cast<std::size_t>(PQgetlength(r, row, c));
            PQclear(r);
        }
        return bytes;
    }

private:
    // Takes over the result and frees it whatever the outcome, so callers can pass the return
    // value of a libpq call straight in.
    void check(PGresult *r, ExecStatusType expected)
    {
        const bool ok = PQresultStatus(r) == expected;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(m_conn));
    }

    const std::vector<Statement> m_statements;
    std::vector<std::vector<std::string>> m_values;
    PGconn *m_conn = nullptr;
};

// The filter the service builds for these query values (the plant in UTC).
ReportAnalysis::Filter filterFor(const std::map<std::string, std::string> &query)
{
    // Midnight UTC of a YYYY-MM-DD day, in milliseconds. struct tm counts years from 1900 and
    // months from 0, so "2026-01-01" becomes 126, 0, 1 and gives 1767225600000. timegm reads it as
    // UTC whatever the machine's time zone.
    const auto day = [](const std::string &text) {
        std::tm tm {};
        std::sscanf(text.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday);
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        return static_cast<std::int64_t>(timegm(&tm)) * 1000;
    };
    ReportAnalysis::Filter filter;
    if (const auto it = query.find("from"); it != query.end())
        filter.fromMs = day(it->second);
    // "to" names the last day included, so the limit is the midnight after it: "2026-12-31" gives
    // 1798761600000, the start of 2027.
    if (const auto it = query.find("to"); it != query.end())
        filter.toMs = day(it->second) + 86400000;
    if (const auto it = query.find("states"); it != query.end()) {
        // Steps over one digit and one comma at a time: "2,3,5" is read at positions 0, 2 and 4.
        // This works only for single-digit states without spaces.
        for (std::size_t i = 0; i < it->second.size(); i += 2)
            filter.states.push_back(it->second[i] - '0');
    }
    return filter;
}

// The statements of one aggregate as the service runs them, run directly.
void direct(benchmark::State &state, const char *path, const std::map<std::string, std::string> &query)
{
    // Everything up to the loop is repeated for each repetition but not timed: the aggregate runs
    // once through the recorder, then a new runner connects and prepares what was recorded.
    Server &s = server();
    auto c = connect(s.url);
    Recording recording(*c);
    const ReportAnalysis::Filter filter = filterFor(query);
    const std::string chart(path);
    // A pareto query must have "by", as at() throws without it. A path that matches neither test
    // is taken as deadlines, so a new aggregate needs its own branch here.
    if (chart == "/analysis/pareto")
        ReportAnalysis::pareto(recording,
            query.at("by") == "section" ? ReportAnalysis::ParetoBy::Section : ReportAnalysis::ParetoBy::Cause, filter);
    else if (chart == "/analysis/state-times")
        ReportAnalysis::stateTimes(recording, filter);
    else
        ReportAnalysis::deadlines(recording, filter);
    std::unique_ptr<Direct> runner;
    try {
        if (s.url.rfind("sqlite:", 0) == 0)
            runner = std::make_unique<DirectSqlite>(s.url.substr(7), recording.statements);
        else
            runner = std::make_unique<DirectPostgres>(s.url, recording.statements);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        try {
            bytes = runner->run();
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["statements"] = double(recording.statements.size());
    state.counters["textBytes"] = double(bytes);
}

// The aggregates, each as a request and directly.
const std::vector<std::pair<const char *, std::pair<const char *, std::map<std::string, std::string>>>> &aggregates()
{
    // Both main(), which registers the benchmarks, and RatioReporter, which prints the table, go
    // through this list, so the names match and an entry added here appears in both.
    static const std::vector<std::pair<const char *, std::pair<const char *, std::map<std::string, std::string>>>>
        list {
            { "ParetoByCause", { "/analysis/pareto", { { "by", "cause" } } } },
            { "ParetoBySection_ThreeStatesOneYear",
                { "/analysis/pareto",
                    { { "by", "section" }, { "states", "2,3,5" }, { "from", "2026-01-01" },
                        { "to", "2026-12-31" } } } },
            { "StateTimes", { "/analysis/state-times", {} } },
            { "StateTimes_OneYear", { "/analysis/state-times", { { "from", "2026-01-01" }, { "to", "2026-12-31" } } } },
            { "Deadlines", { "/analysis/deadlines", {} } },
        };
    return list;
}

// Prints the benchmarks as usual and, at the end, each aggregate's p50/p99
// beside its direct run's and the ratios.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                m_failed = true;
            // function_name is the name as registered, without the suffixes for iterations and
            // repetitions, so Finalize() can build the same key. The time comes in the benchmark's
            // unit, milliseconds here.
            if (run.run_type == Run::RT_Aggregate)
                m_figures[run.run_name.function_name][run.aggregate_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // After a failed run the figures may be incomplete, so no table is printed.
        if (m_failed)
            return;
        std::printf("\n%-36s %9s %9s %9s %9s %7s %7s\n", "aggregate (ms)", "p50", "p99", "direct50", "direct99",
            "p50 x", "p99 x");
        for (const auto &[name, request] : aggregates()) {
            // operator[] makes an empty entry for a benchmark that did not run, for example one
            // left out by --benchmark_filter; the check below then skips the pair. p99 needs no
            // check, since settings() computes it along with p50.
            auto &served = m_figures[std::string("BM_") + name];
            auto &direct = m_figures[std::string("BM_") + name + "_Direct"];
            if (served.count("p50") == 0 || direct.count("p50") == 0)
                continue;
            // The ratios are served over direct: 12 ms against 8 ms prints 1.50, the extra being
            // what the service adds to the bare statements.
            std::printf("%-36s %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f\n", name, served["p50"], served["p99"],
                direct["p50"], direct["p99"], served["p50"] / direct["p50"], served["p99"] / direct["p99"]);
        }
    }
    bool failed() const { return m_failed; }

private:
    std::map<std::string, std::map<std::string, double>> m_figures;
    bool m_failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const auto &[name, request] : aggregates()) {
        // Plain copies for the lambdas, which run long after this loop: before C++20 a lambda
        // cannot capture a structured binding. The path points to a string literal, so copying the
        // pointer is enough.
        const char *path = request.first;
        const auto query = request.second;
        benchmark::RegisterBenchmark((std::string("BM_") + name).c_str(), [path, query](benchmark::State &state) {
            run(state, path, query);
        })->Apply(settings);
        benchmark::RegisterBenchmark((std::string("BM_") + name + "_Direct").c_str(),
            [path, query](benchmark::State &state) { direct(state, path, query); })
            ->Apply(settings);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A failed benchmark gives exit status 1, so a script that runs this can notice it.
    return reporter.failed() ? 1 : 0;
}
