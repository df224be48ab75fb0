// Catalogue speed: decode-filter-apply of a status-200 answer, and one
// keystroke of search over 100,000 records with the table listening.
#include "core/catalogue/SectionController.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/settings/AppSettings.h"
#include "ui/catalogue/CatalogueRegion.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// A catalogue answer as the server sends it; one record in ten is hidden.
QByteArray answerBody(int records)
{
    static const char *const words[] = {"Məhsul", "Prosses", "İstehsal", "Anbar", "Keyfiyyət", "Ağac bölmə", "Qəbul"};
    QByteArray body = "[";
    for (int i = 0; i < records; ++i) {
        if (i)
            body += ',';
        const QByteArray n = QByteArray::number(i);
        body += "{\"id\":\"" + n + "\",\"name\":\"" + QByteArray(words[i % 7]) + ' ' + n + "\",\"status\":\""
              + (i % 10 == 9 ? "1" : "0") + "\"}";
    }
    body += ']';
    return body;
}

// What the client does with the body of a JSON answer, then what the controller does with it.
void decodeAndApply(SectionController &c, const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!c.applyAnswer(doc.array()))
        std::abort();
}

void BM_DecodeFilterApply(benchmark::State &state)
{
    SectionController c(*ProjectNetworkManager::instance().client());
    const QByteArray body = answerBody(static_cast<int>(state.range(0)));
    for (auto _ : state)
        decodeAndApply(c, body);
    state.counters["records"] = static_cast<double>(c.allCount());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * body.size());
}
BENCHMARK(BM_DecodeFilterApply)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One keystroke: the search runs, update redraws the listening table region.
void BM_SearchKeystroke(benchmark::State &state)
{
    SectionController c(*ProjectNetworkManager::instance().client());
    decodeAndApply(c, answerBody(100000));
    CatalogueRegion region(&c, CatalogueRegion::Shows::ByLoading, {}, {});
    region.resize(900, 700);
    const QStringList keystrokes{QStringLiteral("m"), QStringLiteral("mə"), QStringLiteral("məh"),
                                 QStringLiteral("məhs"), QStringLiteral("MƏHSUL 1")};
    qsizetype i = 0;
    for (auto _ : state) {
        c.sectionSearch(keystrokes.at(i++ % keystrokes.size()));
        benchmark::DoNotOptimize(c.shownCount());
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// The worst keystroke: every record matches, the whole list is shown again.
void BM_SearchClear(benchmark::State &state)
{
    SectionController c(*ProjectNetworkManager::instance().client());
    decodeAndApply(c, answerBody(100000));
    CatalogueRegion region(&c, CatalogueRegion::Shows::ByLoading, {}, {});
    bool narrow = false;
    for (auto _ : state) {
        c.sectionSearch(narrow ? QStringLiteral("e") : QString());
        narrow = !narrow;
    }
}
BENCHMARK(BM_SearchClear)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppSettings::instance().useFile(dir.filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ProjectNetworkManager::resetForTests();
    return 0;
}
