// Load figures of the worker search (prints them; not part of ctest): GET
// {base}/workers?q=TEXT at 16 connections over 10,000 workers, p50/p99, next
// to one worker's read (GET /workers/{id}) measured the same way in the same
// run, as the anchor the search's figure is a ratio of. The goal is a p99 of
// at most 20 ms. The server runs in this process (its HTTP layer, the
// organisation's service and a real database); the caller is a fixed bench
// token, since sign-in is not what is measured. Any failed request stops the
// run with an error instead of a figure.
// Usage: workers_load [sqlite|postgresql URL]   (default: a temporary SQLite file)
#include "catalogue/CatalogueService.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/GroupCommitter.h"
#include "http/CatalogueHttpServer.h"
#include "org/OrgService.h"
#include "org/OrgStore.h"
#include "reports/SearchText.h"
#include "store/ConnectionPool.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char *const kNames[] = { "Aqil", "Rovan", "Tagir", "Semir", "Orkan", "Nidar", "Zoverav", "İlqar", "Aytən", "Rauf",
    "Elvin", "Günel", "Səbinə", "Ülvi", "Şahin", "Ömər", "Nərmin", "Kamran", "Leyla", "Fərid", "Vüsal", "Arzu", "Cavid",
    "Məryəm", "Orxan", "Nigar", "Tural", "Zaur", "Lalə", "Emil", "Sevinc", "Anar", "Aysel", "Rəşad", "Könül", "Murad",
    "Xədicə", "Pərviz", "Samir", "İradə" };
const char *const kSurnames[] = { "Vemsurov", "Dalbeyov", "Mesdanov", "Torqalov", "Tesmirov", "Kelbinov", "Məmmədov",
    "Quliyeva", "Əliyev", "Həsənov", "Qasımzadə", "İsmayılova", "Hüseynov", "Babayev", "Rzayeva", "Nəsirov", "Abbasova",
    "Cəfərov", "Orucov", "Şükürova", "Kərimov", "Səfərov", "Bağırova", "Novruzov", "Zeynalov" };
const char *const kPositions[] = { "İnspector", "Mühəndis", "Usta", "Operator", "Keyfiyyət mütəxəssisi",
    "Temir isleri uzure koordinator", "Laborant", "Texnoloq" };

// Workers written straight into the table in transactions of 2,000, each with
// the search text the server keeps.
void seed(const std::string &url, int count)
{
    auto c = ConnectionPool::factoryFor(url)();
    c->beginWrite();
    for (int i = 1; i <= count; ++i) {
        const std::string name = kNames[i % std::size(kNames)];
        const std::string surname = kSurnames[(i / std::size(kNames)) % std::size(kSurnames)];
        const std::string position = kPositions[i % std::size(kPositions)];
        const std::string mail = "worker" + std::to_string(i) + "@plant.az";
        const std::string search = SearchText::fold(name + " " + surname + "\x1f" + position + "\x1f" + mail);
        c->query("INSERT INTO worker (name, surname, position, phone, mail, section_id, under_section_id, hidden, "
                 "search_text, id) VALUES ($1, $2, $3, '', $4, 0, 0, 0, $5, $6)",
            { std::string_view(name), std::string_view(surname), std::string_view(position), std::string_view(mail),
                std::string_view(search), std::int64_t { i } });
        if (i % 2000 == 0) {
            c->exec("COMMIT");
            c->beginWrite();
        }
    }
    c->query("UPDATE org_state SET last_worker_id = $1 WHERE id = 1", { std::int64_t { count } });
    c->exec("COMMIT");
    if (c->dialect() == SqlConnection::Dialect::Postgres)
        c->exec("ANALYZE worker");
}

struct Figures
{
    double p50 = 0, p99 = 0, perSecond = 0;
    int failures = 0;
    std::size_t bytes = 0; // of one answer
};

// `connections` clients, each with its own keep-alive connection, sending
// `path` for `seconds`.
Figures load(int port, const std::string &path, int connections, double seconds)
{
    std::vector<std::vector<double>> perThread(static_cast<std::size_t>(connections));
    std::atomic<int> failures { 0 };
    std::atomic<std::size_t> bytes { 0 };
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < connections; ++t)
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            const httplib::Headers headers { { "Authorization", "Bearer bench" } };
            while (Clock::now() < until) {
                const auto start = Clock::now();
                const auto res = client.Get(path.c_str(), headers);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (!res || res->status != 200) {
                    ++failures;
                    continue;
                }
                bytes = res->body.size();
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
    f.bytes = bytes;
    if (!all.empty()) {
        f.p50 = all[all.size() / 2];
        f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        f.perSecond = static_cast<double>(all.size()) / seconds;
    } else {
        f.failures = std::max(f.failures, 1);
    }
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    QTemporaryDir dir;
    const std::string url
        = argc > 1 ? std::string(argv[1]) : "sqlite:" + dir.filePath(QStringLiteral("workers.sqlite")).toStdString();
    const int count = 10000;
    const int connections = 16;
    const double seconds = 5;

    auto catalogues = CatalogueStore::open(url, 2); // creates the schema
    auto org = OrgStore::open(url, 16);
    std::printf("database: %s\n", catalogues->description().c_str());
    if (!org->workers({}, true).empty()) {
        std::fprintf(stderr, "workers_load: the database holds workers already; give it an empty one\n");
        return 1;
    }
    const auto t0 = Clock::now();
    seed(url, count);
    std::printf("seeded %d workers in %.1f s\n", count, std::chrono::duration<double>(Clock::now() - t0).count());

    GroupCommitter committer(*catalogues);
    CatalogueService catalogueService(*catalogues, committer, "/brenmor");
    OrgService service(*org,
        [](const std::string &authorization) -> std::optional<Caller> {
            if (authorization == "Bearer bench")
                return Caller { 1, "Tagir Mesdanov", true };
            return std::nullopt;
        },
        {});
    CatalogueHttpServer http(catalogueService, CatalogueHttpServer::Limits {});
    http.setOrgService(&service, "/brenmor");
    const int port = http.bind("127.0.0.1", 0);
    if (port < 0) {
        std::fprintf(stderr, "workers_load: cannot listen\n");
        return 1;
    }
    std::thread runner([&] { http.run(); });
    const auto stop = [&] {
        http.stop();
        runner.join();
    };

    // The anchor: one worker's read, the least a request to these routes costs.
    load(port, "/brenmor/workers/5000", connections, 1); // warm-up
    const Figures anchor = load(port, "/brenmor/workers/5000", connections, seconds);
    if (anchor.failures > 0) {
        stop();
        std::fprintf(stderr, "workers_load: %d requests for one worker failed\n", anchor.failures);
        return 1;
    }
    std::printf("%-40s %d connections: p50 %6.2f ms, p99 %6.2f ms, %7.0f requests/s\n", "one worker (anchor)",
        connections, anchor.p50, anchor.p99, anchor.perSecond);
    bool met = true;
    for (const auto &[name, path, goal] : std::vector<std::tuple<std::string, std::string, bool>> {
             { "q=aqil (a first name, 1 in 40)", "/brenmor/workers?q=aqil", true },
             { "q=İLQAR MƏM (folded, name and surname)", "/brenmor/workers?q=%C4%B0LQAR%20M%C6%8FM", true },
             { "q=worker4711 (a mail)", "/brenmor/workers?q=worker4711", true },
             { "q=zzz (nobody)", "/brenmor/workers?q=zzz", true },
             { "every worker (no q, 10,000)", "/brenmor/workers", false } }) {
        load(port, path, connections, 1); // warm-up
        const Figures f = load(port, path, connections, seconds);
        if (f.failures > 0) {
            stop();
            std::fprintf(stderr, "workers_load: %d requests of \"%s\" failed\n", f.failures, name.c_str());
            return 1;
        }
        if (goal)
            met = met && f.p99 <= 20.0;
        std::printf("%-40s %d connections: p50 %6.2f ms, p99 %6.2f ms (%5.1fx the anchor), %7.0f requests/s, "
                    "%zu bytes%s\n",
            name.c_str(), connections, f.p50, f.p99, anchor.p99 > 0 ? f.p99 / anchor.p99 : 0.0, f.perSecond, f.bytes,
            goal ? (f.p99 <= 20.0 ? "  [goal p99 <= 20 ms: met]" : "  [goal p99 <= 20 ms: MISSED]") : "");
    }
    stop();
    std::printf("worker search goal (p99 <= 20 ms at %d connections over %d workers): %s\n", connections, count,
        met ? "met" : "missed");
    return 0;
}
