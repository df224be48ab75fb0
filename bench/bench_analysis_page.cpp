// The analysis page's first paint after opening: building the page over a
// controller that holds a year of figures (15 causes, 6 sections, 12 months
// of stays in four states and of deadlines), laying it out at a computer-sized
// window and painting it once. Goal: 150 ms.
#include "core/analysis/AnalysisController.h"
#include "core/network/HttpClient.h"
#include "ui/analysis/AnalysisPage.h"
#include "ui/common/Theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>

namespace {

// Times how long a new analysis page takes to build, show and paint over data that is already
// loaded. The controller is filled once with made-up answers, passed through applyAnswer as JSON
// objects with an "items" array, and then serves every page the loop builds. The main function
// sets up the platform, the application and the theme first, because widgets need them.
void fill(AnalysisController &controller)
{
    QJsonArray causes, sections, stays, deadlines;
    for (int i = 1; i <= 15; ++i)
        causes.append(QJsonObject { { QStringLiteral("key"), QString::number(i) },
            { QStringLiteral("name"), QStringLiteral("Səbəb nömrə %1").arg(i) }, { QStringLiteral("count"), 200 / i } });
    for (int i = 1; i <= 6; ++i)
        sections.append(QJsonObject { { QStringLiteral("key"), QStringLiteral("BÖLMƏ %1").arg(i) },
            { QStringLiteral("name"), QStringLiteral("BÖLMƏ %1").arg(i) }, { QStringLiteral("count"), 90 - 10 * i } });
    // The month is padded to two digits, as in "2026-03". The 90th percentile is always 8 * s
    // hours above the median: state 1 in month 1 gets 8 and 16 hours, state 4 in month 12 gets 40
    // and 72.
    for (int m = 1; m <= 12; ++m) {
        const QString month = QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0'));
        for (int s = 1; s <= 4; ++s)
            stays.append(QJsonObject { { QStringLiteral("month"), month }, { QStringLiteral("state"), s },
                { QStringLiteral("count"), 30 }, { QStringLiteral("medianMs"), 3600000LL * (s * 7 + m) },
                { QStringLiteral("p90Ms"), 3600000LL * (s * 15 + m) } });
        // The on-time count runs from 15 to 24, so it never exceeds the 25 closed.
        deadlines.append(QJsonObject { { QStringLiteral("month"), month }, { QStringLiteral("closed"), 25 },
            { QStringLiteral("onTime"), 15 + m % 10 } });
    }
    controller.applyAnswer(AnalysisController::Causes, QJsonObject { { QStringLiteral("items"), causes } });
    controller.applyAnswer(AnalysisController::Sections, QJsonObject { { QStringLiteral("items"), sections } });
    controller.applyAnswer(AnalysisController::StateTimes, QJsonObject { { QStringLiteral("items"), stays } });
    controller.applyAnswer(AnalysisController::Deadlines, QJsonObject { { QStringLiteral("items"), deadlines } });
}

void BM_AnalysisPageFirstPaint(benchmark::State &state)
{
    // The figures come from fill(), not from this address; the client is here because the
    // controller takes one.
    HttpClient client(QStringLiteral("http://127.0.0.1:9/brenmor"));
    AnalysisController controller(client, [] { return QString(); });
    fill(controller);
    // Each pass builds a new page and destroys it at the end, so the teardown is timed too. The
    // controller is declared outside the loop and outlives every page.
    for (auto _ : state) {
        AnalysisPage page(controller);
        page.resize(1200, 800);
        page.show();
        const QPixmap first = page.grab(); // lays out and paints the whole page once
        benchmark::DoNotOptimize(first);
    }
}
// Each of the 5 repetitions reports the mean of 20 pages, so one slow paint is averaged in.
BENCHMARK(BM_AnalysisPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // QApplication reads this variable when it is constructed, so it must be set first. A platform
    // the user has chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
