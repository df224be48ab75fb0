// "Excelə çıxar": the save dialog's answer, the file written off the
// window's thread, the open request, and a failure shown to the user.
#include "../../export/ReportSamples.h"

#include "support/TestEnv.h"
#include "ui/common/FileDialogs.h"
#include "ui/export/ReportExportAction.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWidget>

// Drives the export action the way a user does: a test queues the save dialog's answer, triggers
// the action and waits for its exported or failed signal, since writing ends after trigger() has
// returned. Requests to open a file are diverted to a slot that records the URLs, so no real
// viewer starts. That list and the dialog's open count outlive a single test, so both are cleared
// before the next one. Signal spies and the dialog's answer have to be in place before trigger().
class TestReportExportAction : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // QDesktopServices finds this slot by its name as a string, so a rename still compiles but
    // breaks the recording. Being public keeps Qt Test from running it as a test, which it does
    // with private slots.
    void openFile(const QUrl &url) { m_opened << url; }

private:
    QList<QUrl> m_opened;

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        // The result is dropped on purpose: tests compare the count with 0 or 1 and must not
        // inherit dialogs opened by an earlier one.
        FileDialogs::takeOpenCount();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
    }
    // The handler is registered for the whole process and points at this object; cleanup() runs
    // even when a test fails.
    void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void disabledUntilItHasAReport()
    {
        QWidget page;
        ReportExportAction action(&page);
        QCOMPARE(action.text(), QStringLiteral("Excelə çıxar"));
        QVERIFY(!action.isEnabled());
        // Triggering a disabled QAction does nothing, so the dialog count must still be 0.
        action.trigger();
        QCOMPARE(FileDialogs::takeOpenCount(), 0);
        action.setReport(ReportSamples::full(), QStringLiteral("NCR-15"));
        QVERIFY(action.isEnabled());
    }

    // The dialog proposes a folder that exists: Documents, else the home
    // folder (a fresh account may have no Documents).
    void suggestedFolder_existsEvenWithoutDocuments()
    {
        TestEnv env;
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        const QString fresh = env.path(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(fresh));
        qputenv("HOME", fresh.toUtf8());
        // On Linux, Qt reads the Documents location from user-dirs.dirs in the config folder;
        // without this the developer's own setting could replace the fresh home.
        qputenv("XDG_CONFIG_HOME", (fresh + QStringLiteral("/.config")).toUtf8());
        const QString withoutDocuments = ReportExportAction::suggestedFolder();
        QVERIFY(QDir(fresh + QStringLiteral("/Documents")).mkpath(QStringLiteral(".")));
        const QString withDocuments = ReportExportAction::suggestedFolder();
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave later tests with the temporary home.
        qputenv("HOME", home);
        // A null value means the variable was unset, which differs from set but empty, so it is
        // removed again.
        if (config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config);
        // canonicalPath() resolves symbolic links and is empty for a missing folder, so this also
        // proves that the suggested folder exists.
        QCOMPARE(QDir(withoutDocuments).canonicalPath(), QDir(fresh).canonicalPath());
        QCOMPARE(QDir(withDocuments).canonicalPath(), QDir(fresh + QStringLiteral("/Documents")).canonicalPath());
    }

    // Chosen as PDF, the dialog offers the PDF first and a bare name becomes a PDF.
    void pdfFormat_offersPdfFirst_andABareNameIsAPdf()
    {
        TestEnv env;
        QWidget page;
        ReportExportAction action(&page);
        action.setFormat(ReportExportAction::Format::Pdf);
        QVERIFY(ReportExportAction::filters(ReportExportAction::Format::Pdf).first().contains(QStringLiteral("*.pdf")));
        QVERIFY(ReportExportAction::filters(ReportExportAction::Format::Workbook)
                    .first()
                    .contains(QStringLiteral("*.xlsx")));
        action.setReport(ReportSamples::full(), QStringLiteral("NCR-15"));
        QSignalSpy exported(&action, &ReportExportAction::exported);
        FileDialogs::setNextSaveFile(env.path(QStringLiteral("ncr-15")));
        action.trigger();
        QTRY_COMPARE_WITH_TIMEOUT(exported.size(), 1, 30000);
        QCOMPARE(exported.first().first().toString(), env.path(QStringLiteral("ncr-15.pdf")));
        QFile f(env.path(QStringLiteral("ncr-15.pdf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(4), QByteArray("%PDF"));
    }

    void writesWhatTheDialogChose_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("workbook") << QStringLiteral("ncr-15.xlsx") << QStringLiteral("ncr-15.xlsx") << QByteArray("PK");
        // No format is set on the action here, so the typed extension alone selects the PDF.
        QTest::newRow("pdf") << QStringLiteral("ncr-15.pdf") << QStringLiteral("ncr-15.pdf") << QByteArray("%PDF");
        QTest::newRow("no extension: a workbook")
            << QStringLiteral("ncr-15") << QStringLiteral("ncr-15.xlsx") << QByteArray("PK");
    }
    void writesWhatTheDialogChose()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        TestEnv env;
        QWidget page;
        ReportExportAction action(&page);
        ReportFormValues v = ReportSamples::full();
        v.photos.append(
            { QStringLiteral("şəkil-1.jpg"), ReportSamples::writePhoto(env.dir(), 1, QSize(800, 600), "JPG") });
        action.setReport(v, QStringLiteral("NCR-15"));
        QSignalSpy exported(&action, &ReportExportAction::exported);
        // While it writes, the action says so and cannot be started again.
        bool sawRunning = false;
        // The state is gone once exported arrives, so it is caught in passing. Text and enabled
        // state may change in separate signals; one moment with all three conditions is enough.
        connect(&action, &QAction::changed, this, [&] {
            if (action.isRunning() && !action.isEnabled() && action.text() == QStringLiteral("Çıxarılır…"))
                sawRunning = true;
        });
        FileDialogs::setNextSaveFile(env.path(chosen));
        action.trigger();
        QTRY_COMPARE_WITH_TIMEOUT(exported.size(), 1, 30000);
        QCOMPARE(exported.first().first().toString(), env.path(written));
        // Checked without further waiting: exactly one request, for the written name, so "ncr-15"
        // must open "ncr-15.xlsx".
        QCOMPARE(m_opened, QList<QUrl> { QUrl::fromLocalFile(env.path(written)) });
        QFile file(env.path(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(magic.size()), magic);
        QVERIFY(sawRunning);
        QVERIFY(action.isEnabled());
        QCOMPARE(action.text(), QStringLiteral("Excelə çıxar"));
    }

    void cancelledDialogWritesNothing()
    {
        TestEnv env;
        QWidget page;
        ReportExportAction action(&page);
        action.setReport(ReportSamples::full(), QStringLiteral("NCR-15"));
        FileDialogs::setNextSaveFile(QString());
        action.trigger();
        QCOMPARE(FileDialogs::takeOpenCount(), 1); // asked synchronously
        QCoreApplication::processEvents();
        QVERIFY(!action.isRunning());
        QVERIFY(m_opened.isEmpty());
    }

    void failureIsShownAndOpensNothing()
    {
        TestEnv env;
        QWidget page;
        ReportExportAction action(&page);
        action.setReport(ReportSamples::full(), QStringLiteral("NCR-15"));
        QSignalSpy failed(&action, &ReportExportAction::failed);
        // The folder "missing" is never created, so the file cannot be written there.
        FileDialogs::setNextSaveFile(env.path(QStringLiteral("missing/ncr-15.xlsx")));
        action.trigger();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        QVERIFY2(failed.first().first().toString().contains(QStringLiteral("does not exist")),
            qPrintable(failed.first().first().toString()));
        // Found only as a descendant of the page under this object name.
        auto *box = page.findChild<QMessageBox *>(QStringLiteral("exportErrorBox"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QVERIFY(box->text().startsWith(QStringLiteral("Hesabat çıxarıla bilmədi: ")));
        box->accept();
        QVERIFY(m_opened.isEmpty());
        QVERIFY(action.isEnabled());
    }
};

// Supplies the QApplication that the widgets need.
QTEST_MAIN(TestReportExportAction)
#include "tst_reportexportaction.moc"
