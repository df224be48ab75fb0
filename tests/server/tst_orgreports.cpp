// Reports name the organisation's real people, over real HTTP against the
// real server binary on SQLite and (NCR_TEST_PG_URL) PostgreSQL: the
// initiator is the filing account's worker whatever the client sends, persons
// and the responsible person are workers with the name as it was chosen, the
// section and area catalogue ids with their names as filed, the older filing
// body still arrives; and the accounts' vision on every route a report can be
// seen by (three accounts with the three visions, reports of two sections).
#include "ReportTestServer.h"
#include "support/CatalogueServerProcess.h"
#include "support/ServerSignIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;
using ServerSignIn::Answer;

namespace {

// Runs one SQL command through the psql client. True means the client started, ended normally
// within 30 seconds and returned exit code 0; a missing psql, a crash or an SQL error all give
// false. -X skips the user's own psqlrc, so local settings can't change the outcome. The command
// goes as one argument without a shell, so it needs no shell quoting, but nothing escapes the SQL
// itself.
bool psql(const QString &url, const QString &sql)
{
    QProcess p;
    p.start(u"psql"_s, { u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-d"_s, url, u"-c"_s, sql });
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Puts "/brenmor" in front of the path, so callers pass paths without it, such as "/reports/7".
// Only POST and PATCH carry the JSON body; one given with another method is silently left out, and
// a POST without one sends an empty object.
Answer call(
    int port, const QByteArray &method, const QByteArray &path, const QByteArray &token, const QJsonObject &body = {})
{
    const bool withBody = method == "POST" || method == "PATCH";
    return ServerSignIn::request(port, method, "/brenmor" + path, token,
        withBody ? QByteArray("application/json") : QByteArray(),
        withBody ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray());
}

// A report as the new form sends it: workers by id, the section and area by id.
QJsonObject newForm(const QString &title, int section, int area, const QJsonArray &persons)
{
    // The date and texts are fixed and the persons may be empty. No initiator and no section or
    // area names are set here; a test that wants them inserts them itself. The Azerbaijani word
    // for measurement stands in the description as well, so a text search for it can match every
    // report filed with this form.
    return QJsonObject { { u"date"_s, u"2026-12-16"_s }, { u"persons"_s, persons }, { u"raisedTo"_s, u"Daxili şöbə"_s },
        { u"sectionId"_s, section }, { u"areaId"_s, area }, { u"title"_s, title },
        { u"findingType"_s, u"UYĞUNSUZLUQ"_s }, { u"description"_s, u"Ölçmə nəticələri etalondan fərqlənir."_s },
        { u"rcaRequired"_s, false } };
}

// Files a report as multipart: the JSON part first, then the given number of identical pictures.
// There is one photo by default, which vision() relies on when it reads the first photo of each
// report. This goes to httpExchange directly and not through call(), so the path is written with
// its full prefix.
Answer file(int port, const QByteArray &token, const QJsonObject &form, int photos = 1)
{
    Multipart body;
    body.part("report", QJsonDocument(form).toJson(QJsonDocument::Compact), {}, "application/json");
    for (int i = 0; i < photos; ++i)
        body.part("photo", ReportFixtures::picture(Qt::darkBlue), "photo.jpg", "image/jpeg");
    // A new key for each call, so filing the same form twice makes two separate requests and not a
    // repeat of the first.
    const QByteArray key = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    return httpExchange(
        port, "POST", "/brenmor/reports", token, body.contentType(), body.body(), { "Idempotency-Key: " + key });
}

// Collects the ids on one page of reports as a set, so the order plays no part. An answer without
// "items", such as a refusal, gives an empty set; comparing with a set that isn't empty therefore
// catches a failed request too.
QSet<int> listedIds(const Answer &page)
{
    QSet<int> ids;
    for (const QJsonValue v : page.json.value(u"items"_s).toArray())
        ids.insert(v.toObject().value(u"id"_s).toInt());
    return ids;
}

// Shared by the accounts that the tests create through /accounts; the administrators sign in by
// other means.
const QString kPassword = u"Ayten#2027"_s;

} // namespace

// The slots share one running server and its organisation, which organisation() builds on first
// use and again when the backend changes. Test rows are grouped by backend so that this costly
// setup isn't repeated per row. A slot that alters shared accounts or workers has to put them
// back, and one that starts its own server has to clear m_backend.
class TestOrgReports : public QObject
{
    Q_OBJECT

    QString m_pgAdminUrl;
    // Only databases whose creation succeeded, for cleanupTestCase() to drop.
    QStringList m_pgDatabases;
    std::unique_ptr<CatalogueServerProcess> m_server;
    // The backend whose organisation stands complete on m_server. Empty means that there is none,
    // or that building it stopped halfway, and makes the next organisation() call start over.
    QString m_backend;
    QByteArray m_admin;
    QMap<QString, QByteArray> m_tokens; // by vision
    // The keys "all", "section" and "own" hold the ids of the accounts' workers, not of the
    // accounts; "section" is thus no section id, those are under "A" and "B".
    QMap<QString, int> m_ids; // sections, areas, workers and reports by name

    // Needs a server: valid only after organisation() has returned true or a test has started its
    // own.
    int port() const { return m_server->port(); }

    // Creates an empty database and returns its URL, or an empty string when psql fails. The
    // process id and a random number keep test runs on the same server apart. The name has only
    // lower-case letters, digits and underscores, so it can stand unquoted in CREATE and DROP
    // DATABASE.
    QString freshPostgres()
    {
        const QString name = u"ncr_orgrep_test_%1_%2"_s.arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->bounded(1000000));
        if (!psql(m_pgAdminUrl, u"CREATE DATABASE "_s + name))
            return {};
        m_pgDatabases << name;
        QUrl url(m_pgAdminUrl);
        // Only the path, which names the database, is replaced; host, user and any query options
        // of the administrator's URL stay.
        url.setPath(QLatin1Char('/') + name);
        return url.toString();
    }

    // Creates a record as the administrator and returns its id, or 0 for any status but 201.
    // Callers take 0 as failure. Sections can't be made with it: their route takes a form body and
    // gives the id as a string.
    int add(const QByteArray &path, const QJsonObject &body)
    {
        const Answer a = call(port(), "POST", path, m_admin, body);
        return a.status == 201 ? a.json.value(u"id"_s).toInt() : 0;
    }

    // The organisation of the tests, once per backend: sections A and B with
    // an area each, a worker in each and three accounts, one per vision, and
    // reports of both sections.
    bool organisation(const QString &backend)
    {
        if (m_backend == backend)
            return true;
        // The old server and the mark for it go before anything new is tried. If a later step
        // fails, m_backend stays empty and the next test builds again instead of using half an
        // organisation.
        m_server.reset();
        m_backend.clear();
        QString url;
        if (backend == u"postgresql"_s) {
            // The assignment inside the condition is deliberate: freshPostgres() runs only when an
            // administrator's URL is set, and its empty result ends the setup, which the calling
            // tests turn into a skip.
            if (m_pgAdminUrl.isEmpty() || (url = freshPostgres()).isEmpty())
                return false;
        }
        m_server = std::make_unique<CatalogueServerProcess>(url, QStringList { u"--sample-users"_s });
        if (!m_server->start())
            return false;
        m_admin = ServerSignIn::adminToken(port());
        // The names hold letters outside ASCII, so they are percent-encoded as UTF-8. The id comes
        // back as a JSON string and is read with toString().toInt(); toInt() on the JSON value
        // itself would give 0.
        for (const auto &[key, name] : { std::pair { "A", "KEYFİYYƏT" }, std::pair { "B", "PORTAL" } }) {
            const Answer s = ServerSignIn::request(port(), "POST", "/brenmor/section/save", m_admin,
                "application/x-www-form-urlencoded",
                "name=" + QUrl::toPercentEncoding(QString::fromUtf8(name)) + "&status=0");
            m_ids[QString::fromLatin1(key)] = s.json.value(u"id"_s).toString().toInt();
        }
        m_ids[u"areaA"_s]
            = add("/under-sections", { { u"name"_s, u"1 ULTRASON"_s }, { u"sectionId"_s, m_ids[u"A"_s] } });
        m_ids[u"areaB"_s] = add("/under-sections", { { u"name"_s, u"1p"_s }, { u"sectionId"_s, m_ids[u"B"_s] } });
        // Looks up the section's id when called, so the sections have to be saved first.
        const auto worker = [&](const QString &name, const QString &surname, const QString &section) {
            return add(
                "/workers", { { u"name"_s, name }, { u"surname"_s, surname }, { u"sectionId"_s, m_ids[section] } });
        };
        m_ids[u"aqil"_s] = worker(u"Aqil"_s, u"Vemsurov"_s, u"A"_s);
        m_ids[u"nidar"_s] = worker(u"Nidar"_s, u"Kelbinov"_s, u"B"_s);
        // The accounts: "all" works in B, "section" and "own" in A.
        const QMap<QString, QString> sectionOf { { u"all"_s, u"B"_s }, { u"section"_s, u"A"_s }, { u"own"_s, u"A"_s } };
        // The vision serves as the worker's surname, the mail's first part and the key of the
        // token. That is why later tests expect "İşçi section" as the initiator of a report filed
        // by the "section" account.
        for (const QString &vision : { u"all"_s, u"section"_s, u"own"_s }) {
            const int w = worker(u"İşçi"_s, vision, sectionOf[vision]);
            const QString mail = vision + u"@plant.az"_s;
            if (!add("/accounts",
                    { { u"workerId"_s, w }, { u"mail"_s, mail }, { u"role"_s, u"user"_s }, { u"vision"_s, vision },
                        { u"password"_s, kPassword } }))
                return false;
            m_tokens[vision] = ServerSignIn::signIn(port(), mail, kPassword).token().toLatin1();
            m_ids[vision] = w;
        }
        // Reports: one of each section by the administrator, one of section B by "own".
        const QJsonArray persons { QJsonObject { { u"workerId"_s, m_ids[u"aqil"_s] } } };
        m_ids[u"reportA"_s] = file(port(), m_admin, newForm(u"Ölçmə A"_s, m_ids[u"A"_s], m_ids[u"areaA"_s], persons))
                                  .json.value(u"id"_s)
                                  .toInt();
        m_ids[u"reportB"_s] = file(port(), m_admin, newForm(u"Ölçmə B"_s, m_ids[u"B"_s], m_ids[u"areaB"_s], persons))
                                  .json.value(u"id"_s)
                                  .toInt();
        // Filed in section B although the account's worker belongs to A. This keeps the visions
        // apart: "section" must not see it, "own" must see it although it isn't of its section,
        // and reportA stays hidden from "own" although it is.
        m_ids[u"reportOwn"_s]
            = file(port(), m_tokens[u"own"_s], newForm(u"Ölçmə öz"_s, m_ids[u"B"_s], m_ids[u"areaB"_s], persons))
                  .json.value(u"id"_s)
                  .toInt();
        // The steps above don't check their answers one by one. A refused request leaves 0 under
        // its key, and this one check catches it for the sections, areas, workers and reports
        // alike.
        for (const char *key : { "A", "B", "areaA", "areaB", "aqil", "nidar", "reportA", "reportB", "reportOwn" })
            if (m_ids.value(QString::fromLatin1(key)) <= 0)
                return false;
        // Marked only now, when everything exists.
        m_backend = backend;
        return true;
    }

    // An unknown name gives an empty token, which vision() rejects before it sends anything with
    // it.
    QByteArray tokenOf(const QString &who) const { return who == u"admin"_s ? m_admin : m_tokens.value(who); }

private Q_SLOTS:
    void initTestCase() { m_pgAdminUrl = qEnvironmentVariable("NCR_TEST_PG_URL"); }

    void cleanupTestCase()
    {
        // The server is stopped first so that it lets go of its database; FORCE ends any
        // connection still open. A failed DROP is ignored and doesn't fail the run.
        m_server.reset();
        for (const QString &name : std::as_const(m_pgDatabases))
            psql(m_pgAdminUrl, u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
    }

    // Each account sees exactly what its vision grants, on every route a
    // report or its photos can be read by; the office's figures stay the
    // administrators'.
    void vision_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QStringList>("sees");
        for (const QString &backend : { u"sqlite"_s, u"postgresql"_s }) {
            // The row's name joins backend and account, for example "sqlite: own", which keeps
            // names distinct across both backends and lets a single row be run by name.
            const auto row = [&](const char *who, const QStringList &sees) {
                QTest::newRow(qPrintable(backend + u": "_s + QLatin1String(who)))
                    << backend << QString::fromLatin1(who) << sees;
            };
            row("administrator", { u"reportA"_s, u"reportB"_s, u"reportOwn"_s });
            row("all", { u"reportA"_s, u"reportB"_s, u"reportOwn"_s }); // "Butun Uygunsuzluqlar"
            row("section", { u"reportA"_s }); // "Yalniz bolme": section A, files nothing
            row("own", { u"reportOwn"_s }); // "Hec biri": only its own, not its section's
        }
    }
    void vision()
    {
        QFETCH(QString, backend);
        QFETCH(QString, who);
        QFETCH(QStringList, sees);
        if (!organisation(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        const QByteArray token = tokenOf(who == u"administrator"_s ? u"admin"_s : who);
        QVERIFY(!token.isEmpty());
        QSet<int> expected;
        for (const QString &key : sees)
            expected.insert(m_ids[key]);
        // Only these three reports have a known owner and section. Cutting each list down to them
        // leaves the sample reports out of the comparison.
        const QSet<int> mine { m_ids[u"reportA"_s], m_ids[u"reportB"_s], m_ids[u"reportOwn"_s] };
        // Every report there is (the sample reports too) for those who see all.
        const QSet<int> everything = listedIds(call(port(), "GET", "/reports?limit=200", m_admin));
        // Taken from the expected list and not from the account's name: three expected keys mean
        // all reports, so both the administrator and "all" are held to the complete list.
        const bool seesAll = sees.size() == 3;
        // The same vision has to hold however the list is asked for: plain, by state, ordered or
        // searched. Each query is expected to find all three reports when the vision allows it, so
        // the expected set is the same for all four. The state query relies on the reports being
        // as they were filed, without a transition.
        for (const QByteArray query : { "?limit=200", "?state=1&limit=200", "?order=desc&limit=200",
                 "?q=%C3%B6l%C3%A7m%C9%99&limit=200" /* "ölçmə" */ }) {
            const QSet<int> listed = listedIds(call(port(), "GET", "/reports" + query, token));
            QCOMPARE(QSet<int>(listed).intersect(mine), expected);
            // Compared only for the plain query, since the state and the search may rightly leave
            // out sample reports.
            if (seesAll && query == "?limit=200")
                QCOMPARE(listed, everything);
            // A narrower vision must show nothing beyond the three, sample reports included. This
            // relies on no other test having filed a report that the account may see on this
            // server.
            if (!seesAll)
                QVERIFY(QSet<int>(listed).subtract(mine).isEmpty());
        }
        for (const QString &key : { u"reportA"_s, u"reportB"_s, u"reportOwn"_s }) {
            const int id = m_ids[key];
            const bool visible = expected.contains(id);
            const QByteArray base = "/reports/" + QByteArray::number(id);
            const Answer one = call(port(), "GET", base, token);
            // A report outside the vision answers 404, just like one that doesn't exist, and not
            // 403, which would tell the account that it is there. The photo and its tile must
            // agree, or a hidden report could be read through its pictures.
            QCOMPARE(one.status, visible ? 200 : 404);
            // The photo's id comes from an administrator's reading.
            const QString photo = call(port(), "GET", base, m_admin)
                                      .json.value(u"photos"_s)
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value(u"url"_s)
                                      .toString();
            QVERIFY(!photo.isEmpty());
            // The photo's URL already starts with "/brenmor" and call() adds it again, so it is
            // cut off here: "/brenmor/x" becomes "/x".
            const QByteArray photoPath = photo.toUtf8().mid(QByteArrayLiteral("/brenmor").size());
            QCOMPARE(call(port(), "GET", photoPath, token).status, visible ? 200 : 404);
            QCOMPARE(call(port(), "GET", photoPath + "/tile", token).status, visible ? 200 : 404);
        }
        // Seeing all reports isn't enough here: the "all" account gets 403 like the other two.
        const int figures = call(port(), "GET", "/analysis/pareto", token).status;
        QCOMPARE(figures, who == u"administrator"_s ? 200 : 403);
    }

    // Vision follows the account: a changed vision ends its sessions and the
    // next sign-in sees what the new one grants.
    void vision_changeTakesEffect()
    {
        if (!organisation(u"sqlite"_s))
            QFAIL("the server did not start");
        const Answer accounts = call(port(), "GET", "/accounts", m_admin);
        int own = 0;
        // The account's id has to be looked up by its mail, because m_ids holds the worker's id
        // under "own". This route answers with a bare array, hence document().array() and not
        // "items".
        for (const QJsonValue v : accounts.document().array())
            if (v.toObject().value(u"mail"_s).toString() == u"own@plant.az"_s)
                own = v.toObject().value(u"id"_s).toInt();
        QCOMPARE(
            call(port(), "PATCH", "/accounts/" + QByteArray::number(own), m_admin, { { u"vision"_s, u"section"_s } })
                .status,
            200);
        // The old token has to fail before anyone signs in again, which shows that the change
        // itself ended the session.
        QCOMPARE(call(port(), "GET", "/reports", m_tokens[u"own"_s]).status, 401);
        const QByteArray again = ServerSignIn::signIn(port(), u"own@plant.az"_s, kPassword).token().toLatin1();
        // Vision "section" adds to the account's own filings and doesn't replace them: reportA is
        // of its section A, reportOwn is its own although of B, and reportB is neither.
        QCOMPARE(listedIds(call(port(), "GET", "/reports", again)),
            (QSet<int> { m_ids[u"reportA"_s], m_ids[u"reportOwn"_s] }));
        // Puts the shared account back as organisation() made it. This change ends the session
        // once more, so m_tokens needs a new token; with the old one, later tests filing as "own"
        // would get 401.
        QCOMPARE(call(port(), "PATCH", "/accounts/" + QByteArray::number(own), m_admin, { { u"vision"_s, u"own"_s } })
                     .status,
            200);
        m_tokens[u"own"_s] = ServerSignIn::signIn(port(), u"own@plant.az"_s, kPassword).token().toLatin1();
    }

    // The server names the people: whatever the client sends as initiator,
    // the report carries the signed-in account's worker; persons chosen as
    // workers get their names, the ids their catalogue names.
    void filing_namesRealPeople_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << u"sqlite"_s;
        QTest::newRow("postgresql") << u"postgresql"_s;
    }
    void filing_namesRealPeople()
    {
        QFETCH(QString, backend);
        if (!organisation(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        // The first person is given by id alone, the second by id with a name that isn't the
        // worker's. The stored report has to show the workers' own names for both, in the order
        // sent.
        QJsonObject form = newForm(u"Kim"_s, m_ids[u"A"_s], m_ids[u"areaA"_s],
            { QJsonObject { { u"workerId"_s, m_ids[u"aqil"_s] } },
                QJsonObject { { u"workerId"_s, m_ids[u"nidar"_s] }, { u"name"_s, u"Başqa ad"_s } } });
        form.insert(u"initiator"_s, u"Rovan Dalbeyov"_s); // not kept
        form.insert(u"section"_s, u"başqa"_s); // the ids decide
        const Answer filed = file(port(), m_tokens[u"section"_s], form);
        QCOMPARE(filed.status, 201);
        // Read back with a request of its own, so the checks cover what was stored and not just
        // the answer to the filing.
        const QJsonObject r
            = call(port(), "GET", "/reports/" + QByteArray::number(filed.json.value(u"id"_s).toInt()), m_admin).json;
        QCOMPARE(r.value(u"initiator"_s).toString(), u"İşçi section"_s);
        QCOMPARE(r.value(u"sender"_s).toObject().value(u"name"_s).toString(), u"İşçi section"_s);
        QCOMPARE(r.value(u"sender"_s).toObject().value(u"workerId"_s).toInt(), m_ids[u"section"_s]);
        QCOMPARE(r.value(u"persons"_s).toArray(), (QJsonArray { u"Aqil Vemsurov"_s, u"Nidar Kelbinov"_s }));
        const QJsonArray refs = r.value(u"personRefs"_s).toArray();
        QCOMPARE(refs.size(), 2);
        QCOMPARE(refs.at(0).toObject().value(u"workerId"_s).toInt(), m_ids[u"aqil"_s]);
        QCOMPARE(refs.at(1).toObject().value(u"name"_s).toString(), u"Nidar Kelbinov"_s);
        QCOMPARE(r.value(u"section"_s).toString(), u"KEYFİYYƏT"_s);
        QCOMPARE(r.value(u"sectionId"_s).toInt(), m_ids[u"A"_s]);
        QCOMPARE(r.value(u"area"_s).toString(), u"1 ULTRASON"_s);
        QCOMPARE(r.value(u"areaId"_s).toInt(), m_ids[u"areaA"_s]);
        // The list is expected to have the newest report last in its default order, so the last
        // item is the one just filed.
        const QJsonObject item
            = call(port(), "GET", "/reports?limit=200", m_admin).json.value(u"items"_s).toArray().last().toObject();
        QCOMPARE(item.value(u"gonderen"_s).toString(), u"İşçi section"_s);

        // Names stay as they were chosen: renaming and hiding the worker later changes no report.
        QCOMPARE(call(port(), "PATCH", "/workers/" + QByteArray::number(m_ids[u"nidar"_s]), m_admin,
                     { { u"surname"_s, u"Kəlbinov"_s } })
                     .status,
            200);
        const QByteArray path = "/reports/" + QByteArray::number(filed.json.value(u"id"_s).toInt());
        QCOMPARE(call(port(), "GET", path, m_admin).json.value(u"persons"_s).toArray().at(1).toString(),
            u"Nidar Kelbinov"_s);
        // The surname is put back because the organisation is shared, and other tests compare this
        // worker's full name.
        QCOMPARE(call(port(), "PATCH", "/workers/" + QByteArray::number(m_ids[u"nidar"_s]), m_admin,
                     { { u"surname"_s, u"Kelbinov"_s } })
                     .status,
            200);
    }

    // A desk's outbox may still hold the older body (names instead of ids,
    // an initiator of its own): it arrives, under the account's name, its
    // section linked to the catalogue record of that name.
    void filing_olderBodyArrives_data() { filing_namesRealPeople_data(); }
    void filing_olderBodyArrives()
    {
        QFETCH(QString, backend);
        if (!organisation(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        QJsonObject form = ReportFixtures::form(u"Köhnə forma"_s);
        form.insert(u"section"_s, u"PORTAL"_s);
        const Answer filed = file(port(), m_tokens[u"own"_s], form);
        QCOMPARE(filed.status, 201);
        const QJsonObject r = filed.json;
        QCOMPARE(r.value(u"initiator"_s).toString(), u"İşçi own"_s);
        QCOMPARE(r.value(u"persons"_s).toArray(), (QJsonArray { u"Aqil Vemsurov"_s, u"Nidar Kelbinov"_s }));
        // A person given only by name stays a name: there is no workerId, although the
        // organisation has a worker of that very name.
        QVERIFY(!r.value(u"personRefs"_s).toArray().at(0).toObject().contains(u"workerId"_s));
        QCOMPARE(r.value(u"section"_s).toString(), u"PORTAL"_s);
        QCOMPARE(r.value(u"sectionId"_s).toInt(), m_ids[u"B"_s]);
        QCOMPARE(r.value(u"area"_s).toString(), u"1 ULTRASON"_s);
        // The area's name is kept as text without a link; the only catalogue area of that name
        // belongs to section A, while this report is of B. isNull() is false for a missing key, so
        // "areaId" has to be present and null.
        QVERIFY(r.value(u"areaId"_s).isNull());
    }

    // Bad people or places: 400 naming the field, nothing stored.
    void filing_refusals_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("change"); // what is wrong
        QTest::addColumn<QString>("field");
        for (const QString &backend : { u"sqlite"_s, u"postgresql"_s }) {
            const auto row = [&](const char *change, const char *field) {
                QTest::newRow(qPrintable(backend + u": "_s + QLatin1String(change)))
                    << backend << QString::fromLatin1(change) << QString::fromLatin1(field);
            };
            // Each row spoils one thing. The field is the one the answer must name: an id of the
            // wrong kind or from another section is blamed on that id, trouble with a worker on
            // "persons" as a whole, and an unknown key on the key itself.
            row("unknown section", "sectionId");
            row("section id text", "sectionId");
            row("area of the other section", "areaId");
            row("unknown area", "areaId");
            row("unknown worker", "persons");
            row("hidden worker", "persons");
            row("person without workerId", "persons");
            row("person with an unknown key", "age");
            row("no section at all", "section");
        }
    }
    void filing_refusals()
    {
        QFETCH(QString, backend);
        QFETCH(QString, change);
        QFETCH(QString, field);
        if (!organisation(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        // The unspoilt form has no persons. Checking the field as well as the status shows that
        // the refusal came from the row's change and not from something else in the form.
        QJsonObject form = newForm(u"Rədd"_s, m_ids[u"A"_s], m_ids[u"areaA"_s], {});
        int hidden = 0;
        if (change == u"unknown section"_s)
            form[u"sectionId"_s] = 999;
        else if (change == u"section id text"_s)
            form[u"sectionId"_s] = u"KEYFİYYƏT"_s;
        else if (change == u"area of the other section"_s)
            form[u"areaId"_s] = m_ids[u"areaB"_s];
        else if (change == u"unknown area"_s)
            form[u"areaId"_s] = 999;
        else if (change == u"unknown worker"_s)
            form[u"persons"_s] = QJsonArray { QJsonObject { { u"workerId"_s, 999 } } };
        else if (change == u"hidden worker"_s) {
            // The worker really exists and is then removed through the route, so this differs from
            // the unknown id 999: the id was valid once, but can't be chosen for a new report any
            // more.
            hidden = add("/workers", { { u"name"_s, u"Gizli"_s }, { u"surname"_s, u"İşçi"_s } });
            QCOMPARE(call(port(), "DELETE", "/workers/" + QByteArray::number(hidden), m_admin).status, 200);
            form[u"persons"_s] = QJsonArray { QJsonObject { { u"workerId"_s, hidden } } };
        } else if (change == u"person without workerId"_s)
            form[u"persons"_s] = QJsonArray { QJsonObject { { u"name"_s, u"Aqil Vemsurov"_s } } };
        else if (change == u"person with an unknown key"_s)
            form[u"persons"_s] = QJsonArray { QJsonObject { { u"workerId"_s, m_ids[u"aqil"_s] }, { u"age"_s, 3 } } };
        else if (change == u"no section at all"_s) {
            // Without both ids, and with the area as a name, the body is of the older kind. The
            // refusal therefore names "section" and not "sectionId".
            form.remove(u"sectionId"_s);
            form.remove(u"areaId"_s);
            form.insert(u"area"_s, u"1 ULTRASON"_s);
        }
        // The whole answer is kept and later compared byte for byte, so a stored report or any
        // change to a listed one would show.
        const QByteArray before = call(port(), "GET", "/reports?limit=200", m_admin).body;
        const Answer refused = file(port(), m_admin, form);
        QVERIFY2(refused.status == 400, refused.body.constData());
        QCOMPARE(refused.field(), field);
        QCOMPARE(call(port(), "GET", "/reports?limit=200", m_admin).body, before);
    }

    // A fresh server without sample data: the first administrator, made with
    // ncrdesk-users, builds the organisation through the routes; an ordinary
    // account files under its own name with "Kim" from the workers; the
    // account seeing its section sees a report only when it is of that
    // section; the report names them all.
    void freshServer_firstAdministratorBuildsTheOrganisation_data() { filing_namesRealPeople_data(); }
    void freshServer_firstAdministratorBuildsTheOrganisation()
    {
        QFETCH(QString, backend);
        QTemporaryDir dir;
        QString url = u"sqlite:"_s + dir.filePath(u"fresh.sqlite"_s);
        if (backend == u"postgresql"_s && (m_pgAdminUrl.isEmpty() || (url = freshPostgres()).isEmpty()))
            QSKIP("NCR_TEST_PG_URL is not set");
        QProcess users;
        // The tool works on the database before a server is started on it. It gets the password on
        // standard input, not among its arguments; closing the channel afterwards marks the end of
        // the input.
        users.start(QStringLiteral(NCR_BINARY_DIR "/tools/users/ncrdesk-users"),
            { u"--database"_s, url, u"add"_s, u"--mail"_s, u"boss@plant.az"_s, u"--status"_s, u"1"_s });
        QVERIFY(users.waitForStarted());
        users.write("Boss#2027\n");
        users.closeWriteChannel();
        QVERIFY(users.waitForFinished(60000));
        QCOMPARE(users.exitCode(), 0);
        // Without this, the next test on the same backend would take this server for the shared
        // one and use ids and tokens that don't belong to it.
        m_backend.clear(); // this test's server is not the shared organisation's
        m_server = std::make_unique<CatalogueServerProcess>(url);
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        m_admin = ServerSignIn::signIn(port(), u"boss@plant.az"_s, u"Boss#2027"_s).token().toLatin1();
        QVERIFY(!m_admin.isEmpty());
        QVERIFY(call(port(), "GET", "/workers", m_admin).document().array().isEmpty()); // nothing on its own

        // A map of its own, because these ids belong to this server's database; m_ids describes
        // the shared organisation.
        QMap<QString, int> id;
        for (const QString &name : { u"KEYFİYYƏT"_s, u"PORTAL"_s })
            id[name] = ServerSignIn::request(port(), "POST", "/brenmor/section/save", m_admin,
                "application/x-www-form-urlencoded", "name=" + QUrl::toPercentEncoding(name) + "&status=0")
                           .json.value(u"id"_s)
                           .toString()
                           .toInt();
        id[u"1 ULTRASON"_s]
            = add("/under-sections", { { u"name"_s, u"1 ULTRASON"_s }, { u"sectionId"_s, id[u"KEYFİYYƏT"_s] } });
        id[u"1p"_s] = add("/under-sections", { { u"name"_s, u"1p"_s }, { u"sectionId"_s, id[u"PORTAL"_s] } });
        const auto worker = [&](const QString &name, const QString &surname, const QString &section) {
            return add("/workers", { { u"name"_s, name }, { u"surname"_s, surname }, { u"sectionId"_s, id[section] } });
        };
        const int ayten = worker(u"Aytən"_s, u"Quliyeva"_s, u"KEYFİYYƏT"_s);
        const int rauf = worker(u"Rauf"_s, u"Əliyev"_s, u"PORTAL"_s);
        const int aqil = worker(u"Aqil"_s, u"Vemsurov"_s, u"KEYFİYYƏT"_s);
        QVERIFY(ayten > 0 && rauf > 0 && aqil > 0 && id[u"1 ULTRASON"_s] > 0 && id[u"1p"_s] > 0);
        // The two accounts are opposites: the one that files sees only its own reports and works
        // in KEYFİYYƏT, the other sees its section, PORTAL, and files nothing.
        for (const auto &[w, mail, vision] : { std::tuple { ayten, u"ayten@plant.az"_s, u"own"_s },
                 std::tuple { rauf, u"rauf@plant.az"_s, u"section"_s } })
            QVERIFY(add("/accounts",
                { { u"workerId"_s, w }, { u"mail"_s, mail }, { u"role"_s, u"user"_s }, { u"vision"_s, vision },
                    { u"password"_s, kPassword } }));
        const QByteArray aytenToken = ServerSignIn::signIn(port(), u"ayten@plant.az"_s, kPassword).token().toLatin1();
        const QByteArray raufToken = ServerSignIn::signIn(port(), u"rauf@plant.az"_s, kPassword).token().toLatin1();

        const QJsonArray kim { QJsonObject { { u"workerId"_s, aqil } } };
        const Answer inQuality
            = file(port(), aytenToken, newForm(u"Ultrasəs"_s, id[u"KEYFİYYƏT"_s], id[u"1 ULTRASON"_s], kim));
        const Answer inPortal = file(port(), aytenToken, newForm(u"Portal"_s, id[u"PORTAL"_s], id[u"1p"_s], kim));
        QCOMPARE(inQuality.status, 201);
        QCOMPARE(inPortal.status, 201);
        QCOMPARE(inPortal.json.value(u"initiator"_s).toString(), u"Aytən Quliyeva"_s);
        QCOMPARE(inPortal.json.value(u"persons"_s).toArray(), QJsonArray { u"Aqil Vemsurov"_s });
        const int portalId = inPortal.json.value(u"id"_s).toInt();
        const int qualityId = inQuality.json.value(u"id"_s).toInt();
        // One report of each section, both by the same account: the section's viewer gets only the
        // PORTAL one, although someone else filed it, and the filer gets both, although one is of
        // another section.
        QCOMPARE(listedIds(call(port(), "GET", "/reports", raufToken)), QSet<int> { portalId });
        QCOMPARE(call(port(), "GET", "/reports/" + QByteArray::number(qualityId), raufToken).status, 404);
        QCOMPARE(listedIds(call(port(), "GET", "/reports", aytenToken)), (QSet<int> { qualityId, portalId }));

        // The administrator stands for a worker too; its acceptance names it.
        const int tagir = worker(u"Tagir"_s, u"Mesdanov"_s, u"KEYFİYYƏT"_s);
        // Account 1 is the administrator, the first account in this new database. The worker has
        // to be linked before the acceptance below, which is expected to record that worker's name
        // and id.
        QCOMPARE(call(port(), "PATCH", "/accounts/1", m_admin, { { u"workerId"_s, tagir } }).status, 200);
        const QByteArray path = "/reports/" + QByteArray::number(portalId);
        const Answer accepted = call(port(), "POST", path + "/transitions", m_admin,
            { { u"action"_s, u"accept"_s }, { u"version"_s, inPortal.json.value(u"version"_s).toInt() } });
        QCOMPARE(accepted.status, 200);
        // Read with the section viewer's token, so this also shows that an ordinary account gets
        // the names and worker ids, not just an administrator.
        const QJsonObject r = call(port(), "GET", path, raufToken).json;
        QCOMPARE(r.value(u"initiator"_s).toString(), u"Aytən Quliyeva"_s);
        QCOMPARE(r.value(u"sender"_s).toObject().value(u"workerId"_s).toInt(), ayten);
        QCOMPARE(r.value(u"personRefs"_s).toArray().at(0).toObject().value(u"workerId"_s).toInt(), aqil);
        QCOMPARE(r.value(u"acceptedBy"_s).toObject().value(u"name"_s).toString(), u"Tagir Mesdanov"_s);
        QCOMPARE(r.value(u"acceptedBy"_s).toObject().value(u"workerId"_s).toInt(), tagir);
        QCOMPARE(r.value(u"section"_s).toString(), u"PORTAL"_s);
        QCOMPARE(r.value(u"area"_s).toString(), u"1p"_s);
        const QJsonArray history = r.value(u"history"_s).toArray();
        QCOMPARE(
            history.last().toObject().value(u"actor"_s).toObject().value(u"name"_s).toString(), u"Tagir Mesdanov"_s);
        // Exactly the two filed here; a server started without sample users brings no reports of
        // its own.
        QCOMPARE(call(port(), "GET", "/reports?limit=200", m_admin).json.value(u"items"_s).toArray().size(), 2);
    }

    // The responsible person of the corrective action is a worker, its name
    // kept as chosen; a typed name is still taken (and is no worker).
    void responsibleWorker_data() { filing_namesRealPeople_data(); }
    void responsibleWorker()
    {
        QFETCH(QString, backend);
        if (!organisation(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        const QByteArray path = "/reports/" + QByteArray::number(m_ids[u"reportB"_s]);
        // Reads the version anew for every request, since an edit has to name the current one and
        // each accepted change may raise it.
        const auto version = [&] { return call(port(), "GET", path, m_admin).json.value(u"version"_s).toInt(); };
        // The office edits once the report is accepted.
        QCOMPARE(call(port(), "POST", path + "/transitions", m_admin,
                     { { u"action"_s, u"accept"_s }, { u"version"_s, version() } })
                     .status,
            200);
        const Answer unknown
            = call(port(), "PATCH", path, m_admin, { { u"version"_s, version() }, { u"responsibleWorkerId"_s, 999 } });
        QCOMPARE(unknown.status, 400);
        QCOMPARE(unknown.field(), u"responsibleWorkerId"_s);
        const Answer chosen = call(port(), "PATCH", path, m_admin,
            { { u"version"_s, version() }, { u"responsibleWorkerId"_s, m_ids[u"nidar"_s] } });
        QCOMPARE(chosen.status, 200);
        QCOMPARE(chosen.json.value(u"responsiblePerson"_s).toString(), u"Nidar Kelbinov"_s);
        QCOMPARE(chosen.json.value(u"responsibleWorkerId"_s).toInt(), m_ids[u"nidar"_s]);
        // Sends a name without an id after a worker was chosen. The earlier link has to go with
        // the old name, or the report would show one person and point to another; the key stays in
        // the answer as null.
        const Answer typed = call(port(), "PATCH", path, m_admin,
            { { u"version"_s, version() }, { u"responsiblePerson"_s, u"Zamir Orxalov"_s } });
        QCOMPARE(typed.status, 200);
        QCOMPARE(typed.json.value(u"responsiblePerson"_s).toString(), u"Zamir Orxalov"_s);
        QVERIFY(typed.json.value(u"responsibleWorkerId"_s).isNull());
    }
};

QTEST_GUILESS_MAIN(TestOrgReports)
#include "tst_orgreports.moc"
