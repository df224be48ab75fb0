// ncrdesk-screens DIR [FILTER]: renders every screen of the gallery at the
// five window-size classes into DIR/<screen>-<width>x<height>.png.
#include "Gallery.h"

#include "app/AppRoutes.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/registry/Controllers.h"
#include "core/settings/AppSettings.h"
#include "ui/common/Navigator.h"
#include "ui/common/Theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

// The list is a local static because gallery entries are namespace-scope objects in other source
// files, whose order of construction relative to this file is not fixed. It comes into being on
// the first call, whoever makes it.
std::vector<GalleryShot> &galleryShots()
{
    static std::vector<GalleryShot> shots;
    return shots;
}

// Runs the event loop for at least the given time, so timers, layouts and network answers get
// their turn. The short sleep keeps an idle wait from using a full processor core.
static void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed, which is when the platform plugin is
    // chosen. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ncrdesk"));
    // Sends the standard locations to Qt's test folders, away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2 || args.at(1) == QLatin1String("--help")) {
        std::puts("usage: ncrdesk-screens DIR [NAME-FILTER]\n"
                  "Renders every screen at 200x800, 400x800, 700x800, 900x800 and 1200x800.\n"
                  "Set NCR_BASE_URL to point the catalogue screens at a running server.");
        return args.size() < 2 ? 2 : 0;
    }
    const QString outDir = args.at(1);
    // value() gives an empty string when there is no second argument, which turns the filter off.
    // A match anywhere in the name counts: "live-workers" selects three shots, so 15 pictures over
    // the five sizes.
    const QString filter = args.value(2);
    QDir().mkpath(outDir);

    QTemporaryDir tmp;
    AppSettings::instance().useFile(tmp.filePath(QStringLiteral("settings.ini")));
    if (qEnvironmentVariableIsSet("NCR_BASE_URL"))
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, qEnvironmentVariable("NCR_BASE_URL"));
    // Remembered once, as the report shots override the address with that of their own server;
    // each pass puts this value back before it builds a screen.
    const QString baseUrl = AppSettings::instance().baseUrl();
    const QString dataDir = tmp.filePath(QStringLiteral("data"));
    AppSettings::instance().setOverride(AppSettings::Key::LocalStoreFolder, dataDir);
    Theme::apply(app);

    const QList<QSize> sizes{{200, 800}, {400, 800}, {700, 800}, {900, 800}, {1200, 800}};
    int written = 0;
    for (const GalleryShot &shot : galleryShots()) {
        if (!filter.isEmpty() && !shot.name.contains(filter))
            continue;
        for (const QSize size : sizes) {
            // The order matters: old controllers, network state and stored data go first, then the
            // controllers are registered afresh, and only then does the builder run, since
            // builders look controllers up or replace one of them.
            ControllerRegistry::instance().reset();
            ProjectNetworkManager::resetForTests();
            // Every shot starts without a saved draft or queued reports.
            LocalReports::resetForTests();
            QDir(dataDir).removeRecursively();
            AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, baseUrl);
            registerControllers();
            // Lives for one pass only. The navigator is its child and goes with it, so every
            // picture starts from a new window.
            QMainWindow window;
            auto *nav = new Navigator(&window);
            nav->setRoutes(appRoutes());
            window.setCentralWidget(nav);
            nav->clearAndShow(shot.build());
            window.resize(size);
            window.show();
            settle(300);
            if (shot.prepare) {
                shot.prepare(nav->top());
                settle(400);
            }
            // Asked only after the preparation has settled, because the dialog or question to grab
            // doesn't exist before. A null answer and a failed save are treated alike: the run
            // stops there, and pictures already written stay.
            QWidget *target = shot.target ? shot.target(nav->top()) : &window;
            const QString file = QStringLiteral("%1/%2-%3x%4.png")
                                     .arg(outDir, shot.name)
                                     .arg(size.width())
                                     .arg(size.height());
            if (!target || !target->grab().save(file)) {
                std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                return 1;
            }
            ++written;
            // Dialogs a shot left open are closed before the next pass; the main window is left
            // out, as it is destroyed at the end of the pass.
            const auto tops = QApplication::topLevelWidgets();
            for (QWidget *w : tops)
                if (w != &window && w->isVisible())
                    w->close();
            settle(20);
        }
    }
    std::printf("%d pictures written to %s\n", written, qPrintable(outDir));
    return 0;
}
