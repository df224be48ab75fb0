// The new report form with many large photos attached: the window's thread
// only lays out tiles (decoding runs on workers), and one tile decode of a
// 12-megapixel JPEG at tile size.
#include "core/newreport/NewDiscrepancyController.h"
#include "core/registry/ControllerRegistry.h"
#include "core/registry/Controllers.h"
#include "core/settings/AppSettings.h"
#include "ui/newreport/NewDiscrepancy.h"
#include "ui/newreport/TilePictureLoader.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {
// The function-local static creates the folder on the first call, which main makes for the
// settings file, and QTemporaryDir removes it with its contents when the process exits.
QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

const QStringList &largePhotos()
{
    // Built once and then shared. Both benchmarks ask for the list before their loops, so drawing
    // and encoding stay out of the timings.
    static const QStringList paths = [] {
        QStringList out;
        QImage img(4000, 3000, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, Qt::darkGreen);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(img.rect(), g);
        // The painter has to let go of the image before it is saved.
        p.end();
        const QString first = dir().filePath(QStringLiteral("photo0.jpg"));
        img.save(first, "JPG", 85);
        out << first;
        // Encoding happens once; the other 19 files are copies under their own paths, so the form
        // gets 20 distinct files.
        for (int i = 1; i < 20; ++i) {
            const QString path = dir().filePath(QStringLiteral("photo%1.jpg").arg(i));
            QFile::copy(first, path);
            out << path;
        }
        return out;
    }();
    return paths;
}

// Attaching 20 large photos and redrawing the form, on the window's thread.
void BM_AttachTwentyLargePhotos(benchmark::State &state)
{
    const QStringList photos = largePhotos();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts from fresh controllers and a cleared loader, so nothing attached
        // or decoded earlier shortens the timed part.
        ControllerRegistry::instance().reset();
        registerControllers();
        TilePictureLoader::instance().clear();
        auto *form = new NewDiscrepancy;
        form->resize(900, 800);
        form->show();
        state.ResumeTiming();
        Get::find<NewDiscrepancyController>().uploadImage(photos);
        // Handles the events pending now and returns; it does not wait for the workers to finish
        // their decodes.
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The form has no parent, so it is deleted here, with the clock stopped.
        delete form;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AttachTwentyLargePhotos)->Unit(benchmark::kMillisecond);

// One 4000x3000 JPEG decoded at 100x100 tile size on a worker, start to delivery.
void BM_DecodeOneTile(benchmark::State &state)
{
    const QString path = largePhotos().first();
    auto &loader = TilePictureLoader::instance();
    for (auto _ : state) {
        loader.clear();
        const QString key = TilePictureLoader::keyFor(path, QSize(100, 100));
        loader.request(key, path, QSize(100, 100));
        // qWaitFor keeps the event loop running while it polls, so a result delivered through
        // events can arrive. Repeating the request with the same key reads its state, and the wait
        // gives up after 10 s.
        const bool done = QTest::qWaitFor(
            [&] { return loader.request(key, path, QSize(100, 100)) != TilePictureLoader::State::Loading; }, 10000);
        if (!done)
            state.SkipWithError("decode timed out");
    }
}
BENCHMARK(BM_DecodeOneTile)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Settings go to the temporary folder, so a run leaves the user's own settings file alone.
    AppSettings::instance().useFile(dir().filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
