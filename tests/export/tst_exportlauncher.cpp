// The entry point the profile page calls: the real settings, the shipped logo
// from the data folder (the source tree here), and the system's open request caught by a URL handler.
#include "core/log/Console.h"
#include "core/settings/AppSettings.h"
#include "support/TestEnv.h"
#include "ui/export/ExportLauncher.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

class TestExportLauncher : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void openFile(const QUrl &url) { m_opened << url; }

private:
    QList<QUrl> m_opened;
    QString output() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Output.xlsx");
    }

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
    }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QFile::remove(output());
    }

    void startWritesTheWorkbookAndAsksToOpenIt()
    {
        TestEnv env;
        QFile::remove(output());
        QCOMPARE(AppSettings::instance().logoPath(), TestUtil::sourcePath(QStringLiteral("assets/logo/excellogo.png")));
        QObject page;
        ExportLauncher::start(&page);
        QVERIFY(m_opened.isEmpty()); // returns before the work is done
        QTRY_COMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first(), QUrl::fromLocalFile(output()));
        QFile written(output());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(2) == "PK");
    }

    void missingLogoOpensNothing()
    {
        TestEnv env;
        QFile::remove(output());
        AppSettings::instance().setValue(AppSettings::Key::LogoPath, env.path(QStringLiteral("missing.jpg")));
        ConsoleCapture console;
        QObject page;
        ExportLauncher::start(&page);
        QTRY_COMPARE(console.lines.size(), 1);
        QVERIFY(console.lines.first().startsWith(QStringLiteral("Unhandled error: workbook export failed")));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!QFile::exists(output()));
    }

    void pageClosedFirstDropsTheExport()
    {
        TestEnv env;
        QFile::remove(output());
        auto *page = new QObject;
        ExportLauncher::start(page);
        delete page;
        // Nothing is left to run: later event-loop turns find no work and write no file.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!QFile::exists(output()));
    }
};

QTEST_MAIN(TestExportLauncher)
#include "tst_exportlauncher.moc"
