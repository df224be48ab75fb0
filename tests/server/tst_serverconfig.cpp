// ncrdesk-server --config FILE: the options file of the service (the same
// options as the command line, the command line winning) and SIGHUP reading
// it again. Runs the real server binary.
#include "ServerConfigFile.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// The path is fixed at build time by NCR_SERVER_BINARY. Without that definition it is empty, which
// initTestCase() takes as the sign to skip.
QString binary()
{
#ifdef NCR_SERVER_BINARY
    return QStringLiteral(NCR_SERVER_BINARY);
#else
    return {};
#endif
}

// Truncating lets a test replace a configuration in place. The file is closed on return, so a
// server started or signalled afterwards finds the new content.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An unreadable file gives an empty string, so a log can be polled before it exists.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One GET over a raw socket; the status line's code, or 0.
int getStatus(int port, const QByteArray &path)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    if (!socket.waitForConnected(5000))
        return 0;
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    QDeadlineTimer deadline(5000);
    // Only the status line matters, so reading stops at the first line break. The wait gets
    // whatever is left of the five seconds, and it also ends when the peer closes.
    while (!answer.contains("\r\n") && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        answer += socket.readAll();
    // "HTTP/1.1 200 OK" splits into three words and the second gives 200. With no answer at all
    // there is a single empty word, hence 0.
    const QList<QByteArray> words = answer.left(answer.indexOf("\r\n")).split(' ');
    return words.size() >= 2 ? words.at(1).toInt() : 0;
}

// The server started with a configuration file; its standard error goes to
// a file (a pipe nobody reads would stall it).
class ConfiguredServer final
{
public:
    // Only a reference to the directory is kept, so the caller must declare the directory before
    // the server and let it outlive it.
    explicit ConfiguredServer(const QTemporaryDir &dir)
        : m_dir(dir)
    { }
    // A failing QVERIFY returns from the test at once, so the process is ended here. Waiting for
    // it matters too: the directory, destroyed after this object, deletes the files the server was
    // using.
    ~ConfiguredServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts and waits for "listening on URL"; false if it exited first.
    bool start(const QStringList &arguments)
    {
        // Has to be set before start() to apply to this run. The log is truncated by default, so a
        // second server in the same directory begins with an empty one.
        m_process.setStandardErrorFile(logPath());
        m_process.start(binary(), arguments);
        static const QRegularExpression re(QStringLiteral("listening on (http://[^\\s]+)"));
        QByteArray out;
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            // A false result means either 200 ms without output or the end of the process. Only
            // the latter gives up early; a slow start may use the full 15 seconds.
            if (!m_process.waitForReadyRead(200) && m_process.state() == QProcess::NotRunning)
                return false;
            out += m_process.readAllStandardOutput();
            const QRegularExpressionMatch m = re.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                // With port = 0 the system picks a free port, so the announced URL is the one
                // place where a test learns the real number.
                m_url = QUrl(m.captured(1));
                return true;
            }
        }
        return false;
    }
    QString logPath() const { return m_dir.filePath(QStringLiteral("server.log")); }
    QString log() const { return readFile(logPath()); }
    QUrl url() const { return m_url; }
    QProcess &process() { return m_process; }
    // Needs a running process: processId() is 0 otherwise, and kill() with 0 addresses the test's
    // own process group.
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

private:
    const QTemporaryDir &m_dir;
    QProcess m_process;
    QUrl m_url;
};

} // namespace

// Checks the configuration file at two levels. Most tests write server.conf into a temporary
// directory, run the real binary on it and judge by its output, exit code, log and HTTP answers;
// switches() calls ServerConfigFile::read() directly with a parser of its own. Every test has its
// own directory, so database, log and configuration are never shared between tests.
class TestServerConfig : public QObject
{
    Q_OBJECT

    QString conf(const QTemporaryDir &dir) const { return dir.filePath(QStringLiteral("server.conf")); }
    QByteArray database(const QTemporaryDir &dir) const
    {
        return "sqlite:" + dir.filePath(QStringLiteral("catalogue.sqlite")).toUtf8();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping in initTestCase() leaves out every test of the class, including switches(),
        // which does not start the binary.
        if (binary().isEmpty())
            QSKIP("ncrdesk-server is not built");
    }

    // The file's values are used, quoting and comments are understood, and
    // what the command line gives wins over the file.
    void fileOptions_usedAndCommandLineWins()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(conf(dir),
            "# the office's server\n"
            "\n"
            "  listen   =  127.0.0.1  \n"
            "; an older style of comment\n"
            "port = 0\n"
            "database = \""
                + database(dir)
                + "\"\n"
                  "base-path = /from-file\r\n"
                  "threads=4\n"));
        {
            // The inner block ends the first server before the next one opens the same database
            // and log.
            ConfiguredServer server(dir);
            QVERIFY2(server.start({ QStringLiteral("--config"), conf(dir) }), qPrintable(server.log()));
            QCOMPARE(server.url().path(), QStringLiteral("/from-file"));
            // The database value was quoted in the file; finding it under the plain name shows
            // that the quotes were removed.
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("catalogue.sqlite"))));
            QCOMPARE(getStatus(server.url().port(), "/from-file/section/all"), 200);
        }
        ConfiguredServer server(dir);
        // The option stands before --config here, so its winning cannot come from being given
        // last.
        QVERIFY2(server.start({ QStringLiteral("--base-path"), QStringLiteral("/from-command-line"),
                     QStringLiteral("--config"), conf(dir) }),
            qPrintable(server.log()));
        QCOMPARE(server.url().path(), QStringLiteral("/from-command-line"));
    }

    void badFile_refusedWithFileAndLine_data()
    {
        // An expected text starting with a colon is a line number and message that must directly
        // follow the file's path; the others may stand anywhere in the output.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // in the message on standard error
        QTest::newRow("unknown option") << QByteArray("port = 0\ncolour = blue\n")
                                        << QStringLiteral(":2: Unknown option 'colour'");
        QTest::newRow("value missing") << QByteArray("port\n") << QStringLiteral(":1: \"port\" needs a value");
        QTest::newRow("empty value") << QByteArray("\n\nport =\n") << QStringLiteral(":3: \"port\" needs a value");
        QTest::newRow("dashes") << QByteArray("--port = 0\n") << QStringLiteral(":1: \"--port\" is not an option name");
        QTest::newRow("no name") << QByteArray("= 0\n") << QStringLiteral(":1: \"\" is not an option name");
        QTest::newRow("a file naming a file")
            << QByteArray("config = /etc/passwd\n") << QStringLiteral(":1: \"config\" cannot be set");
        QTest::newRow("help") << QByteArray("help\n") << QStringLiteral(":1: \"help\" cannot be set");
        // 70000 is well formed as a file entry, so the refusal comes from the check of the
        // option's range and names --port instead of a line.
        QTest::newRow("value checked as on the command line")
            << QByteArray("port = 70000\n") << QStringLiteral("--port must be a number from 0 to 65535");
        QTest::newRow("not UTF-8") << QByteArray("base-path = /b\xff\xfe\n") << QStringLiteral("not UTF-8 text");
    }
    void badFile_refusedWithFileAndLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(writeFile(conf(dir), content));
        QProcess p;
        // The database is given on the command line so that the last check below looks at the very
        // file this run would have created.
        p.start(binary(),
            { QStringLiteral("--config"), conf(dir), QStringLiteral("--database"), QString::fromUtf8(database(dir)) });
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        const QString error = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(error.contains(expected), qPrintable(error));
        // For the first row this looks for the path of server.conf followed at once by ":2:
        // Unknown option 'colour'".
        if (expected.startsWith(u':'))
            QVERIFY2(error.contains(conf(dir) + expected), qPrintable(error));
        QVERIFY(p.readAllStandardOutput().isEmpty());
        // The refusal must come before the database is opened, leaving nothing behind on disk.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("catalogue.sqlite"))));
    }

    // Switches (options without a value) are set by their name alone or by
    // true/false words, whatever options the parser holds.
    void switches_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("arguments"); // empty with `error` set: refused
        QTest::addColumn<QString>("error");
        const QStringList on { QStringLiteral("--quiet") };
        QTest::newRow("alone") << QByteArray("quiet\n") << on << QString();
        QTest::newRow("true") << QByteArray("quiet = true\n") << on << QString();
        QTest::newRow("yes") << QByteArray("quiet=yes\n") << on << QString();
        QTest::newRow("false") << QByteArray("quiet = false\n") << QStringList() << QString();
        // A switch turned off adds no argument, while an option with a value becomes one joined
        // argument, here --level=3.
        QTest::newRow("off, then a value option")
            << QByteArray("quiet = off\nlevel = 3\n") << QStringList { QStringLiteral("--level=3") } << QString();
        QTest::newRow("another word") << QByteArray("quiet = maybe\n") << QStringList()
                                      << QStringLiteral(":1: \"quiet\" is a switch");
    }
    void switches()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(writeFile(conf(dir), content));
        QCommandLineParser parser;
        parser.addOption(QCommandLineOption(QStringLiteral("quiet"), QStringLiteral("A switch.")));
        // The value name N is what makes this an option with a value; quiet has none and is
        // therefore a switch.
        parser.addOption(QCommandLineOption(QStringLiteral("level"), QStringLiteral("A value."), QStringLiteral("N")));
        QString message;
        const std::optional<QStringList> read = ServerConfigFile::read(conf(dir), parser, &message);
        if (error.isEmpty()) {
            // Tests whether a list was returned, not whether it has entries: "quiet = false"
            // succeeds with an empty list.
            QVERIFY2(read, qPrintable(message));
            QCOMPARE(*read, arguments);
        } else {
            QVERIFY(!read);
            QVERIFY2(message.contains(conf(dir) + error), qPrintable(message));
        }
    }

    void missingFile_refused()
    {
        QTemporaryDir dir;
        QProcess p;
        p.start(binary(), { QStringLiteral("--config"), dir.filePath(QStringLiteral("none.conf")) });
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        const QString error = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("cannot read ")), qPrintable(error));
    }

    // SIGHUP reads the file again: a change is named with the restart it
    // needs, a broken file is reported, and the server keeps serving as it was.
    void sighup_readsFileAgainAndKeepsServing()
    {
        QTemporaryDir dir;
        const QByteArray base = "listen = 127.0.0.1\nport = 0\ndatabase = " + database(dir) + "\n";
        QVERIFY(writeFile(conf(dir), base));
        ConfiguredServer server(dir);
        QVERIFY2(server.start({ QStringLiteral("--config"), conf(dir) }), qPrintable(server.log()));
        const int port = server.url().port();

        server.signal(SIGHUP);
        // The signal is handled in another process at its own pace, so the log is read repeatedly
        // until the message appears or the time runs out.
        QTRY_VERIFY2(server.log().contains(QStringLiteral("read again: nothing changed")), qPrintable(server.log()));

        QVERIFY(writeFile(conf(dir), base + "base-path = /elsewhere\nthreads = 8\n"));
        server.signal(SIGHUP);
        QTRY_VERIFY2(server.log().contains(QStringLiteral("read again: base-path, threads changed; the change takes "
                                                          "effect after a restart")),
            qPrintable(server.log()));

        QVERIFY(writeFile(conf(dir), base + "colour = blue\n"));
        server.signal(SIGHUP);
        QTRY_VERIFY2(server.log().contains(QStringLiteral("not applied")), qPrintable(server.log()));
        QVERIFY(server.log().contains(conf(dir) + QStringLiteral(":4: Unknown option 'colour'")));

        QCOMPARE(server.process().state(), QProcess::Running);
        // The port and base path are still those from the start: the file's /elsewhere was only
        // reported, and base itself sets no base path.
        QCOMPARE(getStatus(port, "/brenmor/section/all"), 200);
        server.signal(SIGTERM);
        QVERIFY(server.process().waitForFinished(10000));
        // A process killed by an unhandled SIGTERM would count as crashed, so a normal exit with
        // code 0 shows an orderly shutdown.
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestServerConfig)
#include "tst_serverconfig.moc"
