// The inbox over the server's reports, 100,000 of them, on loopback (the
// report server runs in this process over a temporary SQLite database):
//   FirstScreen      the shell's inbox from its first request to the first
//                    page of cards laid out (goal <= 150 ms);
//   ScrollPage       scrolling to the end of what is loaded brings the next
//                    page (one frame, ~16 ms);
//   SearchKeystroke  a changed search text to the updated list (goal <= 100 ms);
//   Transition       accepting a report to the updated card (goal <= 100 ms).
#include "ReportTestServer.h"

#include "core/inbox/DocumentController.h"
#include "core/network/HttpClient.h"
#include "core/registry/ControllerRegistry.h"
#include "core/reports/ReportDetailController.h"
#include "core/reports/ReportsClient.h"
#include "reports/SearchText.h"
#include "store/SqliteConnection.h"
#include "ui/inbox/DocumentListModel.h"
#include "ui/inbox/DocumentScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTemporaryDir>

#include <random>

namespace {
constexpr int kReports = 100000;

// Runs the event loop until `done` holds.
template <typename F> void spinUntil(F done)
{
    // Tests before it waits, so a condition that already holds returns at once. The wait sleeps
    // until an event arrives and has no time limit: whatever makes `done` true must come through
    // this thread's event loop.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Reports written straight into the tables in one transaction (no history:
// the list does not read it). Titles come from a small vocabulary, so a word
// matches a realistic share of reports.
void seed(const std::string &path, int count)
{
    static const char *words[] = {"ultrasəs", "qaynaq", "tikiş", "xətti", "kalibrləmə", "ölçmə", "İstehsal", "boru",
                                  "örtük", "qumlama", "rentgen", "çat", "korroziya", "sızma", "təzyiq", "sınaq",
                                  "etalon", "avadanlıq", "operator", "sənəd", "plan", "material", "sertifikat"};
    // The fixed seed repeats the same draws on each run. Each report draws 15 of the 23 words, so
    // a given word is in about half of them: 1 - (22/23)^15 is roughly 0.49.
    std::mt19937 random(42);
    const auto pick = [&] { return std::string(words[random() % (sizeof words / sizeof *words)]); };
    SqliteConnection c(path);
    // Without the surrounding transaction SQLite would commit each of the 200,000 inserts on its
    // own.
    c.beginWrite();
    // Reports are sent one minute apart, the highest id just now and id 1 some 69 days ago. Each
    // deadline is 24 hours (86,400,000 ms) after sending, so only the newest 1,440 are still
    // ahead.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    for (int id = 1; id <= count; ++id) {
        const std::string title = pick() + " " + pick() + " " + pick();
        std::string description;
        for (int w = 0; w < 12; ++w)
            description += pick() + " ";
        // Rows written directly must bring their own folded text. The line break keeps the title's
        // last word apart from the description's first.
        const std::string search = SearchText::fold(title + "\n" + description);
        // Spread evenly over 1 to 6, about 16,700 reports in each state.
        const std::int64_t state = 1 + static_cast<std::int64_t>(random() % 6);
        c.query("INSERT INTO report (id, version, state, sender_user_id, sender_name, idempotency_key, sent_at, "
                "accept_deadline, accepted_by_user_id, accepted_by_name, accepted_at, timer_fixed, form_date, "
                "initiator, persons, raised_to, applies_to, section, area, title, finding_type, description, "
                "standard_clause, rca_required, office, search_text) VALUES ($1, 1, $2, 2, 'Rovan Dalbeyov', '', $3, "
                "$4, 0, '', 0, -1, '2026-12-16', 'Rovan Dalbeyov', '[\"Aqil Vemsurov\",\"Nidar Kelbinov\"]', "
                "'Daxili şöbə', '', 'KEYFIYYƏT', '1 ULTRASON', $5, 'UYĞUNSUZLUQ', $6, '', 1, '{}', $7)",
                {std::int64_t{id}, state, std::int64_t{now - std::int64_t{count - id} * 60000},
                 std::int64_t{now - std::int64_t{count - id} * 60000 + 86400000}, std::string_view(title),
                 std::string_view(description), std::string_view(search)});
        // The rowid is the report's id, which ties the search entry to its report.
        c.query("INSERT INTO report_search (rowid, search_text) VALUES ($1, $2)",
                {std::int64_t{id}, std::string_view(search)});
    }
    c.query("UPDATE report_chain SET last_report_id = $1 WHERE id = 1", {std::int64_t{count}});
    c.exec("COMMIT");
}

// Shared by the four benchmarks. Members are destroyed last to first, so the order of declaration
// counts: the client goes before the HttpClient it refers to, and the server before the directory
// with its database.
struct Fixture
{
    QTemporaryDir dir;
    ReportTestServer server;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ReportsClient> client;
    bool ok = false;

    Fixture()
    {
        QString error;
        const QString db = dir.filePath(QStringLiteral("reports.db"));
        if (!server.start(QStringLiteral("sqlite:") + db, dir.filePath(QStringLiteral("photos")), &error)) {
            std::fprintf(stderr, "server: %s\n", qPrintable(error));
            return;
        }
        // Has to follow the server's start: the database is new and seed() creates no tables, it
        // only fills them.
        seed(db.toStdString(), kReports);
        http = std::make_unique<HttpClient>(ReportFixtures::baseUrl(server.port()));
        client = std::make_unique<ReportsClient>(*http, [] { return QString::fromLatin1(ReportTestServer::adminToken); });
        ok = true;
    }
};

// Built on the first call, which main() makes once the application object exists, and then kept,
// so changes made by one benchmark stay in the database for the next.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void FirstScreen(benchmark::State &state)
{
    Fixture &f = fixture();
    // Declared before the window, so the screen that refers to it is destroyed first.
    DocumentController inbox(f.client.get());
    QMainWindow window;
    auto *screen = new DocumentScreen(inbox, true);
    window.setCentralWidget(screen);
    window.resize(1200, 800);
    window.show();
    for (auto _ : state) {
        inbox.reload();
        // Relies on reload() having raised isFetching() by the time it returns; otherwise the wait
        // would end before the answer.
        spinUntil([&] { return !inbox.isFetching(); });
        // Both calls act at once, where a scheduled layout or update() would leave the work to a
        // later event, outside the measured time.
        screen->doItemsLayout();
        screen->viewport()->repaint();
        benchmark::DoNotOptimize(screen->listModel()->rowCount());
    }
    state.counters["cards"] = static_cast<double>(screen->listModel()->rowCount());
}

void ScrollPage(benchmark::State &state)
{
    Fixture &f = fixture();
    DocumentController inbox(f.client.get());
    QMainWindow window;
    auto *screen = new DocumentScreen(inbox, true);
    window.setCentralWidget(screen);
    window.resize(1200, 800);
    window.show();
    // The first page is loaded untimed, so that there is an end to scroll to.
    inbox.reload();
    spinUntil([&] { return !inbox.isFetching(); });
    for (auto _ : state) {
        const int before = screen->listModel()->rowCount();
        screen->verticalScrollBar()->setValue(screen->verticalScrollBar()->maximum());
        // Asks directly if the model still has more, so that a pass does not depend on the view's
        // own reaction to the scroll bar.
        if (screen->listModel()->canFetchMore({}))
            screen->listModel()->fetchMore({});
        spinUntil([&] { return !inbox.isFetching(); });
        screen->doItemsLayout();
        screen->viewport()->repaint();
        benchmark::DoNotOptimize(before);
    }
    state.counters["cards"] = static_cast<double>(screen->listModel()->rowCount());
}

void SearchKeystroke(benchmark::State &state)
{
    Fixture &f = fixture();
    DocumentController inbox(f.client.get());
    // In the vocabulary "qaynaq" and "qumlama" begin with "q", but only "qaynaq" with "qa". No
    // window is involved: the time is that of the controller and the server.
    const QStringList texts{QStringLiteral("q"), QStringLiteral("qa"), QStringLiteral("qay"), QStringLiteral("qayn"),
                            QStringLiteral("qaynaq"), QStringLiteral("qaynaq t"), QStringLiteral("qaynaq ti"),
                            QStringLiteral("qaynaq tik")};
    int i = 0;
    for (auto _ : state) {
        inbox.setSearchText(texts[i++ % texts.size()]);
        spinUntil([&] { return !inbox.isFetching(); });
        benchmark::DoNotOptimize(inbox.mesajList().size());
    }
}

void Transition(benchmark::State &state)
{
    Fixture &f = fixture();
    DocumentController waiting(f.client.get(), 200);
    waiting.editMesajList(1);
    spinUntil([&] { return !waiting.isFetching(); });
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Moves down one row per pass, so as not to start again from the report just accepted. The
        // modulus needs a list with at least one row.
        const int id = waiting.mesajList().at(row++ % waiting.mesajList().size()).id.value_or(0);
        ReportDetailController detail(*f.client, id, true);
        // The path under test: the detail reports its change and the list updates its row from
        // that, without a reload.
        QObject::connect(&detail, &ReportDetailController::reportChanged, &waiting, &DocumentController::reportChanged);
        detail.load();
        spinUntil([&] { return !detail.busy(); });
        int changed = 0;
        // Connected after load() has finished, so only changes caused by accept() count. With
        // `detail` as context the connection ends with this pass, as does the `changed` it refers
        // to.
        QObject::connect(&waiting, &DocumentController::rowChanged, &detail, [&] { ++changed; });
        state.ResumeTiming();
        detail.accept();
        spinUntil([&] { return !detail.busy(); });
        // Exactly one row change is expected: none means the list missed it, more means repeated
        // work.
        if (changed != 1 || detail.report().state != ReportState::Accepted)
            state.SkipWithError("the card did not follow");
    }
}

BENCHMARK(FirstScreen)->Unit(benchmark::kMillisecond)->MinTime(2);
// The list grows with each pass, so a fixed count keeps the final length, and with it the layout
// cost, comparable between runs.
BENCHMARK(ScrollPage)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2);
// Registered last because it alone changes reports; the others read the database as it was seeded.
BENCHMARK(Transition)->Unit(benchmark::kMillisecond)->Iterations(100);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ControllerRegistry::instance().reset();
    // Starts the server and writes the reports here, before any timing begins.
    if (!fixture().ok)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
