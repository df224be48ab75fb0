// Load figures of the report routes (prints them; not part of ctest):
//   1. list: the first page of a state filter, and a text search, at 16
//      connections over 100,000 reports (p50/p99);
//   2. filing one report with 10 photos of 4 MB over loopback (time, and the
//      growth of the process's resident memory while filing);
//   3. transitions per second (accept, one connection after another).
// The server runs in this process (its HTTP layer, services and a real
// database); the caller is identified by a fixed bench token, since sign-in
// is not what is measured.
// Usage: reports_load [sqlite|postgresql URL]   (default: a temporary SQLite file)
#include "catalogue/CatalogueService.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/GroupCommitter.h"
#include "http/CatalogueHttpServer.h"
#include "reports/PhotoStore.h"
#include "reports/ReportService.h"
#include "reports/ReportStore.h"
#include "reports/SearchText.h"
#include "store/PostgresConnection.h"
#include "store/SqliteConnection.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Reads this process's resident memory in KiB from Linux's /proc. Server and bench client share
// the process, so a figure taken while filing covers both.
long rssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // A line such as "VmRSS:   123456 kB" loses its six-character label; stol then skips the
    // blanks and stops before "kB", giving 123456.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    // Reached when the file can't be opened or has no VmRSS line; the growth printed for a filing
    // then comes out as 0.
    return 0;
}

// Opens one connection of its own for the seeding, apart from the stores that main opens on the
// same URL.
std::unique_ptr<SqlConnection> connect(const std::string &url)
{
    // rfind with position 0 is a prefix test. "sqlite:/tmp/a.sqlite" is cut after its
    // seven-character prefix to the path "/tmp/a.sqlite"; a URL with another prefix goes to
    // PostgreSQL whole.
    if (url.rfind("sqlite:", 0) == 0)
        return std::make_unique<SqliteConnection>(url.substr(7));
    return std::make_unique<PostgresConnection>(url);
}

// 100,000 reports written straight into the tables in transactions of 5,000 (the
// history is not needed for these figures). Titles and descriptions come
// from a small vocabulary, so a word matches a realistic share of reports.
void seed(const std::string &url, int count)
{
    // 28 words, and each report draws 33 of them (3 for the title, 30 for the description), so a
    // given word turns up in roughly 70 of 100 reports.
    static const char *words[] = { "ultrasəs", "qaynaq", "tikiş", "xətti", "kalibrləmə", "ölçmə", "İstehsal", "boru",
        "örtük", "qumlama", "rentgen", "çat", "korroziya", "sızma", "təzyiq", "sınaq", "etalon", "avadanlıq",
        "operator", "sənəd", "plan", "material", "sertifikat", "qalınlıq", "diametr", "səth", "defekt", "nəzarət" };
    const std::string sections[] = { "KEYFIYYƏT", "SİPRAL", "PORTAL", "KAPLAMA/\nQUMALAMA" };
    // The fixed seed yields the same sequence of draws on each run, which keeps the figures of two
    // runs comparable.
    std::mt19937 random(42);
    const auto pick = [&] { return std::string(words[random() % (sizeof words / sizeof *words)]); };
    auto c = connect(url);
    // A transaction per 5,000 reports keeps the WAL small.
    c->beginWrite();
    // Wall-clock milliseconds since the epoch, because these times are stored; the steady Clock is
    // for measuring durations and has no calendar meaning.
    const auto now
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    for (int id = 1; id <= count; ++id) {
        // One report in a thousand carries a rare word, for a search that
        // matches few.
        const std::string title = pick() + " " + pick() + " " + pick() + (id % 1000 == 0 ? " nadir" : "");
        std::string description;
        // A full stop and line break follow words 10, 20 and 30, so a description is three lines
        // of ten words.
        for (int w = 0; w < 30; ++w)
            description += pick() + (w % 10 == 9 ? ".\n" : " ");
        // The inserts below bypass the report service, so the folded search text has to be built
        // here from title and description.
        const std::string search = SearchText::fold(title + "\n" + description);
        // States run from 1 to 6 evenly, which leaves about 16,700 of 100,000 reports in each: far
        // more than the pages and the accept run ask for.
        const std::int64_t state = 1 + static_cast<std::int64_t>(random() % 6);
        // Reports are spaced one minute apart: id 100,000 is sent now, id 1 99,999 minutes
        // earlier, and each accept deadline lies 86,400,000 ms (24 hours) after sending. The
        // version of 1 is the one the accept requests in main name.
        c->query("INSERT INTO report (id, version, state, sender_user_id, sender_name, idempotency_key, sent_at, "
                 "accept_deadline, accepted_by_user_id, accepted_by_name, accepted_at, timer_fixed, form_date, "
                 "initiator, persons, raised_to, applies_to, section, area, title, finding_type, description, "
                 "standard_clause, rca_required, office, search_text) VALUES ($1, 1, $2, 2, 'Rovan Dalbeyov', '', $3, "
                 "$4, 0, '', 0, -1, '2026-12-16', 'Rovan Dalbeyov', '[\"Aqil Vemsurov\",\"Nidar Kelbinov\"]', "
                 "'Daxili şöbə', '', $5, '1 ULTRASON', $6, 'UYĞUNSUZLUQ', $7, '', 1, '{}', $8)",
            { std::int64_t { id }, state, std::int64_t { now - std::int64_t { count - id } * 60000 },
                std::int64_t { now - std::int64_t { count - id } * 60000 + 86400000 },
                std::string_view(sections[random() % 4]), std::string_view(title), std::string_view(description),
                std::string_view(search) });
        // On SQLite the search text also goes into a separate table whose rowid is the report id;
        // on PostgreSQL the search_text column is all that is filled.
        if (c->dialect() == SqlConnection::Dialect::Sqlite)
            c->query("INSERT INTO report_search (rowid, search_text) VALUES ($1, $2)",
                { std::int64_t { id }, std::string_view(search) });
        // Commits after ids 5,000 to 95,000. The last batch stays open on purpose, so that the
        // chain update below is committed together with it.
        if (id % 5000 == 0 && id < count) {
            c->exec("COMMIT");
            c->beginWrite();
        }
    }
    // The ids were chosen here and not handed out by the store, so the stored last id must be
    // brought level with them before a report is filed.
    c->query("UPDATE report_chain SET last_report_id = $1 WHERE id = 1", { std::int64_t { count } });
    c->exec("COMMIT");
    // Refreshes the planner's statistics after the bulk insert; without it PostgreSQL could choose
    // plans for the table as it was before seeding.
    if (c->dialect() == SqlConnection::Dialect::Postgres)
        c->exec("ANALYZE report");
}

// Result of one measured run. Times are in milliseconds and cover successful calls alone; they
// stay 0 when none succeeded.
struct Figures
{
    double p50 = 0, p99 = 0, perSecond = 0;
    int failures = 0;
};

// `connections` clients, each with its own keep-alive connection, sending
// `path` for `seconds`.
Figures load(int port, const std::string &path, int connections, double seconds)
{
    // One vector per thread, sized before the threads start, lets each thread append its times
    // without a lock; they are merged after the joins.
    std::vector<std::vector<double>> perThread(static_cast<std::size_t>(connections));
    std::atomic<int> failures { 0 };
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < connections; ++t)
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            const httplib::Headers headers { { "Authorization", "Bearer bench" } };
            // The deadline is checked between requests, so one begun just before it still runs to
            // its end and is counted.
            while (Clock::now() < until) {
                const auto start = Clock::now();
                const auto res = client.Get(path.c_str(), headers);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // An empty result means no HTTP answer came at all. Either kind of failure is kept
                // out of the times, so quick errors can't flatter the percentiles.
                if (!res || res->status != 200)
                    ++failures;
                else
                    perThread[static_cast<std::size_t>(t)].push_back(ms);
            }
        });
    for (auto &t : threads)
        t.join();
    std::vector<double> all;
    for (const auto &v : perThread)
        all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    Figures f;
    f.failures = failures;
    if (!all.empty()) {
        // With 200 sorted times, p50 is the element at index 100 and p99 the one at index 198.
        f.p50 = all[all.size() / 2];
        f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        f.perSecond = static_cast<double>(all.size()) / seconds;
    }
    return f;
}

// The same page's query run straight on the store by `threads` threads for
// `seconds`: the anchor the HTTP figure is a ratio to.
Figures direct(ReportStore &store, const ReportStore::ListQuery &query, int threads, double seconds)
{
    std::vector<std::vector<double>> perThread(static_cast<std::size_t>(threads));
    std::atomic<int> failures { 0 };
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            while (Clock::now() < until) {
                const auto start = Clock::now();
                const std::size_t rows = store.list(query).size();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // A page shorter than the limit counts as a failure, so the query must be one that
                // matches at least that many reports.
                if (rows != static_cast<std::size_t>(query.limit))
                    ++failures;
                else
                    perThread[static_cast<std::size_t>(t)].push_back(ms);
            }
        });
    for (auto &t : workers)
        t.join();
    std::vector<double> all;
    for (const auto &v : perThread)
        all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    Figures f;
    f.failures = failures;
    if (!all.empty()) {
        f.p50 = all[all.size() / 2];
        f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        f.perSecond = static_cast<double>(all.size()) / seconds;
    }
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    // Holds the photos even when a database URL is given. Declared ahead of the stores, it is
    // destroyed after them, and its files are removed then.
    QTemporaryDir dir;
    // The seed writes ids 1 to 100,000 and sets the last report id to 100,000, so a database named
    // on the command line should hold no reports yet.
    const std::string url
        = argc > 1 ? std::string(argv[1]) : "sqlite:" + dir.filePath(QStringLiteral("reports.sqlite")).toStdString();
    const int count = 100000;

    // Must come before seed, which inserts into tables it does not create.
    auto catalogues = CatalogueStore::open(url, 2); // creates the schema
    std::printf("database: %s\n", catalogues->description().c_str());
    auto t0 = Clock::now();
    seed(url, count);
    std::printf("seeded %d reports in %.1f s\n", count, std::chrono::duration<double>(Clock::now() - t0).count());

    // From here on objects are built on references or pointers to earlier ones; locals are
    // destroyed in reverse, so keep the order of declaration.
    GroupCommitter committer(*catalogues);
    CatalogueService catalogueService(*catalogues, committer, "/brenmor");
    auto reports = ReportStore::open(url, 16);
    PhotoStore photos(dir.filePath(QStringLiteral("photos")).toStdString());
    ReportService service(
        *reports, photos, ReportService::Settings {},
        [](const std::string &authorization) -> std::optional<Caller> {
            // Matches the header that load and the later requests send, character for character.
            // The caller is user 1, whereas the seeded reports have user 2 as sender.
            if (authorization == "Bearer bench")
                return Caller { 1, "Tagir Mesdanov", true };
            return std::nullopt;
        },
        [](const Caller &, const std::string &, const std::string &) { return ReportService::SignatureCheck::Valid; });
    CatalogueHttpServer http(catalogueService, CatalogueHttpServer::Limits {});
    http.setReportService(&service, "/brenmor");
    // Port 0 lets the system pick a free port; the clients connect to the number returned.
    const int port = http.bind("127.0.0.1", 0);
    // The server loop gets its own thread because the main thread goes on to act as the client.
    std::thread runner([&] { http.run(); });

    // Length of each measured run, and also the time limit of the transitions at the end.
    const double seconds = 10;
    // Pairs of printed label and request path. Queries are percent-encoded UTF-8: ə is C9 99, İ is
    // C4 B0, ı is C4 B1. The rare word matches 100 reports, still enough for a full page of 50.
    for (const auto &[name, path] : std::vector<std::pair<std::string, std::string>> {
             { "first page, state 2", "/brenmor/reports?state=2&limit=50" },
             { "first page, state 2, newest first", "/brenmor/reports?state=2&limit=50&order=desc" },
             { "search \"kalibrləmə\" (one word)", "/brenmor/reports?q=kalibrl%C9%99m%C9%99&limit=50" },
             { "search \"İstehsal sızma\" (two words)", "/brenmor/reports?q=%C4%B0stehsal%20s%C4%B1zma&limit=50" },
             { "search \"korroziya\" in state 5", "/brenmor/reports?state=5&q=korroziya&limit=50" },
             { "search \"nadir\" (one report in 1,000)", "/brenmor/reports?q=nadir&limit=50" } }) {
        load(port, path, 16, 1); // warm-up
        const Figures f = load(port, path, 16, seconds);
        if (f.failures > 0) {
            std::fprintf(stderr, "reports_load: %d requests of %s failed\n", f.failures, name.c_str());
            return 1;
        }
        std::printf("%-42s 16 connections: p50 %6.2f ms, p99 %6.2f ms, %7.0f requests/s\n", name.c_str(), f.p50, f.p99,
            f.perSecond);
        // Chosen by comparing the path text, so a change to that entry of the list must be
        // repeated here or the direct comparison silently drops out.
        if (path == "/brenmor/reports?state=2&limit=50") {
            // The same page's SQL run directly (the route asks for one more row
            // to know whether another page follows), by 16 threads, alternating
            // with the HTTP figure.
            ReportStore::ListQuery q;
            q.state = 2;
            q.limit = 51;
            direct(*reports, q, 16, 1); // warm-up
            const Figures sql = direct(*reports, q, 16, seconds);
            // Measured right after the direct run, so that both sides of the ratio come from
            // nearly the same moment; the ratio uses this p50, not the first one.
            const Figures again = load(port, path, 16, seconds);
            if (sql.failures > 0 || again.failures > 0) {
                std::fprintf(stderr, "reports_load: the direct query or the page failed\n");
                return 1;
            }
            std::printf("%-42s 16 threads:     p50 %6.2f ms, p99 %6.2f ms, %7.0f queries/s\n",
                "  the same SQL run directly", sql.p50, sql.p99, sql.perSecond);
            // For example, 6 ms over HTTP against 2 ms directly prints 3.0x. The goal is only
            // printed and does not affect the exit code.
            std::printf("%-42s p50 %.2f ms (again), %.1fx the direct SQL (goal <= 3x)\n", "  first page over HTTP",
                again.p50, again.p50 / sql.p50);
        }
    }

    // Filing with 10 photos of 4 MB: the body is produced while it is sent,
    // so the client adds nothing to the figure but the one photo it repeats.
    std::string photo(4 * 1000 * 1000, '\0');
    std::mt19937 random(7);
    for (auto &ch : photo)
        ch = static_cast<char>(random());
    // FF D8 FF is how a JPEG file begins, in keeping with the image/jpeg type of the parts; the
    // rest stays random noise.
    photo[0] = static_cast<char>(0xFF);
    photo[1] = static_cast<char>(0xD8);
    photo[2] = static_cast<char>(0xFF);
    const std::string report = R"({"date":"2026-12-16","initiator":"Rovan Dalbeyov","raisedTo":"Daxili şöbə",)"
                               R"("section":"KEYFIYYƏT","area":"1 ULTRASON","title":"Qaynaq tikişində çat",)"
                               R"("findingType":"UYĞUNSUZLUQ","description":"Rentgen sınağında çat görüldü.",)"
                               R"("rcaRequired":true})";
    const std::string boundary = "ncrdesk-bench-boundary";
    for (int round = 0; round < 3; ++round) {
        // The body as a list of short texts, in which the entry "photo" stands for the 4 MB
        // string, so ten copies are never held by the client.
        std::vector<std::string> pieces;
        pieces.push_back(
            "--" + boundary + "\r\nContent-Disposition: form-data; name=\"report\"\r\n\r\n" + report + "\r\n");
        for (int i = 0; i < 10; ++i) {
            // Each photo differs in its last bytes, so each is stored as its own file.
            pieces.push_back("--" + boundary
                + "\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"p.jpg\"\r\n"
                + "Content-Type: image/jpeg\r\n\r\n");
            // A marker, not data. It can't be confused with a real piece, since those begin with
            // "--" or end in a line break.
            pieces.push_back("photo");
            // The digits become the photo's last bytes and the line break belongs to the next
            // boundary. Round 2, photo 7 ends in "207"; no two of the 30 photos share an ending.
            pieces.push_back(std::to_string(round * 100 + i) + "\r\n");
        }
        pieces.push_back("--" + boundary + "--\r\n");
        // Has to equal the bytes the provider below delivers, because it is announced as the
        // length of the body.
        std::size_t total = 0;
        for (const auto &p : pieces)
            total += p == "photo" ? photo.size() : p.size();
        const long before = rssKiB();
        // A plain long is enough: the sampler alone touches it while running, and this thread
        // reads it after the join.
        long peak = before;
        std::atomic<bool> sampling { true };
        std::thread sampler([&] {
            while (sampling) {
                peak = std::max(peak, rssKiB());
                // Samples about every 2 ms, so a shorter peak may go unseen.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        httplib::Client client("127.0.0.1", port);
        // A new key per round makes each round a new filing and not a repeat of the one before.
        const httplib::Headers headers { { "Authorization", "Bearer bench" },
            { "Idempotency-Key", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() } };
        const auto start = Clock::now();
        const auto res = client.Post(
            "/brenmor/reports", headers, total,
            [&](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                // Find the piece at `offset` and write from it.
                std::size_t at = 0;
                // With pieces of 300 and 120 bytes, offset 310 is past the first and lands in the
                // second at from = 10.
                for (const auto &p : pieces) {
                    const std::string &bytes = p == "photo" ? photo : p;
                    if (offset < at + bytes.size()) {
                        const std::size_t from = offset - at;
                        // Writes no further than the end of this piece; the library calls again
                        // with the advanced offset for the rest.
                        sink.write(bytes.data() + from, std::min(length, bytes.size() - from));
                        return true;
                    }
                    at += bytes.size();
                }
                // Reached when the offset lies beyond the last piece; false makes the client give
                // up the request.
                return false;
            },
            ("multipart/form-data; boundary=" + boundary).c_str());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Clear the flag before joining, or the sampler would loop forever and the join never
        // return.
        sampling = false;
        sampler.join();
        // The status is printed, not checked, so read it before trusting the time. Body size is in
        // units of 1,000,000 bytes, memory in MiB (KiB / 1024).
        std::printf("filing 10 photos of 4 MB (%.1f MB): %s in %.0f ms, resident memory +%.1f MiB\n",
            static_cast<double>(total) / 1e6, res ? std::to_string(res->status).c_str() : "no answer", ms,
            static_cast<double>(peak - before) / 1024.0);
    }

    // Transitions: accept reports in state 1, one after another.
    {
        std::vector<std::int64_t> waiting;
        ReportStore::ListQuery q;
        q.state = 1;
        q.limit = 2000;
        // The ids are collected before the clock starts, so the listing is not part of the rate
        // and accepting reports can't disturb it.
        for (const Report &r : reports->list(q))
            waiting.push_back(r.id);
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        const httplib::Headers headers { { "Authorization", "Bearer bench" } };
        int done = 0;
        const auto start = Clock::now();
        for (const std::int64_t id : waiting) {
            // Ends the run after 10 seconds; otherwise it ends when the list of at most 2,000 ids
            // is used up.
            if (std::chrono::duration<double>(Clock::now() - start).count() > seconds)
                break;
            const auto res = client.Post(("/brenmor/reports/" + std::to_string(id) + "/transitions").c_str(), headers,
                R"({"action":"accept","version":1})", "application/json");
            // Other answers are left out of the count, though their time still weighs on the rate.
            if (res && res->status == 200)
                ++done;
        }
        // The real elapsed time, since the list may run out early: 1,500 accepted in 10.0 s gives
        // 150 per second.
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf(
            "transitions (accept, 1 connection, each durable): %d in %.1f s = %.0f per second\n", done, s, done / s);
    }
    // Stop first, so that run returns and the join can finish; the thread must be gone before the
    // server and services it uses are destroyed.
    http.stop();
    runner.join();
    return 0;
}
