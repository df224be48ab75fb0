// Sign-in and the guard on every change, over real HTTP against the real
// server binary on SQLite and (NCR_TEST_PG_URL) PostgreSQL: the sign-in
// table, idle expiry and logout, two servers sharing sessions, 401/403 on
// every change route, throttling, the open-changes option and what the log
// must never hold. Idle expiry and throttling run the same server in this
// process (ServerApp) on a clock the test moves, so they wait for nothing.
#include "ClockedServer.h"
#include "support/CatalogueServerProcess.h"
#include "support/ServerSignIn.h"

#include "auth/AuthStore.h"
#include "auth/PasswordDigest.h"
#include "store/ConnectionPool.h"
#include "store/SchemaMigrations.h"
#include "store/SqliteConnection.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using ServerSignIn::Answer;

namespace {

// The content type the sign-in and catalogue routes expect. The sign-in route answers 415 to JSON,
// so a change or sign-in written by hand has to send this one.
const QByteArray kForm = "application/x-www-form-urlencoded;charset=utf-8";

// Runs one statement with the psql client and waits up to 30 seconds. `-X` keeps a personal
// startup file from changing the outcome. The exit code counts only after a normal exit, and a
// psql that cannot be started makes waitForFinished() false, so that is reported as a failure too.
bool psql(const QString &url, const QString &sql)
{
    QProcess p;
    p.start(u"psql"_s, { u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-d"_s, url, u"-c"_s, sql });
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The organisation's routes (workers, accounts, the profile...), checked in their own test.
bool isOrganisationPath(const QString &path)
{
    // A path matches when it is a root itself or goes on with a slash. "/me" and "/me/x" match,
    // while a longer word such as "/menu" does not, which a bare startsWith() would let through.
    for (const QString &root :
        { u"/workers"_s, u"/under-sections"_s, u"/corrective-actions"_s, u"/accounts"_s, u"/me"_s })
        if (path == root || path.startsWith(root + u'/'))
            return true;
    return false;
}

// Gives the whole log so far, or empty bytes when it cannot be opened. A check that something is
// absent would also hold for empty bytes, so log_holdsNoSecrets() needs its look for a line that
// must be present.
QByteArray logOf(CatalogueServerProcess &s)
{
    QFile f(s.logPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Two servers are started once and shared by the tests that can live with each other's records.
// Tests that need other options, a moved clock or an untouched database start a server of their
// own, on a database from ownDatabase() or one the server helper picks.
class TestAuthServer : public QObject
{
    Q_OBJECT

    QString m_pgAdminUrl;
    // Names of the databases made by freshPostgres(). A name is added only after CREATE DATABASE
    // succeeded, and cleanupTestCase() drops what is listed.
    QStringList m_pgDatabases;
    std::unique_ptr<CatalogueServerProcess> m_sqlite;
    // Stays null when NCR_TEST_PG_URL is not set. The tests see that through shared() and skip
    // their postgresql rows.
    std::unique_ptr<CatalogueServerProcess> m_postgres;

    // A fresh PostgreSQL database (dropped at the end), or an empty URL without NCR_TEST_PG_URL.
    QString freshPostgres()
    {
        if (m_pgAdminUrl.isEmpty())
            return {};
        // The process id keeps two runs on the same cluster apart, the random part several
        // databases of one run. The name consists of lower-case letters, digits and underscores,
        // so it can stand unquoted in the SQL here and in cleanupTestCase().
        const QString name = u"ncr_auth_test_%1_%2"_s.arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->bounded(1000000));
        if (!psql(m_pgAdminUrl, u"CREATE DATABASE "_s + name))
            return {};
        m_pgDatabases << name;
        // Only the path of the administrator's URL is replaced. User, password, host and port
        // carry over to the new database.
        QUrl url(m_pgAdminUrl);
        url.setPath(QLatin1Char('/') + name);
        return url.toString();
    }

    // Both rows are added whether or not PostgreSQL is there. The decision to skip falls in the
    // test itself, so a run without it shows the row as skipped instead of hiding it.
    static void addBackendRows()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << u"sqlite"_s;
        QTest::newRow("postgresql") << u"postgresql"_s;
    }

    // May return null for postgresql, so a caller has to check the pointer before using it. The
    // server belongs to the test class and is not to be stopped by a test.
    CatalogueServerProcess *shared(const QString &backend)
    {
        return backend == u"sqlite"_s ? m_sqlite.get() : m_postgres.get();
    }

    // The database URL for a server of its own: a temporary SQLite file or a fresh PostgreSQL database.
    QString ownDatabase(const QString &backend, const QString &sqliteFile)
    {
        // The SQLite file is expected inside the test's temporary directory and goes away with it.
        // For postgresql the callers first skip when there is no administrator URL, as
        // freshPostgres() would then return an empty one.
        return backend == u"sqlite"_s ? u"sqlite:"_s + sqliteFile : freshPostgres();
    }

    // Writes the account straight into the database of a running server, through the same
    // AuthStore type the tests use to count users. A QVERIFY that fails in here marks the test as
    // failed but leaves only this helper; the calling slot runs on.
    static void addUser(const QString &url, const char *mail, const char *password, int status, bool disabled = false)
    {
        auto store = AuthStore::open(url.toStdString(), 1);
        QVERIFY(store->addUser(mail, PasswordDigest::hash(password), status, QDateTime::currentMSecsSinceEpoch()));
        if (disabled)
            QVERIFY(store->setDisabled(mail, true, QDateTime::currentMSecsSinceEpoch()));
    }

    static int recordCount(int port, const QByteArray &catalogue)
    {
        return QJsonDocument::fromJson(ServerSignIn::request(port, "GET", "/brenmor/" + catalogue + "/all").body)
            .array()
            .size();
    }

    // The path starts with a slash and leaves out the /brenmor prefix. Nothing is checked here, so
    // the same call serves for changes that must succeed and for those that must be refused.
    static Answer change(int port, const QByteArray &path, const QByteArray &body, const QByteArray &token)
    {
        return ServerSignIn::request(port, "POST", "/brenmor" + path, token, kForm, body);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The sign-in table fails on purpose many times from one peer: no throttle there.
        const QStringList arguments { u"--sample-data"_s, u"--sign-in-attempts"_s, u"1000"_s };
        // With an empty URL the helper picks the database itself, and databaseUrl() tells which
        // one it is. The sample data brings an administrator and an ordinary user; the two
        // accounts added below are ones that must not be able to sign in.
        m_sqlite = std::make_unique<CatalogueServerProcess>(QString(), arguments);
        QVERIFY2(m_sqlite->start(), qPrintable(m_sqlite->errorString()));
        addUser(m_sqlite->databaseUrl(), "status2@ncrdesk.az", "Sample#2026", 2);
        addUser(m_sqlite->databaseUrl(), "disabled@ncrdesk.az", "Sample#2026", 1, true);

        m_pgAdminUrl = qEnvironmentVariable("NCR_TEST_PG_URL");
        // Leaving here is no failure: m_postgres stays null and the SQLite rows still run.
        if (m_pgAdminUrl.isEmpty())
            return;
        const QString url = freshPostgres();
        QVERIFY(!url.isEmpty());
        m_postgres = std::make_unique<CatalogueServerProcess>(url, arguments);
        QVERIFY2(m_postgres->start(), qPrintable(m_postgres->errorString()));
        addUser(url, "status2@ncrdesk.az", "Sample#2026", 2);
        addUser(url, "disabled@ncrdesk.az", "Sample#2026", 1, true);
    }

    void cleanupTestCase()
    {
        // The servers go before the databases they are connected to; reset() on a null pointer
        // does nothing. FORCE also ends connections that a test stopped halfway may have left,
        // which would otherwise make the DROP fail.
        m_sqlite.reset();
        m_postgres.reset();
        for (const QString &name : std::as_const(m_pgDatabases))
            psql(m_pgAdminUrl, u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("httpStatus");
        // The status the answer must carry: 1 for the administrator, 0 for the ordinary user.
        // Refused rows hold -1, which is not looked at.
        QTest::addColumn<int>("role");
        const QString pw = ServerSignIn::kSamplePassword;
        for (const QString &backend : { u"sqlite"_s, u"postgresql"_s }) {
            // Puts the backend in front of the row's name, so that the same case has a different
            // name on each backend and can be run alone.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(backend + u": "_s + QLatin1String(name)));
            };
            row("administrator") << backend << u"admin@ncrdesk.az"_s << pw << 200 << 1;
            row("ordinary user") << backend << u"user@ncrdesk.az"_s << pw << 200 << 0;
            row("wrong password") << backend << u"admin@ncrdesk.az"_s << u"Sample#2027"_s << 401 << -1;
            row("empty password") << backend << u"admin@ncrdesk.az"_s << QString() << 401 << -1;
            row("unknown address") << backend << u"nobody@ncrdesk.az"_s << pw << 401 << -1;
            // This row and the next pin down that an address has to match exactly: neither its
            // case nor a trailing space is evened out. The two rows after them use the right
            // password, so it is the account that is refused.
            row("address in other case") << backend << u"Admin@ncrdesk.az"_s << pw << 401 << -1;
            row("trailing space") << backend << u"admin@ncrdesk.az "_s << pw << 401 << -1;
            row("status 2") << backend << u"status2@ncrdesk.az"_s << pw << 401 << -1;
            row("disabled") << backend << u"disabled@ncrdesk.az"_s << pw << 401 << -1;
        }
    }
    void signIn()
    {
        QFETCH(QString, backend);
        QFETCH(QString, mail);
        QFETCH(QString, password);
        QFETCH(int, httpStatus);
        QFETCH(int, role);
        CatalogueServerProcess *s = shared(backend);
        if (!s)
            QSKIP("NCR_TEST_PG_URL is not set");
        const Answer a = ServerSignIn::signIn(s->port(), mail, password);
        QCOMPARE(a.status, httpStatus);
        QCOMPARE(a.header("Cache-Control"), QByteArray("no-store"));
        // One set of checks for all refusals, whether the address, the password or the account was
        // at fault: no token, an error text and the Bearer challenge. The return keeps the checks
        // of a successful answer away from them.
        if (httpStatus != 200) {
            QVERIFY(a.token().isEmpty());
            QVERIFY(!a.json.value(u"error"_s).toString().isEmpty());
            QCOMPARE(a.header("WWW-Authenticate"), QByteArray("Bearer"));
            return;
        }
        // The same length as the made-up token of 43 letters that other tests send. That one is
        // therefore refused for its value and not for its length.
        QCOMPARE(a.token().size(), 43);
        QCOMPARE(a.json.value(u"mail"_s).toString(), mail);
        // The default of -1 tells a missing status from a real 0. With toInt() alone, an answer
        // without the field would pass for the ordinary user.
        QCOMPARE(a.json.value(u"status"_s).toInt(-1), role);
        const QDateTime expires = QDateTime::fromString(a.json.value(u"expires"_s).toString(), Qt::ISODate);
        QVERIFY(expires.isValid());
        // Whole hours, rounded down. A session of 12 hours that is one second old has 43199
        // seconds left, which gives 11; read within the same second it can still give 12. Hence
        // both are accepted.
        const qint64 hours = QDateTime::currentDateTimeUtc().secsTo(expires) / 3600;
        QVERIFY2(hours >= 11 && hours <= 12, qPrintable(a.json.value(u"expires"_s).toString()));
    }

    // Bad requests to the sign-in route itself.
    void signIn_badRequests()
    {
        const int port = m_sqlite->port();
        // Here the password field is absent, which is a malformed request and gives 400. An empty
        // password, as in the sign-in table, is a failed sign-in and gives 401.
        QCOMPARE(ServerSignIn::request(port, "POST", "/brenmor/auth/login", {}, kForm, "mail=a%40b.az").status, 400);
        QCOMPARE(ServerSignIn::request(port, "POST", "/brenmor/auth/login", {}, "application/json", "{}").status, 415);
        const Answer get = ServerSignIn::request(port, "GET", "/brenmor/auth/login");
        QCOMPARE(get.status, 405);
        QCOMPARE(get.header("Allow"), QByteArray("POST"));
    }

    // Every change route: no token or a token that is not one -> 401, an
    // ordinary user -> 403, nothing stored; an administrator gets through.
    void changeRoutes_needAnAdministrator_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QByteArray>("action");
        // Two backends, four catalogues and three actions make 24 rows, with names such as "sqlite
        // section/save".
        for (const QString &backend : { u"sqlite"_s, u"postgresql"_s })
            for (const char *catalogue : { "section", "applies", "causes", "raised" })
                for (const char *action : { "save", "update", "vis" })
                    QTest::newRow(
                        qPrintable(u"%1 %2/%3"_s.arg(backend, QLatin1String(catalogue), QLatin1String(action))))
                        << backend << QByteArray(catalogue) << QByteArray(action);
    }
    void changeRoutes_needAnAdministrator()
    {
        QFETCH(QString, backend);
        QFETCH(QByteArray, catalogue);
        QFETCH(QByteArray, action);
        CatalogueServerProcess *s = shared(backend);
        if (!s)
            QSKIP("NCR_TEST_PG_URL is not set");
        const int port = s->port();
        const QByteArray admin = ServerSignIn::adminToken(port);
        const QByteArray user = ServerSignIn::userToken(port);
        QVERIFY(!admin.isEmpty() && !user.isEmpty());
        // Saves a record first so that update and vis have an id that exists. Without it a refusal
        // could not be told from a record that is not there.
        const Answer saved = change(port, "/" + catalogue + "/save", "name=Birinci&status=0", admin);
        QCOMPARE(saved.status, 201);
        const QByteArray id = saved.json.value(u"id"_s).toString().toLatin1();
        // Each action gets a body that is valid for it and changes something: update gives a new
        // name, and vis turns the status from 0 to 1. The last comparison with `before` relies on
        // that.
        const QByteArray body = action == "save" ? QByteArray("name=Yeni&status=0")
            : action == "update"                 ? QByteArray("id=" + id + "&name=Yeni")
                                                 : QByteArray("id=" + id + "&status=1");
        const QByteArray path = "/" + catalogue + "/" + action;
        // Taken after the record above was saved. The server is shared and its records add up from
        // row to row, so the list is compared with its own earlier content and not with a fixed
        // one.
        const QByteArray before = ServerSignIn::request(port, "GET", "/brenmor/" + catalogue + "/all").body;

        // No token, one of the wrong form, and one of the right length that was never issued.
        for (const QByteArray &token : { QByteArray(), QByteArray("not-a-token"), QByteArray(43, 'A') }) {
            const Answer a = change(port, path, body, token);
            QCOMPARE(a.status, 401);
            QCOMPARE(a.header("WWW-Authenticate"), QByteArray("Bearer"));
            QVERIFY(!a.json.value(u"error"_s).toString().isEmpty());
        }
        const Answer refused = change(port, path, body, user);
        QCOMPARE(refused.status, 403);
        QVERIFY(!refused.json.value(u"error"_s).toString().isEmpty());
        // The whole list is compared byte for byte after four refused requests, so a change stored
        // in spite of its 401 or 403 would show.
        QCOMPARE(ServerSignIn::request(port, "GET", "/brenmor/" + catalogue + "/all").body, before);

        // The same path and body as in the refused requests. As it now succeeds, the token alone
        // made the difference.
        const Answer done = change(port, path, body, admin);
        QCOMPARE(done.status, action == "save" ? 201 : 200);
        QVERIFY(ServerSignIn::request(port, "GET", "/brenmor/" + catalogue + "/all").body != before);
        // Reads stay open.
        QCOMPARE(ServerSignIn::request(port, "GET", "/brenmor/" + catalogue + "/all").status, 200);
    }

    // The report routes take the same tokens.
    void reportRoutes_takeTheSessionToken_data() { addBackendRows(); }
    void reportRoutes_takeTheSessionToken()
    {
        QFETCH(QString, backend);
        CatalogueServerProcess *s = shared(backend);
        if (!s)
            QSKIP("NCR_TEST_PG_URL is not set");
        const int port = s->port();
        const QByteArray admin = ServerSignIn::adminToken(port);
        const QByteArray user = ServerSignIn::userToken(port);
        // Both bodies are complete JSON, so the 401 answers below cannot be put down to a faulty
        // body.
        const QByteArray edit = R"({"version": 1, "correctiveAction": "Kalibrləmə"})";
        const QByteArray act = R"({"version": 1, "action": "accept"})";
        for (const QByteArray &token : { QByteArray(), QByteArray(43, 'A') }) {
            // Unlike the catalogue lists, the report list needs a token even for reading.
            QCOMPARE(ServerSignIn::request(port, "GET", "/brenmor/reports", token).status, 401);
            QCOMPARE(ServerSignIn::request(
                         port, "POST", "/brenmor/reports", token, "multipart/form-data; boundary=x", "--x--\r\n")
                         .status,
                401);
            QCOMPARE(ServerSignIn::request(port, "PATCH", "/brenmor/reports/1", token, "application/json", edit).status,
                401);
            QCOMPARE(
                ServerSignIn::request(port, "POST", "/brenmor/reports/1/transitions", token, "application/json", act)
                    .status,
                401);
        }
        // The ordinary user is known but may not edit, hence 403 and not 401.
        QCOMPARE(
            ServerSignIn::request(port, "PATCH", "/brenmor/reports/1", user, "application/json", edit).status, 403);
        const Answer list = ServerSignIn::request(port, "GET", "/brenmor/reports", admin);
        QCOMPARE(list.status, 200);
        QVERIFY(list.body.contains("\"basliq\""));
    }

    // Idle sessions end; logout ends a session at once; the token is then refused everywhere.
    void sessions_endWhenIdleAndAtLogout_data() { addBackendRows(); }
    void sessions_endWhenIdleAndAtLogout()
    {
        QFETCH(QString, backend);
        if (backend == u"postgresql"_s && m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        const QString url = ownDatabase(backend, dir.filePath(u"idle.db"_s));
        // The server runs inside the test process, and advance() moves the clock it goes by. The
        // lambda sets its options before it starts; here a session may be idle for 1.5 s.
        ClockedServer s;
        QString error;
        QVERIFY2(s.start(
                     url, dir.filePath(u"photos"_s), [](ServerOptions &o) { o.sessionIdleMs = 1500; }, &error),
            qPrintable(error));
        const int port = s.port();

        // Two sign-ins of the same account give two tokens, and each is a session with a life of
        // its own.
        const QByteArray idle = ServerSignIn::adminToken(port);
        const QByteArray active = ServerSignIn::adminToken(port);
        QVERIFY(!idle.isEmpty() && idle != active);
        QCOMPARE(change(port, "/section/save", "name=A&status=0", idle).status, 201);
        // `active` is used every 500 ms and stays; `idle` waits past 1.5 s and ends.
        for (int i = 0; i < 5; ++i) {
            // Five steps make 2.5 s. In the last two, at 2.0 and 2.5 s, `active` is older than the
            // limit and still accepted, which shows that use renews a session. `idle` was last
            // used at 0 s and is refused after the loop.
            s.advance(500ms);
            QCOMPARE(change(port, "/section/save", "name=B&status=0", active).status, 201);
        }
        QCOMPARE(change(port, "/section/save", "name=C&status=0", idle).status, 401);

        // `active` was accepted a moment before, so the 401 that follows comes from the logout and
        // not from the idle limit.
        const Answer out = ServerSignIn::request(port, "POST", "/brenmor/auth/logout", active);
        QCOMPARE(out.status, 204);
        QCOMPARE(change(port, "/section/save", "name=D&status=0", active).status, 401);
        // Ending it again is no error; asking without a token is.
        QCOMPARE(ServerSignIn::request(port, "POST", "/brenmor/auth/logout", active).status, 204);
        QCOMPARE(ServerSignIn::request(port, "POST", "/brenmor/auth/logout").status, 401);
    }

    // Two servers on one database accept each other's tokens and logouts.
    void twoServers_shareSessions_data() { addBackendRows(); }
    void twoServers_shareSessions()
    {
        QFETCH(QString, backend);
        CatalogueServerProcess *a = shared(backend);
        if (!a)
            QSKIP("NCR_TEST_PG_URL is not set");
        // A second process on the database of the first. The token is issued by `a`, used and
        // logged out at `b`, and refused by `a` afterwards. A server that went by its own memory
        // alone would fail one of these steps.
        CatalogueServerProcess b(a->databaseUrl());
        QVERIFY2(b.start(), qPrintable(b.errorString()));
        const QByteArray token = ServerSignIn::adminToken(a->port());
        QVERIFY(!token.isEmpty());
        QCOMPARE(change(b.port(), "/causes/save", "name=B-d%C9%99n&status=0", token).status, 201);
        QCOMPARE(ServerSignIn::request(b.port(), "POST", "/brenmor/auth/logout", token).status, 204);
        QCOMPARE(change(a->port(), "/causes/save", "name=A-dan&status=0", token).status, 401);
    }

    // Repeated failures for one address slow down with 429 and a growing
    // Retry-After; the owner gets in once the wait is over.
    void failures_areThrottled_data() { addBackendRows(); }
    void failures_areThrottled()
    {
        QFETCH(QString, backend);
        if (backend == u"postgresql"_s && m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        const QString url = ownDatabase(backend, dir.filePath(u"throttle.db"_s));
        ClockedServer s;
        QString error;
        // With the limit at 3, three failures cost nothing and the fourth still answers 401 but
        // starts a wait. The attempt after it is the first to see 429.
        QVERIFY2(s.start(
                     url, dir.filePath(u"photos"_s), [](ServerOptions &o) { o.signInAttempts = 3; }, &error),
            qPrintable(error));
        const int port = s.port();
        const QString mail = ServerSignIn::kAdminMail;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ServerSignIn::signIn(port, mail, u"Wrong#0000"_s).status, 401);
        // The fourth failure makes the address wait 1 s...
        QCOMPARE(ServerSignIn::signIn(port, mail, u"Wrong#0000"_s).status, 401);
        // The right password is refused as well while the wait lasts. If it got through, a guesser
        // could go on trying without regard to the wait.
        const Answer throttled = ServerSignIn::signIn(port, mail, ServerSignIn::kSamplePassword);
        QCOMPARE(throttled.status, 429);
        QCOMPARE(throttled.header("Retry-After"), QByteArray("1"));
        QVERIFY(throttled.token().isEmpty());
        // ... the fifth 2 s: the wait grows.
        s.advance(1100ms);
        QCOMPARE(ServerSignIn::signIn(port, mail, u"Wrong#0000"_s).status, 401);
        const Answer longer = ServerSignIn::signIn(port, mail, ServerSignIn::kSamplePassword);
        QCOMPARE(longer.status, 429);
        QCOMPARE(longer.header("Retry-After"), QByteArray("2"));
        // The owner is not locked out for good: after the wait the right password works.
        s.advance(2100ms);
        // 2100 ms have passed since the fifth failure, just over its 2 s.
        const Answer in = ServerSignIn::signIn(port, mail, ServerSignIn::kSamplePassword);
        QCOMPARE(in.status, 200);
        // A success clears the count.
        QCOMPARE(ServerSignIn::signIn(port, mail, u"Wrong#0000"_s).status, 401);
        QCOMPARE(ServerSignIn::signIn(port, mail, ServerSignIn::kSamplePassword).status, 200);
    }

    // Wrong guesses for another account (one that does not even exist) from
    // the same client address hold back neither the real user's right
    // password nor their signatures.
    void throttle_guessesForAnotherAccount_lockNobodyOut_data() { addBackendRows(); }
    void throttle_guessesForAnotherAccount_lockNobodyOut()
    {
        QFETCH(QString, backend);
        if (backend == u"postgresql"_s && m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        // The default number of attempts and the real clock. Six guesses are answered with 401,
        // the sixth starts the wait, and the seventh has to arrive before that wait is over.
        CatalogueServerProcess s(ownDatabase(backend, dir.filePath(u"other.db"_s)), { u"--sample-data"_s });
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        const int port = s.port();
        for (int i = 0; i < 6; ++i)
            QCOMPARE(ServerSignIn::signIn(port, u"nobody@ncrdesk.az"_s, u"Wrong#0000"_s).status, 401);
        QCOMPARE(ServerSignIn::signIn(port, u"nobody@ncrdesk.az"_s, u"Wrong#0000"_s).status, 429);
        const Answer in = ServerSignIn::signIn(port, ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword);
        QCOMPARE(in.status, 200);
        const QByteArray admin = in.token().toLatin1();
        const Answer waiting = ServerSignIn::request(port, "GET", "/brenmor/reports?state=1&limit=1", admin);
        // The version is sent back as it was read, because a transition has to name the version it
        // applies to. The password in the same body is what signs the cancellation.
        const QJsonObject report = waiting.json.value(u"items"_s).toArray().first().toObject();
        const QJsonObject cancel { { u"action"_s, u"cancel"_s }, { u"comment"_s, u"Təkrar"_s },
            { u"version"_s, report.value(u"version"_s) }, { u"password"_s, ServerSignIn::kSamplePassword } };
        const Answer signed_ = ServerSignIn::request(port, "POST",
            "/brenmor/reports/" + QByteArray::number(report.value(u"id"_s).toInteger()) + "/transitions", admin,
            "application/json", QJsonDocument(cancel).toJson(QJsonDocument::Compact));
        QCOMPARE(signed_.status, 200);
    }

    // One client address: its count runs across accounts at a higher
    // threshold, its own successful sign-in does not clear it, and once over it
    // holds back the accounts that failed, never one that did not.
    void throttle_perClient_notClearedBySuccess_sparesUnfailedAccounts_data() { addBackendRows(); }
    void throttle_perClient_notClearedBySuccess_sparesUnfailedAccounts()
    {
        QFETCH(QString, backend);
        if (backend == u"postgresql"_s && m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        // An account may fail 3 times and a client address 4 times before a wait starts. The
        // limits are chosen so that the client's count is reached while no single account has got
        // there.
        CatalogueServerProcess s(ownDatabase(backend, dir.filePath(u"client.db"_s)),
            { u"--sample-data"_s, u"--sign-in-attempts"_s, u"3"_s, u"--sign-in-attempts-per-client"_s, u"4"_s });
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        const int port = s.port();
        const auto guess = [port](const char *mail) {
            return ServerSignIn::signIn(port, QString::fromLatin1(mail), u"Wrong#0000"_s).status;
        };
        // The client's failures are a1, a2, a3, a4 and a1 again. The successful sign-in in between
        // would have left only three if it cleared the client's count. a1 has failed just twice by
        // then, under its own limit of 3, so the 429 comes from the client's count.
        QCOMPARE(guess("a1@ncrdesk.az"), 401);
        QCOMPARE(guess("a2@ncrdesk.az"), 401);
        QCOMPARE(ServerSignIn::signIn(port, ServerSignIn::kUserMail, ServerSignIn::kSamplePassword).status, 200);
        QCOMPARE(guess("a3@ncrdesk.az"), 401);
        QCOMPARE(guess("a4@ncrdesk.az"), 401);
        QCOMPARE(guess("a1@ncrdesk.az"), 401); // the client's fifth failure: it waits from now on
        QCOMPARE(guess("a1@ncrdesk.az"), 429); // an account that failed
        QCOMPARE(guess("a5@ncrdesk.az"), 401); // one that did not is still checked
        QCOMPARE(ServerSignIn::signIn(port, ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword).status, 200);
        QCOMPARE(ServerSignIn::signIn(port, ServerSignIn::kUserMail, ServerSignIn::kSamplePassword).status, 200);
    }

    // Guesses sent at the same moment are checked no more often than one
    // after the other would be.
    void throttle_racingGuesses_checkedNoMoreThanInTurn_data() { addBackendRows(); }
    void throttle_racingGuesses_checkedNoMoreThanInTurn()
    {
        QFETCH(QString, backend);
        if (backend == u"postgresql"_s && m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        CatalogueServerProcess s(ownDatabase(backend, dir.filePath(u"race.db"_s)), { u"--sample-data"_s });
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        const int port = s.port();
        // The list has its full size before the threads start, and each thread writes only its own
        // element, so no lock is needed. `i` is captured by value because the loop goes on
        // changing it.
        std::vector<int> statuses(14);
        std::vector<std::thread> guesses;
        for (std::size_t i = 0; i < statuses.size(); ++i)
            guesses.emplace_back(
                [&, i] { statuses[i] = ServerSignIn::signIn(port, ServerSignIn::kAdminMail, u"Wrong#0000"_s).status; });
        // The statuses may be read only after all threads have been joined.
        for (auto &t : guesses)
            t.join();
        const auto checked = std::count(statuses.begin(), statuses.end(), 401);
        const auto held = std::count(statuses.begin(), statuses.end(), 429);
        // One after the other, the default limit lets six guesses be checked before the wait holds
        // the rest. More than six would mean that racing guesses slipped past the count.
        QVERIFY2(checked >= 5 && checked <= 6, qPrintable(QString::number(checked)));
        // Adding up to 14 also rules out any other answer, such as a server error under the load.
        QCOMPARE(checked + held, 14);
    }

    // Behind a reverse proxy named with --trusted-proxy, each client counts on
    // its own (the last X-Forwarded-For address not a trusted proxy); addresses
    // a client writes in front of its own are not believed, and without the
    // option the header is ignored.
    void throttle_behindTrustedProxy_countsEachClient()
    {
        for (const bool trusted : { true, false }) {
            // With a limit of 2 per client, the third failure starts the wait and the fourth
            // request gets 429. The single account tried here stays under its own default limit,
            // so the client's count alone decides.
            QStringList arguments { u"--sample-data"_s, u"--sign-in-attempts-per-client"_s, u"2"_s };
            if (trusted)
                arguments << u"--trusted-proxy"_s << u"127.0.0.1"_s;
            CatalogueServerProcess s(QString(), arguments);
            QVERIFY2(s.start(), qPrintable(s.errorString()));
            const auto guess = [&](const QByteArray &forwardedFor) {
                // Sent with httpExchange() because the request needs an extra X-Forwarded-For
                // header.
                return httpExchange(s.port(), "POST", "/brenmor/auth/login", {}, kForm,
                    "mail=a1%40ncrdesk.az&password=Wrong", { "X-Forwarded-For: " + forwardedFor })
                    .status;
            };
            for (int i = 0; i < 3; ++i)
                QCOMPARE(guess("10.0.0.1"), 401);
            QCOMPARE(guess("10.0.0.1"), 429);
            // An address put in front of the same last one. It must not open a new count, so the
            // answer is still 429.
            QCOMPARE(guess("10.0.0.9, 10.0.0.1"), 429);
            // With the proxy trusted, this is another client with a count of its own. Without the
            // option the header is ignored and all requests come from the same peer, whose wait is
            // already running.
            QCOMPARE(guess("10.0.0.2"), trusted ? 401 : 429);
        }
    }

    // A signature's password is throttled like a sign-in: the 429 names the
    // wait that is really left, which grows with each further failure.
    void signatureFailures_areThrottledWithTheWaitLeft_data() { addBackendRows(); }
    void signatureFailures_areThrottledWithTheWaitLeft()
    {
        QFETCH(QString, backend);
        if (backend == u"postgresql"_s && m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        const QString url = ownDatabase(backend, dir.filePath(u"signature.db"_s));
        ClockedServer s;
        QString error;
        QVERIFY2(s.start(
                     url, dir.filePath(u"photos"_s), [](ServerOptions &o) { o.signInAttempts = 3; }, &error),
            qPrintable(error));
        const int port = s.port();
        const QByteArray admin = ServerSignIn::adminToken(port);
        QVERIFY(!admin.isEmpty());
        const Answer waiting = ServerSignIn::request(port, "GET", "/brenmor/reports?state=1&limit=1", admin);
        const QJsonObject report = waiting.json.value(u"items"_s).toArray().first().toObject();
        const QByteArray path
            = "/brenmor/reports/" + QByteArray::number(report.value(u"id"_s).toInteger()) + "/transitions";
        // Only the password differs from call to call. The version read above stays valid because
        // no attempt succeeds in changing the report.
        const auto cancel = [&](const char *password) {
            const QJsonObject transition { { u"action"_s, u"cancel"_s }, { u"comment"_s, u"Təkrar"_s },
                { u"version"_s, report.value(u"version"_s) }, { u"password"_s, QString::fromUtf8(password) } };
            const QByteArray body = QJsonDocument(transition).toJson(QJsonDocument::Compact);
            return ServerSignIn::request(port, "POST", path, admin, "application/json", body);
        };
        // A wrong password for a signature gives 403, as the session itself is valid. The limit is
        // 3, so the fourth failure starts a wait of 1 s and the next attempt gets 429.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(cancel("Wrong#0000").status, 403);
        const Answer throttled = cancel("Wrong#0000");
        QCOMPARE(throttled.status, 429);
        QCOMPARE(throttled.header("Retry-After"), QByteArray("1"));
        s.advance(1100ms);
        QCOMPARE(cancel("Wrong#0000").status, 403);
        // The right password, sent during the 2 s wait that the fifth failure started. It is held
        // back like any other, so the report must still be in state 1 at the end.
        const Answer longer = cancel(qPrintable(ServerSignIn::kSamplePassword));
        QCOMPARE(longer.status, 429);
        QCOMPARE(longer.header("Retry-After"), QByteArray("2"));
        // Nothing was signed meanwhile.
        const Answer after = ServerSignIn::request(
            port, "GET", "/brenmor/reports/" + QByteArray::number(report.value(u"id"_s).toInteger()), admin);
        QCOMPARE(after.json.value(u"state"_s).toInt(), 1);
    }

    // --open-catalogue-changes keeps unauthenticated changes and says so at start;
    // a fresh server without --sample-data holds no user and says how to add one.
    void openChanges_andNoUsers()
    {
        // No sample data, so the database holds no account at all. The change without a token goes
        // through because of the option, and the sign-in at the end fails because there is nobody
        // to sign in.
        CatalogueServerProcess s(QString(), { u"--open-catalogue-changes"_s });
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        QCOMPARE(change(s.port(), "/section/save", "name=A&status=0", {}).status, 201);
        const QByteArray log = logOf(s);
        QVERIFY2(log.contains("WARNING: --open-catalogue-changes"), log.constData());
        QVERIFY2(log.contains("no users yet") && log.contains("ncrdesk-users --database sqlite:"), log.constData());
        QCOMPARE(ServerSignIn::signIn(s.port(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword).status, 401);
    }

    // HTTPS with a throw-away certificate: sign in, change and read back; a
    // client that does not trust the certificate, or speaks plain HTTP, gets nothing.
    void tls_roundTrip()
    {
        QTemporaryDir dir;
        const QString cert = dir.filePath(u"server.crt"_s);
        const QString key = dir.filePath(u"server.key"_s);
        QProcess openssl;
        // A self-signed certificate valid for one day. The IP entry in subjectAltName is needed
        // because the client connects by address and checks the certificate against it.
        openssl.start(u"openssl"_s,
            { u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, key, u"-out"_s,
                cert });
        QVERIFY2(openssl.waitForFinished(60000) && openssl.exitCode() == 0, openssl.readAllStandardError().constData());
        CatalogueServerProcess s(QString(), { u"--sample-data"_s, u"--tls-cert"_s, cert, u"--tls-key"_s, key });
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        QVERIFY2(s.baseUrl().startsWith(u"https://127.0.0.1:"_s), qPrintable(s.baseUrl()));
        // The certificate is its own issuer, so it is also the list of authorities a client has to
        // trust. The case of a client that does not trust it passes an empty list instead.
        const QList<QSslCertificate> trusted = QSslCertificate::fromPath(cert);
        QCOMPARE(trusted.size(), 1);

        // Writes the HTTP request by hand over a QSslSocket, so that the test decides which
        // authorities are trusted. When the handshake fails, the Answer comes back untouched with
        // status 0, which is what the untrusted case expects.
        const auto https = [&](const QList<QSslCertificate> &cas, const QByteArray &method, const QByteArray &path,
                               const QByteArray &token, const QByteArray &body) {
            Answer a;
            QSslSocket socket;
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setCaCertificates(cas);
            socket.setSslConfiguration(configuration);
            socket.connectToHostEncrypted(u"127.0.0.1"_s, static_cast<quint16>(s.port()));
            if (!socket.waitForEncrypted(10000))
                return a;
            // "Connection: close" makes the server end the connection after its answer, and that
            // ends the read loop. On a connection kept open, each call would wait out the 5 s.
            QByteArray r = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
            if (!token.isEmpty())
                r += "Authorization: Bearer " + token + "\r\n";
            if (method == "POST")
                r += "Content-Type: " + kForm + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
            socket.write(r + "\r\n" + body);
            QByteArray data;
            // waitForReadyRead() is false once the peer has closed, even with bytes still in the
            // buffer. The second condition fetches those.
            while (socket.waitForReadyRead(5000) || socket.bytesAvailable())
                data += socket.readAll();
            const int end = data.indexOf("\r\n\r\n");
            a.head = data.left(end);
            a.body = data.mid(end + 4);
            // The second word of a status line such as "HTTP/1.1 200 OK". With no answer at all
            // value(1) is empty and the status becomes 0.
            a.status = a.head.split(' ').value(1).toInt();
            a.json = QJsonDocument::fromJson(a.body).object();
            return a;
        };
        // The password is percent-encoded because characters such as & or + have a meaning of
        // their own in a form body.
        const Answer signedIn = https(trusted, "POST", "/brenmor/auth/login", {},
            "mail=admin%40ncrdesk.az&password=" + QUrl::toPercentEncoding(ServerSignIn::kSamplePassword));
        QCOMPARE(signedIn.status, 200);
        const QByteArray token = signedIn.token().toLatin1();
        QCOMPARE(https(trusted, "POST", "/brenmor/section/save", {}, "name=TLS&status=0").status, 401);
        QCOMPARE(https(trusted, "POST", "/brenmor/section/save", token, "name=%C5%9Eifr%C9%99li&status=0").status, 201);
        const Answer list = https(trusted, "GET", "/brenmor/section/all", {}, {});
        QCOMPARE(list.status, 200);
        QVERIFY(list.body.contains("\"name\":\"Şifrəli\""));

        // The connection loop of plain HTTP holds over TLS: pipelined requests are
        // answered in order, and a refused upload sent whole gets its answer.
        const auto raw = [&](const QByteArray &bytes) {
            // Sends the bytes exactly as given and returns everything received, so one connection
            // can carry more than one request and the test can count the answers.
            QSslSocket socket;
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setCaCertificates(trusted);
            socket.setSslConfiguration(configuration);
            socket.connectToHostEncrypted(u"127.0.0.1"_s, static_cast<quint16>(s.port()));
            if (!socket.waitForEncrypted(10000))
                return QByteArray();
            socket.write(bytes);
            QByteArray data;
            while (socket.waitForReadyRead(5000) || socket.bytesAvailable())
                data += socket.readAll();
            return data;
        };
        // The first request leaves the connection open and the second asks to close it. Two status
        // lines in the result mean that both were answered on the one connection.
        const QByteArray pipelined = raw("GET /brenmor/section/all HTTP/1.1\r\nHost: x\r\n\r\n"
                                         "GET /brenmor/causes/all HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        QCOMPARE(pipelined.count("HTTP/1.1 200 OK"), 2);
        // 1 << 20 bytes are 1 MiB, well over the 64 KiB named in the refusal. The client sends the
        // whole body before it reads, so the 413 has to survive the unread rest of the upload.
        const QByteArray upload(1 << 20, 'a');
        const QByteArray refused = raw("POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer "
            + token + "\r\nContent-Type: " + kForm + "\r\nContent-Length: " + QByteArray::number(upload.size())
            + "\r\n\r\n" + upload);
        QVERIFY2(refused.startsWith("HTTP/1.1 413") && refused.contains("64 KiB"), refused.left(200).constData());

        QCOMPARE(https({}, "GET", "/brenmor/section/all", {}, {}).status, 0); // not trusted
        QVERIFY(ServerSignIn::request(s.port(), "GET", "/brenmor/section/all").status != 200); // plain HTTP
    }

    // Every sign-in and catalogue path of docs/openapi.yaml answers its
    // documented methods (neither 404 nor 405) and refuses the others with 405.
    void openapiDocument_matchesServedRoutes()
    {
        QFile file(QStringLiteral(NCR_SOURCE_DIR "/docs/openapi.yaml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<QString, QSet<QByteArray>> documented;
        QString current;
        // The document is read line by line by its indentation, not as YAML: two spaces before a
        // path, four before a method. A change of its layout has to be followed here.
        static const QRegularExpression pathLine(u"^  (/[^:]*):\\s*$"_s);
        static const QRegularExpression methodLine(u"^    (get|post|patch|put|delete):"_s);
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            // The order of the branches matters. A path line sets the current path, any other text
            // indented by less than four spaces ends it, and only then is the line tried as a
            // method. Otherwise methods further down could be counted for the last path.
            if (const auto m = pathLine.match(line); m.hasMatch())
                current = m.captured(1);
            else if (!line.startsWith(u"    "_s) && !line.startsWith(u"  /"_s) && !line.trimmed().isEmpty())
                current.clear();
            else if (const auto m = methodLine.match(line); m.hasMatch() && !current.startsWith(u"/reports"_s)
                     && !current.startsWith(u"/analysis"_s) && !current.startsWith(u"/m/"_s)
                     && !isOrganisationPath(current)) // checked in their own tests (/m/: the phone page's)
                documented[current].insert(m.captured(1).toUpper().toLatin1());
        }
        // QMap gives its keys sorted, so the expected list has to be in that order too. A path
        // newly added to the document makes this fail until it is listed here or left out above.
        QCOMPARE(documented.keys(),
            QStringList({ u"/auth/login"_s, u"/auth/logout"_s, u"/{catalogue}/all"_s, u"/{catalogue}/save"_s,
                u"/{catalogue}/update"_s, u"/{catalogue}/vis"_s }));
        const int port = m_sqlite->port();
        const QByteArray admin = ServerSignIn::adminToken(port);
        for (auto it = documented.cbegin(); it != documented.cend(); ++it) {
            for (const char *catalogue : { "section", "applies", "causes", "raised" }) {
                QString path = it.key();
                path.replace(u"{catalogue}"_s, QLatin1String(catalogue));
                for (const QByteArray method : { "GET", "POST", "PATCH", "PUT", "DELETE" }) {
                    // A logout would end the token the other requests carry.
                    const QByteArray token = path == u"/auth/logout"_s ? QByteArray() : admin;
                    // The body need not fit the route. A 400, or a 404 for a record that does not
                    // exist, still proves that the route is served, which is why the error text of
                    // an unknown path is compared and not the status 404.
                    const Answer a
                        = ServerSignIn::request(port, method, "/brenmor" + path.toUtf8(), token, kForm, "id=1&name=X");
                    if (it.value().contains(method))
                        QVERIFY2(a.status != 405 && a.json.value(u"error"_s) != u"There is nothing at this path."_s,
                            qPrintable(QString::fromLatin1(method) + path));
                    else
                        QVERIFY2(a.status == 405, qPrintable(QString::fromLatin1(method) + path));
                }
            }
        }
    }

    // A database made before the users existed (schema versions 1 and 3 only)
    // gets the users' tables at the next start, and its data stays.
    void olderDatabase_getsTheUserTables()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(u"older.db"_s).toStdString();
        {
            // The block closes this connection before the server opens the same file.
            SqliteConnection c(path);
            c.exec("CREATE TABLE schema_version (version INTEGER PRIMARY KEY)");
            for (const SchemaMigrations::Migration &m : SchemaMigrations::all()) {
                // Runs the migrations up to version 4 except 2. As later numbers are already
                // recorded, the server has to notice the gap itself; a start that only looked
                // above the highest version would never create the missing tables.
                if (m.version == 2 || m.version > 4) // later ones build on the users' tables
                    continue;
                // The shared SQL comes first, then the part for SQLite if the migration has one.
                // The version is recorded afterwards, so that the server takes the migration as
                // applied.
                c.exec(m.sql);
                if (!m.sqliteSql.empty())
                    c.exec(m.sqliteSql);
                c.query("INSERT INTO schema_version (version) VALUES ($1)", { std::int64_t { m.version } });
            }
            // A record from before the users existed, with the counter in catalogue_state brought
            // in step with its id. The update of id 1 further down succeeds only if this row
            // outlived the migration.
            c.query(
                "INSERT INTO catalogue_record (catalogue, id, name, status) VALUES ('causes', 1, 'Köhnə', '0')", {});
            c.exec("UPDATE catalogue_state SET last_id = 1, revision = 1 WHERE catalogue = 'causes'");
        }
        CatalogueServerProcess s(QString::fromStdString("sqlite:" + path), { u"--sample-data"_s });
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        const QByteArray token = ServerSignIn::adminToken(s.port());
        QVERIFY(!token.isEmpty());
        QCOMPARE(change(s.port(), "/causes/update", "id=1&name=Yenil%C9%99nmi%C5%9F", token).status, 200);
        QVERIFY(ServerSignIn::request(s.port(), "GET", "/brenmor/causes/all").body.contains("Yenilənmiş"));
    }

    // Nothing of a sign-in reaches the log: no password, token or digest.
    // The database's disk full (a small tmpfs; root only, which the suite
    // runs as here): sign-in and every change answer 503 with a clear error,
    // never 500; reads go on; with room again everything works.
    void fullDisk_signInAndChangesAnswer503_readsGoOn()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small tmpfs needs root");
        QTemporaryDir dir;
        const QString disk = dir.filePath(u"disk"_s);
        QVERIFY(QDir().mkpath(disk));
        // The small file system lets the disk fill up quickly and without harm to the real one.
        // Where mounting is not allowed, the test is skipped and not failed.
        if (QProcess::execute(u"mount"_s, { u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=6m"_s, u"tmpfs"_s, disk }) != 0)
            QSKIP("no tmpfs can be mounted here");
        // The destructor unmounts on every way out, a failed QVERIFY included. Its place matters:
        // objects are destroyed in reverse order, so the server ends first, then the mount goes,
        // and then QTemporaryDir removes its directory. `-l` detaches the mount even if a file on
        // it is still open.
        struct Unmount
        {
            QString path;
            ~Unmount() { QProcess::execute(u"umount"_s, { u"-l"_s, path }); }
        } unmount { disk };
        CatalogueServerProcess s(u"sqlite:"_s + disk + u"/full.db"_s, { u"--sample-data"_s });
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        const int port = s.port();
        // Signed in while there is room, since a sign-in is one of the things that fail on a full
        // disk.
        const QByteArray admin = ServerSignIn::adminToken(port);
        QVERIFY(!admin.isEmpty());
        {
            QFile filler(disk + u"/filler"_s);
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'x');
            // flush() is part of the condition because QFile buffers: a write can look complete
            // and fail only on its way to the disk. The loop ends at the first failure, with the
            // disk full.
            while (filler.write(block) == block.size() && filler.flush()) { }
        }
        bool full = false;
        // The database may still have free space inside its own files, so saves with names of 250
        // characters go on until the first 503. Until then each must be a 201; a 500 fails the
        // test at once.
        for (int i = 0; i < 2000 && !full; ++i) {
            const Answer a
                = change(port, "/section/save", "name=" + QByteArray(250, char('a' + i % 26)) + "&status=0", admin);
            QVERIFY2(a.status == 201 || a.status == 503, a.body.constData());
            full = a.status == 503;
        }
        QVERIFY(full);
        const Answer save = change(port, "/section/save", "name=Yeni&status=0", admin);
        QCOMPARE(save.status, 503);
        QVERIFY(!save.header("Retry-After").isEmpty());
        QVERIFY2(save.json.value(u"error"_s).toString().contains(u"cannot store"_s), save.body.constData());
        const Answer signIn = ServerSignIn::signIn(port, ServerSignIn::kUserMail, ServerSignIn::kSamplePassword);
        QCOMPARE(signIn.status, 503);
        QVERIFY(!signIn.json.value(u"error"_s).toString().isEmpty());
        QCOMPARE(ServerSignIn::request(port, "GET", "/brenmor/section/all").status, 200);
        // Reading the reports needs a valid session, so a session has to be accepted even while
        // the database cannot be written.
        QCOMPARE(ServerSignIn::request(port, "GET", "/brenmor/reports?limit=5", admin).status, 200);
        // Frees the space again. The same server process has to recover by itself, as it is not
        // restarted.
        QVERIFY(QFile::remove(disk + u"/filler"_s));
        QCOMPARE(ServerSignIn::signIn(port, ServerSignIn::kUserMail, ServerSignIn::kSamplePassword).status, 200);
        QCOMPARE(change(port, "/section/save", "name=Yeni&status=0", admin).status, 201);
        // Stops the server explicitly, so it no longer holds files on the mount when `unmount`
        // runs.
        s.stop();
    }

    // A database that cannot write is told apart from other failures (it is
    // what makes sign-in and changes answer 503): PostgreSQL in a read-only
    // session, SQLite with its writes switched off; a broken constraint is not it.
    void storeErrors_aDatabaseThatCannotWrite_isToldApart_data() { addBackendRows(); }
    void storeErrors_aDatabaseThatCannotWrite_isToldApart()
    {
        QFETCH(QString, backend);
        if (backend == u"postgresql"_s && m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        const QString url = ownDatabase(backend, dir.filePath(u"readonly.db"_s));
        auto connection = ConnectionPool::factoryFor(url.toStdString())();
        connection->exec("CREATE TABLE probe (id BIGINT PRIMARY KEY)");
        connection->exec("INSERT INTO probe (id) VALUES (1)");
        // Three outcomes in one number: 1 for a StoreError that says the database cannot write, 0
        // for any other StoreError, -1 when the statement went through. recover() makes the
        // connection usable for the next statement.
        const auto kindOf = [&](const char *sql) -> int {
            try {
                connection->exec(sql);
            } catch (const StoreError &e) {
                connection->recover();
                return e.unwritable() ? 1 : 0;
            }
            return -1;
        };
        // id 1 is already there, so this breaks the primary key while the database can still
        // write. It must therefore not count as unwritable.
        QCOMPARE(kindOf("INSERT INTO probe (id) VALUES (1)"), 0);
        // The switch comes after the table and its first row were made. The next insert uses a new
        // id, so the lack of write access is the only thing that can stop it.
        connection->exec(backend == u"sqlite"_s ? "PRAGMA query_only = ON" : "SET default_transaction_read_only = on");
        QCOMPARE(kindOf("INSERT INTO probe (id) VALUES (2)"), 1);
    }

    // Several instances started at the same moment on one fresh database with
    // --sample-data: every one of them starts, and the sample data is there once.
    void sampleData_instancesStartedTogether_seedOnce_data() { addBackendRows(); }
    void sampleData_instancesStartedTogether_seedOnce()
    {
        QFETCH(QString, backend);
        if (backend == u"postgresql"_s && m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        const QString url = ownDatabase(backend, dir.filePath(u"seed.db"_s));
        constexpr int kInstances = 8;
        // Held by unique_ptr so that a failed check does not leave servers running: QProcess kills
        // a process that is still alive when it is destroyed.
        std::vector<std::unique_ptr<QProcess>> servers;
        for (int i = 0; i < kInstances; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QStringLiteral(NCR_SERVER_BINARY));
            // With port 0 the system picks a free port for each instance, so the eight do not get
            // in each other's way. The port chosen is read from the output further down.
            p->setArguments({ u"--port"_s, u"0"_s, u"--database"_s, url, u"--sample-data"_s, u"--photo-dir"_s,
                dir.filePath(u"photos"_s) });
            p->setStandardErrorFile(dir.filePath(u"server-%1.log"_s.arg(i)));
            servers.push_back(std::move(p));
        }
        // All are started before any is waited for. Waiting in between would let the first one
        // finish its sample data before the next began.
        for (auto &p : servers)
            p->start();
        int port = 0;
        for (int i = 0; i < kInstances; ++i) {
            QProcess &p = *servers[static_cast<std::size_t>(i)];
            QByteArray out;
            QDeadlineTimer deadline(30000);
            // Ends when the server says it is listening, when it has exited, or after 30 s. An
            // instance that dies at start is thus reported at once, with its log, and not after
            // the full time.
            while (!out.contains("listening on") && p.state() != QProcess::NotRunning && !deadline.hasExpired())
                if (p.waitForReadyRead(100))
                    out += p.readAllStandardOutput();
            QFile log(dir.filePath(u"server-%1.log"_s.arg(i)));
            log.open(QIODevice::ReadOnly);
            QVERIFY2(out.contains("listening on"), log.readAll().constData());
            // Takes the digits between a colon and a slash in the printed URL. The port of the
            // last instance remains, and any would do, as all work on the same database.
            port = QRegularExpression(u":(\\d+)/"_s).match(QString::fromLatin1(out)).captured(1).toInt();
        }
        const QByteArray admin = ServerSignIn::adminToken(port);
        QVERIFY(!admin.isEmpty());
        const Answer all = ServerSignIn::request(port, "GET", "/brenmor/reports?limit=200", admin);
        // The limit of 200 leaves room for duplicates to show: sample data stored by all eight
        // would give 8 * 14 = 112 reports.
        QCOMPARE(all.json.value(u"items"_s).toArray().size(), 14);
        auto users = AuthStore::open(url.toStdString(), 1);
        QCOMPARE(users->userCount(), 2);
        for (auto &p : servers) {
            p->terminate();
            QVERIFY(p->waitForFinished(10000));
        }
    }

    // The sample password and a PostgreSQL password need not be on the command
    // line: the environment and the password file do, and --help says so.
    void secrets_comeFromTheEnvironment_notTheCommandLine()
    {
        QProcess help;
        help.start(QStringLiteral(NCR_SERVER_BINARY), { u"--help"_s });
        QVERIFY(help.waitForFinished(10000));
        // simplified() turns line breaks and runs of spaces into single spaces, so the search does
        // not depend on how the help is laid out.
        const QByteArray text = help.readAllStandardOutput().simplified();
        QVERIFY2(text.contains("NCRDESK_SAMPLE_PASSWORD") && text.contains("PGPASSFILE"), text.constData());

        QTemporaryDir dir;
        CatalogueServerProcess s(u"sqlite:"_s + dir.filePath(u"env.db"_s), { u"--sample-data"_s });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the system environment, so that the server keeps the rest of it. It
        // has to be set before start(), as a running process does not take it over.
        env.insert(u"NCRDESK_SAMPLE_PASSWORD"_s, u"Env#Secret-42"_s);
        s.process().setProcessEnvironment(env);
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        QCOMPARE(ServerSignIn::signIn(s.port(), ServerSignIn::kAdminMail, u"Env#Secret-42"_s).status, 200);
        // The other sample account no longer takes the usual password, so the variable applies to
        // both and not to the administrator alone.
        QCOMPARE(ServerSignIn::signIn(s.port(), ServerSignIn::kUserMail, ServerSignIn::kSamplePassword).status, 401);
        s.stop();

        // Typed on the command line, it works but the log warns.
        CatalogueServerProcess typed(
            u"sqlite:"_s + dir.filePath(u"typed.db"_s), { u"--sample-data"_s, u"--sample-password"_s, u"Typed#1"_s });
        QVERIFY2(typed.start(), qPrintable(typed.errorString()));
        QVERIFY(logOf(typed).contains("WARNING: --sample-password on the command line"));
        typed.stop();

        if (m_pgAdminUrl.isEmpty())
            return;
        QUrl url(freshPostgres());
        QVERIFY(!url.isEmpty());
        const QString password = url.password();
        // The URL handed to the server no longer holds the password; it is kept aside for the
        // password file only.
        url.setPassword({});
        QFile pass(dir.filePath(u"pgpass"_s));
        QVERIFY(pass.open(QIODevice::WriteOnly));
        // One line of the form host:port:database:user:password. 5432 stands in when the URL names
        // no port, and mid(1) drops the slash before the database name. The last three values go
        // in with one arg() call, so a percent sign followed by a digit in one of them is not
        // taken for another place marker.
        pass.write(QStringLiteral("%1:%2:%3:%4:%5\n")
                       .arg(url.host())
                       .arg(url.port(5432))
                       .arg(url.path().mid(1), url.userName(), password)
                       .toUtf8());
        pass.close();
        // libpq ignores a password file that group or others can read, and the connection would
        // then fail for want of a password.
        QVERIFY(pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        CatalogueServerProcess pg(url.toString(), { u"--sample-data"_s });
        env = QProcessEnvironment::systemEnvironment();
        // PGPASSWORD takes precedence over the password file. Left in the environment, it could
        // hide that the file is not used.
        env.remove(u"PGPASSWORD"_s);
        env.insert(u"PGPASSFILE"_s, pass.fileName());
        pg.process().setProcessEnvironment(env);
        QVERIFY2(pg.start(), qPrintable(pg.errorString()));
        QCOMPARE(ServerSignIn::signIn(pg.port(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword).status, 200);
        QVERIFY(!logOf(pg).contains("WARNING"));
    }

    // Started by hand under a permissive umask, the server still makes its
    // database (and SQLite's companion files) readable by owner and group only.
    void databaseFile_isPrivate_whateverTheUmask()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"private.db"_s);
        CatalogueServerProcess s(u"sqlite:"_s + path, { u"--sample-data"_s });
        // Runs in the child between fork and exec, so only the server gets the open umask and the
        // test process keeps its own.
        s.process().setChildProcessModifier([] { ::umask(0); });
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        // A sign-in makes the server work on its database. The files are looked at while it still
        // runs, because SQLite normally removes the -wal and -shm files when the last connection
        // closes.
        QCOMPARE(ServerSignIn::signIn(s.port(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword).status, 200);
        for (const QString &file : QStringList { path, path + u"-wal"_s, path + u"-shm"_s }) {
            struct stat st
            {
            };
            QVERIFY2(::stat(QFile::encodeName(file).constData(), &st) == 0, qPrintable(file));
            // The mask drops the file type and leaves the permission bits. 0640 lets the owner
            // read and write, the group read, and others nothing.
            QCOMPARE(st.st_mode & 0777, 0640u);
        }
    }

    // Searches the whole log of the shared SQLite server, so it covers the sign-ins of the tests
    // before it as well as the one made here.
    void log_holdsNoSecrets()
    {
        const QString password = ServerSignIn::kSamplePassword;
        const Answer a = ServerSignIn::signIn(m_sqlite->port(), ServerSignIn::kAdminMail, password);
        QCOMPARE(a.status, 200);
        QCOMPARE(
            ServerSignIn::request(m_sqlite->port(), "POST", "/brenmor/auth/logout", a.token().toLatin1()).status, 204);
        const QByteArray log = logOf(*m_sqlite);
        // Proves first that the log was read and that sign-ins are logged at all. On an empty log
        // the checks below would hold without saying anything.
        QVERIFY(log.contains("POST /brenmor/auth/login 200"));
        QVERIFY(!log.contains(password.toUtf8()));
        // A sign-in sends its password percent-encoded, so a logged request body would not contain
        // the plain text. Both forms have to be looked for.
        QVERIFY(!log.contains(QUrl::toPercentEncoding(password)));
        QVERIFY(!log.contains(a.token().toLatin1()));
        // The prefix of an Argon2 digest in its usual text form, which finds any such digest
        // without knowing its value.
        QVERIFY(!log.contains("$argon2"));
    }
};

QTEST_GUILESS_MAIN(TestAuthServer)
#include "tst_authserver.moc"
