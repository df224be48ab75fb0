#include "core/settings/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace DataFolder {

namespace {

// Levels above the program searched for the build folder's marker file: the
// deepest program of a build folder is a test three folders below it.
constexpr int kBuildTreeDepth = 4;

QString findFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("NCRDESK_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    if (!QCoreApplication::instance())
        return {};
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString installed = programDir.absoluteFilePath(QStringLiteral("../share/ncrdesk"));
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    QDir dir = programDir;
    for (int level = 0; level <= kBuildTreeDepth; ++level) {
        QFile marker(dir.filePath(QStringLiteral("ncrdesk-data-dir.txt")));
        if (marker.open(QIODevice::ReadOnly)) {
            const QString named = QString::fromUtf8(marker.readAll()).trimmed();
            if (QFileInfo(named).isDir())
                return QDir::cleanPath(named);
        }
        if (!dir.cdUp())
            break;
    }
    return {};
}

struct Cache
{
    QMutex mutex;
    bool searched = false;
    QString folder;
};

Cache &cache()
{
    static Cache c;
    return c;
}

} // namespace

QString path()
{
    Cache &c = cache();
    const QMutexLocker lock(&c.mutex);
    if (!c.searched) {
        c.folder = findFolder();
        // Without an application object the program's folder is unknown:
        // look again once there is one.
        c.searched = !c.folder.isEmpty() || QCoreApplication::instance();
    }
    return c.folder;
}

QString file(const QString &relative)
{
    const QString folder = path();
    if (!folder.isEmpty()) {
        const QString candidate = folder + QLatin1Char('/') + relative;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QStringLiteral(":/assets/") + relative;
}

void reset()
{
    Cache &c = cache();
    const QMutexLocker lock(&c.mutex);
    c.searched = false;
    c.folder.clear();
}

} // namespace DataFolder
