// The run's local store lives in a static opened at first use. It must be
// closed when the application ends, while Qt SQL still stands: closed later,
// at the static's own end, it crashed the program on its way out.
#include "core/outbox/LocalReports.h"
#include "core/settings/AppSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    {
        QCoreApplication app(argc, argv);
        AppSettings::instance().useFile(dir.filePath(QStringLiteral("settings.ini")));
        AppSettings::instance().setOverride(AppSettings::Key::LocalStoreFolder, dir.filePath(QStringLiteral("data")));
        if (!LocalReports::instance().store().isOpen()) {
            std::fputs("FAIL: the local store did not open\n", stderr);
            return 1;
        }
    }
    if (LocalReports::exists()) {
        std::fputs("FAIL: the local store outlived the application\n", stderr);
        return 1;
    }
    std::puts("PASS: the local store closed with the application");
    return 0;
}
