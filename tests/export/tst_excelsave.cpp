/*
 * Drives the workbook export both directly, through its build, write and path functions, and
 * whole, through createExcel with its surroundings replaced by an ExcelSave::Environment. A whole
 * run goes through a Run object: prepare fills the environment, the test changes what its case
 * needs, createExcel is called, and the event loop turns until the outcome arrives. The callbacks
 * keep references to that Run, so it has to outlive the export. Successful workbooks go to the
 * openpyxl reader; failures must leave an earlier export untouched, open nothing and put one line
 * on the console.
 */
#include "ExportCheck.h"

#include "core/log/Console.h"
#include "export/ExcelSave.h"
#include "support/FailAfterDevice.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
// A file that cannot be opened reads as an empty array, just like an empty file. The tests compare
// against non-empty text, so a vanished file still fails them.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when every byte was accepted. Empty data passes too (0 == 0) and leaves an empty file
// behind, which the "logo empty" case relies on.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The picture in the source tree itself, not a copy, so tests may read it but must not write to
// it.
QString shippedLogo()
{
    return TestUtil::sourcePath(QStringLiteral("assets/logo/excellogo.png"));
}
} // namespace

class TestExcelSave : public QObject
{
    Q_OBJECT
private:
    // What one createExcel call is given and what came back from it. Lambdas hold its address, so
    // it must not be moved or destroyed before the outcome is in.
    struct Run
    {
        ExcelSave::Environment env;
        QStringList opened;
        int lookups = 0;
        // Unset means the export has not reported yet; the waits and the "not finished" checks
        // both depend on that.
        std::optional<ExcelSave::Outcome> outcome;
    };

    // An environment inside the test's temporary folder.
    static void prepare(Run &run, const TestEnv &env, bool windows)
    {
        // The flag, not the machine the test runs on, chooses the target, so both branches are
        // tested on any system.
        run.env.windows = windows;
        run.env.logoPath = shippedLogo();
        run.env.windowsOutputPath = env.path(QStringLiteral("win/rovan.xlsx"));
        // The export refuses a target whose folder does not exist, so this one is made up front.
        // The support folder is made by the callback instead.
        QDir().mkpath(env.path(QStringLiteral("win")));
        const QString support = env.path(QStringLiteral("support"));
        // The path is captured by value because the local ends with prepare; the run is captured
        // by reference so that the count lands in the test's own object.
        run.env.applicationSupportDirectory = [&run, support] {
            ++run.lookups;
            QDir().mkpath(support);
            return support;
        };
        // Only notes the path, so no spreadsheet program starts during the tests.
        run.env.open = [&run](const QString &path) { run.opened << path; };
    }

    // Changes to run.env belong before this call. The test object serves as the context and
    // outlives each run.
    void start(Run &run)
    {
        ExcelSave::createExcel(this, run.env, [&run](const ExcelSave::Outcome &o) { run.outcome = o; });
    }

private Q_SLOTS:
    void workbookMatchesTheForm_data()
    {
        // Empty stands for the shipped PNG; otherwise the text is also the format name handed to
        // QImage::save.
        QTest::addColumn<QString>("format");
        QTest::newRow("shipped png logo") << QString();
        QTest::newRow("jpeg logo larger than the header") << QStringLiteral("JPG");
    }
    void workbookMatchesTheForm()
    {
        QFETCH(QString, format);
        TestEnv env;
        QString logo = shippedLogo();
        if (!format.isEmpty()) {
            logo = env.path(QStringLiteral("logo.jpg"));
            QImage image(420, 130, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            QVERIFY(image.save(logo, qPrintable(format)));
        }
        const QString target = env.path(QStringLiteral("form.xlsx"));
        QString error;
        QVERIFY2(ExcelSave::exportTo(target, logo, &error), qPrintable(error));
        QString report;
        QVERIFY2(checkFormWithOpenpyxl(target, logo, &report), qPrintable(report));
    }

    // Two builds from the same logo must match byte for byte, so nothing that differs between
    // calls, such as a random id, may get into the workbook.
    void everyExportIsTheSame()
    {
        const QByteArray logo = readAll(shippedLogo());
        QString error;
        const QByteArray first = ExcelSave::buildWorkbook(logo, &error);
        // Checked first because two failed builds would both be empty and would compare equal
        // below.
        QVERIFY2(!first.isEmpty(), qPrintable(error));
        QCOMPARE(ExcelSave::buildWorkbook(logo, &error), first);
    }

    void createExcelWritesReplacesAndOpens_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::newRow("other systems: Output.xlsx in the support directory") << false;
        QTest::newRow("windows: the windows output path") << true;
    }
    void createExcelWritesReplacesAndOpens()
    {
        QFETCH(bool, windows);
        TestEnv env;
        Run run;
        prepare(run, env, windows);
        // Both possible targets are worked out: one must receive the workbook, the other must not
        // appear at all.
        const QString expected = windows ? run.env.windowsOutputPath
                                         : env.path(QStringLiteral("support/Output.xlsx"));
        const QString other = windows ? env.path(QStringLiteral("support/Output.xlsx")) : run.env.windowsOutputPath;
        // The callback would make this folder only during the export; it is needed earlier here to
        // hold the old file that is to be replaced.
        QDir().mkpath(env.path(QStringLiteral("support")));
        QVERIFY(writeAll(expected, "an earlier export"));

        start(run);
        // It returns at once; the work happens on the event loop.
        QVERIFY(!run.outcome);
        // The old content must still be there, so replacing it is not part of the call itself.
        QCOMPARE(readAll(expected), QByteArray("an earlier export"));
        QTRY_VERIFY(run.outcome.has_value());

        QVERIFY2(run.outcome->ok, qPrintable(run.outcome->error));
        QCOMPARE(run.outcome->path, expected);
        QCOMPARE(run.lookups, 1); // looked up on every system
        QCOMPARE(run.opened, QStringList{expected});
        QVERIFY(!QFile::exists(other));
        // The listing must hold the target alone, which catches a helper file left beside it after
        // the old export was replaced.
        QCOMPARE(QFileInfo(expected).dir().entryList(QDir::Files), QStringList{QFileInfo(expected).fileName()});
        QString report;
        QVERIFY2(checkFormWithOpenpyxl(expected, run.env.logoPath, &report), qPrintable(report));
    }

    void failureWritesAndOpensNothing_data()
    {
        // The first column selects the setup in the test body; the second is a fragment of the
        // expected error, since the full text may also carry a path.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("logo missing") << QStringLiteral("logo missing") << QStringLiteral("cannot read the logo");
        QTest::newRow("logo empty") << QStringLiteral("logo empty") << QStringLiteral("is empty");
        QTest::newRow("logo neither png nor jpeg") << QStringLiteral("logo text")
                                                   << QStringLiteral("is neither a PNG nor a JPEG picture");
        QTest::newRow("support directory unavailable") << QStringLiteral("no support")
                                                       << QStringLiteral("application-support directory");
        QTest::newRow("output folder missing") << QStringLiteral("no folder") << QStringLiteral("does not exist");
        QTest::newRow("output is a folder") << QStringLiteral("folder") << QStringLiteral("it is a folder");
    }
    void failureWritesAndOpensNothing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        TestEnv env;
        Run run;
        // Each row uses the Windows target, yet "no support" must fail as well: the support
        // directory is looked up even when the output goes elsewhere.
        prepare(run, env, true);
        // This file has to survive each failure, including the rows that point the export at
        // another path.
        QVERIFY(writeAll(run.env.windowsOutputPath, "an earlier export"));
        if (failure == QLatin1String("logo missing"))
            run.env.logoPath = env.path(QStringLiteral("nowhere/logo.png"));
        if (failure == QLatin1String("logo empty")) {
            run.env.logoPath = env.path(QStringLiteral("empty.png"));
            QVERIFY(writeAll(run.env.logoPath, {}));
        }
        // The name ends in .png but the content is text, so the refusal has to come from the bytes
        // and not from the suffix.
        if (failure == QLatin1String("logo text")) {
            run.env.logoPath = env.path(QStringLiteral("logo.png"));
            QVERIFY(writeAll(run.env.logoPath, "this is not a picture"));
        }
        if (failure == QLatin1String("no support"))
            run.env.applicationSupportDirectory = [] { return QString(); };
        if (failure == QLatin1String("no folder"))
            run.env.windowsOutputPath = env.path(QStringLiteral("missing/rovan.xlsx"));
        // The folder sits beside the planted file, but the later listing asks for QDir::Files and
        // so does not count it.
        if (failure == QLatin1String("folder")) {
            run.env.windowsOutputPath = env.path(QStringLiteral("win/dir.xlsx"));
            QVERIFY(QDir().mkpath(run.env.windowsOutputPath));
        }

        // Set up after the preparations and before the start, so the single expected line can come
        // only from the export.
        ConsoleCapture console;
        start(run);
        QTRY_VERIFY(run.outcome.has_value());
        QVERIFY(!run.outcome->ok);
        QVERIFY2(run.outcome->error.contains(message), qPrintable(run.outcome->error));
        QVERIFY(run.opened.isEmpty());
        QCOMPARE(readAll(env.path(QStringLiteral("win/rovan.xlsx"))), QByteArray("an earlier export"));
        // A failed Windows export must not fall back to the other system's target.
        QVERIFY(!QFile::exists(env.path(QStringLiteral("support/Output.xlsx"))));
        QCOMPARE(QDir(env.path(QStringLiteral("win"))).entryList(QDir::Files), QStringList{QStringLiteral("rovan.xlsx")});
        QCOMPARE(console.lines.size(), 1);
        QVERIFY2(console.lines.first().startsWith(QStringLiteral("Unhandled error: workbook export failed: ")),
                 qPrintable(console.lines.first()));
        QVERIFY(console.lines.first().contains(message));
    }

    // A write that hangs (a slow or network folder) holds up only a worker:
    // the window thread keeps turning its event loop, and the outcome comes
    // back on the window thread once the write ends.
    void slowWriteLeavesTheWindowThreadFree_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("written in the end") << true;
        QTest::newRow("refused in the end") << false;
    }
    void slowWriteLeavesTheWindowThreadFree()
    {
        QFETCH(bool, succeeds);
        TestEnv env;
        Run run;
        prepare(run, env, false);
        // A two-way handshake: the writer releases `writing` once it is inside the write, and the
        // test releases `release` to let it go on.
        QSemaphore writing;
        QSemaphore release;
        QThread *writerThread = nullptr;
        // Stands in for the real write. The thread is noted before `writing` is released; the
        // other way round the test could look before it was set. The wait ends after 10 seconds,
        // so a test that stops early does not block the worker for good.
        run.env.write = [&](const QString &target, const QByteArray &bytes, QString *error) {
            writerThread = QThread::currentThread();
            writing.release();
            // Waits for the test; on the window thread this wait would starve
            // the very event loop the test needs to let it go.
            if (!release.tryAcquire(1, 10000) || !succeeds) {
                *error = QStringLiteral("cannot write \"%1\": the network folder went away").arg(target);
                return false;
            }
            // Once let go, the succeeding row does the real write, so the file checked at the end
            // is a genuine workbook.
            return ExcelSave::writeFile(target, bytes, error);
        };
        QThread *openedOn = nullptr;
        QThread *doneOn = nullptr;
        run.env.open = [&](const QString &path) {
            openedOn = QThread::currentThread();
            run.opened << path;
        };
        ConsoleCapture console;
        // Calls createExcel itself rather than start(), because the callback must also note its
        // thread.
        ExcelSave::createExcel(this, run.env, [&](const ExcelSave::Outcome &o) {
            doneOn = QThread::currentThread();
            run.outcome = o;
        });

        // Without this wait the checks below could pass simply because the write had not begun.
        QTRY_VERIFY(writing.available() > 0);
        QVERIFY(writerThread != QThread::currentThread());
        // The write hangs and the window thread still answers.
        bool answered = false;
        // A zero timer fires only when this thread's event loop turns, so its flag proves the loop
        // is not blocked.
        QTimer::singleShot(0, this, [&] { answered = true; });
        QTRY_VERIFY(answered);
        QVERIFY(!run.outcome);
        QVERIFY(run.opened.isEmpty());

        release.release();
        QTRY_VERIFY(run.outcome.has_value());
        QCOMPARE(doneOn, QThread::currentThread());
        const QString target = env.path(QStringLiteral("support/Output.xlsx"));
        QCOMPARE(run.outcome->ok, succeeds);
        if (succeeds) {
            QCOMPARE(run.opened, QStringList{target});
            QCOMPARE(openedOn, QThread::currentThread());
            // A workbook is a zip archive, and those begin with "PK".
            QVERIFY(readAll(target).startsWith("PK"));
            QVERIFY(console.lines.isEmpty());
        } else {
            QVERIFY(run.opened.isEmpty());
            QVERIFY(!QFile::exists(target));
            QCOMPARE(console.lines.size(), 1);
            QVERIFY(console.lines.first().contains(QStringLiteral("the network folder went away")));
        }
    }

    // The export's write stops at the first failed write, whether the device
    // fails at once, part way or with one byte left, says why, and never
    // reports a half-written file as written.
    void writeAll_stopsAtTheFirstFailedWrite_data()
    {
        // Built once, so all capacities are measured against the same bytes. With 1001 bytes the
        // rows would allow 0, 1, 500, 1000 and 1001.
        QString error;
        const QByteArray workbook = ExcelSave::buildWorkbook(readAll(shippedLogo()), &error);
        if (workbook.isEmpty())
            qFatal("no workbook: %s", qPrintable(error));
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<qint64>("capacity"); // bytes the device takes before it fails
        const qint64 size = workbook.size();
        QTest::newRow("fails at once") << workbook << qint64(0);
        QTest::newRow("after one byte") << workbook << qint64(1);
        QTest::newRow("half way") << workbook << size / 2;
        QTest::newRow("one byte short") << workbook << size - 1;
        QTest::newRow("exactly enough") << workbook << size;
    }
    void writeAll_stopsAtTheFirstFailedWrite()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(qint64, capacity);
        FailAfterDevice device(capacity);
        QString error;
        const bool written = ExcelSave::writeAll(device, workbook, &error);
        // A capacity equal to the size counts as enough; one byte less does not.
        QCOMPARE(written, capacity >= workbook.size());
        // What arrived must be an exact prefix, so a partial write neither skips nor repeats
        // bytes.
        QCOMPARE(device.received, workbook.left(capacity));
        if (written) {
            QVERIFY(error.isEmpty());
            QCOMPARE(device.refused, 0);
        } else {
            QCOMPARE(error, QStringLiteral("No space left on device"));
            QCOMPARE(device.refused, 1); // nothing more was tried
        }
    }

    // Works on strings alone; none of these folders needs to exist. The Windows path comes back
    // with its backslashes unchanged and the support directory is ignored.
    void targetPathBySystem()
    {
        QCOMPARE(ExcelSave::targetPath(false, QStringLiteral("/home/u/.local/share/NcrDesk/ncrdesk"),
                                       QStringLiteral("C:\\x\\rovan.xlsx")),
                 QStringLiteral("/home/u/.local/share/NcrDesk/ncrdesk/Output.xlsx"));
        QCOMPARE(ExcelSave::targetPath(true, QStringLiteral("C:/Users/u/AppData/Roaming/NcrDesk/ncrdesk"),
                                       QStringLiteral("C:\\x\\rovan.xlsx")),
                 QStringLiteral("C:\\x\\rovan.xlsx"));
    }
};

QTEST_MAIN(TestExcelSave)
#include "tst_excelsave.moc"
