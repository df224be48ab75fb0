// The catalogue server over real HTTP: the protocol, every kind of bad input,
// many concurrent saves, kill -9 and restart, shutdown, and the same suite on
// PostgreSQL (NCR_TEST_PG_URL, set by scripts/test.sh).
#include "support/CatalogueServerProcess.h"
#include "support/HttpExchange.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

using Reply = HttpAnswer;

// Sends raw bytes on a new connection and reads until the server closes it
// (or the timeout passes: then closedByServer stays false).
Reply exchange(quint16 port, const QByteArray &request, int timeoutMs = 5000)
{
    return exchangeRaw(port, request, timeoutMs);
}

// Every request asks for "Connection: close", because exchange() reads until the server hangs up;
// without that header an HTTP/1.1 server may keep the connection open and each call would run into
// its timeout.
QByteArray request(const QByteArray &method, const QByteArray &path, const QByteArray &contentType = {},
    const QByteArray &body = {}, bool withLength = true)
{
    QByteArray r = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    // An empty type leaves the header out entirely, which is how the "no content type" row further
    // down is sent.
    if (!contentType.isEmpty())
        r += "Content-Type: " + contentType + "\r\n";
    // A POST with an empty body still says "Content-Length: 0", so the server need not guess
    // whether a body follows. A GET without a body carries no length at all.
    if (withLength && (method == "POST" || !body.isEmpty()))
        r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

const QByteArray kForm = "application/x-www-form-urlencoded;charset=utf-8";

QByteArray encoded(const QString &text)
{
    // Form encoding writes a space as "+". The replacement cannot touch other text: a real plus
    // sign has already become %2B, and a literal "%20" in the name has become "%2520", which does
    // not contain "%20".
    return QUrl::toPercentEncoding(text).replace("%20", "+");
}

} // namespace

// Qt Test runs the slots in the order they are declared, and most of them share the servers
// started in initTestCase(), so records left by one test are seen by the next. Tests that expect
// an empty or one-record catalogue must therefore stay ahead of those that fill it; the others
// compare with a count taken at their own start.
class TestCatalogueServer : public QObject
{
    Q_OBJECT

    // One running server per backend, started once for the suite.
    struct Backend
    {
        QString name;
        // Stays null for PostgreSQL when no URL is configured; backendAvailable() tests exactly
        // this.
        std::unique_ptr<CatalogueServerProcess> server;
    };
    QList<Backend *> m_backends;
    Backend m_sqlite;
    Backend m_postgres;
    // The admin URL serves to create, alter and drop databases and to end sessions; the suite's
    // own PostgreSQL server runs on m_pgUrl, which is the same URL with the path changed to
    // m_pgDatabase.
    QString m_pgAdminUrl;
    QString m_pgDatabase;
    QString m_pgUrl;

    // Runs one SQL string through the psql client. The arguments go as a list, so no shell quoting
    // is involved, and -X keeps a personal psqlrc from changing the behaviour.
    static bool psql(const QString &url, const QString &sql, QString *error = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("psql"),
            { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-d"), url, QStringLiteral("-c"), sql });
        // waitForFinished() is also false when psql could not be started, so a machine without the
        // client gives false here rather than a misleading exit code of 0.
        const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        // The caller's error string is written only on failure; after a success it keeps whatever
        // it held before.
        if (!ok && error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return ok;
    }

    // The rows of one query, one per line, columns split by '|'; null on failure.
    static QString psqlRows(const QString &url, const QString &sql)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The output is decoded as UTF-8 below, so the client encoding is fixed here. It matters
        // for postgresReconnect_keepsSessionSettings(), whose database defaults to LATIN1, an
        // encoding that has no "ə".
        env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
        p.setProcessEnvironment(env);
        // -t drops headers and the row count and -A drops the padding, which leaves bare lines
        // such as "name|123|on UTF8 warning" for the caller to split.
        p.start(QStringLiteral("psql"),
            { QStringLiteral("-X"), QStringLiteral("-tA"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-d"), url, QStringLiteral("-c"), sql });
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("psql: %s", p.readAllStandardError().constData());
            return {};
        }
        // trimmed() removes the last line break, so splitting on '\n' gives no empty extra row.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Picks the shared server from the "backend" value of the current data row, so it works only
    // inside a test whose data function added that column. The PostgreSQL pointer is dereferenced
    // unchecked: call backendAvailable() first.
    CatalogueServerProcess &server()
    {
        QFETCH(QString, backend);
        return backend == m_postgres.name ? *m_postgres.server : *m_sqlite.server;
    }

    // Skips the row when its backend is not available.
    bool backendAvailable()
    {
        // This only reports the answer. QSKIP stands in each test because it returns from the
        // function it is written in; placed here it would leave the helper and the test would go
        // on.
        QFETCH(QString, backend);
        return backend == m_sqlite.name || m_postgres.server;
    }

    // This suite checks the catalogue protocol; the sign-in guard in front of
    // the changes has its own suite (tst_authserver).
    static QStringList openChanges() { return { QStringLiteral("--open-catalogue-changes") }; }

    static void addBackendColumn() { QTest::addColumn<QString>("backend"); }

    // One row per backend.
    void backendRows()
    {
        // Both rows are added even when PostgreSQL is not configured, so the run lists them as
        // skipped instead of silently leaving them out.
        addBackendColumn();
        QTest::newRow("sqlite") << m_sqlite.name;
        QTest::newRow("postgresql") << m_postgres.name;
    }

    static Reply get(CatalogueServerProcess &s, const QByteArray &path)
    {
        // The base path is added here, so callers pass a path that begins with a slash, such as
        // "/causes/all". Tests of paths outside the base call exchange() directly.
        return exchange(static_cast<quint16>(s.port()), request("GET", "/brenmor" + path));
    }
    static Reply post(CatalogueServerProcess &s, const QByteArray &path, const QByteArray &body,
        const QByteArray &contentType = kForm)
    {
        return exchange(static_cast<quint16>(s.port()), request("POST", "/brenmor" + path, contentType, body));
    }
    // Lists a whole catalogue, hidden records included. An answer that is not a JSON array comes
    // back as an empty list with a warning in the test output, so a failed request can look like
    // an empty catalogue to the caller.
    static QJsonArray all(CatalogueServerProcess &s, const QByteArray &catalogue)
    {
        const Reply r = get(s, "/" + catalogue + "/all");
        if (r.status != 200)
            qWarning("GET all answered %d", r.status);
        return r.document().array();
    }
    // Returns the new record's id, or an empty string when the answer holds none. The HTTP status
    // is not checked here; callers that care test the id, and the reconnect test uses the empty
    // string as its sign to try again.
    static QString saveName(
        CatalogueServerProcess &s, const QByteArray &catalogue, const QString &name, const QByteArray &status = "0")
    {
        const Reply r = post(s, "/" + catalogue + "/save", "name=" + encoded(name) + "&status=" + status);
        return r.document().object().value(QStringLiteral("id")).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The names are set before the first test because backendRows() copies them into the data
        // rows and server() compares against them.
        m_sqlite.name = QStringLiteral("sqlite");
        // No database URL is given for SQLite. Tests that need a second server on the same data
        // ask this one for its databaseUrl().
        m_sqlite.server = std::make_unique<CatalogueServerProcess>(QString(), openChanges());
        QVERIFY2(m_sqlite.server->start(), qPrintable(m_sqlite.server->errorString()));

        // Named before the early return below, so that the PostgreSQL rows exist and can be
        // skipped when the URL is missing.
        m_postgres.name = QStringLiteral("postgresql");
        m_pgAdminUrl = qEnvironmentVariable("NCR_TEST_PG_URL");
        if (m_pgAdminUrl.isEmpty())
            return;
        // A fresh database per run, so earlier runs leave nothing behind.
        m_pgDatabase = QStringLiteral("ncr_server_test_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->bounded(1000000));
        QString error;
        // The name goes into the statement unquoted. That works because it is built from lowercase
        // letters, digits and underscores only, for example ncr_server_test_4711_52.
        QVERIFY2(psql(m_pgAdminUrl, QStringLiteral("CREATE DATABASE ") + m_pgDatabase, &error), qPrintable(error));
        QUrl url(m_pgAdminUrl);
        // Only the path, which names the database, is replaced; host, user and any query options
        // of the admin URL carry over.
        url.setPath(QLatin1Char('/') + m_pgDatabase);
        m_pgUrl = url.toString();
        m_postgres.server = std::make_unique<CatalogueServerProcess>(m_pgUrl, openChanges());
        QVERIFY2(m_postgres.server->start(), qPrintable(m_postgres.server->errorString()));
    }

    void cleanupTestCase()
    {
        // The servers go first, so that they no longer use the database when it is dropped.
        m_sqlite.server.reset();
        m_postgres.server.reset();
        // m_pgDatabase is filled before CREATE DATABASE runs, so the name may be set although the
        // database was never made; IF EXISTS covers that. FORCE ends sessions that are still
        // connected, which would otherwise make the drop fail.
        if (!m_pgDatabase.isEmpty())
            psql(m_pgAdminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
    }

    void saveUpdateHide_roundTrip_data() { backendRows(); }
    void saveUpdateHide_roundTrip()
    {
        if (!backendAvailable())
            QSKIP("NCR_TEST_PG_URL is not set");
        CatalogueServerProcess &s = server();

        // The body is written out by hand instead of through encoded(), so the server's decoding
        // is checked against fixed bytes: %C4%9F is "ğ", "+" is a space, %C3%B6 is "ö" and %C9%99
        // is "ə", which gives "Ağac bölmə".
        const Reply saved = post(s, "/causes/save", "name=A%C4%9Fac+b%C3%B6lm%C9%99&status=0");
        QVERIFY2(saved.status / 100 == 2, saved.body.constData());
        QCOMPARE(saved.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        const QJsonObject record = saved.document().object();
        const QString id = record.value(QStringLiteral("id")).toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(record.value(QStringLiteral("name")).toString(), QStringLiteral("Ağac bölmə"));
        QCOMPARE(record.value(QStringLiteral("status")).toString(), QStringLiteral("0"));

        // Only the id and the name are sent. The status is left out on purpose of the request, and
        // the full comparison after hiding shows the record still complete.
        const Reply renamed = post(s, "/causes/update", "id=" + id.toUtf8() + "&name=Yeni+ad");
        QCOMPARE(renamed.status, 200);
        QCOMPARE(renamed.document().object().value(QStringLiteral("name")).toString(), QStringLiteral("Yeni ad"));

        // Hiding sends no name, yet the answer must carry the new one: changing the status leaves
        // the name from the rename in place.
        const Reply hidden = post(s, "/causes/vis", "id=" + id.toUtf8() + "&status=1");
        QCOMPARE(hidden.status, 200);
        QCOMPARE(hidden.document().object(),
            (QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), QStringLiteral("Yeni ad") },
                { QStringLiteral("status"), QStringLiteral("1") } }));

        // Hidden records are listed too, with all three values as strings.
        const Reply list = get(s, "/causes/all");
        QCOMPARE(list.status, 200);
        QCOMPARE(list.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        // Stays empty when the id is not in the list, and the comparison below then fails.
        QJsonObject listed;
        for (const QJsonValue &v : list.document().array()) {
            if (v.toObject().value(QStringLiteral("id")).toString() == id)
                listed = v.toObject();
        }
        QCOMPARE(listed, hidden.document().object());
    }

    void list_keepsOrderAndCataloguesApart_data() { backendRows(); }
    void list_keepsOrderAndCataloguesApart()
    {
        if (!backendAvailable())
            QSKIP("NCR_TEST_PG_URL is not set");
        CatalogueServerProcess &s = server();
        // Holds only while no earlier test has saved into "raised" on the shared server.
        // twoServersShareOneDatabase() does so, and has to stay below this test.
        QCOMPARE(all(s, "raised"), QJsonArray());

        // The names probe what a careless round trip would change: double and trailing spaces that
        // could be trimmed or merged, and characters with a meaning of their own in JSON, HTML or
        // form encoding.
        const QStringList names { QStringLiteral("Məhsul"), QStringLiteral("Prosses"),
            QStringLiteral("Ad  with  spaces "), QStringLiteral("\"quoted\" \\ back/slash <tag> & 100%") };
        QStringList ids;
        for (const QString &n : names)
            ids << saveName(s, "raised", n);
        // A record in another catalogue: it must not appear in the "raised" list, whose size is
        // compared with names.size() next.
        saveName(s, "applies", QStringLiteral("Başqa kataloq"));

        const QJsonArray raised = all(s, "raised");
        QCOMPARE(raised.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QJsonObject o = raised.at(i).toObject();
            // keys() returns the names sorted, so this checks that there are exactly these three
            // fields, whatever order the JSON had.
            QCOMPARE(
                o.keys(), (QStringList { QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("status") }));
            QVERIFY(o.value(QStringLiteral("id")).isString());
            QCOMPARE(o.value(QStringLiteral("id")).toString(), ids.at(i));
            QCOMPARE(o.value(QStringLiteral("name")).toString(), names.at(i));
            QCOMPARE(o.value(QStringLiteral("status")).toString(), QStringLiteral("0"));
        }
        // Ids grow: each new record gets one never given before.
        for (qsizetype i = 1; i < ids.size(); ++i)
            QVERIFY(ids.at(i).toLongLong() > ids.at(i - 1).toLongLong());
        const QJsonArray applies = all(s, "applies");
        // Exactly one record, because this is the first test to save into "applies";
        // concurrentSaves_allStoredOnce() adds its many records later.
        QCOMPARE(applies.size(), 1);
        QCOMPARE(applies.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Başqa kataloq"));
    }

    void nameLimits_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        const QString longAz = QString(255, QChar(0x0259)); // ə: 2 bytes in UTF-8, 255 characters
        // These literals must equal the names set in initTestCase(): server() falls back to the
        // SQLite server for any name that is not the PostgreSQL one, so a misspelt name would test
        // the wrong backend.
        for (const QString &b : { QStringLiteral("sqlite"), QStringLiteral("postgresql") }) {
            // 255 times "ə" is 510 bytes in UTF-8. Accepting it shows that the limit counts
            // characters and not bytes; the next row adds a single "x" to reach 256 and must be
            // refused.
            QTest::addRow("%s: 255 characters", qPrintable(b)) << b << longAz << 201;
            QTest::addRow("%s: 256 characters", qPrintable(b)) << b << (longAz + QLatin1Char('x')) << 400;
            QTest::addRow("%s: one character", qPrintable(b)) << b << QStringLiteral("ğ") << 201;
            // The emoji lies outside the 16-bit range: four bytes in UTF-8 and two QChar units. It
            // must come back unchanged from both databases.
            QTest::addRow("%s: emoji", qPrintable(b)) << b << QStringLiteral("Zavod 🏭") << 201;
        }
    }
    void nameLimits()
    {
        if (!backendAvailable())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QString, name);
        QFETCH(int, status);
        CatalogueServerProcess &s = server();
        // Other tests save into "section" as well, so the test measures the change in size and not
        // a fixed number.
        const int before = static_cast<int>(all(s, "section").size());
        const Reply r = post(s, "/section/save", "name=" + encoded(name) + "&status=0");
        QCOMPARE(r.status, status);
        const QJsonArray after = all(s, "section");
        if (status == 201) {
            QCOMPARE(after.size(), before + 1);
            // New records are listed last, so the last entry is the one just saved.
            QCOMPARE(after.last().toObject().value(QStringLiteral("name")).toString(), name);
        } else {
            QCOMPARE(after.size(), before);
            QVERIFY(!r.error().isEmpty());
        }
    }

    void badInput_refusedAndChangesNothing_data()
    {
        addBackendColumn();
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        struct Case
        {
            const char *name;
            QByteArray method, path, contentType, body;
            int status;
        };
        // Without a charset, unlike kForm. The 400 and 404 rows that use it show that the plain
        // type is accepted as a form, since a refused type would answer 415.
        const QByteArray form = "application/x-www-form-urlencoded";
        // The expected codes fall into four groups: 404 for an unknown record or path, 400 for a
        // bad field, 405 for a wrong method and 415 for a body that is not a UTF-8 form. An id
        // that is no plain number counts as unknown, so "1+OR+1%3D1", which decodes to "1 OR 1=1",
        // gives 404. "+%09+" decodes to space, tab, space, and %C0%AF is a two-byte spelling of
        // "/" that UTF-8 forbids.
        const QList<Case> cases {
            { "update unknown id", "POST", "/section/update", form, "id=999999&name=X", 404 },
            { "hide unknown id", "POST", "/section/vis", form, "id=999999&status=1", 404 },
            { "id not a number", "POST", "/section/vis", form, "id=abc&status=1", 404 },
            { "id with sql", "POST", "/section/update", form, "id=1+OR+1%3D1&name=X", 404 },
            { "id with leading zero", "POST", "/section/update", form, "id=01&name=X", 404 },
            { "save without name", "POST", "/section/save", form, "status=0", 400 },
            { "save with empty name", "POST", "/section/save", form, "name=&status=0", 400 },
            { "name alone", "POST", "/section/save", form, "name&status=0", 400 },
            { "blank name", "POST", "/section/save", form, "name=+%09+&status=0", 400 },
            { "name not UTF-8", "POST", "/section/save", form, "name=%FF%FE&status=0", 400 },
            { "overlong UTF-8", "POST", "/section/save", form, "name=%C0%AF&status=0", 400 },
            { "name with newline", "POST", "/section/save", form, "name=a%0Ab&status=0", 400 },
            { "name with NUL", "POST", "/section/save", form, "name=a%00b&status=0", 400 },
            { "name with DEL", "POST", "/section/save", form, "name=a%7Fb&status=0", 400 },
            { "name with C1 control", "POST", "/section/save", form, "name=a%C2%85b&status=0", 400 },
            { "status 2", "POST", "/section/save", form, "name=X&status=2", 400 },
            { "status missing", "POST", "/section/save", form, "name=X", 400 },
            { "status empty on hide", "POST", "/section/vis", form, "id=1&status=", 400 },
            { "hide without id", "POST", "/section/vis", form, "status=1", 400 },
            { "rename with empty name", "POST", "/section/update", form, "id=1&name=", 400 },
            { "broken percent escape", "POST", "/section/save", form, "name=%ZZ&status=0", 400 },
            { "truncated percent escape", "POST", "/section/save", form, "name=ab%4&status=0", 400 },
            { "field given twice", "POST", "/section/save", form, "name=X&name=Y&status=0", 400 },
            { "JSON body", "POST", "/section/save", "application/json", "{\"name\":\"X\",\"status\":\"0\"}", 415 },
            { "no content type", "POST", "/section/save", "", "name=X&status=0", 415 },
            { "text body", "POST", "/section/save", "text/plain", "name=X&status=0", 415 },
            { "latin-1 form", "POST", "/section/save", form + "; charset=ISO-8859-1", "name=X&status=0", 415 },
            { "GET on save", "GET", "/section/save", "", "", 405 },
            { "POST on all", "POST", "/section/all", form, "name=X&status=0", 405 },
            { "PUT on update", "PUT", "/section/update", form, "id=1&name=X", 405 },
            { "DELETE on all", "DELETE", "/section/all", "", "", 405 },
            { "unknown catalogue", "GET", "/finding/all", "", "", 404 },
            { "unknown action", "POST", "/section/delete", form, "id=1", 404 },
            { "path with extra part", "GET", "/section/all/x", "", "", 404 },
            { "raised path nothing asks for", "GET", "/raised/raised", "", "", 404 },
        };
        for (const QString &b : { QStringLiteral("sqlite"), QStringLiteral("postgresql") }) {
            for (const Case &c : cases)
                QTest::addRow("%s: %s", qPrintable(b), c.name)
                    << b << c.method << c.path << c.contentType << c.body << c.status;
        }
    }
    void badInput_refusedAndChangesNothing()
    {
        if (!backendAvailable())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        CatalogueServerProcess &s = server();
        // With an empty list a wrong rename or hide would have nothing to act on and could pass
        // unseen. Earlier tests usually leave records here; this line matters when the test is run
        // alone.
        if (all(s, "section").isEmpty())
            saveName(s, "section", QStringLiteral("Birinci"));
        const QJsonArray before = all(s, "section");

        // Sent through exchange() and not post(), because the method and a possibly missing
        // content type are part of the case.
        const Reply r = exchange(static_cast<quint16>(s.port()), request(method, "/brenmor" + path, contentType, body));
        QCOMPARE(r.status, status);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        const QString error = r.error();
        // The message has to read as a sentence: more than ten characters and a full stop at the
        // end, not just a code or a bare word.
        QVERIFY2(error.size() > 10 && error.endsWith(QLatin1Char('.')), qPrintable(error));
        // HTTP requires a 405 answer to name the methods that are allowed.
        if (status == 405)
            QVERIFY(!r.header("Allow").isEmpty());
        // Compares the whole array, so an added, renamed, hidden or reordered record is noticed.
        QCOMPARE(all(s, "section"), before);
    }

    void outsideBasePath_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("root") << QByteArray("/") << 404 << QByteArray("application/json; charset=utf-8");
        QTest::newRow("without base") << QByteArray("/section/all") << 404
                                      << QByteArray("application/json; charset=utf-8");
        QTest::newRow("base only") << QByteArray("/brenmor") << 404 << QByteArray("application/json; charset=utf-8");
        QTest::newRow("sample 1") << QByteArray("/static/sample-1.jpg") << 200 << QByteArray("image/jpeg");
        QTest::newRow("sample 2") << QByteArray("/static/sample-2.jpg") << 200 << QByteArray("image/jpeg");
        QTest::newRow("sample 3") << QByteArray("/static/sample-3.jpg") << 404
                                  << QByteArray("application/json; charset=utf-8");
        // The request is written to the socket as it stands. A usual HTTP client would resolve
        // ".." before sending, and the server would never see this path.
        QTest::newRow("path climbing") << QByteArray("/static/../CMakeCache.txt") << 404
                                       << QByteArray("application/json; charset=utf-8");
    }
    void outsideBasePath()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        // The paths here do not depend on the database, so the test has no backend column and uses
        // the SQLite server directly.
        const Reply r = exchange(static_cast<quint16>(m_sqlite.server->port()), request("GET", path));
        QCOMPARE(r.status, status);
        QCOMPARE(r.header("Content-Type"), contentType);
        if (status == 200) {
            QVERIFY(r.body.size() > 10000);
            QVERIFY(r.body.startsWith("\xFF\xD8\xFF")); // a JPEG
            QCOMPARE(r.body.size(), r.header("Content-Length").toInt());
        }
    }

    // Refusals of requests the server cannot or will not read end the connection.
    void unreadableRequests_refusedAndConnectionClosed_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("status");
        // This head has no "Connection: close", unlike the one request() builds, so a closed
        // connection is the server's own decision. It also lacks the blank line that ends the
        // headers; each row adds its last header and that line itself.
        const QByteArray head = "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n";
        QTest::newRow("garbage line") << QByteArray("GARBAGE\r\n\r\n") << 400;
        // The length is given because the bytes contain zeros: without it QByteArray would stop at
        // the first one. The count is eleven bytes plus the four of the two line ends.
        QTest::newRow("binary noise") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15) << 400;
        // "name=" is 5 bytes, and 5 + 65532 = 65537, one more than the 65536 that
        // bodyOfExactly64KiB_isRead() sends.
        QTest::newRow("body over 64 KiB")
            << head + "Content-Length: 65537\r\n\r\nname=" + QByteArray(65532, 'a') << 413;
        // Only six bytes follow the announced length, so the server has to refuse from the header
        // alone; waiting for the rest would run into the timeout. The number also does not fit in
        // 32 bits.
        QTest::newRow("huge length, no body") << head + "Content-Length: 99999999999\r\n\r\nname=x" << 413;
        // The chunk size is hexadecimal: 10001 is 65537 bytes. No total is announced, so the limit
        // has to be applied to what actually arrives.
        QTest::newRow("chunked body over 64 KiB")
            << head + "Transfer-Encoding: chunked\r\n\r\n10001\r\n" + QByteArray(0x10001, 'a') + "\r\n0\r\n\r\n"
            << 413;
        QTest::newRow("length not a number") << head + "Content-Length: twelve\r\n\r\nname=x" << 400;
    }
    void unreadableRequests_refusedAndConnectionClosed()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, status);
        CatalogueServerProcess &s = *m_sqlite.server;
        // The answer and the close must both come within four seconds; after that closedByServer
        // stays false and the check below fails.
        const Reply r = exchange(static_cast<quint16>(s.port()), raw, 4000);
        QCOMPARE(r.status, status);
        QVERIFY(r.closedByServer);
        QVERIFY(!r.error().isEmpty());
        // The server lives on.
        QCOMPARE(get(s, "/section/all").status, 200);
    }

    void bodyOfExactly64KiB_isRead()
    {
        // 64 KiB is allowed; the name in it is too long, which proves the body was read.
        QByteArray body = "status=0&name=";
        // "status=0&name=" is 14 bytes, so 65522 letters follow and the total is exactly 65536.
        body += QByteArray(65536 - body.size(), 'a');
        QCOMPARE(body.size(), 65536);
        const Reply r = post(*m_sqlite.server, "/section/save", body);
        QCOMPARE(r.status, 400);
        // The message names the 255-character limit, so the refusal came from checking the name
        // and not from the size of the body.
        QVERIFY(r.error().contains(QLatin1String("255")));
    }

    void concurrentSaves_allStoredOnce_data() { backendRows(); }
    void concurrentSaves_allStoredOnce()
    {
        if (!backendAvailable())
            QSKIP("NCR_TEST_PG_URL is not set");
        CatalogueServerProcess &s = server();
        constexpr int kSaves = 120;
        const qsizetype before = all(s, "applies").size();

        // 120 connections at once, each with one save.
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        // Sized in advance, so that each callback can append to the slot of its own request by
        // index.
        QList<QByteArray> answers(kSaves);
        int finished = 0;
        for (int i = 0; i < kSaves; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            // The vector below takes over the unique_ptr, but the socket itself does not move, so
            // this pointer stays valid in the callbacks for as long as the vector lives.
            QTcpSocket *raw = socket.get();
            const QByteArray req = request("POST", "/brenmor/applies/save", kForm,
                "name=" + encoded(QStringLiteral("Paralel qeyd %1").arg(i)) + "&status=0");
            connect(raw, &QTcpSocket::connected, raw, [raw, req] { raw->write(req); });
            // An answer may arrive in several pieces, hence appending.
            connect(raw, &QTcpSocket::readyRead, raw, [raw, &answers, i] { answers[i] += raw->readAll(); });
            connect(raw, &QTcpSocket::disconnected, raw, [&finished] { ++finished; });
            // Each socket must be counted once. When the server closes the connection, Qt reports
            // RemoteHostClosedError as well as disconnected(), so that error is skipped here. A
            // connection that was never made gives no disconnected(); it is counted here so that
            // the wait ends, and its empty answer then fails the 201 check.
            connect(raw, &QTcpSocket::errorOccurred, raw, [raw, &finished](QAbstractSocket::SocketError e) {
                if (e != QAbstractSocket::RemoteHostClosedError && raw->state() == QAbstractSocket::UnconnectedState)
                    ++finished;
            });
            raw->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(s.port()));
            sockets.push_back(std::move(socket));
        }
        // The sockets only make progress in the event loop, which this macro runs while it waits.
        // All callbacks run in this one thread, so the counter needs no lock.
        QTRY_COMPARE_WITH_TIMEOUT(finished, kSaves, 60000);

        QSet<QString> ids;
        for (int i = 0; i < kSaves; ++i) {
            const Reply r = parseHttpAnswer(answers.at(i));
            QVERIFY2(r.status == 201, answers.at(i).constData());
            ids.insert(r.document().object().value(QStringLiteral("id")).toString());
        }
        // A set drops duplicates, so a size of 120 means that no id was given out twice.
        QCOMPARE(ids.size(), kSaves);

        const QJsonArray list = all(s, "applies");
        // Together with the name check below this proves "once": exactly 120 records were added,
        // and each of the 120 names is among them.
        QCOMPARE(list.size(), before + kSaves);
        QSet<QString> names;
        QSet<QString> listedIds;
        for (const QJsonValue &v : list) {
            names.insert(v.toObject().value(QStringLiteral("name")).toString());
            listedIds.insert(v.toObject().value(QStringLiteral("id")).toString());
        }
        for (int i = 0; i < kSaves; ++i)
            QVERIFY(names.contains(QStringLiteral("Paralel qeyd %1").arg(i)));
        // subtract() removes the listed ids from the acknowledged ones; whatever is left was
        // confirmed to a client but not stored.
        QVERIFY(ids.subtract(listedIds).isEmpty());
    }

    void killNine_loseNothingAcknowledged_data() { backendRows(); }
    void killNine_loseNothingAcknowledged()
    {
        if (!backendAvailable())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QString, backend);
        // Its own server on the same database, so the shared one keeps running.
        const QString url = backend == m_sqlite.name ? m_sqlite.server->databaseUrl() : m_pgUrl;
        CatalogueServerProcess victim(url, openChanges());
        QVERIFY2(victim.start(), qPrintable(victim.errorString()));
        QStringList ids;
        for (int i = 0; i < 10; ++i)
            ids << saveName(victim, "section", QStringLiteral("Öldürülmədən əvvəl %1").arg(i));
        // A rename is checked too, so that an acknowledged change to an existing record has to
        // survive as well as new records.
        const Reply renamed = post(victim, "/section/update", "id=" + ids.first().toUtf8() + "&name=Son+ad");
        QCOMPARE(renamed.status, 200);
        victim.kill(); // SIGKILL right after the last acknowledgement

        // The same object starts a new process on the same database, so the list that follows can
        // only come from what had been stored.
        QVERIFY2(victim.start(), qPrintable(victim.errorString()));
        const QJsonArray list = all(victim, "section");
        QStringList listed;
        for (const QJsonValue &v : list)
            listed << v.toObject().value(QStringLiteral("id")).toString();
        for (const QString &id : ids)
            QVERIFY(listed.contains(id));
        // The loop above has already shown that the first id is listed, so the comparison inside
        // is sure to run.
        for (const QJsonValue &v : list) {
            if (v.toObject().value(QStringLiteral("id")).toString() == ids.first())
                QCOMPARE(v.toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Son ad"));
        }
        // Ids go on after the highest one ever given.
        const QString next = saveName(victim, "section", QStringLiteral("Sonrakı"));
        QVERIFY(next.toLongLong() > ids.last().toLongLong());
    }

    // Several servers on one database (behind a load balancer) see each other's changes.
    void twoServersShareOneDatabase_data() { backendRows(); }
    void twoServersShareOneDatabase()
    {
        if (!backendAvailable())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QString, backend);
        CatalogueServerProcess &a = server();
        // The second server is local to the test and runs on the shared server's database, next to
        // it.
        CatalogueServerProcess b(backend == m_sqlite.name ? m_sqlite.server->databaseUrl() : m_pgUrl, openChanges());
        QVERIFY2(b.start(), qPrintable(b.errorString()));

        all(a, "raised"); // fills a's cache
        const QString id = saveName(b, "raised", QStringLiteral("B serverindən"));
        QVERIFY(!id.isEmpty());
        // Server a has read this list just before the save through b, so an answer from an
        // outdated cache would lack the new record.
        QVERIFY(all(a, "raised")
                    .contains(QJsonObject { { QStringLiteral("id"), id },
                        { QStringLiteral("name"), QStringLiteral("B serverindən") },
                        { QStringLiteral("status"), QStringLiteral("0") } }));
        // Now the other way round: a hides the record that b stored, and b has to show the new
        // status.
        QCOMPARE(post(a, "/raised/vis", "id=" + id.toUtf8() + "&status=1").status, 200);
        QVERIFY(all(b, "raised")
                    .contains(QJsonObject { { QStringLiteral("id"), id },
                        { QStringLiteral("name"), QStringLiteral("B serverindən") },
                        { QStringLiteral("status"), QStringLiteral("1") } }));
    }

    // The schema is versioned: a fresh database gets every migration recorded,
    // and a database from a newer server is refused rather than touched.
    void schemaVersion_recordedAndNewerRefused_data() { backendRows(); }
    void schemaVersion_recordedAndNewerRefused()
    {
        if (!backendAvailable())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QString, backend);
        // This test writes a version into the database that makes a server refuse to start, so it
        // uses a database of its own and not the shared one.
        QTemporaryDir dir;
        QString url;
        QString database;
        // Runs one statement on the test's database without going through the server. It captures
        // by reference because url is filled in only after this definition.
        const auto sql = [&](const QString &statement, QString *out) {
            QProcess p;
            if (backend == m_sqlite.name) {
                // SQLite is reached through Python's sqlite3 module. The commit() is needed, since
                // the INSERT further down would otherwise be lost when the script ends.
                p.start(QStringLiteral("/usr/bin/python3"),
                    { QStringLiteral("-c"),
                        QStringLiteral("import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
                                       "r=c.execute(sys.argv[2]).fetchall(); c.commit(); print(r)"),
                        dir.filePath(QStringLiteral("schema.sqlite")), statement });
            } else {
                p.start(QStringLiteral("psql"),
                    { QStringLiteral("-X"), QStringLiteral("-tA"), QStringLiteral("-v"),
                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), url, QStringLiteral("-c"),
                        statement });
            }
            // Both branches return text, but in different shapes: Python prints a list of tuples
            // such as "[(1,), (2,)]", psql one number per line. That is why versions is compared
            // with two spellings.
            const bool ok = p.waitForFinished(30000) && p.exitCode() == 0;
            if (out)
                *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            return ok;
        };
        if (backend == m_sqlite.name) {
            url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("schema.sqlite"));
        } else {
            database = m_pgDatabase + QStringLiteral("_schema");
            QVERIFY(psql(m_pgAdminUrl, QStringLiteral("CREATE DATABASE ") + database));
            QUrl u(m_pgAdminUrl);
            u.setPath(QLatin1Char('/') + database);
            url = u.toString();
        }
        {
            // Starting once on the empty database creates the schema. The block ends the life of
            // this server object before the test reads and edits the table.
            CatalogueServerProcess first(url, openChanges());
            QVERIFY2(first.start(), qPrintable(first.errorString()));
        }
        QString versions;
        QVERIFY(sql(QStringLiteral("SELECT version FROM schema_version ORDER BY version"), &versions));
        // Every migration the server knows is recorded once (1 catalogues, 2 users, 3 reports,
        // 4 the office's figures, 6 the keyed history, 7 and 8 the organisation).
        QVERIFY2(versions == QStringLiteral("[(1,), (2,), (3,), (4,), (6,), (7,), (8,)]")
                || versions == QStringLiteral("1\n2\n3\n4\n6\n7\n8"),
            qPrintable(versions));

        // Version 99 is above the highest one the server records itself, 8, so the database looks
        // as if a newer server had migrated it.
        QVERIFY(sql(QStringLiteral("INSERT INTO schema_version (version) VALUES (99)"), nullptr));
        CatalogueServerProcess second(url, openChanges());
        QVERIFY(!second.start());
        QVERIFY2(
            second.errorString().contains(QLatin1String("newer than this server")), qPrintable(second.errorString()));
        // The process has to end by itself and with an error code, so that whatever started it can
        // tell the refusal from a normal stop.
        QTRY_COMPARE(second.process().state(), QProcess::NotRunning);
        QVERIFY(second.process().exitCode() != 0);
        // The name is empty for SQLite, whose file disappears together with the temporary
        // directory.
        if (!database.isEmpty())
            psql(m_pgAdminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    }

    // A connection the database drops is opened again with the session
    // settings of the first one (durable commits, UTF-8), whatever the
    // database's own defaults say.
    void postgresReconnect_keepsSessionSettings()
    {
        // There is no backend column here, so the test looks at the URL itself to decide whether
        // it can run.
        if (m_pgAdminUrl.isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        const QString database = m_pgDatabase + QStringLiteral("_reconnect");
        QString error;
        QVERIFY2(psql(m_pgAdminUrl, QStringLiteral("CREATE DATABASE ") + database, &error), qPrintable(error));
        // A failing QVERIFY returns from the function at once, and the guard still drops the
        // database then. It is declared before the server, so it runs after the server object has
        // been destroyed.
        const auto dropDatabase = qScopeGuard(
            [&] { psql(m_pgAdminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database)); });
        // Each default is the opposite of what the server has to set for itself. They are stored
        // before the server starts, because such defaults apply only to sessions opened later.
        for (const char *setting :
            { "synchronous_commit = off", "client_encoding = 'LATIN1'", "client_min_messages = notice" }) {
            QVERIFY2(psql(m_pgAdminUrl,
                         QStringLiteral("ALTER DATABASE %1 SET %2").arg(database, QLatin1String(setting)), &error),
                qPrintable(error));
        }
        QUrl u(m_pgAdminUrl);
        u.setPath(QLatin1Char('/') + database);
        const QString url = u.toString();

        CatalogueServerProcess s(url, openChanges());
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        // Every stored record notes the session that wrote it.
        QVERIFY2(psql(url,
                     QStringLiteral(
                         "CREATE TABLE session_seen (seen serial, name text, pid int, settings text);"
                         "CREATE FUNCTION note_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                         "INSERT INTO session_seen (name, pid, settings) VALUES (NEW.name, pg_backend_pid(), "
                         "concat_ws(' ', current_setting('synchronous_commit'), current_setting('client_encoding'), "
                         "current_setting('client_min_messages'))); RETURN NEW; END $$;"
                         "CREATE TRIGGER note_session AFTER INSERT ON catalogue_record "
                         "FOR EACH ROW EXECUTE FUNCTION note_session()"),
                     &error),
            qPrintable(error));

        const QString before = QStringLiteral("Qoşulmadan əvvəl");
        QVERIFY(!saveName(s, "section", before).isEmpty());
        // With a timeout of 5000 ms pg_terminate_backend() waits until the session is really gone.
        // bool_and gives "t" only if every session ended, and null, printed as an empty line, if
        // there was none, so the check also proves that the server was connected. The query runs
        // over the admin URL, so it does not end its own session.
        QCOMPARE(psqlRows(m_pgAdminUrl,
                     QStringLiteral("SELECT bool_and(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity "
                                    "WHERE datname = '%1'")
                         .arg(database)),
            QStringLiteral("t"));

        // The first requests may meet the dropped connections; the server
        // opens them again and the next save goes through.
        const QString after = QStringLiteral("Qoşulmadan sonra ə");
        QString id;
        // saveName() returns an empty id when a save fails, and the loop stops at the first one
        // that succeeds. At most five tries are made.
        for (int attempt = 0; attempt < 5 && id.isEmpty(); ++attempt)
            id = saveName(s, "section", after);
        QVERIFY(!id.isEmpty());
        // Repeated until it holds, since a listing may also meet a dropped connection; all() then
        // returns an empty list.
        QTRY_VERIFY(all(s, "section")
                        .contains(QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), after },
                            { QStringLiteral("status"), QStringLiteral("0") } }));

        const QStringList rows
            = psqlRows(url, QStringLiteral("SELECT name, pid, settings FROM session_seen ORDER BY seen"))
                  .split(QLatin1Char('\n'));
        // Exactly two rows: one save before the cut and one after. A failed try that had stored
        // its record all the same would show up here as a third.
        QCOMPARE(rows.size(), 2);
        // A row looks like "name|4711|on UTF8 warning". value() gives an empty string for a
        // missing column, so a malformed row fails a comparison instead of stopping the program.
        const QStringList first = rows.at(0).split(QLatin1Char('|'));
        const QStringList second = rows.at(1).split(QLatin1Char('|'));
        QCOMPARE(first.value(0), before);
        QCOMPARE(second.value(0), after);
        // Every PostgreSQL session has its own backend process, so different process ids mean
        // different connections.
        QVERIFY2(first.value(1) != second.value(1), "the second record was not written by a new session");
        // The order is that of concat_ws in the trigger: synchronous_commit, client_encoding,
        // client_min_messages.
        const QString expected = QStringLiteral("on UTF8 warning");
        QCOMPARE(first.value(2), expected);
        QCOMPARE(second.value(2), expected);
    }

    void sigterm_stopsCleanlyWithExitCodeZero()
    {
        // A server of its own, since the test stops it and the shared one is still needed.
        CatalogueServerProcess s(QString(), openChanges());
        QVERIFY2(s.start(), qPrintable(s.errorString()));
        QCOMPARE(saveName(s, "section", QStringLiteral("Qalacaq")).isEmpty(), false);
        // A client that keeps its connection open does not hold the stop up.
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(s.port()));
        QVERIFY(idle.waitForConnected(5000));
        // Without "Connection: close" an HTTP/1.1 connection stays open after the answer, which
        // makes this the idle client the stop has to cope with.
        idle.write("GET /brenmor/section/all HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        // The macro evaluates the expression again and again, and each round appends what has
        // arrived, so an answer in several pieces is found too.
        QTRY_VERIFY((answer += idle.readAll()).contains("Qalacaq"));
        s.process().terminate();
        QVERIFY(s.process().waitForFinished(10000));
        // NormalExit tells a process that ended by itself from one that the signal killed; the
        // exit code alone would not show the difference.
        QCOMPARE(s.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(s.process().exitCode(), 0);
        // Read only after the process has ended, so the log is complete and the line about
        // stopping is in it.
        QFile logFile(s.logPath());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QByteArray log = logFile.readAll();
        // One line per request, without bodies.
        QVERIFY(log.contains("POST /brenmor/section/save 201"));
        // The name was sent in a request body and returned in a listing, so finding it here would
        // mean that one of them had been logged.
        QVERIFY(!log.contains("Qalacaq"));
        QVERIFY(log.contains("stopped"));
        // The socket learns of the close only through the event loop, hence the waiting form.
        QTRY_COMPARE(idle.state(), QAbstractSocket::UnconnectedState);
    }

    // A stop that arrives while the server is still starting its workers is not lost.
    void sigtermRightAfterStart_stopsWithExitCodeZero()
    {
        // Whether the signal meets the start-up is a matter of timing, so the test tries three
        // times, with nothing between start() and terminate().
        for (int i = 0; i < 3; ++i) {
            CatalogueServerProcess s(QString(), openChanges());
            QVERIFY2(s.start(), qPrintable(s.errorString()));
            s.process().terminate();
            QVERIFY(s.process().waitForFinished(8000));
            QCOMPARE(s.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(s.process().exitCode(), 0);
        }
    }

    void badCommandLine_refusedWithMessage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // TCP ports end at 65535, so 70000 is a number but not a port.
        QTest::newRow("port out of range") << QStringList { QStringLiteral("--port"), QStringLiteral("70000") };
        // The port is given as 0, a valid value, so that the database URL is what has to cause the
        // refusal.
        QTest::newRow("unknown database kind") << QStringList { QStringLiteral("--port"), QStringLiteral("0"),
            QStringLiteral("--database"), QStringLiteral("mysql://x") };
        QTest::newRow("unknown option") << QStringList { QStringLiteral("--frobnicate") };
    }
    void badCommandLine_refusedWithMessage()
    {
        QFETCH(QStringList, arguments);
        QProcess p;
        // Started directly, so that the program gets only the arguments of the row.
        p.start(QStringLiteral(NCR_SERVER_BINARY), arguments);
        // A server that accepted the arguments would keep running, and this wait would then fail
        // after ten seconds.
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(!p.readAllStandardError().isEmpty());
    }
};

// The guiless form creates a QCoreApplication: the sockets and processes get their event loop, and
// no display is needed. The moc file has to be included below because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalogueServer)
#include "tst_catalogueserver.moc"
