/*
 * Runs the built ncrdesk-users program as a separate process and checks the JSON user file it
 * leaves behind. init() names the file and removes its folder before a case, so the order of cases
 * does not matter. tool() starts the program and collects its exit code and both outputs; onFile()
 * does the same with the file of the case put in front. Results are judged by exit code and text,
 * by the bytes of the file, and by TestJson::loginPage(), which in these checks answers 1 for an
 * administrator, 0 for an ordinary user and 3 for a refused sign-in.
 */
#include "core/signin/TestJson.h"
#include "core/signin/UserDirectory.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// What one run left behind. exitCode stays -1 when the program did not start, crashed or was
// killed for taking too long, so it matches none of the codes the cases expect.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A file that is missing gives the same empty array as an empty one; refusals() relies on this for
// its "missing file" row.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content; the folder must exist already, as opening a file does not create it.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

class TestUsersTool : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString file;

    // Blocks until the program ends, for at most 30 seconds. The environment goes to the child
    // process alone, so a case can redirect its folders without changing those of the test itself.
    Run tool(const QStringList &args, const QByteArray &stdinText = {},
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(NCR_BINARY_DIR "/tools/users/ncrdesk-users"), args);
        if (!p.waitForStarted())
            return {};
        p.write(stdinText);
        // Closing the channel gives the program an end of input after the password. With an empty
        // stdinText it meets that end at once, which is how the "no password" row works.
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            // A tool that hangs has failed, whatever it printed so far.
            p.kill();
            p.waitForFinished();
            return {-1, QString::fromUtf8(p.readAllStandardOutput()),
                    u"ncrdesk-users did not finish in time\n"_s + QString::fromUtf8(p.readAllStandardError())};
        }
        // exitCode() means something only after a normal exit, so a crash is reported as -1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    Run onFile(QStringList args, const QByteArray &stdinText = {})
    {
        // Prepended in reverse: the path first, then the option, which leaves "--file", the path
        // and the caller's arguments in that order.
        args.prepend(file);
        args.prepend(u"--file"_s);
        return tool(args, stdinText);
    }

private Q_SLOTS:
    void init()
    {
        // Every case starts without the folder, whatever ran before it.
        file = env.path(u"dir/users.json"_s);
        QVERIFY(QDir(env.path(u"dir"_s)).removeRecursively());
    }

    // Takes two users through add, list, passwd and remove, and after the changes asks the
    // program's own lookup who can still sign in.
    void roundTrip()
    {
        Run r = onFile({u"add"_s, u"--mail"_s, u"boss@plant.az"_s, u"--status"_s, u"1"_s}, "Boss#2026\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Ends in "\r\n" where the first password ends in "\n". The sign-in below uses the
        // password without either, so the tool has to strip both kinds of line ending.
        r = onFile({u"add"_s, u"--mail"_s, u"clerk@plant.az"_s, u"--status"_s, u"0"_s}, "Clerk#2026\r\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The file must hold an Argon2id digest with exactly these parameters, and the password
        // itself must not appear in it.
        QVERIFY(readAll(file).contains("\"$argon2id$v=19$m=19456,t=2,p=1$"));
        QVERIFY(!readAll(file).contains("Boss#2026"));

        r = onFile({u"list"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, u"boss@plant.az\tstatus 1 (administrator)\nclerk@plant.az\tstatus 0 (user)\n"_s);
        // A digest begins with '$', so its absence shows that the list gives no digest away.
        QVERIFY(!r.out.contains(u'$'));

        // The program's own lookup accepts what the tool wrote.
        QCOMPARE(TestJson::loginPage(file, u"boss@plant.az"_s, u"Boss#2026"_s), 1);
        QCOMPARE(TestJson::loginPage(file, u"clerk@plant.az"_s, u"Clerk#2026"_s), 0);

        QCOMPARE(onFile({u"passwd"_s, u"--mail"_s, u"clerk@plant.az"_s}, "Newer#2027\n").exitCode, 0);
        // The old password has to be refused as well as the new one accepted; otherwise a passwd
        // that merely added a second entry could pass.
        QCOMPARE(TestJson::loginPage(file, u"clerk@plant.az"_s, u"Clerk#2026"_s), 3);
        QCOMPARE(TestJson::loginPage(file, u"clerk@plant.az"_s, u"Newer#2027"_s), 0);

        QCOMPARE(onFile({u"remove"_s, u"--mail"_s, u"boss@plant.az"_s}).exitCode, 0);
        QCOMPARE(TestJson::loginPage(file, u"boss@plant.az"_s, u"Boss#2026"_s), 3);
        QCOMPARE(onFile({u"list"_s}).out, u"clerk@plant.az\tstatus 0 (user)\n"_s);
    }

    // Adds, changes and removes entries in a file with uneven spacing, then checks that the
    // entries nobody asked to change are still there byte for byte. Reading the JSON and writing
    // it out afresh would lose that spacing.
    void untouchedEntriesKeepTheirBytes()
    {
        const QByteArray first = "{ \"mail\":\"first@plant.az\", \"password\":\"$argon2id$v=19$m=19456,t=2,p=1$x$y\","
                                 " \"status\": 1, \"note\": \"kept\" }";
        // The escaped letter, the line break inside the object and the missing password must all
        // survive; a JSON writer would probably give this entry another form.
        const QByteArray odd = "{\"mail\": \"s\\u0259n@plant.az\",\n     \"status\": 0}";
        const QByteArray last = "{\"status\":0,\"mail\":\"last@plant.az\",\"password\":\"$argon2id$v=19$m=8,t=1,p=1$a$b\"}";
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        // The 42 is a valid array element but no user. It has to stay in place and must not keep
        // the tool from working on its neighbours.
        QVERIFY(writeAll(file, "[\n\t" + first + " ,\n  " + odd + ",\n  42,\n  " + last + "\n]\n"));

        QCOMPARE(onFile({u"add"_s, u"--mail"_s, u"new@plant.az"_s, u"--status"_s, u"0"_s}, "Newbie#2026\n").exitCode, 0);
        QCOMPARE(onFile({u"passwd"_s, u"--mail"_s, u"last@plant.az"_s}, "Later#2026\n").exitCode, 0);
        QCOMPARE(onFile({u"remove"_s, u"--mail"_s, u"first@plant.az"_s}).exitCode, 0);

        const QByteArray after = readAll(file);
        QVERIFY(!after.contains(first));
        // Found again exactly as written, with its escape and line break.
        QVERIFY(after.contains(odd));
        QVERIFY(after.contains(",\n  42,\n"));
        // The entry itself is still there, but with a new digest, so its old bytes are gone.
        QVERIFY(!after.contains(last));
        UserDirectory d;
        QVERIFY(d.parse(after));
        // Four entries at first, one added and one removed leaves four; the 42 counts as an entry
        // here.
        QCOMPARE(d.entries().size(), 4);
        // With the first entry removed the 42 is second, counting from one. An ignoreMessage()
        // covers a single warning and fails the test if none comes, so it is repeated before the
        // next lookup.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"entry 2 skipped: not a JSON object"_s));
        QCOMPARE(TestJson::loginPage(file, u"last@plant.az"_s, u"Later#2026"_s), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"entry 2 skipped: not a JSON object"_s));
        QCOMPARE(TestJson::loginPage(file, u"new@plant.az"_s, u"Newbie#2026"_s), 0);
        // The list decodes the escaped letter for display, marks the entry without a password, and
        // shows the 42 by its position instead of leaving it out.
        QCOMPARE(onFile({u"list"_s}).out, u"sən@plant.az\tstatus 0 (user), no password\n#2\t(unusable: not a JSON object)\n"
                                           "last@plant.az\tstatus 0 (user)\nnew@plant.az\tstatus 0 (user)\n"_s);
    }

    // A change waits for another run's lock, then gives up naming the holder
    // and leaving the file as it was.
    void lockedDirectoryNamesTheHolder()
    {
        QVERIFY(onFile({ u"add"_s, u"--mail"_s, u"a@b.cd"_s, u"--status"_s, u"1"_s }, "Good#2026\n").exitCode == 0);
        const QByteArray before = readAll(file);
        // The test takes the lock file next to the directory itself, playing the part of another
        // run. The holder named in the message must therefore be this process, which is why its
        // own id is looked for below.
        QLockFile held(file + u".lock"_s);
        QVERIFY(held.tryLock(0));
        Run r = onFile({ u"--wait"_s, u"1"_s, u"passwd"_s, u"--mail"_s, u"a@b.cd"_s }, "Newer#2027\n");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"being changed by"_s)
                && r.err.contains(QString::number(QCoreApplication::applicationPid())),
            qPrintable(r.err));
        // Giving up must leave the file byte for byte as it was, not half changed.
        QCOMPARE(readAll(file), before);
        held.unlock();
        // The same command succeeds once the lock is free, so the lock was the sole reason for the
        // refusal.
        r = onFile({ u"--wait"_s, u"1"_s, u"passwd"_s, u"--mail"_s, u"a@b.cd"_s }, "Newer#2027\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(TestJson::loginPage(file, u"a@b.cd"_s, u"Newer#2027"_s), 1);
    }

    // Runs at the same time each keep their change: hashing a password takes
    // long enough that unlocked runs overwrite one another.
    void concurrentRunsLoseNothing()
    {
        // The file exists before the runs start, so the four of them change one directory rather
        // than compete to create it.
        QVERIFY(onFile({ u"add"_s, u"--mail"_s, u"a@b.cd"_s, u"--status"_s, u"1"_s }, "Good#2026\n").exitCode == 0);
        std::vector<std::unique_ptr<QProcess>> runs;
        QStringList mails;
        for (int i = 0; i < 4; ++i) {
            mails << u"user%1@b.cd"_s.arg(i);
            auto p = std::make_unique<QProcess>();
            // Each run may wait up to 60 seconds for the lock, enough for its turn to come after
            // the others.
            p->start(QStringLiteral(NCR_BINARY_DIR "/tools/users/ncrdesk-users"),
                { u"--file"_s, file, u"--wait"_s, u"60"_s, u"add"_s, u"--mail"_s, mails.last(), u"--status"_s,
                    u"0"_s });
            QVERIFY(p->waitForStarted());
            runs.push_back(std::move(p));
        }
        // Passwords are sent only after all four programs have started, so that their work
        // overlaps. Feeding each one right after its start could let it finish before the next
        // began.
        for (auto &p : runs) {
            p->write("Good#2026\n");
            QVERIFY(p->waitForBytesWritten(10000));
            p->closeWriteChannel();
        }
        for (auto &p : runs) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        // A run that wrote back a directory read before another's change would drop that user, and
        // the sign-in would give 3 instead of 0.
        for (const QString &mail : mails)
            QCOMPARE(TestJson::loginPage(file, mail, u"Good#2026"_s), 0);
        // The last run has to remove its lock file too.
        QVERIFY(!QFile::exists(file + u".lock"_s));
    }

    // Bad requests change nothing and say why.
    void refusals_data()
    {
        // In these rows exit code 2 goes with a command line that is wrong in itself, such as a
        // status of 2 or a missing command. Code 1 goes with a well-formed request that the file
        // or the password makes impossible. An empty "before" means that no file is written at
        // all.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("stdinText");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // The digest only has to look like one, because no row signs in with it.
        const QByteArray one = "[{\"mail\": \"a@b.cd\", \"password\": \"$argon2id$v=19$m=8,t=1,p=1$a$b\", \"status\": 0}]";
        QTest::newRow("address already there") << one << QStringList{u"add"_s, u"--mail"_s, u"a@b.cd"_s, u"--status"_s, u"1"_s}
                                               << QByteArray("Good#2026\n") << 1 << u"already in"_s;
        // Code 2 rather than 1: the address fails as an argument, whatever the file holds.
        QTest::newRow("address the form refuses") << one << QStringList{u"add"_s, u"--mail"_s, u"a@b-c.de"_s, u"--status"_s, u"1"_s}
                                                  << QByteArray("Good#2026\n") << 2 << u"e-mail check"_s;
        QTest::newRow("weak password") << one << QStringList{u"add"_s, u"--mail"_s, u"x@b.cd"_s, u"--status"_s, u"1"_s}
                                       << QByteArray("password\n") << 1 << u"would not pass"_s;
        QTest::newRow("no password") << one << QStringList{u"passwd"_s, u"--mail"_s, u"a@b.cd"_s} << QByteArray() << 1
                                     << u"no password given"_s;
        QTest::newRow("status 2") << one << QStringList{u"add"_s, u"--mail"_s, u"x@b.cd"_s, u"--status"_s, u"2"_s}
                                  << QByteArray("Good#2026\n") << 2 << u"0 or 1"_s;
        QTest::newRow("add without status") << one << QStringList{u"add"_s, u"--mail"_s, u"x@b.cd"_s}
                                            << QByteArray("Good#2026\n") << 2 << u"--status"_s;
        QTest::newRow("unknown user") << one << QStringList{u"passwd"_s, u"--mail"_s, u"x@b.cd"_s}
                                      << QByteArray("Good#2026\n") << 1 << u"no user x@b.cd"_s;
        QTest::newRow("remove unknown user") << one << QStringList{u"remove"_s, u"--mail"_s, u"x@b.cd"_s} << QByteArray()
                                             << 1 << u"no user"_s;
        QTest::newRow("unknown command") << one << QStringList{u"rename"_s} << QByteArray() << 2 << u"unknown command"_s;
        QTest::newRow("no command") << one << QStringList{} << QByteArray() << 2 << u"one command"_s;
        QTest::newRow("damaged file") << QByteArray("[{\"mail\": ") << QStringList{u"add"_s, u"--mail"_s, u"x@b.cd"_s, u"--status"_s, u"1"_s}
                                      << QByteArray("Good#2026\n") << 1 << u"not valid JSON"_s;
        QTest::newRow("not an array") << QByteArray("{}") << QStringList{u"list"_s} << QByteArray() << 1
                                      << u"not a JSON array"_s;
        QTest::newRow("missing file") << QByteArray() << QStringList{u"list"_s} << QByteArray() << 1 << u"does not exist"_s;
    }
    void refusals()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, stdinText);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        if (!before.isEmpty())
            QVERIFY(writeAll(file, before));
        const Run r = onFile(args, stdinText);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Holds for the damaged file as well, which must not be replaced by a fresh one.
        QCOMPARE(readAll(file), before);
        QVERIFY(!r.out.contains(u'$'));
    }

    // Without --file the tool edits the directory the program reads: the
    // setting, or its default in the configuration folder.
    void defaultFileIsTheSetting()
    {
        // The program is a separate process, so its configuration folder is redirected through
        // XDG_CONFIG_HOME, and the user's own settings are neither read nor changed.
        const QString config = env.path(u"xdg-config"_s);
        QDir(config).removeRecursively();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, config);
        const QString defaultFile = config + u"/NcrDesk/ncrdesk/users.json"_s;
        // No settings file exists yet, so the tool has to fall back on the default path and create
        // its folders.
        Run r = tool({u"add"_s, u"--mail"_s, u"a@b.cd"_s, u"--status"_s, u"1"_s}, "Good#2026\n", environment);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(defaultFile));

        const QString chosen = env.path(u"chosen.json"_s);
        QVERIFY(QDir().mkpath(config + u"/NcrDesk"_s));
        // From here on the setting names another file, and the next run has to follow it.
        QVERIFY(writeAll(config + u"/NcrDesk/ncrdesk.ini"_s, "[signin]\nuserDirectoryPath=" + chosen.toUtf8() + "\n"));
        r = tool({u"add"_s, u"--mail"_s, u"c@d.ef"_s, u"--status"_s, u"0"_s}, "Good#2026\n", environment);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(TestJson::loginPage(chosen, u"c@d.ef"_s, u"Good#2026"_s), 0);
        // The second user must be missing from the default file: the setting replaces that path
        // rather than adding to it.
        QCOMPARE(TestJson::loginPage(defaultFile, u"c@d.ef"_s, u"Good#2026"_s), 3);
    }
};

// A QCoreApplication is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(TestUsersTool)
#include "tst_userstool.moc"
