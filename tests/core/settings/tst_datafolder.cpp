// Where the program's own files come from: the source tree's assets/ when it
// runs from a build folder (found through the build folder's marker file, no
// compiled-in path), NCRDESK_DATA_DIR when set, the resources as the last
// resort. The installed layout (/usr/share/ncrdesk beside /usr/bin) is checked
// by scripts/test-packages.sh on the unpacked package.
#include "core/settings/DataFolder.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        qunsetenv("NCRDESK_DATA_DIR");
        DataFolder::reset();
    }

    void fromBuildFolder_readsTheSourceTree()
    {
        qunsetenv("NCRDESK_DATA_DIR");
        DataFolder::reset();
        const QString assets = QDir::cleanPath(TestUtil::sourcePath(QStringLiteral("assets")));
        QCOMPARE(DataFolder::path(), assets);
        QCOMPARE(DataFolder::file(QStringLiteral("logo/logo.svg")), assets + QStringLiteral("/logo/logo.svg"));
        // A file the folder lacks is asked of the resources (a build that embeds them).
        QCOMPARE(DataFolder::file(QStringLiteral("logo/none.svg")), QStringLiteral(":/assets/logo/none.svg"));
    }

    void environment_winsOverTheBuildFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("logo")));
        QFile svg(dir.filePath(QStringLiteral("logo/logo.svg")));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.close();
        qputenv("NCRDESK_DATA_DIR", QFile::encodeName(dir.path()));
        DataFolder::reset();
        QCOMPARE(DataFolder::path(), QDir(dir.path()).absolutePath());
        QCOMPARE(DataFolder::file(QStringLiteral("logo/logo.svg")), dir.filePath(QStringLiteral("logo/logo.svg")));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
