#include <QProcess>
#include <QTest>

// The help, the version and the workbook export need no display.
class TestMainWithoutDisplay : public QObject
{
    Q_OBJECT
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NCR_BINARY_DIR "/src/app/ncrdesk"), {option});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(p.readAllStandardOutput()).contains(expected),
                 p.readAllStandardError().constData());
    }
};

QTEST_GUILESS_MAIN(TestMainWithoutDisplay)
#include "tst_mainwithoutdisplay.moc"
