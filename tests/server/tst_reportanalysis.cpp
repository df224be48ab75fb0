// The office's aggregates (/analysis/...) over real HTTP and a real database
// (SQLite, and PostgreSQL when NCR_TEST_PG_URL is set). Six reports are moved
// through the workflow on a clock the test sets, so every count, stay and
// approval time is known exactly.
#include "ReportTestServer.h"
#include "reports/ReportAnalysis.h"
#include "reports/ReportStore.h"
#include "store/ConnectionPool.h"
#include "store/SchemaMigrations.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <map>

namespace {

// Milliseconds, like the times the server reports. Dividing by it as a double makes a stay of half
// an hour read 0.5 instead of vanishing in integer division.
constexpr qint64 kHour = 3600 * 1000;

// The text must end in Z. Qt reads an ISO time without an offset as local time, and the results
// would then depend on the machine's zone.
qint64 utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toMSecsSinceEpoch();
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Runs one statement through the psql client and is true only if it ended normally with exit code
// 0 within 30 seconds. A client that cannot be started also counts as failure, since
// waitForFinished then returns false. `output` receives standard output on success and the error
// text on failure, which is why callers pass their error string. -X keeps a personal psqlrc from
// changing the behaviour.
bool psql(const QString &url, const QString &sql, QString *output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("psql"),
        { QStringLiteral("-X"), QStringLiteral("-tA"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
            QStringLiteral("-d"), url, QStringLiteral("-c"), sql });
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(ok ? p.readAllStandardOutput() : p.readAllStandardError()).trimmed();
    return ok;
}

// One step of a report's life: at `at`, an action ("accept", "submit",
// "approve", "return", "cancel") or "office" (root cause, action and due date).
struct Step
{
    // An ISO time ending in Z. The server's clock is set to it before the step's request is sent.
    const char *at;
    // Anything but "office" is sent to the server as it stands, as the name of a transition.
    const char *action;
};

} // namespace

// Both databases are filled once in initTestCase and then shared by the tests, whose expected
// numbers are counted over those rows. A test that writes to the shared databases must therefore
// take its rows out again or put them where no other test looks. Qt Test pairs each slot with the
// one of the same name ending in _data, which supplies its rows.
class TestReportAnalysis : public QObject
{
    Q_OBJECT

    struct Backend
    {
        // Declared before the server so that it is destroyed after it: the directory goes only
        // once nothing in the server uses its files.
        QTemporaryDir dir;
        // Null for PostgreSQL when no test database was named. The _data methods take that as the
        // sign to leave out their PostgreSQL rows.
        std::unique_ptr<ReportTestServer> server;
        // Milliseconds since the epoch, read by the service each time it asks for the time. It
        // stands still until life() moves it.
        std::int64_t clock = 0;
        // The catalogue ids the server gave the two causes, kept as text because the office edit
        // sends them back that way.
        QString causeA;
        QString causeB;
    };
    Backend m_sqlite;
    Backend m_postgres;
    QString m_pgAdminUrl;
    // Stays empty when there is no PostgreSQL run, so cleanupTestCase knows there is nothing to
    // drop.
    QString m_pgDatabase;

    // Works only inside a test whose data has a "backend" column, because QFETCH reads the current
    // row. A value other than "postgresql" means SQLite.
    Backend &backend()
    {
        QFETCH(QString, backend);
        return backend == QLatin1String("postgresql") ? m_postgres : m_sqlite;
    }

    // The path is given without its "/brenmor" prefix and may carry a query. Requests go out as
    // the administrator unless a test passes another token.
    static HttpAnswer get(Backend &b, const QByteArray &path, const QByteArray &token = ReportTestServer::adminToken)
    {
        return httpExchange(b.server->port(), "GET", "/brenmor" + path, token);
    }

    // Adds a cause to the catalogue and returns its id. The name is percent-encoded because it
    // holds blanks and non-ASCII letters, which a form body cannot carry raw. The id has to come
    // as a JSON string: toString() turns a number into an empty text.
    static QString cause(Backend &b, const QByteArray &name)
    {
        const HttpAnswer a = httpExchange(b.server->port(), "POST", "/brenmor/causes/save", {},
            "application/x-www-form-urlencoded", "name=" + name.toPercentEncoding() + "&status=0");
        return a.object().value(QStringLiteral("id")).toString();
    }

    // Files a report at `filed` and takes it through `steps`.
    static void life(Backend &b, const char *section, const char *filed, const QString &causeId, const char *due,
        const std::vector<Step> &steps)
    {
        // Set before the request, so that the filing time, and with it the start of the first
        // stay, is exactly `filed`.
        b.clock = utc(filed);
        const QJsonObject form { { QStringLiteral("date"), QString::fromLatin1(filed).left(10) },
            { QStringLiteral("initiator"), QStringLiteral("Rovan Dalbeyov") },
            { QStringLiteral("persons"), QJsonArray { QStringLiteral("Aqil Vemsurov") } },
            { QStringLiteral("raisedTo"), QStringLiteral("Daxili şöbə") },
            { QStringLiteral("section"), QString::fromUtf8(section) },
            { QStringLiteral("area"), QStringLiteral("1 ULTRASON") },
            { QStringLiteral("title"), QStringLiteral("Ölçmə xətası") },
            { QStringLiteral("findingType"), QStringLiteral("UYĞUNSUZLUQ") },
            { QStringLiteral("description"), QStringLiteral("Etalondan fərq.") },
            { QStringLiteral("standardClause"), QStringLiteral("ISO 9001 7.1.5") },
            { QStringLiteral("rcaRequired"), true } };
        // The form travels as the JSON part "report" of a multipart body, with no photo parts
        // beside it.
        Multipart m;
        m.part("report", json(form), {}, "application/json");
        // The ordinary user files, while the later steps are taken as the administrator. Each call
        // makes its own idempotency key, so the filings cannot be mistaken for repeats of one
        // another.
        const HttpAnswer filedAnswer = httpExchange(b.server->port(), "POST", "/brenmor/reports",
            ReportTestServer::userToken, m.contentType(), m.body(),
            { "Idempotency-Key: " + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() });
        // A failed check marks the test as failed but returns only from this function; fill()
        // still goes on to the next report.
        QCOMPARE(filedAnswer.status, 201);
        const QByteArray path = "/brenmor/reports/" + QByteArray::number(filedAnswer.object()[QStringLiteral("id")].toInteger());
        // Each change must name the version it was made against, so the number is taken anew from
        // every answer. Sending the first one again would make the second step a stale edit.
        int version = filedAnswer.object()[QStringLiteral("version")].toInt();
        for (const Step &step : steps) {
            b.clock = utc(step.at);
            HttpAnswer a;
            // An office step edits fields by PATCH and does not move the report to another state.
            // That makes it the case that must not end a stay.
            if (qstrcmp(step.action, "office") == 0) {
                QJsonObject edit { { QStringLiteral("version"), version },
                    { QStringLiteral("rootCause"),
                        QJsonObject { { QStringLiteral("causeId"), causeId },
                            { QStringLiteral("whys"), QJsonArray { QStringLiteral("Plan yoxdur") } } } },
                    { QStringLiteral("correctiveAction"), QStringLiteral("Plan yenilənsin") } };
                // With a null `due` the key is left out altogether, and the report keeps no due
                // date.
                if (due)
                    edit.insert(QStringLiteral("actionDueDate"), QString::fromLatin1(due));
                a = httpExchange(b.server->port(), "PATCH", path, ReportTestServer::adminToken, "application/json",
                    json(edit));
            } else {
                // The password and the comment go with every transition, so the loop need not know
                // which action asks for them.
                a = httpExchange(b.server->port(), "POST", path + "/transitions", ReportTestServer::adminToken,
                    "application/json",
                    json({ { QStringLiteral("action"), QString::fromLatin1(step.action) },
                        { QStringLiteral("version"), version },
                        { QStringLiteral("password"), QStringLiteral("right-password") },
                        { QStringLiteral("comment"), QStringLiteral("Səbəb") } }));
            }
            QVERIFY2(a.status == 200, a.body.constData());
            version = a.object()[QStringLiteral("version")].toInt();
        }
    }

    // The six reports every test reads (the plant's zone is UTC).
    static void fill(Backend &b)
    {
        // The lambda refers to the Backend, it does not copy the time, so a later change to
        // b.clock reaches the service at once. The Backend is a member of the test object and
        // outlives the server that holds the lambda.
        b.server->service().now = [&b] { return b.clock; };
        // The causes must exist before the first life(), whose office step names one by its id.
        b.causeA = cause(b, "AVADANLIQ XƏTASI");
        b.causeB = cause(b, "SƏNƏD ÇATIŞMIR");
        // Waiting 2 h, accepted 24 h (an edit in between does not end the stay), awaiting 24 h; on time.
        life(b, "KEYFIYYƏT", "2026-11-02T08:00:00Z", b.causeA, "2026-11-20",
            { { "2026-11-02T10:00:00Z", "accept" }, { "2026-11-02T11:00:00Z", "office" },
                { "2026-11-03T10:00:00Z", "submit" }, { "2026-11-04T10:00:00Z", "approve" } });
        // Waiting 4 h, accepted 48 h, awaiting 24 h, returned 24 h, awaiting 24 h; approved after its due date.
        life(b, "KEYFIYYƏT", "2026-11-05T08:00:00Z", b.causeA, "2026-11-06",
            { { "2026-11-05T12:00:00Z", "accept" }, { "2026-11-05T13:00:00Z", "office" },
                { "2026-11-07T12:00:00Z", "submit" }, { "2026-11-08T12:00:00Z", "return" },
                { "2026-11-09T12:00:00Z", "submit" }, { "2026-11-10T12:00:00Z", "approve" } });
        // Waiting 1 h, still accepted.
        life(b, "PORTAL", "2026-11-10T08:00:00Z", b.causeB, nullptr,
            { { "2026-11-10T09:00:00Z", "accept" }, { "2026-11-10T10:00:00Z", "office" } });
        // Still waiting, no cause.
        life(b, "PORTAL", "2026-12-01T08:00:00Z", {}, nullptr, {});
        // Waiting 10 h, then cancelled.
        life(b, "SİPRAL", "2026-12-02T08:00:00Z", {}, nullptr, { { "2026-12-02T18:00:00Z", "cancel" } });
        // Waiting 8 h, accepted 24 h, awaiting 24 h; approved on its due date.
        life(b, "PORTAL", "2026-12-03T08:00:00Z", b.causeA, "2026-12-05",
            { { "2026-12-03T16:00:00Z", "accept" }, { "2026-12-03T17:00:00Z", "office" },
                { "2026-12-04T16:00:00Z", "submit" }, { "2026-12-05T16:00:00Z", "approve" } });
    }

    // Adds one row per database in use. The PostgreSQL server can be tested for here because Qt
    // Test calls the _data methods after initTestCase has run.
    void backendRows(const char *name)
    {
        QTest::newRow(qPrintable(QStringLiteral("sqlite ") + QLatin1String(name))) << QStringLiteral("sqlite");
        if (m_postgres.server)
            QTest::newRow(qPrintable(QStringLiteral("postgresql ") + QLatin1String(name)))
                << QStringLiteral("postgresql");
    }

private Q_SLOTS:
    // SQLite is always set up and filled. PostgreSQL follows only if the environment names a
    // server, and it gets the same six reports, so one set of expected values serves both.
    void initTestCase()
    {
        QString error;
        m_sqlite.server = std::make_unique<ReportTestServer>();
        QVERIFY2(m_sqlite.server->start(QStringLiteral("sqlite:") + m_sqlite.dir.filePath(QStringLiteral("a.db")),
                     m_sqlite.dir.filePath(QStringLiteral("photos")), &error),
            qPrintable(error));
        fill(m_sqlite);
        m_pgAdminUrl = qEnvironmentVariable("NCR_TEST_PG_URL");
        if (m_pgAdminUrl.isEmpty())
            return;
        // The process id and a random number keep parallel runs on one server apart. The name goes
        // into SQL without quotes, so it must remain lower-case letters, digits and underscores.
        m_pgDatabase = QStringLiteral("ncr_analysis_test_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->bounded(1000000));
        QVERIFY2(psql(m_pgAdminUrl, QStringLiteral("CREATE DATABASE ") + m_pgDatabase, &error), qPrintable(error));
        QUrl url(m_pgAdminUrl);
        // Only the path, which names the database, is replaced; host, user and options stay those
        // of the admin URL.
        url.setPath(QLatin1Char('/') + m_pgDatabase);
        m_postgres.server = std::make_unique<ReportTestServer>();
        QVERIFY2(m_postgres.server->start(url.toString(), m_postgres.dir.filePath(QStringLiteral("photos")), &error),
            qPrintable(error));
        fill(m_postgres);
    }

    // The servers go first, so that their connections are closed before the drop. FORCE ends
    // sessions that are still there, and IF EXISTS covers a run that stopped before the database
    // was created.
    void cleanupTestCase()
    {
        m_sqlite.server.reset();
        m_postgres.server.reset();
        if (!m_pgDatabase.isEmpty())
            psql(m_pgAdminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
    }

    void pareto_countsByCauseOrSection_mostFrequentFirst_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QStringList>("expected"); // "name=count" in the answer's order
        struct Row
        {
            const char *name;
            QByteArray query;
            QStringList expected;
        };
        // Counted from fill(): the first cause is on reports 1, 2 and 6, none on 4 and 5, the
        // second on 3. By section, KEYFIYYƏT has 1 and 2, PORTAL 3, 4 and 6, SİPRAL 5.
        // "states=2,1,2" names state 2 twice, yet accepted report 3 counts once; it ties with
        // waiting report 4, and the nameless entry is expected first. The one-day range finds
        // report 3, filed at 08:00 that day.
        const std::vector<Row> rows {
            { "cause, everything", "by=cause",
                { QStringLiteral("AVADANLIQ XƏTASI=3"), QStringLiteral("=2"), QStringLiteral("SƏNƏD ÇATIŞMIR=1") } },
            { "section by default order", "by=section",
                { QStringLiteral("PORTAL=3"), QStringLiteral("KEYFIYYƏT=2"), QStringLiteral("SİPRAL=1") } },
            { "cause is the default", "", { QStringLiteral("AVADANLIQ XƏTASI=3"), QStringLiteral("=2"),
                                              QStringLiteral("SƏNƏD ÇATIŞMIR=1") } },
            { "approved only", "by=section&states=5", { QStringLiteral("KEYFIYYƏT=2"), QStringLiteral("PORTAL=1") } },
            { "waiting and accepted", "by=cause&states=2,1,2",
                { QStringLiteral("=1"), QStringLiteral("SƏNƏD ÇATIŞMIR=1") } },
            { "December", "by=section&from=2026-12-01&to=2026-12-31",
                { QStringLiteral("PORTAL=2"), QStringLiteral("SİPRAL=1") } },
            { "last day counts whole", "by=section&to=2026-11-05", { QStringLiteral("KEYFIYYƏT=2") } },
            { "first day counts whole", "by=section&from=2026-11-10&to=2026-11-10", { QStringLiteral("PORTAL=1") } },
            { "nothing in range", "by=cause&from=2025-01-01&to=2025-12-31", {} },
            { "cancelled only", "by=cause&states=6", { QStringLiteral("=1") } },
        };
        // Crosses every case with every database in use. The database stands in the row's name, so
        // a failure shows which of the two disagrees.
        for (const Row &r : rows)
            for (const char *b : { "sqlite", "postgresql" })
                if (qstrcmp(b, "sqlite") == 0 || m_postgres.server)
                    QTest::newRow(qPrintable(QLatin1String(b) + QLatin1String(": ") + QLatin1String(r.name)))
                        << QString::fromLatin1(b) << r.query << r.expected;
    }
    void pareto_countsByCauseOrSection_mostFrequentFirst()
    {
        QFETCH(QByteArray, query);
        QFETCH(QStringList, expected);
        Backend &b = backend();
        const HttpAnswer a = get(b, "/analysis/pareto?" + query);
        QVERIFY2(a.status == 200, a.body.constData());
        QStringList got;
        // Summed here from the items and compared with the server's own total below, so the total
        // must follow the same filter as the list.
        qint64 total = 0;
        for (const QJsonValue v : a.object()[QStringLiteral("items")].toArray()) {
            const QJsonObject item = v.toObject();
            got << item[QStringLiteral("name")].toString() + QLatin1Char('=')
                    + QString::number(item[QStringLiteral("count")].toInteger());
            total += item[QStringLiteral("count")].toInteger();
            // A cause is named by its catalogue id, a section by its text.
            if (query.contains("section"))
                QCOMPARE(item[QStringLiteral("key")].toString(), item[QStringLiteral("name")].toString());
        }
        // Comparing the whole list checks names, counts and order together, ties included. A
        // missing or an extra entry fails too.
        QCOMPARE(got, expected);
        QCOMPARE(a.object()[QStringLiteral("total")].toInteger(), total);
    }

    void stateTimes_medianAndP90PerMonth_fromHistory_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QStringList>("expected"); // "month state count median/h p90/h"
        // November waiting stays are 2, 4 and 1 h: sorted 1, 2, 4, the median is the second, 2,
        // and the 90th percentile the third, 4. Accepted has 24 and 48 h, and with two values the
        // median is the shorter. Report 3's accepted stay and report 4's waiting stay are still
        // open and are not counted. December waiting has 10 h, ended by the cancellation, and 8 h,
        // giving 8 and 10.
        const QStringList all { QStringLiteral("2026-11 1 3 2 4"), QStringLiteral("2026-11 2 2 24 48"),
            QStringLiteral("2026-11 3 3 24 24"), QStringLiteral("2026-11 4 1 24 24"),
            QStringLiteral("2026-12 1 2 8 10"), QStringLiteral("2026-12 2 1 24 24"),
            QStringLiteral("2026-12 3 1 24 24") };
        for (const char *b : { "sqlite", "postgresql" }) {
            if (qstrcmp(b, "postgresql") == 0 && !m_postgres.server)
                continue;
            const QString backend = QString::fromLatin1(b);
            QTest::newRow(qPrintable(backend + QStringLiteral(": everything"))) << backend << QByteArray() << all;
            // The four November entries come first in the list, so mid(4) leaves the three of
            // December.
            QTest::newRow(qPrintable(backend + QStringLiteral(": December")))
                << backend << QByteArray("from=2026-12-01") << all.mid(4);
            // Stays that begin by 4 November, wherever they end.
            QTest::newRow(qPrintable(backend + QStringLiteral(": to 3 November")))
                << backend << QByteArray("to=2026-11-03")
                << QStringList { QStringLiteral("2026-11 1 1 2 2"), QStringLiteral("2026-11 2 1 24 24"),
                       QStringLiteral("2026-11 3 1 24 24") };
        }
    }
    void stateTimes_medianAndP90PerMonth_fromHistory()
    {
        QFETCH(QByteArray, query);
        QFETCH(QStringList, expected);
        const HttpAnswer a = get(backend(), "/analysis/state-times?" + query);
        QVERIFY2(a.status == 200, a.body.constData());
        QStringList got;
        for (const QJsonValue v : a.object()[QStringLiteral("items")].toArray()) {
            const QJsonObject i = v.toObject();
            // One line of text per item lets a failure show the whole difference. A double with a
            // whole value prints without decimals, so 24 hours reads "24".
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(i[QStringLiteral("month")].toString())
                       .arg(i[QStringLiteral("state")].toInt())
                       .arg(i[QStringLiteral("count")].toInteger())
                       .arg(double(i[QStringLiteral("medianMs")].toInteger()) / kHour)
                       .arg(double(i[QStringLiteral("p90Ms")].toInteger()) / kHour);
        }
        QCOMPARE(got, expected);
    }

    void deadlines_approvedOnOrBeforeDueDate_perMonth_data()
    {
        QTest::addColumn<QString>("backend");
        backendRows("");
    }
    void deadlines_approvedOnOrBeforeDueDate_perMonth()
    {
        const HttpAnswer a = get(backend(), "/analysis/deadlines");
        QVERIFY2(a.status == 200, a.body.constData());
        QStringList got;
        for (const QJsonValue v : a.object()[QStringLiteral("items")].toArray())
            got << QStringLiteral("%1 %2/%3")
                       .arg(v[QStringLiteral("month")].toString())
                       .arg(v[QStringLiteral("onTime")].toInteger())
                       .arg(v[QStringLiteral("closed")].toInteger());
        // Report 1 was approved on 4 November with a due date of the 20th, report 2 on the 10th
        // with the 6th: one of two on time. Report 6 was approved at 16:00 on its due date, 5
        // December, which still counts as on time. The other three were never approved and do not
        // appear.
        QCOMPARE(got, (QStringList { QStringLiteral("2026-11 1/2"), QStringLiteral("2026-12 1/1") }));
        const HttpAnswer december = get(backend(), "/analysis/deadlines?from=2026-12-01&to=2026-12-31");
        QCOMPARE(december.object()[QStringLiteral("items")].toArray().size(), 1);
    }

    // `field` is the query parameter the refusal must blame. It is empty where the fault lies with
    // the sign-in, the rights, the path or the method and not with a parameter.
    void refusals_nameTheFault_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        const QByteArray admin = ReportTestServer::adminToken;
        QTest::newRow("not signed in") << QByteArray("GET") << QByteArray("/analysis/pareto") << QByteArray() << 401
                                       << QString();
        QTest::newRow("unknown token") << QByteArray("GET") << QByteArray("/analysis/deadlines")
                                       << QByteArray("nobody") << 401 << QString();
        QTest::newRow("ordinary user") << QByteArray("GET") << QByteArray("/analysis/state-times")
                                       << QByteArray(ReportTestServer::userToken) << 403 << QString();
        // A path that does not exist gives 404 even to the administrator, while a known path with
        // the wrong method, in the next row, gives 405.
        QTest::newRow("unknown chart") << QByteArray("GET") << QByteArray("/analysis/everything") << admin << 404
                                       << QString();
        QTest::newRow("post") << QByteArray("POST") << QByteArray("/analysis/pareto") << admin << 405 << QString();
        QTest::newRow("bad by") << QByteArray("GET") << QByteArray("/analysis/pareto?by=person") << admin << 400
                                << QStringLiteral("by");
        // States run from 1 to 6. One bad number refuses the whole list, although the 1 beside it
        // is valid.
        QTest::newRow("state 7") << QByteArray("GET") << QByteArray("/analysis/pareto?states=1,7") << admin << 400
                                 << QStringLiteral("states");
        QTest::newRow("state 0") << QByteArray("GET") << QByteArray("/analysis/pareto?states=0") << admin << 400
                                 << QStringLiteral("states");
        // An empty list is not the same as leaving the parameter out, which counts reports in
        // every state.
        QTest::newRow("empty states") << QByteArray("GET") << QByteArray("/analysis/pareto?states=") << admin << 400
                                      << QStringLiteral("states");
        QTest::newRow("state words") << QByteArray("GET") << QByteArray("/analysis/pareto?states=1;DROP") << admin
                                     << 400 << QStringLiteral("states");
        // The text has the right shape but names no day of the calendar, so a check of the pattern
        // alone would let it through.
        QTest::newRow("bad day") << QByteArray("GET") << QByteArray("/analysis/deadlines?from=2026-02-30") << admin
                                 << 400 << QStringLiteral("from");
        QTest::newRow("time, not day") << QByteArray("GET")
                                       << QByteArray("/analysis/state-times?to=2026-12-01T00:00:00Z") << admin << 400
                                       << QStringLiteral("to");
        // Each day is valid by itself; when they are in the wrong order, `from` is the one blamed.
        QTest::newRow("from after to") << QByteArray("GET")
                                       << QByteArray("/analysis/pareto?from=2026-12-02&to=2026-12-01") << admin << 400
                                       << QStringLiteral("from");
        // A parameter that another chart understands is refused here rather than ignored, so a
        // caller is not shown unfiltered numbers in the belief that they are filtered.
        QTest::newRow("states on state-times") << QByteArray("GET") << QByteArray("/analysis/state-times?states=1")
                                               << admin << 400 << QStringLiteral("states");
        // Refused even though both values are valid, instead of silently picking one of them.
        QTest::newRow("given twice") << QByteArray("GET") << QByteArray("/analysis/pareto?by=cause&by=section")
                                     << admin << 400 << QStringLiteral("by");
    }
    // Runs on SQLite alone. Only the status, the blamed field and the presence of an error text
    // are checked, not its wording.
    void refusals_nameTheFault()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, token);
        QFETCH(int, status);
        QFETCH(QString, field);
        // A GET goes out without a body or content type; the POST carries an empty JSON object.
        const HttpAnswer a = httpExchange(m_sqlite.server->port(), method, "/brenmor" + path, token,
            method == "GET" ? QByteArray() : QByteArray("application/json"), method == "GET" ? QByteArray() : "{}");
        QCOMPARE(a.status, status);
        QCOMPARE(a.field(), field);
        QVERIFY(!a.object()[QStringLiteral("error")].toString().isEmpty());
    }

    // A database written before the office's columns and the stays existed:
    // the migration fills both from the JSON and the history, and the stays'
    // months follow the plant's zone once the store is told its offset.
    void migration_fillsOfficeColumnsAndStaysFromHistory_data()
    {
        QTest::addColumn<QString>("backend");
        backendRows("");
    }
    void migration_fillsOfficeColumnsAndStaysFromHistory()
    {
        QFETCH(QString, backend);
        QTemporaryDir dir;
        std::string url = "sqlite:" + dir.filePath(QStringLiteral("old.db")).toStdString();
        QString database;
        if (backend == QLatin1String("postgresql")) {
            // Built on the run's own unique name. cleanupTestCase drops only m_pgDatabase, so this
            // one is dropped at the end of the test itself.
            database = m_pgDatabase + QStringLiteral("_old");
            QString error;
            QVERIFY2(psql(m_pgAdminUrl, QStringLiteral("CREATE DATABASE ") + database, &error), qPrintable(error));
            QUrl u(m_pgAdminUrl);
            u.setPath(QLatin1Char('/') + database);
            url = u.toString().toStdString();
        }
        {
            // Builds the old database by hand on a single connection. The enclosing block closes
            // that connection before the store opens the same database.
            auto c = ConnectionPool::factoryFor(url)();
            c->beginWrite();
            c->exec("CREATE TABLE schema_version (version INTEGER PRIMARY KEY)");
            // Replays the migrations up to version 3, the shared SQL first and then the part for
            // this database. Each version is recorded, so that migrate() below has only the later
            // ones to run.
            for (const auto &m : SchemaMigrations::all()) {
                if (m.version > 3)
                    continue;
                c->exec(m.sql);
                const auto own = c->dialect() == SqlConnection::Dialect::Sqlite ? m.sqliteSql : m.postgresSql;
                if (!own.empty())
                    c->exec(own);
                c->query("INSERT INTO schema_version (version) VALUES ($1)", { std::int64_t { m.version } });
            }
            // Report 1: waiting 2 h from 30 November 20:00 UTC, accepted (an
            // edit in between) 30 h, approved. Report 2: still waiting, no office fields.
            const auto report = [&](std::int64_t id, std::int64_t state, const char *office) {
                // Writes the row directly, as the store of today would also fill the newer
                // columns. Cause and due date go only into the `office` JSON, from which the
                // migration has to take them.
                c->query("INSERT INTO report (id, version, state, sender_user_id, sender_name, idempotency_key, "
                         "sent_at, accept_deadline, accepted_by_user_id, accepted_by_name, accepted_at, timer_fixed, "
                         "form_date, initiator, persons, raised_to, applies_to, section, area, title, finding_type, "
                         "description, standard_clause, rca_required, office, search_text) VALUES ($1, 1, $2, 2, "
                         "'Rovan Dalbeyov', '', $3, 0, 0, '', 0, -1, '2026-11-30', 'Rovan Dalbeyov', '[]', '', '', "
                         "'PORTAL', '', 'Ölçmə', '', '', '', 1, $4, '')",
                    { id, state, utc("2026-11-30T20:00:00Z"), std::string_view(office) });
            };
            report(1, 5, R"({"causeId":"7","causeName":"AVADANLIQ XƏTASI","actionDueDate":"2026-12-02"})");
            report(2, 1, "{}");
            std::int64_t seq = 0;
            // One counter numbers the rows of both reports, so they must be written in order of
            // time. A `from` of 0 marks the filing.
            const auto history = [&](std::int64_t id, const char *at, std::int64_t from, std::int64_t to) {
                c->query("INSERT INTO report_history (seq, report_id, at, actor_user_id, actor_name, action, "
                         "from_state, to_state, changed_fields, comment, signature_meaning, prev_hash, hash) "
                         "VALUES ($1, $2, $3, 1, 'Tagir Mesdanov', 'x', $4, $5, '', '', '', 'x', 'x')",
                    { ++seq, id, utc(at), from, to });
            };
            history(1, "2026-11-30T20:00:00Z", 0, 1);
            history(2, "2026-11-30T21:00:00Z", 0, 1);
            history(1, "2026-11-30T22:00:00Z", 1, 2);
            // An edit: the state stays 2. The stay must run on from 30 November 22:00 to 2
            // December 04:00, which is 30 hours, and not be cut in two here.
            history(1, "2026-12-01T01:00:00Z", 2, 2);
            history(1, "2026-12-02T04:00:00Z", 2, 5);
            // Brings the chain's record of the last report and last number in line with the rows
            // just written by hand, since the store adds to this history later in the test.
            c->query("UPDATE report_chain SET last_report_id = 2, last_seq = $1 WHERE id = 1", { seq });
            c->exec("COMMIT");
            // Runs after the COMMIT, so the migration meets finished data as it would in an
            // existing database.
            QCOMPARE(SchemaMigrations::migrate(*c), SchemaMigrations::latestVersion());
            const auto rows = c->query("SELECT id, cause_id, cause_name, action_due_date FROM report ORDER BY id", {});
            QCOMPARE(rows.size(), std::size_t(2));
            QCOMPARE(rows[0], (SqlConnection::Row { "1", "7", "AVADANLIQ XƏTASI", "2026-12-02" }));
            // A report whose office JSON is empty gets empty texts in all three columns.
            QCOMPARE(rows[1], (SqlConnection::Row { "2", "", "", "" }));
        }
        const auto store = ReportStore::open(url, 1);
        // Tells the store and the filter the same offset and returns three lists joined into one:
        // state times, deadlines, then causes. The checks below rely on that order when they cut
        // the list with mid(). An entry without a cause has an empty key and an empty name and so
        // reads " =1".
        const auto stays = [&](std::int64_t offset) {
            store->useZoneOffset(offset);
            ReportAnalysis::Filter filter;
            filter.zoneOffsetSeconds = offset;
            QStringList got;
            store->read([&](SqlConnection &c) {
                for (const auto &r : ReportAnalysis::stateTimes(c, filter))
                    got << QStringLiteral("%1 %2 %3 %4").arg(QString::fromStdString(r.month)).arg(r.state).arg(r.count)
                               .arg(double(r.medianMs) / kHour);
                for (const auto &r : ReportAnalysis::deadlines(c, filter))
                    got << QStringLiteral("%1 %2/%3").arg(QString::fromStdString(r.month)).arg(r.onTime).arg(r.closed);
                for (const auto &r : ReportAnalysis::pareto(c, ReportAnalysis::ParetoBy::Cause, filter))
                    got << QStringLiteral("%1 %2=%3").arg(QString::fromStdString(r.key), QString::fromStdString(r.name))
                               .arg(r.count);
            });
            return got;
        };
        // UTC: both stays begin in November; approved at 04:00 on the due day.
        QCOMPARE(stays(0),
            (QStringList { QStringLiteral("2026-11 1 1 2"), QStringLiteral("2026-11 2 1 30"),
                QStringLiteral("2026-12 1/1"), QStringLiteral(" =1"), QStringLiteral("7 AVADANLIQ XƏTASI=1") }));
        // Three hours east the accepted stay begins on 1 December; twenty
        // hours east the approval falls on the day after the due date.
        QCOMPARE(stays(3 * 3600),
            (QStringList { QStringLiteral("2026-11 1 1 2"), QStringLiteral("2026-12 2 1 30"),
                QStringLiteral("2026-12 1/1"), QStringLiteral(" =1"), QStringLiteral("7 AVADANLIQ XƏTASI=1") }));
        // Twenty hours on, the waiting stay begins on 1 December at 16:00 and so moves to that
        // month. The approval of 2 December 04:00 becomes 3 December 00:00, the first moment after
        // the due day, hence 0 of 1.
        QCOMPARE(stays(20 * 3600).mid(0, 3),
            (QStringList { QStringLiteral("2026-12 1 1 2"), QStringLiteral("2026-12 2 1 30"),
                QStringLiteral("2026-12 0/1") }));
        // A move written now closes the open stay and begins the next one in the zone's month.
        ReportStore::Change cancel;
        cancel.id = 2;
        // Must equal the version report 2 was inserted with, or the store would take the change
        // for a stale one.
        cancel.expectedVersion = 1;
        cancel.actor = Caller { 1, "Tagir Mesdanov", true };
        cancel.action = "cancel";
        cancel.toState = 6;
        cancel.nowMs = utc("2026-12-01T01:00:00Z");
        QCOMPARE(store->apply(cancel), ReportStore::Outcome::Done);
        // Report 2 had waited from 21:00 to 01:00, 4 hours. With report 1's 2 hours that makes two
        // waiting stays, and the median of two is the shorter, so the count rises to 2 while the
        // median stays 2.
        QCOMPARE(stays(20 * 3600).mid(0, 2),
            (QStringList { QStringLiteral("2026-12 1 2 2"), QStringLiteral("2026-12 2 1 30") }));
        if (!database.isEmpty()) {
            store->read([](SqlConnection &) {});
            // The store is still open at this point, so the drop needs FORCE to get past a session
            // it may hold.
            QVERIFY(psql(m_pgAdminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database)));
        }
    }

    // Every /analysis path of docs/openapi.yaml is served for GET, and only those.
    void openapiDocument_listsTheAnalysisRoutes()
    {
        QFile file(QStringLiteral(NCR_SOURCE_DIR "/docs/openapi.yaml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Matches only keys indented by exactly two spaces, the level at which the document lists
        // its paths; a mention of a path deeper in the text is passed over. The trailing \s* also
        // takes in the carriage return of a Windows line end.
        static const QRegularExpression pathLine(QStringLiteral("^  (/analysis/[^:]*):\\s*$"));
        QStringList documented;
        for (const QByteArray &raw : file.readAll().split('\n'))
            if (const auto m = pathLine.match(QString::fromUtf8(raw)); m.hasMatch())
                documented << m.captured(1);
        // The order is that of the document, so moving a path there fails the test as well.
        QCOMPARE(documented,
            (QStringList { QStringLiteral("/analysis/pareto"), QStringLiteral("/analysis/state-times"),
                QStringLiteral("/analysis/deadlines") }));
        // Called without a query, which also shows that every chart can do without parameters.
        for (const QString &path : documented)
            QCOMPARE(get(m_sqlite, path.toUtf8()).status, 200);
    }

    // Groups of every size up to 41 stays plus a large one, lengths shuffled
    // and tied in pairs: the median is the ceil(n/2)-th shortest and the 90th
    // percentile the ceil(9n/10)-th on both databases. The stays lie in 2031,
    // outside every other test's range, and are removed afterwards.
    void stateTimes_nearestRanks_everyGroupSize_data()
    {
        QTest::addColumn<QString>("backend");
        backendRows("");
    }
    void stateTimes_nearestRanks_everyGroupSize()
    {
        std::vector<std::int64_t> sizes;
        // Every size from 1 to 41 meets each remainder of a division by 2 and by 10, where
        // rounding of the two ranks could go wrong.
        for (std::int64_t n = 1; n <= 41; ++n)
            sizes.push_back(n);
        sizes.push_back(1000);
        const qint64 from = utc("2031-01-01T00:00:00Z");
        QStringList expected;
        ReportStore &store = backend().server->store();
        // Set up before the first insert, so the rows also go when a check fails and returns
        // early. Everything entered from 2031 on is deleted, and the reports of fill() lie well
        // before that.
        const auto remove = qScopeGuard([&] {
            store.read([&](SqlConnection &c) { c.query("DELETE FROM report_stay WHERE entered_at >= $1", { from }); });
        });
        // The transaction is begun and committed by hand inside the callback, so the 1861 rows are
        // written as one unit.
        store.read([&](SqlConnection &c) {
            c.beginWrite();
            // Starts far above the numbers of the real history rows, so the inserted stays do not
            // collide with theirs.
            std::int64_t seq = 1000000000;
            for (std::size_t g = 0; g < sizes.size(); ++g) {
                const std::int64_t n = sizes[g];
                // Not a real month but a label of its own for each group. With 42 groups the
                // number runs from 100 to 141, always three digits, so sorting by text keeps the
                // groups in the order of `expected`.
                const std::string month = "2031-" + std::to_string(100 + g);
                std::vector<std::int64_t> lengths;
                // 7919 is a prime larger than every size, so the remainders are 0 to n-1, each
                // once, in mixed order. Halving them ties neighbours in pairs, and the 1 added
                // keeps every length above zero. For n = 5 the lengths are 1, 1, 1001, 1001 and
                // 2001: the median is the third, 1001, and the 90th percentile the fifth, 2001.
                for (std::int64_t i = 0; i < n; ++i)
                    lengths.push_back(((i * 7919 + 13) % n) / 2 * 1000 + 1);
                for (const std::int64_t length : lengths) {
                    // `seq` begins at a multiple of 1000000, so the first stay is entered at
                    // `from` itself and each later one a millisecond after the one before.
                    const std::int64_t at = from + seq % 1000000;
                    c.query("INSERT INTO report_stay (seq, report_id, state, entered_at, left_at, length_ms, month) "
                            "VALUES ($1, 1, 3, $2, $3, $4, $5)",
                        { ++seq, at, at + length, length, std::string_view(month) });
                }
                // Sorted only after the inserts. Sorting earlier would store the rows in order of
                // length and hide a query that forgets to sort.
                std::sort(lengths.begin(), lengths.end());
                // Finds the smallest rank with 2 * rank >= n in whole numbers, free of
                // floating-point rounding: 21 for n = 41, 500 for n = 1000.
                std::int64_t median = 1;
                while (2 * median < n)
                    ++median;
                // The same search for 10 * rank >= 9 * n: 10 for n = 11, 37 for n = 41, 900 for n
                // = 1000. It starts at 1, so a single stay is its own percentile.
                std::int64_t p90 = 1;
                while (10 * p90 < 9 * n)
                    ++p90;
                // The ranks count from 1 and the vector from 0, hence the subtraction. Lengths are
                // compared in milliseconds here, not in hours.
                expected << QStringLiteral("%1 3 %2 %3 %4")
                                .arg(QString::fromStdString(month))
                                .arg(n)
                                .arg(lengths[std::size_t(median - 1)])
                                .arg(lengths[std::size_t(p90 - 1)]);
            }
            c.exec("COMMIT");
        });
        ReportAnalysis::Filter filter;
        // Leaves out the stays of 2026, so that only the inserted groups are compared.
        filter.fromMs = from;
        QStringList got;
        store.read([&](SqlConnection &c) {
            for (const auto &r : ReportAnalysis::stateTimes(c, filter))
                got << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(QString::fromStdString(r.month))
                           .arg(r.state)
                           .arg(r.count)
                           .arg(r.medianMs)
                           .arg(r.p90Ms);
        });
        QCOMPARE(got, expected);
    }
};

// Creates a QCoreApplication without a GUI, which is enough for the network and process calls and
// lets the tests run on a machine without a display.
QTEST_GUILESS_MAIN(TestReportAnalysis)
#include "tst_reportanalysis.moc"
