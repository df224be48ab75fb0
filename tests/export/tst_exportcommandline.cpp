// `ncrdesk --export-form FILE [--logo FILE]`: the real executable, without a
// display, read back with openpyxl.
#include "ExportCheck.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {
struct Result
{
    // Stays at -1 if the program did not start or did not finish in time; run() sets -2 after a
    // crash. Both are negative, so a test for a code above 0 accepts only an orderly exit with an
    // error.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
} // namespace

// Each test runs the built program in a temporary home of its own and judges it by exit code,
// error output and the files it leaves. Expected texts are matched in part, so that paths may
// appear in the messages.
class TestExportCommandLine : public QObject
{
    Q_OBJECT
private:
    static Result run(const TestEnv &env, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        // No display at all, and settings from the temporary home only.
        pe.remove(QStringLiteral("DISPLAY"));
        pe.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The xcb platform cannot start without an X display, and DISPLAY has just been removed.
        // An export that succeeds here therefore shows that it needs no window system.
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        pe.insert(QStringLiteral("HOME"), env.dir());
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), env.path(QStringLiteral("config")));
        p.setProcessEnvironment(pe);
        // NCR_BINARY_DIR has to be defined as a string literal, because the compiler joins it with
        // the path that follows.
        p.start(QStringLiteral(NCR_BINARY_DIR "/src/app/ncrdesk"), args);
        Result r;
        // Also false when the program could not be started. The result then keeps its default
        // values, with both outputs empty.
        if (!p.waitForFinished(60000))
            return r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

private Q_SLOTS:
    void writesTheWorkbook_data()
    {
        QTest::addColumn<bool>("ownLogo");
        QTest::newRow("shipped logo") << false;
        QTest::newRow("--logo jpeg") << true;
    }
    void writesTheWorkbook()
    {
        QFETCH(bool, ownLogo);
        TestEnv env;
        QString logo = TestUtil::sourcePath(QStringLiteral("assets/logo/excellogo.png"));
        QStringList args{QStringLiteral("--export-form"), env.path(QStringLiteral("form.xlsx"))};
        if (ownLogo) {
            logo = env.path(QStringLiteral("logo.jpeg"));
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(logo, "JPG"));
            args << QStringLiteral("--logo") << logo;
        }
        const Result r = run(env, args);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // A successful export has to be silent: even a warning on the error channel fails the
        // test.
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        QString report;
        QVERIFY2(checkFormWithOpenpyxl(env.path(QStringLiteral("form.xlsx")), logo, &report), qPrintable(report));
    }

    void failsWithOneLineAndWritesNothing_data()
    {
        QTest::addColumn<QString>("logo");   // relative to the temporary folder; empty: shipped
        QTest::addColumn<QString>("target"); // relative to the temporary folder
        QTest::addColumn<QString>("message");
        QTest::newRow("logo missing") << QStringLiteral("missing.png") << QStringLiteral("out/form.xlsx")
                                      << QStringLiteral("cannot read the logo");
        QTest::newRow("logo not a picture") << QStringLiteral("logo.txt") << QStringLiteral("out/form.xlsx")
                                            << QStringLiteral("neither a PNG nor a JPEG");
        QTest::newRow("logo empty") << QStringLiteral("empty.png") << QStringLiteral("out/form.xlsx")
                                    << QStringLiteral("is empty");
        // Uses the shipped logo, so the missing folder is the only thing wrong in this row.
        QTest::newRow("folder missing") << QString() << QStringLiteral("nowhere/form.xlsx")
                                        << QStringLiteral("the folder does not exist");
    }
    void failsWithOneLineAndWritesNothing()
    {
        QFETCH(QString, logo);
        QFETCH(QString, target);
        QFETCH(QString, message);
        TestEnv env;
        // Each row gets this folder and an earlier export in it, even the one that aims elsewhere,
        // so the checks at the end hold for all of them.
        QDir().mkpath(env.path(QStringLiteral("out")));
        QFile earlier(env.path(QStringLiteral("out/form.xlsx")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier export");
        // Closing writes the buffered text to disk before the program runs, and lets the same
        // object be opened for reading afterwards.
        earlier.close();
        QFile text(env.path(QStringLiteral("logo.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        // Opening for writing is enough to create a file of zero length.
        QFile empty(env.path(QStringLiteral("empty.png")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        QStringList args{QStringLiteral("--export-form"), env.path(target)};
        if (!logo.isEmpty())
            args << QStringLiteral("--logo") << env.path(logo);
        const Result r = run(env, args);
        QVERIFY(r.exitCode > 0);
        // Without trimming, the final line break would add an empty element: "x\n" splits into "x"
        // and "". No output at all still counts as one line, but an empty one, which the prefix
        // check below turns down.
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("ncrdesk: export failed: "), r.err.constData());
        QVERIFY2(QString::fromUtf8(lines.first()).contains(message), r.err.constData());
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("an earlier export"));
        // The program must not create the missing folder itself.
        QVERIFY(!QFile::exists(env.path(QStringLiteral("nowhere"))));
        // The logo files lie one level up, so anything besides form.xlsx in this folder was left
        // by the program.
        QCOMPARE(QDir(env.path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("form.xlsx")});
    }
};

QTEST_MAIN(TestExportCommandLine)
#include "tst_exportcommandline.moc"
