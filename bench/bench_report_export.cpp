// One report in the plant's form: the workbook with 30 photos on its second
// sheet, and the PDF (the form page and five photo pages). Photos are
// 1600 x 1200 JPEGs, about what an office camera or phone gives after the
// client's own scaling.
#include "export/FormPdf.h"
#include "export/ReportWorkbook.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// The shipped logo, read from the source tree (benchmarks are never installed).
const QString Logo = QStringLiteral(NCR_SOURCE_DIR "/assets/logo/excellogo.png");

ReportFormValues report(const QTemporaryDir &dir, int photos)
{
    ReportFormValues v;
    v.date = QStringLiteral("16.12.2026");
    v.area = QStringLiteral("KEYFİYYƏT / 1 ULTRASON");
    v.initiator = QStringLiteral("Rovan Dalbeyov");
    v.finding = QStringLiteral("UYĞUNSUZLUQ\nUltrasəs cihazında kalibrləmə xətası");
    v.description = QString(4000, QLatin1Char('x'));
    for (int i = 0; i < 4000; i += 9)
        v.description[i] = QLatin1Char(' ');
    v.whyChain = QStringLiteral("1. Cihaz vaxtında yoxlanılmayıb\n2. Yoxlama planı yenilənməyib");
    v.correctiveAction = QStringLiteral("Kalibrləmə planı yenilənsin, cihaz yenidən yoxlansın.");
    for (int i = 0; i < photos; ++i) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 12 % 360, 120, 200));
        QPainter p(&image);
        for (int k = 0; k < 60; ++k)
            p.drawLine(k * 27, 0, 1600 - k * 27, 1200);
        p.end();
        const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        image.save(path, "JPG", 85);
        v.photos.append({ QStringLiteral("şəkil-%1.jpg").arg(i + 1), path });
    }
    return v;
}

void BM_ReportWorkbook30Photos(benchmark::State &state)
{
    QTemporaryDir dir;
    const ReportFormValues v = report(dir, 30);
    const QString target = dir.filePath(QStringLiteral("report.xlsx"));
    QString error;
    for (auto _ : state) {
        if (!ReportWorkbook::exportTo(target, v, Logo, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["bytes"] = double(QFile(target).size());
}
BENCHMARK(BM_ReportWorkbook30Photos)->Unit(benchmark::kMillisecond);

void BM_ReportPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const ReportFormValues v = report(dir, int(state.range(0)));
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    for (auto _ : state) {
        if (!FormPdf::exportTo(target, v, Logo, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["bytes"] = double(QFile(target).size());
}
BENCHMARK(BM_ReportPdf)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // The PDF needs fonts, so a GUI application; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
