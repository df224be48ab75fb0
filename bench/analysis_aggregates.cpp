// Server-side time of the office's aggregates (/analysis/pareto by cause and
// by section, /analysis/state-times, /analysis/deadlines) over 100,000
// reports and their history, through ReportService::handle (SQL and JSON; no
// network). Each repetition is one request; p50/p99 are over the repetitions.
// The database: NCR_BENCH_DB_URL (e.g. postgresql://...; a fresh database),
// default a temporary SQLite file.
//   ./analysis_aggregates --benchmark_counters_tabular=true
#include "catalogue/CatalogueStore.h"
#include "reports/PhotoStore.h"
#include "reports/ReportService.h"
#include "reports/ReportStore.h"
#include "store/PostgresConnection.h"
#include "store/SqliteConnection.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// Seeds one database with generated reports and then times single GET requests against
// ReportService in this process. The first benchmark to call server() builds the stores, runs
// seed() once and keeps the result for the whole run, so the benchmarks all read the same rows.
// Each benchmark only names a path and query; run() sends it and settings() fixes how it is
// repeated and summarised. The schema must exist before seed() writes its rows.
constexpr int kReports = 100000;

// Only a leading "sqlite:" counts, since rfind from position 0 can match nowhere else. Its 7
// characters are cut off to leave the file path; any other text goes whole to PostgreSQL.
std::unique_ptr<SqlConnection> connect(const std::string &url)
{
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
    // The fixed seed gives the same rows on every run, so timings can be compared. Adding,
    // removing or moving a draw changes the rows that follow it.
    std::mt19937 random(42);
    auto c = connect(url);
    const std::int64_t start = 1735689600000; // 2025-01-01
    const std::int64_t span = 730LL * 86400000;
    const std::int64_t hour = 3600000;
    std::int64_t seq = 0;
    for (int id = 1; id <= kReports; ++id) {
        // Batches open at ids 1, 10001, 20001 and so on, and close at multiples of 10,000.
        // kReports must stay a multiple of 10,000, or the last batch would never be committed.
        if (id % 10000 == 1)
            c->beginWrite();
        // Multiplying before dividing keeps the spacing even, one report about every 10.5 minutes,
        // and the product (about 6.3e15) fits 64 bits. Id 50001 lands exactly 365 days in, on
        // 2026-01-01.
        const std::int64_t sent = start + span * (id - 1) / kReports;
        const int state = 1 + static_cast<int>(random() % 6);
        // Causes in a skewed mix, so a Pareto has a long tail.
        const int cause = static_cast<int>(std::min<unsigned>(random() % 40, random() % 40)) % 15 + 1;
        // Reports in states 1 and 6 never pass through state 2 below, so they get no cause and no
        // due date.
        const bool hasCause = state >= 2 && state <= 5;
        // These lengths are drawn for every report, even where its state does not use them: 1 to
        // 48 hours waited, 4 to 403 worked, 1 to 100 judged.
        const std::int64_t waited = hour * (1 + random() % 48);
        const std::int64_t worked = hour * (4 + random() % 400);
        const std::int64_t judged = hour * (1 + random() % 100);
        char due[11];
        // The due moment is 0 to 299 hours after the work ends, so it never precedes the move to
        // state 3. A move to state 4 or 5 can still miss it: with 20 hours of slack and 60 hours
        // judged, it comes 40 hours late.
        const std::time_t dueDay = static_cast<std::time_t>((sent + waited + worked + hour * (random() % 300)) / 1000);
        std::strftime(due, sizeof due, "%Y-%m-%d", std::gmtime(&dueDay));
        const std::string causeId = hasCause ? std::to_string(cause) : std::string();
        const std::string causeName = hasCause ? "SƏBƏB " + std::to_string(cause) : std::string();
        const std::string dueDate = hasCause ? std::string(due) : std::string();
        // The JSON repeats the values that also go into the cause and due date columns, so the two
        // agree. It is joined without escaping, which works because the values hold no quotes,
        // backslashes or control characters.
        const std::string office = hasCause ? std::string(R"({"causeId":")") + causeId + R"(","causeName":")"
                + causeName + R"(","actionDueDate":")" + dueDate + R"("})"
                                            : std::string("{}");
        // The string_view parameters point into the named strings above, which live until the end
        // of this loop pass.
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
        // For state 5 the moves are 0 to 1, 1 to 2, the edit 2 to 2, 2 to 3 and 3 to 5: five
        // history rows but four stays.
        std::int64_t t = sent + waited;
        if (state == 6)
            moves.push_back({ t, 1, 6 });
        if (state >= 2 && state <= 5) {
            moves.push_back({ t, 1, 2 });
            // One hour after acceptance is always before the move to state 3, as the work takes at
            // least 4 hours, so the moves stay in time order.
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
        for (const auto &[at, from, to] : moves) {
            c->query("INSERT INTO report_history (seq, report_id, at, actor_user_id, actor_name, action, from_state, "
                     "to_state, changed_fields, comment, signature_meaning, prev_hash, hash) "
                     "VALUES ($1, $2, $3, 1, 'Tagir Mesdanov', 'moved', $4, $5, '', '', '', 'x', 'x')",
                { ++seq, std::int64_t { id }, at, from, to });
            // An edit takes a history number but neither ends nor starts a stay, so the time in
            // the state runs on across it.
            if (from == to)
                continue;
            // The first move has no stay to close. Each later one closes the stay before it; the
            // last stay keeps left_at and length_ms at 0.
            if (openStay != 0)
                c->query("UPDATE report_stay SET left_at = $1, length_ms = $2 WHERE seq = $3",
                    { at, at - enteredAt, openStay });
            char month[8];
            const std::time_t enteredDay = static_cast<std::time_t>(at / 1000);
            std::strftime(month, sizeof month, "%Y-%m", std::gmtime(&enteredDay));
            // A stay carries the seq of the history row that opened it. If the first report ended
            // in state 3, its history would be 1 to 4 and its stays 1, 2 and 4, with stay 2
            // lasting exactly the worked time.
            c->query("INSERT INTO report_stay (seq, report_id, state, entered_at, left_at, length_ms, month) "
                     "VALUES ($1, $2, $3, $4, 0, 0, $5)",
                { seq, std::int64_t { id }, to, at, std::string_view(month) });
            openStay = seq;
            enteredAt = at;
        }
        // The final commit must come before the upkeep after the loop, because PostgreSQL refuses
        // VACUUM inside a transaction.
        if (id % 10000 == 0)
            c->exec("COMMIT");
    }
    // The rows above were numbered by hand, so the stored last numbers are brought level with
    // them. This is an UPDATE, so row 1 must already exist.
    c->query("UPDATE report_chain SET last_report_id = $1, last_seq = $2 WHERE id = 1",
        { std::int64_t { kReports }, seq });
    // As autovacuum leaves a live database: statistics and the visibility map
    // (index-only scans).
    if (c->dialect() == SqlConnection::Dialect::Postgres)
        c->exec("VACUUM ANALYZE");
    else
        c->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Members are destroyed in reverse order: the service goes before the stores it was built from,
// and the temporary folder goes last, after the database in it is closed.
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
        // A variable that is set but empty still counts as given, and its empty text is passed to
        // the PostgreSQL connection.
        const char *given = std::getenv("NCR_BENCH_DB_URL");
        url = given ? std::string(given) : "sqlite:" + dir.filePath(QStringLiteral("analysis.sqlite")).toStdString();
        catalogues = CatalogueStore::open(url, 1); // creates the schema
        const auto t0 = std::chrono::steady_clock::now();
        seed(url);
        std::fprintf(stderr, "seeded %d reports in %.1f s", kReports,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!given) {
            const auto file = dir.filePath(QStringLiteral("analysis.sqlite")).toStdString();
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
        // Both callbacks return fixed answers, so no session lookup or signature check adds to the
        // measured time.
        service = std::make_unique<ReportService>(
            *reports, *photos, settings,
            [](const std::string &) -> std::optional<Caller> { return Caller { 1, "Tagir Mesdanov", true }; },
            [](const Caller &, const std::string &, const std::string &) {
                return ReportService::SignatureCheck::Valid;
            });
    }
};

// The static is built on the first call, so seeding happens only when a benchmark actually runs.
Server &server()
{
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
    // Taken before the timed loop, so the seeding that the first call sets off is not counted as
    // request time.
    ReportService &service = *server().service;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ReportReply reply = service.handle(request);
        // A failed request marks the run as an error with the reply's body as its message, so a
        // quick error answer cannot pass for a good time.
        if (reply.status != 200)
            state.SkipWithError(reply.body.c_str());
        bytes = reply.body.size();
        benchmark::DoNotOptimize(reply);
    }
    state.counters["answerBytes"] = double(bytes);
}

// Nearest-rank percentile: the value at position ceil(p * n), counted from 1. With 100 values, p50
// is the 50th smallest and p99 the 99th, so the single slowest is left out. The list must not be
// empty, as size() - 1 would wrap around.
double percentile(const std::vector<double> &values, double p)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * double(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// One iteration per repetition makes each of the 100 values a single request. With more iterations
// each value would be a mean, and slow requests would vanish from p99.
void settings(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(100)
        ->ComputeStatistics("p50", [](const std::vector<double> &v) { return percentile(v, 0.5); })
        ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })
        ->ReportAggregatesOnly(true);
}

void BM_ParetoByCause(benchmark::State &state)
{
    run(state, "/analysis/pareto", { { "by", "cause" } });
}
BENCHMARK(BM_ParetoByCause)->Apply(settings);

void BM_ParetoBySection_ThreeStatesOneYear(benchmark::State &state)
{
    // 2026 is the second seeded year: ids 50001 to 100000 are sent in it, and about half of those
    // are in states 2, 3 and 5.
    run(state, "/analysis/pareto",
        { { "by", "section" }, { "states", "2,3,5" }, { "from", "2026-01-01" }, { "to", "2026-12-31" } });
}
BENCHMARK(BM_ParetoBySection_ThreeStatesOneYear)->Apply(settings);

void BM_StateTimes(benchmark::State &state)
{
    run(state, "/analysis/state-times", {});
}
BENCHMARK(BM_StateTimes)->Apply(settings);

void BM_StateTimes_OneYear(benchmark::State &state)
{
    run(state, "/analysis/state-times", { { "from", "2026-01-01" }, { "to", "2026-12-31" } });
}
BENCHMARK(BM_StateTimes_OneYear)->Apply(settings);

void BM_Deadlines(benchmark::State &state)
{
    // Only reports in states 2 to 5 were seeded with a due date.
    run(state, "/analysis/deadlines", {});
}
BENCHMARK(BM_Deadlines)->Apply(settings);

} // namespace

// The static server is destroyed after main returns, and the temporary folder is removed with it.
BENCHMARK_MAIN();
