// ncrdesk-users --database: the users of the server's database on SQLite and
// (NCR_TEST_PG_URL) PostgreSQL, checked through the server's own store and
// by signing in through the real server.
#include "support/CatalogueServerProcess.h"
#include "support/ServerSignIn.h"
#include "support/TestEnv.h"

#include "auth/AuthStore.h"
#include "auth/PasswordDigest.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// What one run left behind; exitCode stays -1 when the program did not start, crashed or ran out
// of time.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs one SQL command through the psql client. A psql that is not installed counts as a failure
// too, since waitForFinished() is false for a process that never started.
bool psql(const QString &url, const QString &sql)
{
    QProcess p;
    // -X skips the user's psqlrc, which could change how the command runs, and ON_ERROR_STOP makes
    // psql stop at an SQL error.
    p.start(u"psql"_s, { u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-d"_s, url, u"-c"_s, sql });
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// Each row or case works on a database of its own. The tool, the server and the test are separate
// processes that share nothing but that database, so a check through one shows what another really
// stored.
class TestUsersToolDatabase : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Names the PostgreSQL server on which databases may be created; when empty, the PostgreSQL
    // row is skipped.
    QString m_pgAdminUrl;
    // Filled as soon as a database exists, so that cleanupTestCase() drops it even when the case
    // fails later.
    QStringList m_pgDatabases;

    // Closes the input after the password so the tool sees its end, and allows 60 seconds before
    // killing it. The exit code is taken only from a normal exit.
    static Run tool(const QStringList &args, const QByteArray &stdinText = {})
    {
        QProcess p;
        p.start(QStringLiteral(NCR_BINARY_DIR "/tools/users/ncrdesk-users"), args);
        if (!p.waitForStarted())
            return {};
        p.write(stdinText);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return { -1, {}, u"ncrdesk-users did not finish in time"_s };
        }
        return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
    }

    // Gives the URL of a fresh database. For SQLite that is a path in the temporary folder, with
    // nothing created yet; for PostgreSQL the database is created here. An empty answer means that
    // no PostgreSQL server was named or that it refused to create one.
    QString database(const QString &backend, const QString &name)
    {
        if (backend == u"sqlite"_s)
            return u"sqlite:"_s + env.path(name + u".db"_s);
        if (m_pgAdminUrl.isEmpty())
            return {};
        // The process id and a random number keep binaries that run side by side apart. The name
        // has only lower-case letters, digits and underscores, so it can stand unquoted in the
        // SQL.
        const QString db = u"ncr_users_test_%1_%2"_s.arg(QCoreApplication::applicationPid())
                               .arg(QRandomGenerator::global()->bounded(1000000));
        if (!psql(m_pgAdminUrl, u"CREATE DATABASE "_s + db))
            return {};
        m_pgDatabases << db;
        QUrl url(m_pgAdminUrl);
        // Replaces the database name alone; user, host, port and options stay as in the
        // administrator's URL.
        url.setPath(QLatin1Char('/') + db);
        return url.toString();
    }

private Q_SLOTS:
    void initTestCase() { m_pgAdminUrl = qEnvironmentVariable("NCR_TEST_PG_URL"); }
    void cleanupTestCase()
    {
        // FORCE ends sessions still open on the database, which would otherwise make PostgreSQL
        // refuse to drop it.
        for (const QString &name : std::as_const(m_pgDatabases))
            psql(m_pgAdminUrl, u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
    }

    void commands_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << u"sqlite"_s;
        QTest::newRow("postgresql") << u"postgresql"_s;
    }
    // add, list, passwd, disable, enable and remove on a fresh database, and
    // the server signs in exactly the users the tool left able to.
    void commands()
    {
        QFETCH(QString, backend);
        const QString url = database(backend, u"commands"_s);
        if (url.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        const QStringList db { u"--database"_s, url };

        Run r = tool(db + QStringList { u"add"_s, u"--mail"_s, u"ayten@plant.az"_s, u"--status"_s, u"1"_s },
            "Birinci#2026\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(!r.out.contains(u"Birinci"_s));
        // The same address with another status and password is still a duplicate. The list below
        // shows status 1, so the refused request changed nothing.
        r = tool(db + QStringList { u"add"_s, u"--mail"_s, u"ayten@plant.az"_s, u"--status"_s, u"0"_s }, "Ikinci#2026\n");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"already"_s), qPrintable(r.err));
        r = tool(db + QStringList { u"add"_s, u"--mail"_s, u"rauf@plant.az"_s, u"--status"_s, u"0"_s }, "short\n");
        QCOMPARE(r.exitCode, 1); // would not pass the sign-in form
        // Succeeds for the address just refused, so the weak password left no half-made user
        // behind.
        QVERIFY(tool(db + QStringList { u"add"_s, u"--mail"_s, u"rauf@plant.az"_s, u"--status"_s, u"0"_s },
                    "Ikinci#2026\n")
                    .exitCode
            == 0);

        r = tool(db + QStringList { u"list"_s });
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, u"ayten@plant.az\tstatus 1 (administrator)\nrauf@plant.az\tstatus 0 (user)\n"_s);
        QVERIFY(!r.out.contains(u"$argon2"_s));

        // Starts on users the tool has already added and keeps running through the changes below,
        // which must therefore take effect without a restart.
        CatalogueServerProcess server(url);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const int port = server.port();
        // toInt(-1) keeps a missing status apart from 0, which is a real value meaning an ordinary
        // user.
        QCOMPARE(ServerSignIn::signIn(port, u"ayten@plant.az"_s, u"Birinci#2026"_s).json.value(u"status"_s).toInt(-1), 1);
        // Taken before the password changes, so that the check further down can show an open
        // session being ended and not just a new sign-in refused.
        const QByteArray token = ServerSignIn::signIn(port, u"rauf@plant.az"_s, u"Ikinci#2026"_s).token().toLatin1();
        QVERIFY(!token.isEmpty());

        // A new password: the old one stops working and the user's sessions end.
        QCOMPARE(tool(db + QStringList { u"passwd"_s, u"--mail"_s, u"rauf@plant.az"_s }, "Ucuncu#2026\n").exitCode, 0);
        QCOMPARE(ServerSignIn::signIn(port, u"rauf@plant.az"_s, u"Ikinci#2026"_s).status, 401);
        // The token was never used up or signed out; the new password alone makes it invalid.
        QCOMPARE(ServerSignIn::request(port, "GET", "/brenmor/reports", token).status, 401);
        QCOMPARE(ServerSignIn::signIn(port, u"rauf@plant.az"_s, u"Ucuncu#2026"_s).status, 200);

        QCOMPARE(tool(db + QStringList { u"disable"_s, u"--mail"_s, u"rauf@plant.az"_s }).exitCode, 0);
        QCOMPARE(ServerSignIn::signIn(port, u"rauf@plant.az"_s, u"Ucuncu#2026"_s).status, 401);
        // A disabled user stays in the list with a mark, unlike a removed one, and enabling brings
        // back the same password.
        QVERIFY(tool(db + QStringList { u"list"_s }).out.contains(u"rauf@plant.az\tstatus 0 (user), disabled"_s));
        QCOMPARE(tool(db + QStringList { u"enable"_s, u"--mail"_s, u"rauf@plant.az"_s }).exitCode, 0);
        QCOMPARE(ServerSignIn::signIn(port, u"rauf@plant.az"_s, u"Ucuncu#2026"_s).status, 200);

        QCOMPARE(tool(db + QStringList { u"remove"_s, u"--mail"_s, u"rauf@plant.az"_s }).exitCode, 0);
        QCOMPARE(ServerSignIn::signIn(port, u"rauf@plant.az"_s, u"Ucuncu#2026"_s).status, 401);
        // Removing the same user twice is an error, not a silent success.
        r = tool(db + QStringList { u"remove"_s, u"--mail"_s, u"rauf@plant.az"_s });
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(u"no user rauf@plant.az"_s));

        // A newcomer never gets the id of a removed user.
        QVERIFY(tool(db + QStringList { u"add"_s, u"--mail"_s, u"nigar@plant.az"_s, u"--status"_s, u"0"_s },
                    "Dorduncu#2026\n")
                    .exitCode
            == 0);
        auto store = AuthStore::open(url.toStdString(), 1);
        // The first two users take ids 1 and 2, and the second is removed, so the newcomer gets 3;
        // reusing the free id would give 2. The two refused adds must not use up a number either.
        QCOMPARE(store->userByMail("nigar@plant.az")->id, 3);
    }

    // import brings a directory file over with its digests unchanged; entries
    // that could never sign in, and repeated addresses, are reported and skipped.
    void import_keepsDigests()
    {
        const QString url = database(u"sqlite"_s, u"import"_s);
        // Computed once and used for two entries, so the entry without a status has a valid digest
        // and can be skipped only for its status.
        const std::string adminDigest = PasswordDigest::hash("Sample#2026");
        const QByteArray file = env.path(u"users.json"_s).toUtf8();
        QFile f(QString::fromUtf8(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Four entries: a good one, the same address again with another password, one with a plain
        // password instead of a digest, and one without a status. One is imported and three are
        // skipped, each for a different reason.
        f.write(R"([{"mail": "admin@ncrdesk.az", "password": ")" + QByteArray::fromStdString(adminDigest)
            + R"(", "status": 1},
 {"mail": "admin@ncrdesk.az", "password": ")"
            + QByteArray::fromStdString(PasswordDigest::hash("Other#2026")) + R"(", "status": 0},
 {"mail": "plain@ncrdesk.az", "password": "Sample#2026", "status": 0},
 {"mail": "nostatus@ncrdesk.az", "password": ")"
            + QByteArray::fromStdString(adminDigest) + R"("}])");
        // Flushes the buffered text to disk before another process reads it.
        f.close();
        const Run r = tool({ u"--database"_s, url, u"import"_s, u"--file"_s, QString::fromUtf8(file) });
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(u"imported 1 user(s)"_s) && r.out.contains(u"3 skipped"_s), qPrintable(r.out));
        QVERIFY2(r.err.contains(u"already in the database"_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(u"not an argon2"_s), qPrintable(r.err));
        QVERIFY2(r.err.contains(u"no status"_s), qPrintable(r.err));
        auto store = AuthStore::open(url.toStdString(), 1);
        // Equality shows both that the digest was carried over as it stood and that the first of
        // the two entries with this address won.
        QCOMPARE(store->userByMail("admin@ncrdesk.az")->digest, adminDigest);
        QCOMPARE(store->userCount(), 1);

        // Usage errors.
        QCOMPARE(tool({ u"--database"_s, url, u"import"_s }).exitCode, 2);
        QCOMPARE(tool({ u"--database"_s, url, u"list"_s, u"--file"_s, u"x.json"_s }).exitCode, 2);
        QCOMPARE(tool({ u"--database"_s, u"mysql://x"_s, u"list"_s }).exitCode, 1);
    }
};

// Creates a QCoreApplication before the test object, and needs no display.
QTEST_GUILESS_MAIN(TestUsersToolDatabase)
#include "tst_userstooldatabase.moc"
