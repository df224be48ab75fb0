// The report routes over real HTTP and a real database (SQLite, and
// PostgreSQL when NCR_TEST_PG_URL is set): filing with photos and an
// idempotency key, every kind of bad input, the workflow table by role,
// stale versions, signatures, the history chain and its verification, text
// search with Azerbaijani case folding, paging while reports are filed, and
// the sample reports against the inbox's fourteen messages.
#include "ReportTestServer.h"

#include "ServerOptions.h"

#include "core/inbox/MesajDocument.h"
#include "reports/HistoryChain.h"
#include "reports/PhotoStore.h"
#include "reports/ReportContent.h"
#include "reports/ReportStore.h"
#include "reports/SampleReports.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <QDeadlineTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

namespace {

// Encodes a flat one-colour image and returns the file bytes. The colour is what sets one test
// photo apart from another, and the format argument decides which signature the bytes start with,
// which the server goes by when it names a content type.
QByteArray picture(const char *format, const QColor &color, QSize size = QSize(640, 480))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG whose header names other dimensions (its CRC made right), its pixels left as they are.
QByteArray withDimensions(QByteArray png, quint32 width, quint32 height)
{
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= static_cast<quint8>(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xFFFFFFFFu;
    };
    const auto put32 = [&png](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    // Signature (8), length (4), "IHDR" at 12, width at 16, height at 20, data to 29, CRC at 29.
    put32(16, width);
    put32(20, height);
    put32(29, crc32(png.mid(12, 17)));
    return png;
}

// A filing the server accepts as it stands; tests break or replace one field at a time. Two
// details matter elsewhere: persons holds the same name twice and both entries must come back, and
// the description holds the word that the search test expects to find in all of its four reports.
QJsonObject sampleForm(const QString &title = QStringLiteral("Ultrasəs cihazında xəta"))
{
    return QJsonObject { { QStringLiteral("date"), QStringLiteral("2026-12-16") },
        { QStringLiteral("initiator"), QStringLiteral("Rovan Dalbeyov") },
        { QStringLiteral("persons"), QJsonArray { QStringLiteral("Aqil Vemsurov"), QStringLiteral("Aqil Vemsurov") } },
        { QStringLiteral("raisedTo"), QStringLiteral("Daxili şöbə") },
        { QStringLiteral("section"), QStringLiteral("KEYFIYYƏT") },
        { QStringLiteral("area"), QStringLiteral("1 ULTRASON") }, { QStringLiteral("title"), title },
        { QStringLiteral("findingType"), QStringLiteral("UYĞUNSUZLUQ") },
        { QStringLiteral("description"), QStringLiteral("Ölçmə nəticələri etalondan fərqlənir.") },
        { QStringLiteral("standardClause"), QStringLiteral("ISO 9001 7.1.5") },
        { QStringLiteral("rcaRequired"), true } };
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A bare UUID, the form the Idempotency-Key header must have; the case "key not a uuid" is refused
// with 400.
QByteArray newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
}

} // namespace

class TestReportServer : public QObject
{
    Q_OBJECT

    struct Backend
    {
        // Declared before the server so that it is destroyed after it: members go in reverse
        // order, and the folder must outlive the server writing into it. For SQLite it holds the
        // database and the photos, for PostgreSQL only the photos.
        QTemporaryDir dir;
        // The server is started with this, and the crash test's child process, the command line
        // tools and the history verifier later open the same database through it.
        QString url;
        // Stays null for PostgreSQL when no test URL is given; available() reads that as a reason
        // to skip.
        std::unique_ptr<ReportTestServer> server;
    };
    Backend m_sqlite;
    Backend m_postgres;
    // The connection used to create and to drop the run's own database. Tests work on
    // m_postgres.url instead.
    QString m_pgAdminUrl;
    // Empty when PostgreSQL is not tested, and then cleanupTestCase drops nothing.
    QString m_pgDatabase;

    // Runs one SQL string through the psql command line tool, outside the server under test. -X
    // ignores the user's psqlrc, -tA strips headers and alignment, and ON_ERROR_STOP asks for a
    // failing exit code on an SQL error. On failure, output receives the error text in place of
    // the result, so callers can print it directly.
    static bool psql(const QString &url, const QString &sql, QString *output = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("psql"),
            { QStringLiteral("-X"), QStringLiteral("-tA"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-d"), url, QStringLiteral("-c"), sql });
        // The order counts: exit status and code mean something only once the process has
        // finished. A psql that is not installed or hangs for 30 seconds also ends up as false.
        const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (output)
            *output = QString::fromUtf8(ok ? p.readAllStandardOutput() : p.readAllStandardError()).trimmed();
        return ok;
    }

    // Changes the database file through the sqlite3 shell, a second connection beside the running
    // server's. An SQL error, such as a trigger that aborts the statement, gives a non-zero exit
    // code and so false.
    static bool sqlite(const QString &path, const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), { path, sql });
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Picks the backend from the current data row, so it works only inside tests whose data has a
    // "backend" column. The helpers port(), file(), get(), act() and edit() all go through it.
    // Tests that start threads read the port first and hand the number over, so that no thread
    // depends on Qt Test's current row.
    Backend &backend()
    {
        QFETCH(QString, backend);
        return backend == QLatin1String("postgresql") ? m_postgres : m_sqlite;
    }
    int port() { return backend().server->port(); }

    // Both rows are added even without PostgreSQL, so a run without it reports those tests as
    // skipped and does not silently leave them out.
    void backendRows()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    bool available()
    {
        QFETCH(QString, backend);
        return backend == QLatin1String("sqlite") || m_postgres.server;
    }

    // Files a report as multipart: the JSON part first, then one "photo" part per picture. The
    // default key is evaluated anew on each call, so two plain calls make two reports; a test of
    // retries must pass its own key.
    HttpAnswer file(const QJsonObject &form, const QList<QByteArray> &photos = {}, const QByteArray &key = newKey(),
        const QByteArray &token = ReportTestServer::userToken)
    {
        Multipart m;
        m.part("report", json(form), {}, "application/json");
        // Declared as plain octets on purpose of the check: the first test still expects image/png
        // and image/jpeg back, so the type has to come from the bytes and not from this header.
        for (const QByteArray &p : photos)
            m.part("photo", p, "photo.bin", "application/octet-stream");
        return httpExchange(
            port(), "POST", "/brenmor/reports", token, m.contentType(), m.body(), { "Idempotency-Key: " + key });
    }
    // Adds the "/brenmor" prefix itself. The URLs inside server answers already carry it, so
    // callers cut its 8 characters off with mid(8) before passing them here.
    HttpAnswer get(const QByteArray &path, const QByteArray &token = ReportTestServer::adminToken)
    {
        return httpExchange(port(), "GET", "/brenmor" + path, token);
    }
    // Posts one workflow action. The body must name the version the caller last saw, or the server
    // answers 409.
    HttpAnswer act(qint64 id, const QJsonObject &body, const QByteArray &token = ReportTestServer::adminToken)
    {
        return httpExchange(port(), "POST", "/brenmor/reports/" + QByteArray::number(id) + "/transitions", token,
            "application/json", json(body));
    }
    HttpAnswer edit(qint64 id, const QJsonObject &body, const QByteArray &token = ReportTestServer::adminToken)
    {
        return httpExchange(
            port(), "PATCH", "/brenmor/reports/" + QByteArray::number(id), token, "application/json", json(body));
    }
    // Reads as administrator, who sees reports of every sender, so it works no matter which user
    // filed the report.
    QJsonObject report(qint64 id) { return get("/reports/" + QByteArray::number(id)).object(); }
    // Fetched afresh on each call, because each successful action or edit raises the version by
    // one and makes an earlier number stale.
    int version(qint64 id) { return report(id).value(QStringLiteral("version")).toInt(); }

    // A catalogue cause to point the root cause at.
    QString causeId()
    {
        // The form-encoded name decodes to "AVADANLIQ XƏTASI": the plus is a space and %C6%8F is
        // the UTF-8 of Ə. The office edit test compares the cause name in its answer with exactly
        // this text.
        const HttpAnswer a = httpExchange(port(), "POST", "/brenmor/causes/save", {},
            "application/x-www-form-urlencoded", "name=AVADANLIQ+X%C6%8FTASI&status=0");
        return QJsonDocument::fromJson(a.body).object().value(QStringLiteral("id")).toString();
    }

    // Builds the body of an action. By default it also carries password and comment, which
    // approve, return and cancel need; accept and submit get them too, and the workflow test
    // checks that these two still record no signature.
    QJsonObject transition(const char *action, int version, bool signature = true)
    {
        QJsonObject t { { QStringLiteral("action"), QString::fromLatin1(action) },
            { QStringLiteral("version"), version } };
        if (signature) {
            t.insert(QStringLiteral("password"), QStringLiteral("right-password"));
            t.insert(QStringLiteral("comment"), QStringLiteral("Səbəb göstərildi"));
        }
        return t;
    }

    // A new report brought to `state` by an administrator, office fields filled.
    qint64 reportInState(int state)
    {
        // Walks the real workflow, since a state can only be reached through its actions: 1 is
        // freshly filed, 2 accepted, 3 submitted, 4 returned, 5 approved, 6 cancelled. For state 4
        // the versions run 1 filed, 2 accept, 3 edit, 4 submit, 5 return.
        const qint64 id = file(sampleForm()).object().value(QStringLiteral("id")).toInteger();
        // Asks for the current version before every action, as the previous one has raised it. A
        // refusal is only logged, because the helper has to return an id and cannot use the
        // QVERIFY macros; a caller that depends on the state compares it itself.
        const auto step = [&](const char *action) {
            const HttpAnswer a = act(id, transition(action, version(id)));
            if (a.status != 200)
                qWarning("%s answered %d %s", action, a.status, a.body.constData());
        };
        // Cancelling is allowed straight from state 1, so this path needs neither acceptance nor a
        // root cause.
        if (state == 6) {
            step("cancel");
            return id;
        }
        // The edit has to come before submit: without a root cause the server refuses to submit
        // with 409, which transitionRefusals_changeNothing covers. States 3, 4 and 5 all pass
        // through here.
        if (state >= 2) {
            step("accept");
            edit(id,
                { { QStringLiteral("version"), version(id) },
                    { QStringLiteral("rootCause"),
                        QJsonObject { { QStringLiteral("causeId"), m_cause },
                            { QStringLiteral("whys"), QJsonArray { QStringLiteral("Yoxlama planı yoxdur") } } } },
                    { QStringLiteral("correctiveAction"), QStringLiteral("Plan yenilənsin") } });
        }
        if (state >= 3)
            step("submit");
        // States 4 and 5 are two different ways out of state 3, so just one of these two steps
        // runs.
        if (state == 4)
            step("return");
        if (state == 5)
            step("approve");
        return id;
    }
    // The id of a cause in the current backend's catalogue, set by init() before each data row. An
    // id from the other backend would not be valid here, as the two catalogues are separate.
    QString m_cause;

    int reportCount()
    {
        int count = 0;
        QByteArray cursor;
        while (true) {
            const QJsonObject page
                = get("/reports?limit=200" + (cursor.isEmpty() ? QByteArray() : "&cursor=" + cursor)).object();
            count += page.value(QStringLiteral("items")).toArray().size();
            if (page.value(QStringLiteral("nextCursor")).isNull())
                return count;
            cursor = page.value(QStringLiteral("nextCursor")).toString().toLatin1();
        }
    }
    // The test servers' history key as a key file for the server binary.
    QString historyKeyFile()
    {
        const QString path = m_sqlite.dir.filePath(QStringLiteral("test-history.key"));
        QFile f(path);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write(QByteArray(ReportTestServer::historyKey).toHex().append('\n'));
        return path;
    }

    int photoFiles()
    {
        int count = 0;
        QDirIterator it(backend().dir.filePath(QStringLiteral("photos")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (!it.filePath().contains(QLatin1String("/tiles/")))
                ++count;
        }
        return count;
    }

    // A database of its own for a test that tampers with it: while it lives,
    // the backend's helpers (file, act, edit...) go to a server on it.
    class FreshDatabase
    {
    public:
        FreshDatabase(
            TestReportServer &test, const QString &backend, const std::function<void(ServerOptions &)> &configure = {})
            : m_test(test)
            , m_backend(backend == QLatin1String("sqlite") ? test.m_sqlite : test.m_postgres)
        {
            if (backend == QLatin1String("sqlite")) {
                m_url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("fresh.db"));
            } else {
                m_pgName = test.m_pgDatabase + QStringLiteral("_fresh_")
                    + QString::number(QRandomGenerator::global()->bounded(1000000));
                if (!psql(test.m_pgAdminUrl, QStringLiteral("CREATE DATABASE ") + m_pgName))
                    return;
                QUrl u(test.m_pgAdminUrl);
                u.setPath(QLatin1Char('/') + m_pgName);
                m_url = u.toString();
            }
            auto server = std::make_unique<ReportTestServer>();
            if (configure)
                server->configure(configure);
            QString error;
            if (!server->start(m_url, m_dir.filePath(QStringLiteral("photos")), &error))
                return;
            std::swap(m_backend.server, server);
            m_shared = std::move(server);
            std::swap(m_backend.url, m_url);
            test.m_cause = test.causeId();
        }
        ~FreshDatabase()
        {
            if (m_shared) {
                std::swap(m_backend.server, m_shared);
                std::swap(m_backend.url, m_url);
                m_shared.reset(); // the fresh one
            }
            if (!m_pgName.isEmpty())
                psql(m_test.m_pgAdminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        }
        bool ok() const { return bool(m_shared); }
        QString url() const { return m_backend.url; }

    private:
        TestReportServer &m_test;
        Backend &m_backend;
        QTemporaryDir m_dir;
        QString m_url;
        QString m_pgName;
        std::unique_ptr<ReportTestServer> m_shared;
    };

    // Runs SQL on the backend's database past the history's guard.
    bool tamper(const QString &backend, const QString &url, const QString &sql)
    {
        if (backend == QLatin1String("sqlite"))
            return sqlite(url.mid(7), QStringLiteral("DROP TRIGGER IF EXISTS report_history_no_update; ") + sql);
        return psql(url, QStringLiteral("ALTER TABLE report_history DISABLE TRIGGER report_history_no_change; ") + sql);
    }

    // ncrdesk-server --verify-history over the database; its exit code and output.
    std::pair<int, QByteArray> verifyWithServer(const QString &url, const QStringList &more = {})
    {
#ifdef NCR_SERVER_BINARY
        QProcess verify;
        verify.start(QStringLiteral(NCR_SERVER_BINARY),
            QStringList { QStringLiteral("--database"), url, QStringLiteral("--verify-history"),
                QStringLiteral("--history-key"), historyKeyFile() }
                + more);
        verify.waitForFinished(30000);
        return { verify.exitCode(), verify.readAllStandardOutput() + verify.readAllStandardError() };
#else
        Q_UNUSED(url)
        Q_UNUSED(more)
        return { -1, {} };
#endif
    }

private Q_SLOTS:
    // Starts the servers once for the run. A failed check here makes Qt Test skip all the tests,
    // so they may rely on the SQLite server being there.
    void initTestCase()
    {
        QString error;
        // The "sqlite:" scheme is 7 characters long; the tampering test cuts exactly that many off
        // to get the file path back.
        m_sqlite.url = QStringLiteral("sqlite:") + m_sqlite.dir.filePath(QStringLiteral("reports.db"));
        m_sqlite.server = std::make_unique<ReportTestServer>();
        QVERIFY2(m_sqlite.server->start(m_sqlite.url, m_sqlite.dir.filePath(QStringLiteral("photos")), &error),
            qPrintable(error));
        m_pgAdminUrl = qEnvironmentVariable("NCR_TEST_PG_URL");
        // Returning early leaves m_postgres.server null, which turns the PostgreSQL rows into
        // skips rather than failures.
        if (m_pgAdminUrl.isEmpty())
            return;
        // Process id and random number keep runs that share one PostgreSQL server apart. The name
        // goes into SQL unquoted, so it must stay within lower-case letters, digits and
        // underscores.
        m_pgDatabase = QStringLiteral("ncr_report_test_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->bounded(1000000));
        QVERIFY2(psql(m_pgAdminUrl, QStringLiteral("CREATE DATABASE ") + m_pgDatabase, &error), qPrintable(error));
        // Only the path, which names the database, is replaced; host, user and options of the
        // given URL stay as they are.
        QUrl url(m_pgAdminUrl);
        url.setPath(QLatin1Char('/') + m_pgDatabase);
        m_postgres.url = url.toString();
        m_postgres.server = std::make_unique<ReportTestServer>();
        QVERIFY2(m_postgres.server->start(m_postgres.url, m_postgres.dir.filePath(QStringLiteral("photos")), &error),
            qPrintable(error));
    }

    void cleanupTestCase()
    {
        // The servers go first, so that their connections are closed before the database is
        // dropped. FORCE ends any that are still open, for instance from a child process, which
        // would otherwise make the drop fail.
        m_sqlite.server.reset();
        m_postgres.server.reset();
        // Goes through the admin URL, since PostgreSQL refuses to drop the database a session is
        // connected to.
        if (!m_pgDatabase.isEmpty())
            psql(m_pgAdminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
    }

    // The data tag is null for tests without rows, such as the sample data test. It must be
    // checked first, because available() fetches the "backend" column, which those tests do not
    // have.
    void init()
    {
        // Every test row needs a cause in its backend's catalogue.
        if (QTest::currentDataTag() && available())
            m_cause = causeId();
    }

    void fileWithPhotos_showsReportPhotosAndTile_data()
    {
        backendRows();
    }
    void fileWithPhotos_showsReportPhotosAndTile()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const QByteArray png = picture("PNG", Qt::red);
        const QByteArray jpeg = picture("JPEG", Qt::blue, QSize(1200, 900));
        const HttpAnswer filed = file(sampleForm(), { png, jpeg });
        QCOMPARE(filed.status, 201);
        const QJsonObject r = filed.object();
        const qint64 id = r.value(QStringLiteral("id")).toInteger();
        QCOMPARE(filed.header("Location"), "/brenmor/reports/" + QByteArray::number(id));
        QCOMPARE(r.value(QStringLiteral("state")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("version")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("timerStatus")).toInt(), 0);
        QCOMPARE(r.value(QStringLiteral("sender")).toObject().value(QStringLiteral("userId")).toInt(), 2);
        QCOMPARE(r.value(QStringLiteral("title")).toString(), QStringLiteral("Ultrasəs cihazında xəta"));
        QCOMPARE(r.value(QStringLiteral("persons")).toArray().size(), 2);
        const QDateTime sent = QDateTime::fromString(r.value(QStringLiteral("sentAt")).toString(), Qt::ISODate);
        const QDateTime deadline
            = QDateTime::fromString(r.value(QStringLiteral("acceptDeadline")).toString(), Qt::ISODate);
        QCOMPARE(sent.secsTo(deadline), 24 * 3600);
        QVERIFY(r.value(QStringLiteral("sentAt")).toString().endsWith(QLatin1Char('Z')));

        const QJsonArray photos = r.value(QStringLiteral("photos")).toArray();
        QCOMPARE(photos.size(), 2);
        QCOMPARE(photos.at(0).toObject().value(QStringLiteral("contentType")).toString(), QStringLiteral("image/png"));
        QCOMPARE(photos.at(1).toObject().value(QStringLiteral("contentType")).toString(), QStringLiteral("image/jpeg"));
        const HttpAnswer bytes = get(photos.at(1).toObject().value(QStringLiteral("url")).toString().toLatin1().mid(8));
        QCOMPARE(bytes.status, 200);
        QCOMPARE(bytes.header("Content-Type"), QByteArray("image/jpeg"));
        QVERIFY(bytes.body == jpeg);
        const HttpAnswer tile
            = get(photos.at(1).toObject().value(QStringLiteral("tileUrl")).toString().toLatin1().mid(8));
        QCOMPARE(tile.status, 200);
        const QImage tileImage = QImage::fromData(tile.body, "JPEG");
        QCOMPARE(tileImage.size(), QSize(256, 192));

        // Its sender and administrators read it; another user does not even learn it exists.
        QCOMPARE(get("/reports/" + QByteArray::number(id), ReportTestServer::userToken).status, 200);
        QCOMPARE(get("/reports/" + QByteArray::number(id), ReportTestServer::otherToken).status, 404);
        QCOMPARE(get(photos.at(0).toObject().value(QStringLiteral("url")).toString().toLatin1().mid(8),
                     ReportTestServer::otherToken)
                     .status,
            404);
        const QJsonArray history = report(id).value(QStringLiteral("history")).toArray();
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.at(0).toObject().value(QStringLiteral("action")).toString(), QStringLiteral("filed"));
        QCOMPARE(get("/reports/" + QByteArray::number(id), {}).status, 401);
    }

    void sameIdempotencyKey_returnsFirstReport_storesOnce_data()
    {
        backendRows();
    }
    void sameIdempotencyKey_returnsFirstReport_storesOnce()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const int before = reportCount();
        const QByteArray key = newKey();
        const HttpAnswer first = file(sampleForm(), { picture("PNG", Qt::green) }, key);
        QCOMPARE(first.status, 201);
        const HttpAnswer again = file(sampleForm(QStringLiteral("Başqa başlıq")), { picture("PNG", Qt::green) }, key);
        QCOMPARE(again.status, 200);
        // Both answers name the key they were filed under: the client's proof that it was this report.
        QCOMPARE(first.object().value(QStringLiteral("idempotencyKey")).toString().toLatin1(), key);
        QCOMPARE(again.object().value(QStringLiteral("idempotencyKey")).toString().toLatin1(), key);
        QCOMPARE(again.object().value(QStringLiteral("id")), first.object().value(QStringLiteral("id")));
        QCOMPARE(again.object().value(QStringLiteral("title")).toString(), QStringLiteral("Ultrasəs cihazında xəta"));
        QCOMPARE(reportCount(), before + 1);
        // Keys belong to their user: another user's draft with the same key is its own report.
        const HttpAnswer other = file(sampleForm(), {}, key, ReportTestServer::otherToken);
        QCOMPARE(other.status, 201);
        QVERIFY(other.object().value(QStringLiteral("id")) != first.object().value(QStringLiteral("id")));
    }

    // Filings of one photo at the same time, with one key repeated and some
    // refused after their photo was stored: one report, whose photo is
    // still served afterwards, and no temporary file left behind.
    void concurrentFilings_ofOnePhoto_keepTheStoredReportsFile_data()
    {
        backendRows();
    }
    void concurrentFilings_ofOnePhoto_keepTheStoredReportsFile()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const int serverPort = port();
        for (int round = 0; round < 6; ++round) {
            // A photo no earlier filing stored.
            const QByteArray photo = picture("PNG", QColor::fromRgb(QRandomGenerator::global()->generate()));
            const QByteArray key = newKey();
            std::vector<HttpAnswer> answers(8);
            {
                // Joined at the end of this block, also when a check below it fails.
                std::vector<std::jthread> senders;
                for (std::size_t i = 0; i < answers.size(); ++i)
                    senders.emplace_back([&, i] {
                        Multipart m;
                        // Every other sender's report is refused once its photo is in.
                        const bool bad = i % 2 == 1;
                        m.part("photo", photo, "photo.png", "image/png");
                        m.part("report", bad ? QByteArray("{\"title\": 7}") : json(sampleForm()));
                        answers[i] = httpExchange(serverPort, "POST", "/brenmor/reports", ReportTestServer::userToken,
                            m.contentType(), m.body(), { "Idempotency-Key: " + (bad ? newKey() : key) });
                    });
            }
            int created = 0;
            qint64 id = 0;
            for (std::size_t i = 0; i < answers.size(); ++i) {
                if (i % 2 == 1) {
                    QCOMPARE(answers[i].status, 400);
                    continue;
                }
                QVERIFY2(answers[i].status == 201 || answers[i].status == 200, answers[i].body.constData());
                created += answers[i].status == 201;
                const qint64 answered = answers[i].object().value(QStringLiteral("id")).toInteger();
                QVERIFY(id == 0 || answered == id);
                id = answered;
            }
            QCOMPARE(created, 1);
            const QJsonArray photos = report(id).value(QStringLiteral("photos")).toArray();
            QCOMPARE(photos.size(), 1);
            const HttpAnswer bytes
                = get(photos.at(0).toObject().value(QStringLiteral("url")).toString().toLatin1().mid(8));
            QCOMPARE(bytes.status, 200);
            QVERIFY(bytes.body == photo);
        }
        QVERIFY(QDir(backend().dir.filePath(QStringLiteral("photos/tmp"))).isEmpty());
    }

    // The sweep removes photo files no report names once they are older than
    // the grace period (and stale temporary files), never a file a report
    // names or a young one that a filing in flight may be about to name.
    void orphanSweep_removesOnlyOldUnnamedFiles_data()
    {
        backendRows();
    }
    void orphanSweep_removesOnlyOldUnnamedFiles()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        ReportTestServer &server = *backend().server;
        const auto random = [] { return QColor::fromRgb(QRandomGenerator::global()->generate()); };
        const QByteArray namedBytes = picture("PNG", random());
        const HttpAnswer filed = file(sampleForm(), { namedBytes });
        QCOMPARE(filed.status, 201);
        const QJsonObject namedPhoto = filed.object().value(QStringLiteral("photos")).toArray().at(0).toObject();
        const auto named = server.photos().pathOf(namedPhoto.value(QStringLiteral("sha256")).toString().toStdString());
        // Left behind as by a crash between storing the photos and the commit.
        const QByteArray oldBytes = picture("PNG", random());
        const auto oldOrphan = server.photos().put(oldBytes.toStdString());
        const auto youngOrphan = server.photos().put(picture("PNG", random()).toStdString());
        QVERIFY(oldOrphan && youngOrphan);
        const auto oldPath = server.photos().pathOf(oldOrphan->sha256);
        const auto youngPath = server.photos().pathOf(youngOrphan->sha256);
        const auto staleTemporary = server.photos().folder() / "tmp" / "upload-crashed";
        QFile(QString::fromStdString(staleTemporary.string())).open(QIODevice::WriteOnly);
        const auto twoHoursAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
        for (const auto &path : { named, oldPath, staleTemporary })
            std::filesystem::last_write_time(path, twoHoursAgo);

        QVERIFY(server.service().sweepOrphanPhotos(std::chrono::hours(1)) >= 1);
        QVERIFY(!std::filesystem::exists(oldPath));
        QVERIFY(!std::filesystem::exists(staleTemporary));
        QVERIFY(std::filesystem::exists(youngPath));
        QVERIFY(std::filesystem::exists(named));
        const HttpAnswer bytes = get(namedPhoto.value(QStringLiteral("url")).toString().toLatin1().mid(8));
        QCOMPARE(bytes.status, 200);
        QVERIFY(bytes.body == namedBytes);
        // A later filing of the swept bytes stores them again.
        const HttpAnswer again = file(sampleForm(), { oldBytes });
        QCOMPARE(again.status, 201);
        QVERIFY(std::filesystem::exists(oldPath));
    }

    // Every photo is decoded before its filing is accepted: what does not
    // decode as the format its first bytes name is refused naming the photo,
    // a header naming too many pixels is refused before any decoding, and
    // what is accepted has its tile, whatever its pixel format.
    void photoTable_decodedBeforeTheFilingIsAccepted_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("photo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QSize>("tile");
        const auto image = [](QImage::Format format, QSize size, const char *type) {
            QImage i(size, format);
            i.fill(Qt::gray);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            i.save(&buffer, type);
            return bytes;
        };
        const QByteArray jpeg = picture("JPEG", Qt::blue, QSize(1200, 900));
        const QByteArray png = picture("PNG", Qt::red, QSize(300, 600));
        QByteArray fakeJpeg("\xFF\xD8\xFF\xE0", 4);
        fakeJpeg += "<html><body><script>alert('stored')</script></body></html>";
        fakeJpeg += QByteArray(2000, ' ');
        for (const char *b : { "sqlite", "postgresql" }) {
            const QString backend = QString::fromLatin1(b);
            QTest::addRow("%s: jpeg", b) << backend << jpeg << 201 << QSize(256, 192);
            QTest::addRow("%s: png", b) << backend << png << 201 << QSize(128, 256);
            QTest::addRow("%s: large greyscale png", b)
                << backend << image(QImage::Format_Grayscale8, QSize(4000, 3000), "PNG") << 201 << QSize(256, 192);
            QTest::addRow("%s: 16-bit greyscale png", b)
                << backend << image(QImage::Format_Grayscale16, QSize(1000, 500), "PNG") << 201 << QSize(256, 128);
            QTest::addRow("%s: png with alpha", b)
                << backend << image(QImage::Format_ARGB32, QSize(512, 512), "PNG") << 201 << QSize(256, 256);
            QTest::addRow("%s: web page behind a jpeg marker", b) << backend << fakeJpeg << 415 << QSize();
            QTest::addRow("%s: png cut in half", b) << backend << png.left(png.size() / 2) << 415 << QSize();
            QTest::addRow("%s: png header alone", b) << backend << png.left(33) << 415 << QSize();
            QTest::addRow("%s: tiny png naming 60000 x 60000 pixels", b)
                << backend << withDimensions(picture("PNG", Qt::red, QSize(4, 4)), 60000, 60000) << 413 << QSize();
        }
    }
    void photoTable_decodedBeforeTheFilingIsAccepted()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QByteArray, photo);
        QFETCH(int, status);
        QFETCH(QSize, tile);
        const int reportsBefore = reportCount();
        const int filesBefore = photoFiles();
        // The photo in question comes second, after a good one.
        const HttpAnswer filed = file(sampleForm(), { picture("JPEG", Qt::green, QSize(64, 64)), photo });
        QCOMPARE(filed.status, status);
        if (status != 201) {
            QCOMPARE(filed.field(), QStringLiteral("photo"));
            QVERIFY2(filed.error().startsWith(QLatin1String("Photo 2 ")), qPrintable(filed.error()));
            QCOMPARE(reportCount(), reportsBefore);
            QCOMPARE(photoFiles(), filesBefore);
            QVERIFY(QDir(backend().dir.filePath(QStringLiteral("photos/tmp"))).isEmpty());
            return;
        }
        const QJsonObject second = filed.object().value(QStringLiteral("photos")).toArray().at(1).toObject();
        const HttpAnswer t = get(second.value(QStringLiteral("tileUrl")).toString().toLatin1().mid(8));
        QCOMPARE(t.status, 200);
        QCOMPARE(QImage::fromData(t.body, "JPEG").size(), tile);
        const HttpAnswer bytes = get(second.value(QStringLiteral("url")).toString().toLatin1().mid(8));
        QVERIFY(bytes.body == photo);
    }

    // The photo folder removed under a running server (by hand, a storage
    // remounted empty): the next filing makes it again and is stored whole.
    void photoFolder_removedUnderTheServer_isMadeAgain_data()
    {
        backendRows();
    }
    void photoFolder_removedUnderTheServer_isMadeAgain()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("photos"));
        ReportTestServer server;
        QString error;
        QVERIFY2(server.start(backend().url, folder, &error), qPrintable(error));
        std::filesystem::remove_all(folder.toStdString());
        const QByteArray jpeg = picture("JPEG", Qt::darkRed, QSize(800, 600));
        Multipart m;
        m.part("report", json(sampleForm()), {}, "application/json");
        m.part("photo", jpeg, "a.jpg", "image/jpeg");
        const HttpAnswer filed = httpExchange(server.port(), "POST", "/brenmor/reports", ReportTestServer::userToken,
            m.contentType(), m.body(), { "Idempotency-Key: " + newKey() });
        QCOMPARE(filed.status, 201);
        const QJsonObject photo = filed.object().value(QStringLiteral("photos")).toArray().at(0).toObject();
        const HttpAnswer bytes = httpExchange(server.port(), "GET",
            photo.value(QStringLiteral("url")).toString().toLatin1(), ReportTestServer::adminToken);
        QCOMPARE(bytes.status, 200);
        QVERIFY(bytes.body == jpeg);
        QCOMPARE(httpExchange(server.port(), "GET", photo.value(QStringLiteral("tileUrl")).toString().toLatin1(),
                     ReportTestServer::adminToken)
                     .status,
            200);
    }

    // No answer of any kind lets a browser guess a type other than the one named.
    void everyAnswer_saysNoSniff()
    {
        const int p = m_sqlite.server->port();
        const qint64 id = ReportFixtures::file(p, ReportTestServer::userToken, QStringLiteral("Sızma"), 1);
        QVERIFY(id > 0);
        const QByteArray photoPath = "/brenmor/reports/" + QByteArray::number(id) + "/photos/"
            + QByteArray::number(m_sqlite.server->store().get(id)->photos.front().id);
        const QList<QByteArray> requests {
            "GET /brenmor/section/all HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
            "GET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
            "GET /brenmor/reports HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
            "GET " + photoPath
                + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer admin-token\r\nConnection: close\r\n\r\n",
            "GET " + photoPath
                + "/tile HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer admin-token\r\nConnection: close\r\n\r\n",
            "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\nContent-Length: 999999999\r\n\r\n",
            "NONSENSE\r\n\r\n",
        };
        for (const QByteArray &request : requests) {
            const HttpAnswer a = exchangeRaw(p, request, 10000);
            QVERIFY2(a.status >= 200, request.constData());
            QVERIFY2(
                a.header("X-Content-Type-Options").toLower() == "nosniff", QByteArray(request + a.head).constData());
        }
    }

    void badFiling_refusedNamingField_storesNothing_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");

        const auto with = [](const QJsonObject &form, const QList<QByteArray> &photos = {}, bool closed = true) {
            Multipart m;
            m.part("report", json(form), {}, "application/json");
            for (const QByteArray &p : photos)
                m.part("photo", p, "a.jpg", "image/jpeg");
            return std::make_pair(m.contentType(), m.body(closed));
        };
        // The report part as written, with raw JSON text for the title's value.
        const auto rawReport = [](const QByteArray &titleJson) {
            QJsonObject form = sampleForm();
            form.insert(QStringLiteral("title"), QStringLiteral("TITLE"));
            QByteArray text = json(form);
            text.replace("\"TITLE\"", titleJson);
            Multipart m;
            m.part("report", text, {}, "application/json");
            return std::make_pair(m.contentType(), m.body());
        };
        const auto changed = [](const char *key, const QJsonValue &value) {
            QJsonObject f = sampleForm();
            if (value.isUndefined())
                f.remove(QString::fromLatin1(key));
            else
                f.insert(QString::fromLatin1(key), value);
            return f;
        };
        struct Case
        {
            const char *name;
            QByteArray key;
            std::pair<QByteArray, QByteArray> body;
            int status;
            const char *field;
        };
        const QByteArray png = picture("PNG", Qt::yellow, QSize(8, 8));
        QList<QByteArray> tooMany;
        for (int i = 0; i < 31; ++i)
            tooMany << png;
        QByteArray huge = picture("PNG", Qt::cyan, QSize(8, 8));
        huge.append(QByteArray(20 * 1024 * 1024 + 1 - huge.size(), 'x'));
        const QList<Case> cases {
            { "no key", QByteArray(), with(sampleForm()), 400, "Idempotency-Key" },
            { "key not a uuid", "draft-1", with(sampleForm()), 400, "Idempotency-Key" },
            { "not multipart", newKey(), { "application/json", json(sampleForm()) }, 415, "Content-Type" },
            { "no report part", newKey(), { Multipart().contentType(), Multipart().part("photo", png).body() }, 400,
                "report" },
            { "report not json", newKey(), { Multipart().contentType(), Multipart().part("report", "{oops").body() },
                400, "report" },
            { "unknown part", newKey(),
                { Multipart().contentType(), Multipart().part("report", json(sampleForm())).part("video", png).body() },
                400, "video" },
            { "title missing", newKey(), with(changed("title", QJsonValue::Undefined)), 400, "title" },
            { "title blank", newKey(), with(changed("title", QStringLiteral("   "))), 400, "title" },
            { "title a number", newKey(), with(changed("title", 7)), 400, "title" },
            { "title with a control character", newKey(), with(changed("title", QStringLiteral("a\u0007b"))), 400,
                "title" },
            { "title too long", newKey(), with(changed("title", QString(256, QChar(u'ə')))), 400, "title" },
            { "description missing", newKey(), with(changed("description", QJsonValue::Undefined)), 400,
                "description" },
            { "rcaRequired a string", newKey(), with(changed("rcaRequired", QStringLiteral("Bəli"))), 400,
                "rcaRequired" },
            { "date not a date", newKey(), with(changed("date", QStringLiteral("2026-02-30"))), 400, "date" },
            { "unknown finding type", newKey(), with(changed("findingType", QStringLiteral("BAŞQA"))), 400,
                "findingType" },
            { "persons not a list", newKey(), with(changed("persons", QStringLiteral("Aqil"))), 400, "persons" },
            { "unknown field", newKey(), with(changed("mesajStatus", 5)), 400, "mesajStatus" },
            { "title with a right-to-left override", newKey(),
                with(changed("title", QStringLiteral("Sızma \u202Eatəx\u202C"))), 400, "title" },
            { "title with a lone surrogate escape", newKey(), rawReport("\"a\\ud800b\""), 400, "title" },
            { "title given twice", newKey(), rawReport("\"Sızma\",\"title\":\"Başqa\""), 400, "title" },
            { "photo not a picture", newKey(), with(sampleForm(), { png, "GIF89a not really" }), 415, "photo" },
            { "31 photos", newKey(), with(sampleForm(), tooMany), 413, "photo" },
            { "photo over 20 MiB", newKey(), with(sampleForm(), { huge }), 413, "photo" },
            { "body cut short", newKey(), with(sampleForm(), { png }, false), 400, "body" },
        };
        for (const char *b : { "sqlite", "postgresql" })
            for (const Case &c : cases)
                QTest::addRow("%s: %s", b, c.name) << QString::fromLatin1(b) << c.key << c.body.first << c.body.second
                                                   << c.status << QString::fromLatin1(c.field);
    }
    void badFiling_refusedNamingField_storesNothing()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        const int reportsBefore = reportCount();
        const int filesBefore = photoFiles();
        QList<QByteArray> headers;
        if (!key.isEmpty())
            headers << "Idempotency-Key: " + key;
        const HttpAnswer a
            = httpExchange(port(), "POST", "/brenmor/reports", ReportTestServer::userToken, contentType, body, headers);
        QCOMPARE(a.status, status);
        QCOMPARE(a.field(), field);
        QVERIFY(!a.object().value(QStringLiteral("error")).toString().isEmpty());
        QCOMPARE(reportCount(), reportsBefore);
        QCOMPARE(photoFiles(), filesBefore);
        QVERIFY(QDir(backend().dir.filePath(QStringLiteral("photos/tmp"))).isEmpty());
    }

    // Tries all five actions from all six states as administrator, 30 rows per backend. User rows
    // are added only where the action is allowed, nine per backend, so that a 403 can come only
    // from the role and not from the state.
    void workflow_eachActionFromEachState_byRole_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<int>("status");
        // The state expected afterwards; for a refused action it equals "from".
        QTest::addColumn<int>("to");
        // Written out again here rather than read from the server's table.
        const std::map<QString, std::pair<QSet<int>, int>> allowed {
            { QStringLiteral("accept"), { { 1 }, 2 } },
            { QStringLiteral("submit"), { { 2, 4 }, 3 } },
            { QStringLiteral("approve"), { { 3 }, 5 } },
            { QStringLiteral("return"), { { 3 }, 4 } },
            { QStringLiteral("cancel"), { { 1, 2, 3, 4 }, 6 } },
        };
        for (const char *b : { "sqlite", "postgresql" })
            for (const auto &[action, rule] : allowed)
                for (int from = 1; from <= 6; ++from) {
                    const bool ok = rule.first.contains(from);
                    // For example, submit from 4 expects 200 and state 3, while submit from 1
                    // expects 409 and state 1.
                    QTest::addRow("%s: admin %s from %d", b, qPrintable(action), from) << QString::fromLatin1(
                        b) << action << from << true << (ok ? 200 : 409) << (ok ? rule.second : from);
                    if (ok)
                        QTest::addRow("%s: user %s from %d", b, qPrintable(action), from)
                            << QString::fromLatin1(b) << action << from << false << 403 << from;
                }
    }
    // The report is filed by the same user whose token the user rows send. That user can see it,
    // so the refusal is 403 and not the 404 a stranger gets.
    void workflow_eachActionFromEachState_byRole()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QString, action);
        QFETCH(int, from);
        QFETCH(bool, administrator);
        QFETCH(int, status);
        QFETCH(int, to);
        const qint64 id = reportInState(from);
        const QJsonObject before = report(id);
        QCOMPARE(before.value(QStringLiteral("state")).toInt(), from);
        // Sends the current version together with password and comment, so neither a stale version
        // nor a missing signature can be the cause of a refusal.
        const HttpAnswer a
            = act(id, transition(action.toLatin1().constData(), before.value(QStringLiteral("version")).toInt()),
                administrator ? ReportTestServer::adminToken : ReportTestServer::userToken);
        QCOMPARE(a.status, status);
        const QJsonObject after = report(id);
        QCOMPARE(after.value(QStringLiteral("state")).toInt(), to);
        const QJsonArray history = after.value(QStringLiteral("history")).toArray();
        if (status != 200) {
            QCOMPARE(after.value(QStringLiteral("version")), before.value(QStringLiteral("version")));
            QCOMPARE(history.size(), before.value(QStringLiteral("history")).toArray().size());
            // A conflict answer carries the report as it stands, so a client can show the true
            // state without asking again.
            if (status == 409)
                QCOMPARE(
                    a.object().value(QStringLiteral("report")).toObject().value(QStringLiteral("state")).toInt(), from);
            return;
        }
        // One action raises the version by exactly one and adds its entry at the end of the
        // history.
        QCOMPARE(after.value(QStringLiteral("version")).toInt(), before.value(QStringLiteral("version")).toInt() + 1);
        const QJsonObject last = history.last().toObject();
        QCOMPARE(last.value(QStringLiteral("fromState")).toInt(), from);
        QCOMPARE(last.value(QStringLiteral("toState")).toInt(), to);
        QCOMPARE(last.value(QStringLiteral("actor")).toObject().value(QStringLiteral("userId")).toInt(), 1);
        // These three actions are signed. For accept and submit the entry must hold no signature
        // object, although the request did send a password.
        const bool signature = action == QLatin1String("approve") || action == QLatin1String("return")
            || action == QLatin1String("cancel");
        QCOMPARE(last.value(QStringLiteral("signature")).isObject(), signature);
        // What a signature means is recorded as the action of the very entry it belongs to.
        if (signature)
            QCOMPARE(last.value(QStringLiteral("signature")).toObject().value(QStringLiteral("meaning")).toString(),
                last.value(QStringLiteral("action")).toString());
        if (action == QLatin1String("accept"))
            QCOMPARE(after.value(QStringLiteral("acceptedBy")).toObject().value(QStringLiteral("name")).toString(),
                QStringLiteral("Tagir Mesdanov"));
    }

    // Every answer says what its caller may do now. Written out here, not
    // read from the server's table: the administrator's actions in each
    // state (office work filled), and none for the sender.
    void answers_carryTheCallersActions_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("editable");
        const QString submit = QStringLiteral("submit");
        const QString cancel = QStringLiteral("cancel");
        for (const char *b : { "sqlite", "postgresql" }) {
            const auto row = [&](int state) -> QTestData & {
                return QTest::addRow("%s: state %d", b, state) << QString::fromLatin1(b) << state;
            };
            row(1) << QStringList { QStringLiteral("accept"), cancel } << false;
            row(2) << QStringList { submit, cancel } << true;
            row(3) << QStringList { QStringLiteral("approve"), QStringLiteral("return"), cancel } << false;
            row(4) << QStringList { submit, cancel } << true;
            row(5) << QStringList {} << false;
            row(6) << QStringList {} << false;
        }
    }
    void answers_carryTheCallersActions()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(int, state);
        QFETCH(QStringList, actions);
        QFETCH(bool, editable);
        const qint64 id = reportInState(state);
        const auto offer = [](const QJsonObject &r) {
            QStringList names;
            for (const QJsonValue v : r.value(QStringLiteral("actions")).toArray())
                names << v.toString();
            return names;
        };
        const QJsonObject shown = report(id);
        QCOMPARE(shown.value(QStringLiteral("state")).toInt(), state);
        QCOMPARE(offer(shown), actions);
        QCOMPARE(shown.value(QStringLiteral("editable")), QJsonValue(editable));
        QCOMPARE(shown.value(QStringLiteral("missing")), QJsonValue(QJsonObject {}));
        // The list item says the same.
        QJsonObject item;
        for (const QJsonValue v : get("/reports?limit=5&order=desc&state=" + QByteArray::number(state))
                                      .object()
                                      .value(QStringLiteral("items"))
                                      .toArray())
            if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
                item = v.toObject();
        QCOMPARE(offer(item), actions);
        QCOMPARE(item.value(QStringLiteral("editable")), QJsonValue(editable));
        // The sender, an ordinary user, may read it and do nothing with it.
        const QJsonObject own = get("/reports/" + QByteArray::number(id), ReportTestServer::userToken).object();
        QCOMPARE(offer(own), QStringList {});
        QCOMPARE(own.value(QStringLiteral("editable")), QJsonValue(false));
        QCOMPARE(own.value(QStringLiteral("missing")), QJsonValue(QJsonObject {}));
    }

    // Sending for approval waits for the office work, and the answer says for
    // what: a cause, an answered why and a corrective action, blank text
    // counting as none. The filer's own answer carries the offer too.
    void submit_waitsForTheOfficeWork_andSaysWhatIsMissing_data()
    {
        backendRows();
    }
    void submit_waitsForTheOfficeWork_andSaysWhatIsMissing()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const HttpAnswer filed = file(sampleForm());
        QCOMPARE(filed.object().value(QStringLiteral("actions")), QJsonValue(QJsonArray {}));
        const qint64 id = filed.object().value(QStringLiteral("id")).toInteger();
        QCOMPARE(act(id, transition("accept", version(id))).status, 200);
        const auto missing = [&] {
            return report(id).value(QStringLiteral("missing")).toObject().value(QStringLiteral("submit")).toArray();
        };
        const auto actions = [&] { return report(id).value(QStringLiteral("actions")).toArray(); };
        QCOMPARE(missing(),
            (QJsonArray { QStringLiteral("cause"), QStringLiteral("why"), QStringLiteral("correctiveAction") }));
        QCOMPARE(actions(), (QJsonArray { QStringLiteral("cancel") }));
        const HttpAnswer blank = edit(id,
            { { QStringLiteral("version"), version(id) },
                { QStringLiteral("rootCause"),
                    QJsonObject { { QStringLiteral("causeId"), m_cause }, { QStringLiteral("whys"), QJsonArray {} } } },
                { QStringLiteral("correctiveAction"), QStringLiteral("   ") } });
        QCOMPARE(blank.status, 200);
        QCOMPARE(blank.object().value(QStringLiteral("missing")).toObject().value(QStringLiteral("submit")),
            QJsonValue(QJsonArray { QStringLiteral("why"), QStringLiteral("correctiveAction") }));
        const HttpAnswer refused = act(id, transition("submit", version(id), false));
        QCOMPARE(refused.status, 409);
        QCOMPARE(refused.field(), QStringLiteral("rootCause"));
        QCOMPARE(refused.object().value(QStringLiteral("report")).toObject().value(QStringLiteral("actions")),
            QJsonValue(QJsonArray { QStringLiteral("cancel") }));
        QCOMPARE(edit(id,
                     { { QStringLiteral("version"), version(id) },
                         { QStringLiteral("rootCause"),
                             QJsonObject { { QStringLiteral("causeId"), m_cause },
                                 { QStringLiteral("whys"), QJsonArray { QStringLiteral("Plan yoxdur") } } } },
                         { QStringLiteral("correctiveAction"), QStringLiteral("Plan yazılsın") } })
                     .status,
            200);
        QVERIFY(missing().isEmpty());
        QCOMPARE(actions(), (QJsonArray { QStringLiteral("submit"), QStringLiteral("cancel") }));
        QCOMPARE(act(id, transition("submit", version(id), false)).status, 200);
    }

    // The office edits while it works on a report (accepted or returned); the
    // effectiveness check also while the report awaits approval. Elsewhere an
    // edit is refused and changes nothing.
    void officeEdit_onlyWhileTheReportIsEditable_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("status");
        for (const char *b : { "sqlite", "postgresql" }) {
            const auto row = [&](int state, const char *field, int status) {
                QTest::addRow("%s: %s in state %d", b, field, state)
                    << QString::fromLatin1(b) << state << QString::fromLatin1(field) << status;
            };
            row(1, "correctiveAction", 409);
            row(1, "effectivenessCheck", 409);
            row(2, "correctiveAction", 200);
            row(3, "correctiveAction", 409);
            row(3, "effectivenessCheck", 200);
            row(4, "responsiblePerson", 200);
            row(5, "effectivenessCheck", 409);
        }
    }
    void officeEdit_onlyWhileTheReportIsEditable()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(int, state);
        QFETCH(QString, field);
        QFETCH(int, status);
        const qint64 id = reportInState(state);
        const QJsonObject before = report(id);
        const HttpAnswer a = edit(
            id, { { QStringLiteral("version"), version(id) }, { field, QStringLiteral("Yeni mətn %1").arg(state) } });
        QCOMPARE(a.status, status);
        const QJsonObject after = report(id);
        if (status == 200) {
            QCOMPARE(after.value(field).toString(), QStringLiteral("Yeni mətn %1").arg(state));
            return;
        }
        QCOMPARE(a.field(), QStringLiteral("state"));
        QCOMPARE(after.value(QStringLiteral("version")), before.value(QStringLiteral("version")));
        QCOMPARE(after.value(field), before.value(field));
    }

    void transitionRefusals_changeNothing_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("from");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        struct Case
        {
            const char *name;
            int from;
            const char *body; // %1 is the current version
            int status;
            const char *field;
        };
        const QList<Case> cases {
            { "stale version", 1, R"({"action":"accept","version":%0})", 409, "version" },
            { "approve without password", 3, R"({"action":"approve","version":%1})", 403, "password" },
            { "approve with a wrong password", 3, R"({"action":"approve","version":%1,"password":"nope"})", 403,
                "password" },
            { "cancel while throttled", 1, R"({"action":"cancel","version":%1,"password":"throttled","comment":"x"})",
                429, "password" },
            { "return without comment", 3, R"({"action":"return","version":%1,"password":"right-password"})", 400,
                "comment" },
            // A refused signature stores nothing of the text signed with it.
            { "approve with a wrong password and its effectiveness check", 3,
                R"({"action":"approve","version":%1,"password":"nope","effectivenessCheck":"Təkrarlanmadı"})", 403,
                "password" },
            { "an effectiveness check with another action", 3,
                R"({"action":"return","version":%1,"password":"right-password","comment":"x",)"
                R"("effectivenessCheck":"Təkrarlanmadı"})",
                400, "effectivenessCheck" },
            { "submit without root cause", 2, R"({"action":"submit","version":%1})", 409, "rootCause" },
            { "unknown action", 1, R"({"action":"delete","version":%1})", 400, "action" },
            { "version a string", 1, R"({"action":"accept","version":"1"})", 400, "version" },
            { "not json", 1, R"({"action":)", 400, "body" },
            { "action given twice", 1, R"({"action":"accept","action":"cancel","version":%1})", 400, "action" },
            { "comment with a lone surrogate escape", 1,
                R"({"action":"cancel","version":%1,"password":"right-password","comment":"a\udc00b"})", 400,
                "comment" },
        };
        for (const char *b : { "sqlite", "postgresql" })
            for (const Case &c : cases)
                QTest::addRow("%s: %s", b, c.name) << QString::fromLatin1(b) << c.from << QByteArray(c.body) << c.status
                                                   << QString::fromLatin1(c.field);
    }
    void transitionRefusals_changeNothing()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(int, from);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        qint64 id = 0;
        if (field == QLatin1String("rootCause")) {
            id = file(sampleForm()).object().value(QStringLiteral("id")).toInteger();
            act(id, transition("accept", version(id)));
        } else {
            id = reportInState(from);
        }
        const QJsonObject before = report(id);
        const int v = before.value(QStringLiteral("version")).toInt();
        body.replace("%0", QByteArray::number(v - 1)).replace("%1", QByteArray::number(v));
        const HttpAnswer a = httpExchange(port(), "POST", "/brenmor/reports/" + QByteArray::number(id) + "/transitions",
            ReportTestServer::adminToken, "application/json", body);
        QCOMPARE(a.status, status);
        QCOMPARE(a.field(), field);
        if (status == 409)
            QCOMPARE(a.object().value(QStringLiteral("report")).toObject().value(QStringLiteral("version")).toInt(), v);
        const QJsonObject after = report(id);
        QCOMPARE(after.value(QStringLiteral("version")).toInt(), v);
        QCOMPARE(after.value(QStringLiteral("history")).toArray().size(),
            before.value(QStringLiteral("history")).toArray().size());
    }

    // Approval and its effectiveness check are one change: one version, one
    // signed history row that names the text; the text is kept.
    void approve_withItsEffectivenessCheck_isOneChange_data()
    {
        backendRows();
    }
    void approve_withItsEffectivenessCheck_isOneChange()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const qint64 id = reportInState(3);
        const QJsonObject before = report(id);
        const int v = before.value(QStringLiteral("version")).toInt();
        QJsonObject approve = transition("approve", v);
        approve.remove(QStringLiteral("comment"));
        approve.insert(QStringLiteral("effectivenessCheck"), QStringLiteral("Təkrarlanmadı."));
        const HttpAnswer a = act(id, approve);
        QCOMPARE(a.status, 200);
        const QJsonObject after = report(id);
        QCOMPARE(after.value(QStringLiteral("state")).toInt(), 5);
        QCOMPARE(after.value(QStringLiteral("version")).toInt(), v + 1);
        QCOMPARE(after.value(QStringLiteral("effectivenessCheck")).toString(), QStringLiteral("Təkrarlanmadı."));
        const QJsonArray history = after.value(QStringLiteral("history")).toArray();
        QCOMPARE(history.size(), before.value(QStringLiteral("history")).toArray().size() + 1);
        const QJsonObject last = history.last().toObject();
        QCOMPARE(last.value(QStringLiteral("action")).toString(), QStringLiteral("approved"));
        QCOMPARE(last.value(QStringLiteral("fromState")).toInt(), 3);
        QCOMPARE(last.value(QStringLiteral("toState")).toInt(), 5);
        QCOMPARE(
            last.value(QStringLiteral("changedFields")).toArray(), QJsonArray { QStringLiteral("effectivenessCheck") });
        QCOMPARE(last.value(QStringLiteral("signature")).toObject().value(QStringLiteral("meaning")).toString(),
            QStringLiteral("approved"));
    }

    void jsonBody_onlyApplicationJsonInUtf8_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        for (const char *b : { "sqlite", "postgresql" }) {
            const QString backend = QString::fromLatin1(b);
            QTest::addRow("%s: application/json", b) << backend << QByteArray("application/json") << 200;
            QTest::addRow("%s: upper case, quoted UTF-8", b)
                << backend << QByteArray("Application/JSON ; charset=\"UTF-8\"") << 200;
            QTest::addRow("%s: application/jsonx", b) << backend << QByteArray("application/jsonx") << 415;
            QTest::addRow("%s: application/json-patch+json", b)
                << backend << QByteArray("application/json-patch+json") << 415;
            QTest::addRow("%s: text/json", b) << backend << QByteArray("text/json") << 415;
            QTest::addRow("%s: latin-1", b) << backend << QByteArray("application/json; charset=latin1") << 415;
        }
    }
    void jsonBody_onlyApplicationJsonInUtf8()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        const qint64 id = reportInState(1);
        const int v = version(id);
        const HttpAnswer a = httpExchange(port(), "POST", "/brenmor/reports/" + QByteArray::number(id) + "/transitions",
            ReportTestServer::adminToken, contentType, json(transition("accept", v, false)));
        QCOMPARE(a.status, status);
        if (status == 415)
            QCOMPARE(a.field(), QStringLiteral("Content-Type"));
        QCOMPARE(version(id), status == 200 ? v + 1 : v);
    }

    // The sender of a report who is no administrator learns that the action is
    // not theirs, whatever version they name; a stale one gets no 409 with the report.
    void transitionByOwner_roleCheckedBeforeVersion_data()
    {
        backendRows();
    }
    void transitionByOwner_roleCheckedBeforeVersion()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const qint64 id = file(sampleForm()).object().value(QStringLiteral("id")).toInteger();
        QVERIFY(id > 0);
        const int v = version(id);
        for (const int named : { v - 1, v, v + 1 }) {
            const HttpAnswer a = act(id, transition("accept", named, false), ReportTestServer::userToken);
            QCOMPARE(a.status, 403);
            QCOMPARE(a.field(), QStringLiteral("action"));
            QVERIFY(!a.object().contains(QStringLiteral("report")));
        }
        QCOMPARE(version(id), v);
    }

    void officeEdit_recordsChangedFields_andRefusesStaleOrUser_data()
    {
        backendRows();
    }
    void officeEdit_recordsChangedFields_andRefusesStaleOrUser()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const qint64 id = reportInState(2);
        const int v = version(id);
        const QJsonObject change { { QStringLiteral("version"), v },
            { QStringLiteral("correctiveAction"), QStringLiteral("Kalibrləmə") },
            { QStringLiteral("actionDueDate"), QStringLiteral("2026-12-30") },
            { QStringLiteral("rootCause"),
                QJsonObject { { QStringLiteral("causeId"), m_cause },
                    { QStringLiteral("whys"), QJsonArray { QStringLiteral("1"), QStringLiteral("2") } } } } };
        QCOMPARE(edit(id, change, ReportTestServer::userToken).status, 403);
        const HttpAnswer a = edit(id, change);
        QCOMPARE(a.status, 200);
        const QJsonObject r = a.object();
        QCOMPARE(r.value(QStringLiteral("version")).toInt(), v + 1);
        QCOMPARE(r.value(QStringLiteral("rootCause")).toObject().value(QStringLiteral("causeName")).toString(),
            QStringLiteral("AVADANLIQ XƏTASI"));
        const QJsonObject last = r.value(QStringLiteral("history")).toArray().last().toObject();
        QCOMPARE(last.value(QStringLiteral("action")).toString(), QStringLiteral("edited"));
        QCOMPARE(last.value(QStringLiteral("changedFields")).toArray(),
            (QJsonArray {
                QStringLiteral("correctiveAction"), QStringLiteral("actionDueDate"), QStringLiteral("rootCause") }));
        QCOMPARE(edit(id, change).status, 409); // the version it names is gone
        QJsonObject badCause = change;
        badCause.insert(QStringLiteral("version"), v + 1);
        badCause.insert(
            QStringLiteral("rootCause"), QJsonObject { { QStringLiteral("causeId"), QStringLiteral("999999") } });
        const HttpAnswer refused = edit(id, badCause);
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.field(), QStringLiteral("causeId"));
        QCOMPARE(version(id), v + 1);
    }

    void search_foldsAzerbaijaniCase_data()
    {
        backendRows();
    }
    void search_foldsAzerbaijaniCase()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const QString section = QStringLiteral("AXTARIŞ-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        QMap<QString, qint64> ids;
        for (const QString &title : { QStringLiteral("İstehsal xətti dayandı"), QStringLiteral("ISTILIK sistemi"),
                 QStringLiteral("istilik sayğacı"), QStringLiteral("Qaynaq tikişi") }) {
            QJsonObject form = sampleForm(title);
            form.insert(QStringLiteral("section"), section);
            ids.insert(title, file(form).object().value(QStringLiteral("id")).toInteger());
        }
        const auto found = [&](const QString &q) {
            const QByteArray query
                = "/reports?section=" + QUrl::toPercentEncoding(section) + "&q=" + QUrl::toPercentEncoding(q);
            QSet<qint64> out;
            for (const QJsonValue v : get(query).object().value(QStringLiteral("items")).toArray())
                out.insert(v.toObject().value(QStringLiteral("id")).toInteger());
            return out;
        };
        QCOMPARE(
            found(QStringLiteral("istehsal")), QSet<qint64> { ids.value(QStringLiteral("İstehsal xətti dayandı")) });
        QCOMPARE(
            found(QStringLiteral("İSTEHSAL")), QSet<qint64> { ids.value(QStringLiteral("İstehsal xətti dayandı")) });
        // I and ı are one letter, İ and i another.
        QCOMPARE(found(QStringLiteral("ıstılık")), QSet<qint64> { ids.value(QStringLiteral("ISTILIK sistemi")) });
        QCOMPARE(found(QStringLiteral("İSTİLİK")), QSet<qint64> { ids.value(QStringLiteral("istilik sayğacı")) });
        // Word starts, several words, and the description.
        QCOMPARE(
            found(QStringLiteral("xət dayan")), QSet<qint64> { ids.value(QStringLiteral("İstehsal xətti dayandı")) });
        QCOMPARE(found(QStringLiteral("ETALONDAN")).size(), 4);
        QVERIFY(found(QStringLiteral("\"OR\" NEAR(*")).isEmpty());
    }

    // A search pages through exactly the matching reports in list order, in
    // both directions, whether its page fills within the first reports looked
    // at or needs the full-text index for the rest (a small look-ahead here,
    // so a rare word lies beyond it).
    void search_pagesEveryMatchInOrder_data()
    {
        backendRows();
    }
    void search_pagesEveryMatchInOrder()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        backend().server->store().setSearchWindow(4);
        const QString section = QStringLiteral("SIRA-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        QList<qint64> all;
        QList<qint64> rare;
        for (int i = 0; i < 17; ++i) {
            const bool isRare = i == 1 || i == 9 || i == 15;
            QJsonObject form
                = sampleForm(isRare ? QStringLiteral("Nadir sızma %1").arg(i) : QStringLiteral("Adi sızma %1").arg(i));
            form.insert(QStringLiteral("section"), section);
            const qint64 id = file(form).object().value(QStringLiteral("id")).toInteger();
            all << id;
            if (isRare)
                rare << id;
        }
        const auto pages = [&](const QString &q, const char *order, int limit) {
            QList<qint64> out;
            QByteArray cursor;
            do {
                const QJsonObject page = get("/reports?limit=" + QByteArray::number(limit) + "&order=" + order
                    + "&section=" + QUrl::toPercentEncoding(section) + "&q=" + QUrl::toPercentEncoding(q)
                    + (cursor.isEmpty() ? QByteArray() : "&cursor=" + cursor))
                                             .object();
                for (const QJsonValue v : page.value(QStringLiteral("items")).toArray())
                    out << v.toObject().value(QStringLiteral("id")).toInteger();
                cursor = page.value(QStringLiteral("nextCursor")).toString().toLatin1();
            } while (!cursor.isEmpty() && out.size() <= all.size());
            return out;
        };
        QList<qint64> allDown = all;
        std::reverse(allDown.begin(), allDown.end());
        QList<qint64> rareDown = rare;
        std::reverse(rareDown.begin(), rareDown.end());
        QCOMPARE(pages(QStringLiteral("sızma"), "asc", 5), all);
        QCOMPARE(pages(QStringLiteral("sız"), "desc", 3), allDown);
        QCOMPARE(pages(QStringLiteral("nadir sızma"), "asc", 2), rare);
        QCOMPARE(pages(QStringLiteral("NADİR"), "desc", 50), rareDown);
        QCOMPARE(pages(QStringLiteral("yoxdur"), "desc", 5), QList<qint64> {});
        backend().server->store().setSearchWindow(2000);
    }

    void paging_staysStable_whileReportsAreFiled_data()
    {
        backendRows();
    }
    void paging_staysStable_whileReportsAreFiled()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const QString section = QStringLiteral("SƏHİFƏ-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        QJsonObject form = sampleForm();
        form.insert(QStringLiteral("section"), section);
        QList<qint64> first;
        for (int i = 0; i < 25; ++i)
            first << file(form).object().value(QStringLiteral("id")).toInteger();
        std::atomic<int> added { 0 };
        const int serverPort = port();
        // Asked to stop and joined when it goes, also when a check fails first.
        std::jthread filer([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                Multipart m;
                m.part("report", json(form));
                const HttpAnswer a = httpExchange(serverPort, "POST", "/brenmor/reports", ReportTestServer::userToken,
                    m.contentType(), m.body(), { "Idempotency-Key: " + newKey() });
                if (a.status == 201)
                    ++added;
            }
        });
        for (const QByteArray &order : { QByteArray("asc"), QByteArray("desc") }) {
            QList<qint64> seen;
            QByteArray cursor;
            do {
                const QJsonObject page = get("/reports?limit=4&order=" + order + "&section="
                    + QUrl::toPercentEncoding(section) + (cursor.isEmpty() ? QByteArray() : "&cursor=" + cursor))
                                             .object();
                for (const QJsonValue v : page.value(QStringLiteral("items")).toArray())
                    seen << v.toObject().value(QStringLiteral("id")).toInteger();
                cursor = page.value(QStringLiteral("nextCursor")).toString().toLatin1();
            } while (!cursor.isEmpty());
            for (int i = 1; i < seen.size(); ++i)
                QVERIFY(order == "asc" ? seen.at(i - 1) < seen.at(i) : seen.at(i - 1) > seen.at(i));
            for (const qint64 id : first)
                QVERIFY(seen.contains(id));
        }
        filer.request_stop();
        filer.join();
        QVERIFY(added > 0);
    }

    // Starts a server with an empty database of its own, since the shared ones already hold
    // reports and the checks need exactly fourteen.
    void sampleData_isTheInboxsFourteenMessages()
    {
        QTemporaryDir dir;
        ReportTestServer server;
        QString error;
        const QString url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("samples.db"));
        QVERIFY2(server.start(url, dir.filePath(QStringLiteral("photos")), &error), qPrintable(error));
        const std::vector<std::string> pictures { picture("JPEG", Qt::gray).toStdString(),
            picture("JPEG", Qt::darkGreen).toStdString() };
        // The first call reports 14 samples installed, the second 0: repeating the installation
        // adds nothing.
        QCOMPARE(SampleReports::install(server.store(), server.photos(), QTimeZone::utc(), pictures), 14);
        QCOMPARE(SampleReports::install(server.store(), server.photos(), QTimeZone::utc(), pictures), 0);
        const QJsonArray inbox = QJsonDocument::fromJson(MesajDocument::builtIn()).array();
        const QJsonArray items
            = httpExchange(server.port(), "GET", "/brenmor/reports?limit=50", ReportTestServer::adminToken)
                  .object()
                  .value(QStringLiteral("items"))
                  .toArray();
        QCOMPARE(items.size(), 14);
        for (int i = 0; i < 14; ++i) {
            const QJsonObject expected = inbox.at(i).toObject();
            const QJsonObject item = items.at(i).toObject();
            // Every key of the inbox message must have an equal value of the same JSON type in the
            // list item. The item may have further keys, such as photoCount.
            for (auto it = expected.begin(); it != expected.end(); ++it)
                QVERIFY2(item.value(it.key()) == it.value(),
                    qPrintable(QStringLiteral("message %1 key %2: %3")
                                   .arg(i + 1)
                                   .arg(it.key(),
                                       QString::fromUtf8(
                                           QJsonDocument(QJsonObject { { QStringLiteral("v"), item.value(it.key()) } })
                                               .toJson(QJsonDocument::Compact)))));
            QCOMPARE(item.value(QStringLiteral("photoCount")).toInt(), 2);
        }
        for (int state = 1; state <= 6; ++state) {
            const QJsonArray filtered = httpExchange(server.port(), "GET",
                "/brenmor/reports?state=" + QByteArray::number(state), ReportTestServer::adminToken)
                                            .object()
                                            .value(QStringLiteral("items"))
                                            .toArray();
            // States 1 and 6 have three reports and the other four have two: 3 + 2 + 2 + 2 + 2 + 3
            // = 14.
            QCOMPARE(filtered.size(), state == 1 || state == 6 ? 3 : 2);
        }
        // verifyHistory() returns the first broken entry, so an empty result means the chain is
        // intact.
        QVERIFY(!server.store().verifyHistory());
    }

    // The server stores a filing and dies (SIGKILL) before it answers; the
    // client's retry with the same key gets that report, stored once.
    void killedAfterCommit_retryReturnsStoredReport_data()
    {
        backendRows();
    }
    void killedAfterCommit_retryReturnsStoredReport()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QTemporaryDir dir;
        const QString url = backend().url;
        const QString marker = dir.filePath(QStringLiteral("committed"));
        const auto startChild = [&](QProcess &child, bool hold) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("NCR_REPORT_SERVE_DB"), url);
            env.insert(QStringLiteral("NCR_REPORT_SERVE_PHOTOS"), dir.filePath(QStringLiteral("photos")));
            if (hold)
                env.insert(QStringLiteral("NCR_REPORT_HOLD_FILE"), marker);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {});
            if (!child.waitForStarted(10000))
                return -1;
            QByteArray out;
            QDeadlineTimer deadline(30000);
            while (!out.contains('\n') && !deadline.hasExpired() && child.waitForReadyRead(1000))
                out += child.readAllStandardOutput();
            return out.startsWith("port ") ? out.mid(5).trimmed().toInt() : -1;
        };
        const QString title = QStringLiteral("Çökmədən sonra ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        QJsonObject form = sampleForm(title);
        Multipart m;
        m.part("report", json(form)).part("photo", picture("JPEG", Qt::magenta));
        const QByteArray key = newKey();

        QProcess first;
        const int firstPort = startChild(first, true);
        QVERIFY(firstPort > 0);
        HttpAnswer lost;
        std::jthread sender([&] {
            lost = httpExchange(firstPort, "POST", "/brenmor/reports", ReportTestServer::userToken, m.contentType(),
                m.body(), { "Idempotency-Key: " + key });
        });
        // Should a check below fail, the held server goes first, so the
        // sender's exchange ends and its thread is joined at once.
        const auto killFirst = qScopeGuard([&] {
            first.kill();
            first.waitForFinished(10000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 30000);
        first.kill();
        first.waitForFinished(10000);
        sender.join();
        QCOMPARE(lost.status, 0); // the client never had an answer

        QProcess second;
        const int secondPort = startChild(second, false);
        QVERIFY(secondPort > 0);
        const HttpAnswer retry = httpExchange(secondPort, "POST", "/brenmor/reports", ReportTestServer::userToken,
            m.contentType(), m.body(), { "Idempotency-Key: " + key });
        QCOMPARE(retry.status, 200);
        QCOMPARE(retry.object().value(QStringLiteral("title")).toString(), title);
        QCOMPARE(retry.object().value(QStringLiteral("photos")).toArray().size(), 1);
        const QJsonArray found = httpExchange(secondPort, "GET",
            "/brenmor/reports?q=" + QUrl::toPercentEncoding(title.section(QLatin1Char(' '), 2)),
            ReportTestServer::adminToken)
                                     .object()
                                     .value(QStringLiteral("items"))
                                     .toArray();
        QCOMPARE(found.size(), 1);
        const QByteArray photoPath = retry.object()
                                         .value(QStringLiteral("photos"))
                                         .toArray()
                                         .at(0)
                                         .toObject()
                                         .value(QStringLiteral("url"))
                                         .toString()
                                         .toLatin1();
        QCOMPARE(httpExchange(secondPort, "GET", photoPath, ReportTestServer::userToken).status, 200);
        second.kill();
        second.waitForFinished(10000);
    }

    // Every /reports path and method of docs/openapi.yaml is served, and the
    // methods it does not list are refused with 405.
    void openapiDocument_matchesServedRoutes()
    {
        // NCR_SOURCE_DIR is set at build time, so the document is found from any working
        // directory.
        QFile file(QStringLiteral(NCR_SOURCE_DIR "/docs/openapi.yaml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<QString, QSet<QString>> documented;
        QString current;
        // Goes by indentation instead of a YAML parser: paths sit at two spaces and methods at
        // four, so a document indented differently would not be recognised.
        static const QRegularExpression pathLine(QStringLiteral("^  (/[^:]*):\\s*$"));
        static const QRegularExpression methodLine(QStringLiteral("^    (get|post|patch|put|delete):"));
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            // The line "  /reports/{id}:" makes that path current, and a following "    get:" adds
            // GET to it. A line indented less than four spaces that is neither a path nor blank
            // ends the path, so methods of a later section are not credited to it.
            if (const auto m = pathLine.match(line); m.hasMatch())
                current = m.captured(1);
            else if (!line.startsWith(QLatin1String("    ")) && !line.startsWith(QLatin1String("  /"))
                && !line.trimmed().isEmpty())
                current.clear();
            else if (const auto m = methodLine.match(line);
                     m.hasMatch() && current.startsWith(QLatin1String("/reports")))
                documented[current].insert(m.captured(1).toUpper());
        }
        // Guards against a scan that finds nothing and then passes. A new /reports path in the
        // document needs this number raised.
        QCOMPARE(documented.size(), 5);
        QTemporaryDir dir;
        ReportTestServer server;
        QString error;
        QVERIFY2(server.start(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("routes.db")),
                     dir.filePath(QStringLiteral("photos")), &error),
            qPrintable(error));
        // A real report with a photo is filed first, so that a 404 below means a missing route and
        // not a missing record.
        Multipart m;
        m.part("report", json(sampleForm())).part("photo", picture("PNG", Qt::red));
        const QJsonObject filed = httpExchange(server.port(), "POST", "/brenmor/reports", ReportTestServer::userToken,
            m.contentType(), m.body(), { "Idempotency-Key: " + newKey() })
                                      .object();
        const QString id = QString::number(filed.value(QStringLiteral("id")).toInteger());
        const QString photoId = QString::number(
            filed.value(QStringLiteral("photos")).toArray().at(0).toObject().value(QStringLiteral("id")).toInteger());
        for (auto it = documented.begin(); it != documented.end(); ++it) {
            QString path = it.key();
            path.replace(QLatin1String("{id}"), id).replace(QLatin1String("{photoId}"), photoId);
            for (const QString &method : { QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PATCH"),
                     QStringLiteral("PUT"), QStringLiteral("DELETE") }) {
                // The empty JSON body is not valid for most writes. That is enough here: a 400 or
                // 415 also shows that the route exists.
                const HttpAnswer a = httpExchange(server.port(), method.toLatin1(), "/brenmor" + path.toUtf8(),
                    ReportTestServer::adminToken, "application/json", "{}");
                if (it.value().contains(method))
                    QVERIFY2(a.status != 404 && a.status != 405, qPrintable(method + QLatin1Char(' ') + path));
                else
                    QVERIFY2(a.status == 405, qPrintable(method + QLatin1Char(' ') + path));
            }
        }
    }

    // Each account files at most so many reports an hour and keeps at most so
    // many photo bytes; another account is not touched, and a filing sent
    // again with its key is answered as the first time.
    void quota_perAccount_filingRateAndStoredBytes_data()
    {
        backendRows();
    }
    void quota_perAccount_filingRateAndStoredBytes()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QString, backend);
        FreshDatabase fresh(*this, backend, [](ServerOptions &o) {
            o.filingsPerHour = 3;
            o.accountStorageBytes = 300 * 1024;
        });
        QVERIFY(fresh.ok());
        const auto noise = [](quint32 seed) {
            QImage image(200, 200, QImage::Format_RGB32);
            QRandomGenerator random(seed);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, random.generate() | 0xFF000000u);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        const QByteArray a = noise(1), b = noise(2), c = noise(3);
        QVERIFY(a.size() > 100 * 1024 && a.size() < 150 * 1024);
        const QByteArray firstKey = newKey();
        const HttpAnswer first = file(sampleForm(), { a, b }, firstKey);
        QCOMPARE(first.status, 201);
        const HttpAnswer overStorage = file(sampleForm(), { c });
        QCOMPARE(overStorage.status, 413);
        QCOMPARE(overStorage.field(), QStringLiteral("photo"));
        QVERIFY2(overStorage.error().contains(QLatin1String("MiB")), qPrintable(overStorage.error()));
        QCOMPARE(file(sampleForm()).status, 201);
        QCOMPARE(file(sampleForm()).status, 201);
        const HttpAnswer overRate = file(sampleForm());
        QCOMPARE(overRate.status, 429);
        QCOMPARE(overRate.field(), QStringLiteral("report"));
        QVERIFY(overRate.header("Retry-After").toInt() > 3000);
        // The first filing again (its answer was lost): the same report, not a refusal.
        const HttpAnswer again = file(sampleForm(), { a, b }, firstKey);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object().value(QStringLiteral("id")), first.object().value(QStringLiteral("id")));
        // Another account files and stores on its own count.
        QCOMPARE(file(sampleForm(), { c }, newKey(), ReportTestServer::otherToken).status, 201);
        QCOMPARE(reportCount(), 4);
    }

    // What a report says, changed in its own tables behind the server's back,
    // no longer matches the digest its last history row recorded.
    void historyCoversContent_changedInTheTables_isFound_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sql"); // %1: the report's id
        const QList<std::pair<const char *, const char *>> cases {
            { "title", "UPDATE report SET title = 'Başqa başlıq' WHERE id = %1" },
            { "state", "UPDATE report SET state = 5 WHERE id = %1" },
            { "root cause",
                "UPDATE report SET office = REPLACE(office, 'Yoxlama planı yoxdur', 'Başqa') WHERE id = %1" },
            { "corrective action",
                "UPDATE report SET office = REPLACE(office, 'Plan yenilənsin', 'Heç nə') WHERE id = %1" },
            { "photo swapped",
                "UPDATE report_photo SET sha256 = '"
                "0000000000000000000000000000000000000000000000000000000000000001' WHERE report_id = %1" },
        };
        for (const char *b : { "sqlite", "postgresql" })
            for (const auto &[name, sql] : cases)
                QTest::addRow("%s: %s", b, name) << QString::fromLatin1(b) << QString::fromUtf8(sql);
    }
    void historyCoversContent_changedInTheTables_isFound()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QString, backend);
        QFETCH(QString, sql);
        FreshDatabase fresh(*this, backend);
        QVERIFY(fresh.ok());
        reportInState(3);
        const qint64 id = reportInState(3);
        QVERIFY(file(sampleForm(), { picture("JPEG", Qt::gray, QSize(32, 32)) }).status == 201);
        ReportStore &store = this->backend().server->store();
        const auto before = store.checkHistory();
        QVERIFY(!before.broken);
        QCOMPARE(before.reportsChecked, qint64(3));
        const auto [intactCode, intact] = verifyWithServer(fresh.url());
        QVERIFY2(intactCode == 0 && intact.contains("history intact"), intact.constData());

        // The photo case needs a report with a photo: the last one.
        const qint64 victim = sql.contains(QLatin1String("report_photo")) ? id + 1 : id;
        QVERIFY(tamper(backend, fresh.url(), sql.arg(victim)));
        const auto after = store.checkHistory();
        QVERIFY(after.broken);
        QVERIFY2(
            after.broken->reason.find("report " + std::to_string(victim) + " ") == 0, after.broken->reason.c_str());
        const auto [code, output] = verifyWithServer(fresh.url());
        QCOMPARE(code, 1);
        QVERIFY2(output.contains(QByteArray("report " + QByteArray::number(victim) + " no longer says")),
            output.constData());
    }

    // Whoever can write the database but lacks the key cannot rewrite the
    // history so that it verifies: not with a key of their own, not in the
    // unkeyed form of old rows. Someone with the key can, but not past a
    // head written down earlier (--head).
    void historyRewritten_isFound_withoutTheKey_orAgainstAnEarlierHead_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("how");
        for (const char *b : { "sqlite", "postgresql" })
            for (const char *how : { "another key", "unkeyed form", "the key" })
                QTest::addRow("%s: %s", b, how) << QString::fromLatin1(b) << QString::fromLatin1(how);
    }
    void historyRewritten_isFound_withoutTheKey_orAgainstAnEarlierHead()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        QFETCH(QString, backend);
        QFETCH(QString, how);
        FreshDatabase fresh(*this, backend);
        QVERIFY(fresh.ok());
        const qint64 id = reportInState(3);
        reportInState(2);
        ReportStore &store = this->backend().server->store();
        QVERIFY(!store.verifyHistory());
        const auto [headSeq, earlierHead] = store.historyHead();
        QVERIFY(headSeq > 0);

        // The rewrite: a title changed, every row's digests and hashes made anew.
        QVERIFY(tamper(
            backend, fresh.url(), QStringLiteral("UPDATE report SET title = 'Yenidən yazılıb' WHERE id = %1").arg(id)));
        const std::string key = how == QLatin1String("the key") ? std::string(ReportTestServer::historyKey)
                                                                : std::string("an attacker's key, 32 bytes long");
        std::vector<HistoryRow> rows;
        for (qint64 r = id; r <= id + 1; ++r) {
            const auto report = store.get(r);
            rows.insert(rows.end(), report->history.begin(), report->history.end());
        }
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.seq < b.seq; });
        const std::string content = ReportContent::digest(*store.get(id));
        QStringList sql;
        std::string previous = HistoryChain::genesisHash;
        for (HistoryRow &row : rows) {
            row.prevHash = previous;
            if (row.reportId == id)
                row.contentDigest = content;
            if (how == QLatin1String("unkeyed form")) {
                row.chainVersion = 1;
                row.contentVersion = 0;
                row.contentDigest.clear();
            }
            row.hash = HistoryChain::hashOf(row, key);
            previous = row.hash;
            sql << QStringLiteral("UPDATE report_history SET prev_hash = '%1', hash = '%2', chain_version = %3, "
                                  "content_version = %4, content_digest = '%5' WHERE seq = %6")
                       .arg(QString::fromStdString(row.prevHash), QString::fromStdString(row.hash))
                       .arg(row.chainVersion)
                       .arg(row.contentVersion)
                       .arg(QString::fromStdString(row.contentDigest))
                       .arg(row.seq);
        }
        sql << QStringLiteral("UPDATE report_chain SET last_hash = '%1', legacy_seq = 0, legacy_seal = ''")
                   .arg(QString::fromStdString(previous));
        QVERIFY(tamper(backend, fresh.url(), sql.join(QStringLiteral("; "))));

        const auto check = store.checkHistory();
        const auto [code, output] = verifyWithServer(fresh.url());
        if (how == QLatin1String("the key")) {
            // The key's holder rewrote it consistently: only the earlier head tells.
            QVERIFY2(!check.broken, check.broken ? check.broken->reason.c_str() : "");
            QCOMPARE(code, 0);
            const auto [headCode, headOutput]
                = verifyWithServer(fresh.url(), { QStringLiteral("--head"), QString::fromStdString(earlierHead) });
            QCOMPARE(headCode, 1);
            QVERIFY2(headOutput.contains("not in the chain"), headOutput.constData());
        } else {
            QVERIFY(check.broken);
            QCOMPARE(code, 1);
            QVERIFY2(output.contains("history broken at row "), output.constData());
        }
        // The head written down before the rewrite is one the intact chain held.
        QCOMPARE(headSeq, store.historyHead().first);
    }

    // A signature row holds the digest of the content the signer approved
    // (what the row before it recorded) and its meaning in both languages.
    void signature_boundToTheContentItApproved_data()
    {
        backendRows();
    }
    void signature_boundToTheContentItApproved()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const qint64 id = reportInState(5);
        const QJsonArray history = report(id).value(QStringLiteral("history")).toArray();
        const QJsonObject approved = history.last().toObject();
        const QJsonObject before = history.at(history.size() - 2).toObject();
        QCOMPARE(approved.value(QStringLiteral("action")).toString(), QStringLiteral("approved"));
        const QJsonObject signature = approved.value(QStringLiteral("signature")).toObject();
        QCOMPARE(signature.value(QStringLiteral("statement")).toString(), QStringLiteral("Təsdiq etdi / Approved"));
        QCOMPARE(signature.value(QStringLiteral("meaning")).toString(), QStringLiteral("approved"));
        QCOMPARE(signature.value(QStringLiteral("contentDigest")).toString().size(), 64);
        QCOMPARE(signature.value(QStringLiteral("contentDigest")), before.value(QStringLiteral("contentDigest")));
        // The approval changed the state: the content after it is another.
        QVERIFY(approved.value(QStringLiteral("contentDigest")) != before.value(QStringLiteral("contentDigest")));
        const auto stored = backend().server->store().get(id);
        QCOMPARE(
            approved.value(QStringLiteral("contentDigest")).toString().toStdString(), ReportContent::digest(*stored));
    }

    // Last: it tampers with the history of the shared databases.
    void tamperedHistory_isFoundAndNamed_data()
    {
        backendRows();
    }
    void tamperedHistory_isFoundAndNamed()
    {
        if (!available())
            QSKIP("NCR_TEST_PG_URL is not set");
        const qint64 id = reportInState(3);
        const QJsonArray history = report(id).value(QStringLiteral("history")).toArray();
        for (int i = 1; i < history.size(); ++i)
            QCOMPARE(history.at(i).toObject().value(QStringLiteral("prevHash")),
                history.at(i - 1).toObject().value(QStringLiteral("hash")));
        ReportStore &store = backend().server->store();
        QVERIFY(!store.verifyHistory());
        const qint64 victim = history.at(1).toObject().value(QStringLiteral("seq")).toInteger();
        QFETCH(QString, backend);
        const QString update
            = QStringLiteral("UPDATE report_history SET comment = 'changed' WHERE seq = %1").arg(victim);
        if (backend == QLatin1String("sqlite")) {
            const QString path = m_sqlite.url.mid(7);
            // The table refuses changes through SQL; a tamperer drops the guard first.
            QVERIFY(!sqlite(path, update));
            QVERIFY(sqlite(path, QStringLiteral("DROP TRIGGER report_history_no_update; ") + update));
        } else {
            QVERIFY(!psql(m_postgres.url, update));
            QVERIFY(psql(m_postgres.url,
                QStringLiteral("ALTER TABLE report_history DISABLE TRIGGER report_history_no_change; ") + update));
        }
        const auto broken = store.verifyHistory();
        QVERIFY(broken);
        QCOMPARE(broken->seq, victim);
#ifdef NCR_SERVER_BINARY
        QProcess verify;
        verify.start(QStringLiteral(NCR_SERVER_BINARY),
            { QStringLiteral("--database"), backend == QLatin1String("sqlite") ? m_sqlite.url : m_postgres.url,
                QStringLiteral("--verify-history"), QStringLiteral("--history-key"), historyKeyFile() });
        QVERIFY(verify.waitForFinished(30000));
        QCOMPARE(verify.exitCode(), 1);
        QVERIFY2(verify.readAllStandardOutput().contains(QByteArray("row " + QByteArray::number(victim))),
            "--verify-history names the changed row");
#endif
    }
};

// With NCR_REPORT_SERVE_DB set, this binary is the server of the crash test:
// it serves the database on a free port (printed as "port N"), and with
// NCR_REPORT_HOLD_FILE set it creates that file after a filing's commit and
// never answers, until the test kills it.
static int serveForCrashTest()
{
    ReportTestServer server;
    QString error;
    // On failure no port line is written; the parent then sees -1, and the reason reaches it
    // through the forwarded error channel.
    if (!server.start(
            qEnvironmentVariable("NCR_REPORT_SERVE_DB"), qEnvironmentVariable("NCR_REPORT_SERVE_PHOTOS"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (qEnvironmentVariableIsSet("NCR_REPORT_HOLD_FILE")) {
        // The hook runs after the commit and before the answer. It never returns, so the request
        // stays unanswered until the process is killed. The marker path is captured by value, and
        // the file's mere existence is the signal.
        server.store().afterFileCommit = [marker = qEnvironmentVariable("NCR_REPORT_HOLD_FILE")](std::int64_t) {
            QFile file(marker);
            file.open(QIODevice::WriteOnly);
            file.close();
            while (true)
                std::this_thread::sleep_for(std::chrono::hours(1));
        };
    }
    std::printf("port %d\n", server.port());
    // Standard output is a pipe here and therefore buffered; without the flush the port line would
    // stay in this process and the parent would wait in vain.
    std::fflush(stdout);
    // Returning would destroy the server. Requests are still answered while this thread sleeps,
    // and the parent ends the process with a kill.
    while (true)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

// One binary with two roles, chosen by the environment before Qt Test starts, so a child process
// runs no tests of its own.
int main(int argc, char *argv[])
{
    // Needed in both roles, and before initTestCase and the crash test ask it for the process id
    // and the path of this binary.
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("NCR_REPORT_SERVE_DB"))
        return serveForCrashTest();
    TestReportServer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportserver.moc"
