// The organisation's lists at 10,000 workers, signed in through the server:
// one keystroke in the search of the "İşçilər" table and one in the "Kim"
// picker of the new report form, each to the screen laid out again (events
// processed). Goal: each within one frame (16 ms). The counter "of_frame"
// is the time as a share of that frame; "anchor_ms" times folding the 10,000
// search texts once in the same run, to compare machines.
#include "core/catalogue/SectionController.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/newreport/NewDiscrepancyController.h"
#include "core/newreport/OrgReportSource.h"
#include "core/registry/ControllerRegistry.h"
#include "core/registry/Controllers.h"
#include "core/settings/AppSettings.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/org/WorkersController.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/newreport/AddPersonDialog.h"
#include "ui/settings/SettingsTable.h"
#include "ui/settings/SettingsTableModel.h"
#include "ui/settings/WorkerScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
constexpr int kWorkers = 10000;
constexpr double kFrameMs = 16.0;

// Ends the whole run instead of skipping one benchmark: a list that is not full, or a filter that
// does nothing, would still give times, and good ones.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_org_pickers: %s\n", what);
    std::exit(1);
}

// Everything follows from the index, so each run gets the same list. Row 17, for example, has id
// 18, name "İlqar17" (17 % 8 = 1), surname "Tesmirov" (17 % 6 = 5), position "Usta" (17 % 5 = 2)
// and section 2.
QJsonArray workersBody()
{
    static const char *const names[] = { "Aqil", "İlqar", "Rovan", "Nidar", "Səbinə", "Orkan", "Işıq", "Tagir" };
    static const char *const surnames[] = { "Vemsurov", "Məmmədov", "Dalbeyov", "Kelbinov", "Əliyeva", "Tesmirov" };
    static const char *const positions[] = { "İnspector", "Mühəndis", "Usta", "Operator", "Koordinator" };
    QJsonArray out;
    for (int i = 0; i < kWorkers; ++i) {
        const QString n = QString::number(i);
        QJsonObject w;
        w.insert(u"id"_s, i + 1);
        // The number sits directly behind the name, so "aqil1" can single out rows such as
        // "Aqil16" and "Aqil104". The explicit QString matters where `+` yields a QStringBuilder
        // expression, which does not convert to a QJsonValue in one step.
        w.insert(u"name"_s, QString(QString::fromUtf8(names[i % 8]) + n));
        w.insert(u"surname"_s, QString::fromUtf8(surnames[i % 6]));
        w.insert(u"position"_s, QString::fromUtf8(positions[i % 5]));
        w.insert(u"phone"_s, QString(u"+994 50 "_s + n));
        w.insert(u"mail"_s, QString(u"w"_s + n + u"@plant.az"_s));
        w.insert(u"sectionId"_s, 1 + i % 4);
        w.insert(u"sectionName"_s, QString(u"Bölmə "_s + QString::number(1 + i % 4)));
        w.insert(u"underSectionId"_s, QJsonValue());
        w.insert(u"underSectionName"_s, QString());
        w.insert(u"hidden"_s, false);
        out.append(w);
    }
    return out;
}

// Gives the controller the rows as if a server had answered. The library may call a benchmark
// function several times to settle its iteration count, so this can meet a controller that is
// already full; the count check then also requires that the rows were replaced, not appended.
void loadWorkers()
{
    auto &workers = Get::find<WorkersController>();
    if (!workers.applyAnswer(workersBody()) || workers.allCount() != kWorkers)
        fail("the 10,000 workers were not taken");
}

// Each entry is the full text of the field after a key, not the key itself. Neighbours differ, the
// last and the first included, so going round the list changes the text on each step.
const QStringList &keystrokes()
{
    // Typing "aqil1", then deleting back to nothing: the last shows every row again.
    static const QStringList k { u"a"_s, u"aq"_s, u"aqi"_s, u"aqil"_s, u"aqil1"_s, u"aqil"_s, u"aq"_s, QString() };
    return k;
}

double anchorMs()
{
    const auto &workers = Get::find<WorkersController>();
    QElapsedTimer t;
    t.start();
    qsizetype n = 0;
    for (const WorkerRecord &w : workers.all())
        n += w.searchText().size();
    // Keeps the sum in use, so the compiler cannot drop the folding that is being timed.
    benchmark::DoNotOptimize(n);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The wall time of one keystroke as a share of a 16 ms frame.
double ofFrame(const benchmark::State &state, qint64 ns)
{
    // `ns` is the sum over all iterations: 80,000,000 ns in 10 iterations is 8 ms each, a share of
    // 0.5.
    return state.iterations() ? static_cast<double>(ns) / 1e6 / static_cast<double>(state.iterations()) / kFrameMs
                              : 0.0;
}

void BM_WorkerTableFilterKeystroke(benchmark::State &state)
{
    WorkerScreen page;
    page.resize(1200, 800);
    page.show();
    // Loaded with the page already up; the events processed next let the table take in the rows
    // before the first timed key.
    loadWorkers();
    QApplication::processEvents();
    if (page.table()->tableModel()->rowCount() != kWorkers)
        fail("the table does not show the 10,000 workers");
    qsizetype i = 0;
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        t.start();
        page.searchField()->setText(keystrokes().at(i++ % keystrokes().size()));
        // Work that the new text only queues, such as layout and painting, runs here, inside the
        // clock. processEvents() does not wait for timers that are not yet due.
        QApplication::processEvents();
        ns += t.nsecsElapsed();
    }
    // The loop can end on any of the texts, so a known one is set before the rows are counted.
    // Neither no rows nor all of them counts as filtered.
    page.searchField()->setText(u"aqil1"_s);
    QApplication::processEvents();
    // "Aqil1", "Aqil17", "Aqil105", ...: every eighth worker whose number starts with 1.
    if (page.table()->tableModel()->rowCount() == 0 || page.table()->tableModel()->rowCount() >= kWorkers)
        fail("the filter did not narrow the table");
    state.counters["anchor_ms"] = anchorMs();
    state.counters["of_frame"] = ofFrame(state, ns);
}
BENCHMARK(BM_WorkerTableFilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_KimPickerKeystroke(benchmark::State &state)
{
    auto &form = Get::find<NewDiscrepancyController>();
    QWidget window;
    window.resize(900, 800);
    window.show();
    OrgReportSource::attach(form, Get::find<WorkersController>(), Get::find<SectionController>(),
        Get::find<UnderSectionsController>(), *ProjectNetworkManager::instance().session(), &window);
    // Nothing here copies workers into the form: the source attached above has to bring them over,
    // which the next check confirms.
    loadWorkers();
    if (form.allUsers().size() != kWorkers)
        fail("the picker does not offer the 10,000 workers");
    form.runFilter();
    auto *dialog = new AddPersonDialog(form, &window);
    dialog->show();
    QApplication::processEvents();
    // Found by type alone, so this relies on the dialog's first such field being the person
    // search. The row count after the loop would show if it were not.
    auto *search = dialog->findChild<CustomerSearchTextField *>();
    if (!search || dialog->personList()->model()->rowCount() != kWorkers)
        fail("the picker's list is not there");
    qsizetype i = 0;
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        t.start();
        search->setText(keystrokes().at(i++ % keystrokes().size()));
        QApplication::processEvents();
        ns += t.nsecsElapsed();
    }
    search->setText(u"aqil1"_s);
    QApplication::processEvents();
    const int shown = dialog->personList()->model()->rowCount();
    if (shown == 0 || shown >= kWorkers)
        fail("the search did not narrow the picker");
    state.counters["anchor_ms"] = anchorMs();
    state.counters["of_frame"] = ofFrame(state, ns);
    // Goes before `window`, its parent; a deleted child leaves its parent's list, so it is not
    // deleted twice.
    delete dialog;
}
BENCHMARK(BM_KimPickerKeystroke)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Set before the controllers are registered and the session begins, so that settings are read
    // from and written to the temporary file.
    AppSettings::instance().useFile(dir.filePath(QStringLiteral("settings.ini")));
    // Nothing listens there: the pages' own reads fail and the lists are given.
    AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, QStringLiteral("http://127.0.0.1:9/brenmor"));
    registerControllers({});
    // Begun by hand, so no sign-in answer is awaited. The picker benchmark hands this session to
    // its report source.
    ProjectNetworkManager::instance().session()->begin(
        QStringLiteral("bench-token"), QStringLiteral("a@plant.az"), 1, {}, QStringLiteral("Rovan Dalbeyov"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Taken down while `app` still exists, and the controllers before the network manager whose
    // session they may use.
    ControllerRegistry::instance().reset();
    ProjectNetworkManager::resetForTests();
    return 0;
}
