// Report inbox at scale: a document of 100,000 generated messages.
//   BM_FilterSwitchAndFirstScreen: refilter the inbox and lay out + paint the
//     first screen of cards (the drawer tap as the user sees it).
//   BM_FilterSwitchCore: refilter only (decode, trace lines, filter).
//   BM_ScrollOnePage: scroll the list by one screen and paint it.
//   BM_ConsoleLines: the cost of the trace lines alone (200,000 lines).
// Console trace lines go to /dev/null while measuring; the report goes to the
// original standard output.
#include "core/inbox/DocumentController.h"
#include "core/log/Console.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/common/Theme.h"
#include "ui/inbox/DocumentScreen.h"

#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {
constexpr int kMessages = 100000;

QByteArray generatedDocument()
{
    QByteArray doc;
    doc.reserve(kMessages * 260);
    doc += '[';
    for (int i = 0; i < kMessages; ++i) {
        if (i)
            doc += ',';
        doc += R"({"id":)" + QByteArray::number(i + 1) + R"(,"basliq":"Ut problem )" + QByteArray::number(i)
               + R"(","gonderen":"Semir Torqalov","kimler":[{"ad":"Aqli Vemsurov"},{"ad":"Rovan Dalbeyov"},)"
               + (i % 5 == 0 ? R"({"ad":"Sabir Qelinov"},{"ad":"Hilal Berdanov"},)" : "")
               + R"({"ad":"Hilal Berdanov"}],"qebulEtdi":)" + (i % 3 ? R"("Rovan Dalbeyov")" : "null")
               + R"(,"tarix":"2021-05-25 16:45:15","timer":"2021-09-15 19:59:14","timerStatus":)"
               + QByteArray::number(i % 3) + R"(,"mesajStatus":)" + QByteArray::number(1 + i % 6) + '}';
    }
    doc += ']';
    return doc;
}

struct Fixture
{
    QMainWindow window;
    DocumentScreen *screen = nullptr;
    DocumentController *controller = nullptr;
    Fixture()
    {
        static const QByteArray doc = generatedDocument();
        auto &r = ControllerRegistry::instance();
        r.reset();
        r.put<DocumentController>([] { return new DocumentController(doc); }, "DocumentController");
        controller = &r.find<DocumentController>();
        screen = new DocumentScreen;
        window.setCentralWidget(screen);
        window.resize(1200, 800);
        window.show();
        QApplication::processEvents();
    }
    // Lays out and paints what is on screen now.
    void showFirstScreen()
    {
        screen->doItemsLayout();
        const QImage frame = screen->viewport()->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
};
} // namespace

static void BM_FilterSwitchAndFirstScreen(benchmark::State &state)
{
    Fixture f;
    int filter = 0;
    for (auto _ : state) {
        filter = (filter + 1) % 7;
        f.controller->editMesajList(filter);
        f.showFirstScreen();
    }
    state.counters["rows"] = f.screen->model()->rowCount();
}
BENCHMARK(BM_FilterSwitchAndFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(14);

static void BM_FilterSwitchCore(benchmark::State &state)
{
    Fixture f;
    int filter = 0;
    for (auto _ : state) {
        filter = (filter + 1) % 7;
        f.controller->editMesajList(filter);
    }
}
BENCHMARK(BM_FilterSwitchCore)->Unit(benchmark::kMillisecond)->Iterations(14);

static void BM_ScrollOnePage(benchmark::State &state)
{
    Fixture f;
    f.controller->editMesajList(0);
    f.showFirstScreen();
    QScrollBar *bar = f.screen->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + f.screen->viewport()->height());
        const QImage frame = f.screen->viewport()->grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond)->Iterations(50);

static void BM_ConsoleLines(benchmark::State &state)
{
    const QString text = QStringLiteral("MesajStatusuna bax: 1   gelen int 2");
    for (auto _ : state)
        for (int i = 0; i < 2 * kMessages; ++i)
            Console::line(text);
}
BENCHMARK(BM_ConsoleLines)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    // Keep the report on the real standard output, send trace lines to /dev/null.
    const int reportFd = dup(STDOUT_FILENO);
    std::ofstream report("/dev/fd/" + std::to_string(reportFd));
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&report);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
