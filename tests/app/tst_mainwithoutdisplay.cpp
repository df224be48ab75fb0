/*
 * Starts the built ncrdesk program in an environment that names no display and checks what it
 * prints and how it exits. A shared helper strips the display variables and starts the process;
 * the tests then wait up to 30 seconds for it and compare exit status, exit code and output.
 * Requests for information must exit with 0 and answer on standard output, while bad arguments
 * must exit with 2, explain themselves on standard error and leave standard output empty.
 */
#include <QProcess>
#include <QTest>

// The help, the version, the workbook export and a bad command line need no
// display.
class TestMainWithoutDisplay : public QObject
{
    Q_OBJECT
private:
    static void startWithoutDisplay(QProcess &p, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A test runner often sets this to a platform such as offscreen, which would hide that the
        // program needs a display.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NCR_BINARY_DIR "/src/app/ncrdesk"), arguments);
    }

private Q_SLOTS:
    void helpAndVersionRunHeadless_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << QStringLiteral("--help") << QStringLiteral("--base-url");
        QTest::newRow("version") << QStringLiteral("--version") << QStringLiteral("ncrdesk " NCRDESK_VERSION);
    }
    void helpAndVersionRunHeadless()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess p;
        startWithoutDisplay(p, {option});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(expected),
                 p.readAllStandardError().constData());
    }

    // A bad command line prints its error without opening a window and fails.
    void badCommandLineFailsHeadless_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")}
                                        << QStringLiteral("Unknown option 'bogus'.");
        QTest::newRow("rejected base-url")
            << QStringList{QStringLiteral("--base-url"), QStringLiteral("ftp://x")}
            << QStringLiteral("ncrdesk: --base-url needs an http(s) address, got \"ftp://x\"");
    }
    void badCommandLineFailsHeadless()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QProcess p;
        startWithoutDisplay(p, arguments);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The added newline makes the expected text the whole first line, so a message that goes
        // on after it fails too.
        QVERIFY2(err.startsWith(expected + QLatin1Char('\n')), qPrintable(err));
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMainWithoutDisplay)
#include "tst_mainwithoutdisplay.moc"
