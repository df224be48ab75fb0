// The nonconformity report workbook export, without the open request:
// building the workbook in memory, and the whole export (logo read, build,
// atomic write flushed to disk), and that without the disk sync.
// bench/export_vs_openpyxl.sh sets these
// beside openpyxl writing the same workbook.
#include "export/ExcelSave.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// The shipped logo, read from the source tree (benchmarks are never installed).
const QString Logo = QStringLiteral(NCR_SOURCE_DIR "/assets/logo/excellogo.png");

void BM_BuildWorkbook(benchmark::State &state)
{
    QString error;
    const auto logo = ExcelSave::readLogo(Logo, &error);
    if (!logo) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        QByteArray bytes = ExcelSave::buildWorkbook(*logo, &error);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BuildWorkbook)->Unit(benchmark::kMillisecond);

void BM_WholeExport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Output.xlsx"));
    QString error;
    for (auto _ : state) {
        if (!ExcelSave::exportTo(target, Logo, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["bytes"] = double(QFile(target).size());
}
BENCHMARK(BM_WholeExport)->Unit(benchmark::kMillisecond);

// The same without the flush to disk and the rename: what a plain save costs
// (openpyxl's save does not sync either).
void BM_ExportWithoutSync(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Output.xlsx"));
    QString error;
    for (auto _ : state) {
        const auto logo = ExcelSave::readLogo(Logo, &error);
        const QByteArray bytes = logo ? ExcelSave::buildWorkbook(*logo, &error) : QByteArray();
        if (bytes.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError(qPrintable(file.errorString()));
            return;
        }
    }
}
BENCHMARK(BM_ExportWithoutSync)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
