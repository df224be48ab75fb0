// The organisation's routes over real HTTP against the real server binary on
// SQLite and (NCR_TEST_PG_URL) PostgreSQL: each route's table of good and bad
// input (and that a refusal stores nothing), workers searched with Azerbaijani
// case folding, hiding, accounts with roles and visions, the last
// administrator, sessions that end when what an account may do changes, the
// profile and its password, and the migration of an older database.
#include "support/CatalogueServerProcess.h"
#include "support/ServerSignIn.h"

#include "auth/AuthStore.h"
#include "auth/PasswordDigest.h"
#include "store/ConnectionPool.h"
#include "store/SchemaMigrations.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;
using ServerSignIn::Answer;

namespace {

// Runs one SQL statement with the psql client and tells whether it worked. The arguments go to the
// process directly, without a shell, so the SQL needs no shell quoting. A psql that cannot be
// started, runs past 30 seconds, crashes or exits with a code other than 0 gives false.
bool psql(const QString &url, const QString &sql)
{
    QProcess p;
    // -X keeps a developer's own psqlrc from changing the run, and ON_ERROR_STOP turns an SQL
    // error into a non-zero exit code, which is what the return below relies on.
    p.start(u"psql"_s, { u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-d"_s, url, u"-c"_s, sql });
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// One request with a JSON body (none for GET and DELETE).
Answer call(
    int port, const QByteArray &method, const QByteArray &path, const QByteArray &token, const QJsonObject &body = {})
{
    // The content type and the body go together: for GET and DELETE both stay empty and the body
    // argument is ignored. Tests that need a malformed body or another method use
    // ServerSignIn::request() directly.
    const bool withBody = method == "POST" || method == "PATCH";
    return ServerSignIn::request(port, method, "/brenmor" + path, token,
        withBody ? QByteArray("application/json") : QByteArray(), withBody ? json(body) : QByteArray());
}

// Fetches a list route as a JSON array. The status is not looked at: an answer that is no array,
// such as an error object, comes out as an empty list. A test that cares about the status uses
// call().
QJsonArray list(int port, const QByteArray &path, const QByteArray &token)
{
    return call(port, "GET", path, token).document().array();
}

// Keeps the order of the records, so comparing the result with a QStringList checks the server's
// ordering as well as its selection. A record without a name gives an empty string.
QStringList names(const QJsonArray &records)
{
    QStringList out;
    for (const QJsonValue v : records)
        out << v.toObject().value(u"name"_s).toString();
    return out;
}

// Reads a numeric id; a missing id, or one sent as text, gives 0. The helpers below use 0 for "not
// created", so callers test for > 0. Sections send their id as text, which is why addSection()
// converts it itself.
int idOf(const Answer &a)
{
    return a.json.value(u"id"_s).toInt();
}

// Shared by addAccount(), signIn() and the $KP placeholder of refusals(). It has to satisfy the
// server's password rules, or the accounts the tests build on would be refused.
const QString kPassword = u"Ayten#2027"_s;

} // namespace

// The slots share one running server, its tokens and its section ids through the members, and
// startServer() replaces them together. sampleOrganisation() and migration() set m_server
// themselves, so they also clear m_fixtureBackend; otherwise refusals() could take its records for
// present on a server that does not have them.
class TestOrgServer : public QObject
{
    Q_OBJECT

    QString m_pgAdminUrl;
    // Databases made by freshPostgres() and dropped again in cleanupTestCase(). A name is added
    // once CREATE DATABASE has succeeded.
    QStringList m_pgDatabases;
    std::unique_ptr<CatalogueServerProcess> m_server;
    // The token that addSection(), addWorker() and addAccount() send. It belongs to the current
    // m_server; migration() puts its own administrator's token here before it calls addWorker().
    QByteArray m_admin;
    QByteArray m_user;
    // Ids given by the server in startServer(); 0 means that the section was not created.
    int m_sectionA = 0;
    int m_sectionB = 0;
    // The refusals' records, made once per backend (a refusal changes nothing).
    QString m_fixtureBackend;
    // Placeholder to value, for example $W to the id of a worker. It holds for the current server
    // as long as m_fixtureBackend names the backend of the running row.
    QMap<QByteArray, QByteArray> m_fixture;

    // Creates an empty database next to the administrative one and returns its URL, or an empty
    // string when there is no administrative URL or the creation fails. The caller decides what
    // that means for the test.
    QString freshPostgres()
    {
        if (m_pgAdminUrl.isEmpty())
            return {};
        // The process id and a random number below 1000000 keep test runs that share a PostgreSQL
        // server apart, as in ncr_org_test_4711_52.
        const QString name = u"ncr_org_test_%1_%2"_s.arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->bounded(1000000));
        // The name goes into the SQL unquoted, which works because it consists of lower-case
        // letters, digits and underscores. PostgreSQL folds unquoted names to lower case, so a
        // capital letter here would no longer match the name put into the URL below.
        if (!psql(m_pgAdminUrl, u"CREATE DATABASE "_s + name))
            return {};
        m_pgDatabases << name;
        QUrl url(m_pgAdminUrl);
        // Replaces the database name and nothing else, so user, password, host, port and options
        // of the administrative URL carry over to the new database.
        url.setPath(QLatin1Char('/') + name);
        return url.toString();
    }

    // The PostgreSQL row is added even when no URL is set. The test then skips it, so the report
    // shows that this backend was not covered.
    static void addBackendRows()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << u"sqlite"_s;
        QTest::newRow("postgresql") << u"postgresql"_s;
    }

    // A fresh server of its own with the two sample accounts (no worker) and two sections;
    // false (and skipped) without PostgreSQL for that backend.
    bool startServer(const QString &backend, const QStringList &extra = {})
    {
        // The old server is stopped before another one is built, and the records made for
        // refusals() go with it, so their marker is cleared at the same time.
        m_server.reset();
        m_fixtureBackend.clear();
        // Stays empty for SQLite, which leaves the choice of database to CatalogueServerProcess;
        // databaseUrl() tells a test which one it became.
        QString url;
        if (backend == u"postgresql"_s) {
            if (m_pgAdminUrl.isEmpty())
                return false;
            url = freshPostgres();
            if (url.isEmpty())
                return false;
        }
        // The two sample accounts and an empty organisation.
        m_server = std::make_unique<CatalogueServerProcess>(url, QStringList { u"--sample-users"_s } + extra);
        if (!m_server->start())
            return false;
        // The tokens come before the sections, because addSection() sends m_admin and would be
        // refused without it.
        m_admin = ServerSignIn::adminToken(m_server->port());
        m_user = ServerSignIn::userToken(m_server->port());
        m_sectionA = addSection(u"KEYFİYYƏT"_s);
        m_sectionB = addSection(u"SİPRAL"_s);
        // One check for the whole set-up: a failed sign-in leaves an empty token and a failed
        // addSection() gives 0. After a true, tests can use both tokens and both section ids
        // without checking them again.
        return !m_admin.isEmpty() && !m_user.isEmpty() && m_sectionA > 0 && m_sectionB > 0;
    }

    int port() const { return m_server->port(); }

    // The section routes take a form instead of JSON and send the id as text, hence the own
    // request and toString().toInt(). Percent-encoding carries the name as UTF-8, so İ travels as
    // %C4%B0. Gives 0 unless the answer is 201.
    int addSection(const QString &name)
    {
        const Answer a = ServerSignIn::request(port(), "POST", "/brenmor/section/save", m_admin,
            "application/x-www-form-urlencoded", "name=" + QUrl::toPercentEncoding(name) + "&status=0");
        return a.status == 201 ? a.json.value(u"id"_s).toString().toInt() : 0;
    }

    // Gives the new worker's id, or 0 when the server answers anything but 201. A section of 0
    // leaves sectionId out of the body instead of sending 0, which would name a section. The mail
    // is sent even when empty.
    int addWorker(const QString &name, const QString &surname, const QString &mail = {}, int section = 0)
    {
        QJsonObject o { { u"name"_s, name }, { u"surname"_s, surname }, { u"mail"_s, mail } };
        if (section > 0)
            o.insert(u"sectionId"_s, section);
        const Answer a = call(port(), "POST", "/workers", m_admin, o);
        return a.status == 201 ? idOf(a) : 0;
    }

    // Makes an account with kPassword for an existing worker and gives its id, or 0 when refused.
    // The mail is the address to sign in with and is independent of the contact mail that
    // addWorker() stores.
    int addAccount(int worker, const QString &mail, const QString &role, const QString &vision)
    {
        const Answer a = call(port(), "POST", "/accounts", m_admin,
            { { u"workerId"_s, worker }, { u"mail"_s, mail }, { u"role"_s, role }, { u"vision"_s, vision },
                { u"password"_s, kPassword } });
        return a.status == 201 ? idOf(a) : 0;
    }

    // Each successful call opens a further session, so two calls for one account give two tokens;
    // sessionsEnd() and profile() depend on that.
    QByteArray signIn(const QString &mail, const QString &password = kPassword)
    {
        return ServerSignIn::signIn(port(), mail, password).token().toLatin1();
    }

private Q_SLOTS:
    // Qt Test runs this once before the first test. An unset variable gives an empty string, which
    // startServer() and freshPostgres() read as "no PostgreSQL". The user in the URL must be
    // allowed to create and drop databases.
    void initTestCase() { m_pgAdminUrl = qEnvironmentVariable("NCR_TEST_PG_URL"); }

    void cleanupTestCase()
    {
        // The server goes first, so that it no longer holds a connection to a database about to be
        // dropped.
        m_server.reset();
        // FORCE ends connections that are still open; without it PostgreSQL refuses to drop a
        // database in use. The result is not checked, so one failed drop does not keep the others
        // from being tried.
        for (const QString &name : std::as_const(m_pgDatabases))
            psql(m_pgAdminUrl, u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
    }

    // Add, change, search, hide and show again; every signed-in account reads.
    void workers_data() { addBackendRows(); }
    // Follows one worker through its whole life while a second one stays as it is, so each list or
    // search also shows whether the wrong record is picked up or lost.
    void workers()
    {
        QFETCH(QString, backend);
        if (!startServer(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        // Belongs to section A. The worker is moved to section B further down, and this
        // under-section must then fall away.
        const Answer under = call(port(), "POST", "/under-sections", m_admin,
            { { u"name"_s, u"1 ULTRASON"_s }, { u"sectionId"_s, m_sectionA } });
        QCOMPARE(under.status, 201);
        const Answer added = call(port(), "POST", "/workers", m_admin,
            { { u"name"_s, u"İlqar"_s }, { u"surname"_s, u"Məmmədov"_s }, { u"position"_s, u"İnspector"_s },
                { u"phone"_s, u"+994 50 123 45 67"_s }, { u"mail"_s, u"ilqar@plant.az"_s },
                { u"sectionId"_s, m_sectionA }, { u"underSectionId"_s, idOf(under) } });
        QCOMPARE(added.status, 201);
        QCOMPARE(added.json.value(u"sectionName"_s).toString(), u"KEYFİYYƏT"_s);
        QCOMPARE(added.json.value(u"underSectionName"_s).toString(), u"1 ULTRASON"_s);
        // The default of true makes the comparison fail when the field is missing, instead of
        // passing as false.
        QCOMPARE(added.json.value(u"hidden"_s).toBool(true), false);
        const int ilqar = idOf(added);
        const int ayten = addWorker(u"Aytən"_s, u"Quliyeva"_s, u"ayten@plant.az"_s, m_sectionB);
        QVERIFY(ayten > 0);

        // Search: name, surname, position, mail; Azerbaijani case folding (İ/i, I/ı).
        const auto search
            = [&](const QString &q) { return names(list(port(), "/workers?q=" + QUrl::toPercentEncoding(q), m_user)); };
        // İ has to fold to a plain i for both spellings to match. Unicode's general lower case of
        // İ is i followed by a combining dot, which would not equal the i of "ilqar".
        QCOMPARE(search(u"İLQAR"_s), QStringList { u"İlqar"_s });
        QCOMPARE(search(u"ilqar"_s), QStringList { u"İlqar"_s });
        QCOMPARE(search(u"Ilqar"_s), QStringList {}); // I is ı, not i
        QCOMPARE(search(u"quliyeva"_s), QStringList { u"Aytən"_s });
        QCOMPARE(search(u"İNSPECTOR"_s), QStringList { u"İlqar"_s });
        // Part of an address that both workers share. They come in the order in which they were
        // added, not by name.
        QCOMPARE(search(u"@plant.az"_s), (QStringList { u"İlqar"_s, u"Aytən"_s }));
        QCOMPARE(search(u"lqar məm"_s), QStringList { u"İlqar"_s }); // name and surname read as one
        // As wildcards of SQL LIKE, % and _ would match both workers. Taken as plain text they
        // match none, since neither character occurs in the searched fields.
        QCOMPARE(search(u"%"_s), QStringList {}); // no pattern syntax
        QCOMPARE(search(u"_"_s), QStringList {});

        // Sends two fields; the checks below show that a PATCH leaves the fields it does not name
        // alone, apart from the under-section, which cannot stay with another section.
        const Answer changed = call(port(), "PATCH", "/workers/" + QByteArray::number(ilqar), m_admin,
            { { u"position"_s, u"Mühəndis"_s }, { u"sectionId"_s, m_sectionB } });
        QCOMPARE(changed.status, 200);
        QCOMPARE(changed.json.value(u"position"_s).toString(), u"Mühəndis"_s);
        QCOMPARE(changed.json.value(u"surname"_s).toString(), u"Məmmədov"_s); // untouched
        // isNull() is false for a key that is absent, so this also requires the field to be sent,
        // with the value null.
        QVERIFY(changed.json.value(u"underSectionId"_s).isNull()); // belonged to the old section

        // DELETE on a worker hides the record. It disappears from the plain list but is still
        // there with hidden=1, at its old place.
        QCOMPARE(call(port(), "DELETE", "/workers/" + QByteArray::number(ilqar), m_admin).status, 200);
        QCOMPARE(names(list(port(), "/workers", m_user)), QStringList { u"Aytən"_s });
        // hidden=1 adds the hidden workers to the visible ones; it does not select the hidden ones
        // alone. That is why two records come back, one of each kind.
        const QJsonArray all = list(port(), "/workers?hidden=1", m_user);
        QCOMPARE(names(all), (QStringList { u"İlqar"_s, u"Aytən"_s }));
        QCOMPARE(all.at(0).toObject().value(u"hidden"_s).toBool(), true);
        QCOMPARE(all.at(1).toObject().value(u"hidden"_s).toBool(), false);
        // A hidden worker's mail may be given again; showing the old one then clashes.
        QVERIFY(addWorker(u"İlqar"_s, u"Həsənov"_s, u"ilqar@plant.az"_s) > 0);
        // The address now belongs to the worker added above, so showing the first one would put it
        // on two visible workers. The server answers 409 and names mail, although the request
        // changes hidden.
        const Answer back
            = call(port(), "PATCH", "/workers/" + QByteArray::number(ilqar), m_admin, { { u"hidden"_s, false } });
        QCOMPARE(back.status, 409);
        QCOMPARE(back.field(), u"mail"_s);
        // Shows the worker and clears its mail in one request. The clash must be judged by the
        // values the record will have after the change; judged by the stored mail, this would be
        // refused too.
        QCOMPARE(call(port(), "PATCH", "/workers/" + QByteArray::number(ilqar), m_admin,
                     { { u"hidden"_s, false }, { u"mail"_s, QString() } })
                     .status,
            200);
        // The worker shown again, the second one, and the one that took over the address.
        QCOMPARE(list(port(), "/workers", m_user).size(), 3);
    }

    // A server holds the workers' list until it changes, also when another
    // server on the same database changed it (a worker, an under-section, a
    // section's name).
    void workers_seenByAnotherServer_data() { addBackendRows(); }
    // Changes go through m_server and are read back through a second process. The steps must
    // alternate like this: a read before each change makes the second server hold a list that the
    // change then has to outdate.
    void workers_seenByAnotherServer()
    {
        QFETCH(QString, backend);
        if (!startServer(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        // Runs on the same database as m_server. The token m_user was issued by the first server
        // and is accepted by this one as well.
        CatalogueServerProcess other(m_server->databaseUrl());
        QVERIFY2(other.start(), qPrintable(other.errorString()));
        // Gives "surname/section name" for each match, so that one string shows both a changed
        // worker and a renamed section. The query is put into the URL as it is: callers pass plain
        // ASCII and may add a parameter, as "aqil&hidden=1" does.
        const auto search = [&](const QByteArray &q) {
            QStringList out;
            for (const QJsonValue v : list(other.port(), "/workers?q=" + q, m_user))
                out << v.toObject().value(u"surname"_s).toString() + u'/'
                        + v.toObject().value(u"sectionName"_s).toString();
            return out;
        };
        // Not just a check of the empty state: it makes the second server read the list before the
        // worker exists, so the next search would miss the worker if an old list were still used.
        QCOMPARE(search("aqil"), QStringList {});
        const int aqil = addWorker(u"Aqil"_s, u"Vemsurov"_s, {}, m_sectionA);
        QCOMPARE(search("aqil"), QStringList { u"Vemsurov/KEYFİYYƏT"_s });
        QCOMPARE(
            call(port(), "PATCH", "/workers/" + QByteArray::number(aqil), m_admin, { { u"surname"_s, u"Vəmsurov"_s } })
                .status,
            200);
        QCOMPARE(search("aqil"), QStringList { u"Vəmsurov/KEYFİYYƏT"_s });
        // Renames the section and touches no worker. The worker list carries the section's name,
        // so it has to be renewed for this change as well.
        QCOMPARE(ServerSignIn::request(port(), "POST", "/brenmor/section/update", m_admin,
                     "application/x-www-form-urlencoded",
                     "id=" + QByteArray::number(m_sectionA) + "&name=" + QUrl::toPercentEncoding(u"KEYFİYYƏT 2"_s))
                     .status,
            200);
        QCOMPARE(search("aqil"), QStringList { u"Vəmsurov/KEYFİYYƏT 2"_s });
        QCOMPARE(call(port(), "DELETE", "/workers/" + QByteArray::number(aqil), m_admin).status, 200);
        QCOMPARE(search("aqil"), QStringList {});
        // The hidden worker is still found on request, and with the section's new name.
        QCOMPARE(search("aqil&hidden=1"), QStringList { u"Vəmsurov/KEYFİYYƏT 2"_s });
    }

    // Every route's refusals: status, the field named, and nothing stored.
    void refusals_data()
    {
        // Runs before a server exists, so the rows cannot know any ids. They carry placeholders
        // such as $W in path and body, and refusals() fills them in.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("who"); // admin, user, nobody
        QTest::addColumn<QByteArray>("body"); // raw JSON
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        for (const QString &backend : { u"sqlite"_s, u"postgresql"_s }) {
            // Puts the backend before the name, as in "sqlite: worker: no name", so that the rows
            // of both backends have different tags. An empty field means that the answer must not
            // name one.
            const auto row = [&](const char *name, const QByteArray &method, const QByteArray &path, const char *who,
                                 const QByteArray &body, int status, const char *field) {
                QTest::newRow(qPrintable(backend + u": "_s + QLatin1String(name)))
                    << backend << method << path << QString::fromLatin1(who) << body << status
                    << QString::fromLatin1(field);
            };
            // The worker who has a mail and an account; $W2 is the one with neither.
            const QByteArray w = "/workers/$W";
            row("worker: not signed in", "POST", "/workers", "nobody", R"({"name":"A","surname":"B"})", 401, "");
            row("worker: ordinary user adds", "POST", "/workers", "user", R"({"name":"A","surname":"B"})", 403, "");
            row("worker: ordinary user hides", "DELETE", w, "user", "", 403, "");
            row("worker: no name", "POST", "/workers", "admin", R"({"surname":"B"})", 400, "name");
            row("worker: blank surname", "POST", "/workers", "admin", R"({"name":"A","surname":"  "})", 400, "surname");
            row("worker: name not a string", "POST", "/workers", "admin", R"({"name":5,"surname":"B"})", 400, "name");
            // A raw string cannot repeat a character, so this body is joined from pieces around
            // 256 letters.
            row("worker: name too long", "POST", "/workers", "admin",
                "{\"name\":\"" + QByteArray(256, 'a') + "\",\"surname\":\"B\"}", 400, "name");
            row("worker: control character", "POST", "/workers", "admin", R"({"name":"A\u0007","surname":"B"})", 400,
                "name");
            row("worker: line break in position", "POST", "/workers", "admin",
                R"({"name":"A","surname":"B","position":"x\ny"})", 400, "position");
            row("worker: unknown field", "POST", "/workers", "admin", R"({"name":"A","surname":"B","age":3})", 400,
                "age");
            row("worker: mail no address", "POST", "/workers", "admin", R"({"name":"A","surname":"B","mail":"x"})", 400,
                "mail");
            // The address is that of the worker $W, which refusals() creates before the first row
            // of a backend runs.
            row("worker: duplicate mail", "POST", "/workers", "admin",
                R"({"name":"A","surname":"B","mail":"taken@plant.az"})", 409, "mail");
            row("worker: unknown section", "POST", "/workers", "admin", R"({"name":"A","surname":"B","sectionId":999})",
                400, "sectionId");
            row("worker: section id text", "POST", "/workers", "admin",
                R"({"name":"A","surname":"B","sectionId":"abc"})", 400, "sectionId");
            row("worker: unknown under-section", "POST", "/workers", "admin",
                R"({"name":"A","surname":"B","underSectionId":999})", 400, "underSectionId");
            // Both ids exist, but $U lies in section A while the body asks for section B. It is
            // the pair that is refused, under the name underSectionId.
            row("worker: under-section of another section", "POST", "/workers", "admin",
                R"({"name":"A","surname":"B","sectionId":$SB,"underSectionId":$U})", 400, "underSectionId");
            // A body that is not a JSON object has no member to blame, so the answer names "body".
            // The array in the next row is valid JSON and is refused in the same way.
            row("worker: not JSON", "POST", "/workers", "admin", "name=A", 400, "body");
            row("worker: array body", "POST", "/workers", "admin", "[]", 400, "body");
            row("worker: change unknown", "PATCH", "/workers/9999", "admin", R"({"name":"A"})", 404, "");
            row("worker: change hidden not bool", "PATCH", w, "admin", R"({"hidden":"yes"})", 400, "hidden");
            row("worker: change to duplicate mail", "PATCH", "/workers/$W2", "admin", R"({"mail":"taken@plant.az"})",
                409, "mail");
            // An id that is no number is treated like an unknown record, with 404, and not like
            // bad input with 400.
            row("worker: id not a number", "PATCH", "/workers/abc", "admin", R"({"name":"A"})", 404, "");
            row("worker: list with bad hidden", "GET", "/workers?hidden=2", "user", "", 400, "hidden");
            // An unknown query parameter is refused by name rather than ignored, just like an
            // unknown member of a body.
            row("worker: list with unknown parameter", "GET", "/workers?sort=name", "user", "", 400, "sort");
            row("worker: method", "PUT", "/workers", "admin", "{}", 405, "");
            row("under-section: no section", "POST", "/under-sections", "admin", R"({"name":"X"})", 400, "sectionId");
            row("under-section: unknown section", "POST", "/under-sections", "admin", R"({"name":"X","sectionId":999})",
                400, "sectionId");
            row("under-section: blank name", "POST", "/under-sections", "admin", R"({"name":"","sectionId":$SA})", 400,
                "name");
            row("under-section: ordinary user", "POST", "/under-sections", "user", R"({"name":"X","sectionId":$SA})",
                403, "");
            row("under-section: move to unknown section", "PATCH", "/under-sections/$U", "admin",
                R"({"sectionId":999})", 400, "sectionId");
            row("under-section: unknown", "DELETE", "/under-sections/999", "admin", "", 404, "");
            row("corrective action: no name", "POST", "/corrective-actions", "admin", "{}", 400, "name");
            row("corrective action: ordinary user", "POST", "/corrective-actions", "user", R"({"name":"X"})", 403, "");
            row("corrective action: unknown", "PATCH", "/corrective-actions/999", "admin", R"({"name":"X"})", 404, "");
            // Left without its closing brace, which the row using it adds. It is otherwise
            // complete and valid, so that the 403 can come from the sender's role alone.
            const QByteArray account = R"({"workerId":$W2,"mail":"new@plant.az","role":"user","password":"$KP")";
            row("account: ordinary user lists", "GET", "/accounts", "user", "", 403, "");
            row("account: ordinary user adds", "POST", "/accounts", "user", account + "}", 403, "");
            row("account: no worker", "POST", "/accounts", "admin",
                R"({"mail":"new@plant.az","role":"user","password":"$KP"})", 400, "workerId");
            row("account: unknown worker", "POST", "/accounts", "admin",
                R"({"workerId":999,"mail":"new@plant.az","role":"user","password":"$KP"})", 400, "workerId");
            // The address is new, but $W has an account already. The refusal therefore has to name
            // the worker and not the mail.
            row("account: worker has one", "POST", "/accounts", "admin",
                R"({"workerId":$W,"mail":"new@plant.az","role":"user","password":"$KP"})", 409, "workerId");
            // The worker is free this time and the address belongs to one of the sample accounts,
            // so the same 409 names the mail.
            row("account: duplicate mail", "POST", "/accounts", "admin",
                R"({"workerId":$W2,"mail":"user@ncrdesk.az","role":"user","password":"$KP"})", 409, "mail");
            row("account: mail no address", "POST", "/accounts", "admin",
                R"({"workerId":$W2,"mail":"rovan309","role":"user","password":"$KP"})", 400, "mail");
            // Differs from the accepted "admin" in its capital letter: roles are compared exactly.
            row("account: role outside", "POST", "/accounts", "admin",
                R"({"workerId":$W2,"mail":"new@plant.az","role":"Admin","password":"$KP"})", 400, "role");
            row("account: vision outside", "POST", "/accounts", "admin",
                R"({"workerId":$W2,"mail":"new@plant.az","role":"user","vision":"Hec biri","password":"$KP"})", 400,
                "vision");
            row("account: weak password", "POST", "/accounts", "admin",
                R"({"workerId":$W2,"mail":"new@plant.az","role":"user","password":"lomiz904"})", 400, "password");
            row("account: no password", "POST", "/accounts", "admin",
                R"({"workerId":$W2,"mail":"new@plant.az","role":"user"})", 400, "password");
            row("account: change to taken mail", "PATCH", "/accounts/$A", "admin", R"({"mail":"admin@ncrdesk.az"})",
                409, "mail");
            row("account: change unknown", "PATCH", "/accounts/999", "admin", R"({"vision":"all"})", 404, "");
            row("me: not signed in", "GET", "/me", "nobody", "", 401, "");
            // The name is a field of the profile that its owner can read but not change, so it is
            // refused as a field of this request.
            row("me: change name", "PATCH", "/me", "user", R"({"name":"X"})", 400, "name");
            row("me: bad mail", "PATCH", "/me", "user", R"({"mail":"not mail"})", 400, "mail");
            // The sample administrator has no worker, and phone and contact mail are kept on the
            // worker. With no record to write to, the answer is 409 naming workerId.
            row("me: without worker", "PATCH", "/me", "admin", R"({"phone":"1"})", 409, "workerId");
            // 403 and not 401, since the session itself is valid. The new password would be
            // accepted, so the current one is the sole reason for the refusal.
            row("me: password wrong current", "POST", "/me/password", "user", R"({"current":"Wrong!2026","new":"$KP"})",
                403, "current");
            // $SP is the password the sample user really has, so the check of the current password
            // passes and the new one is what gets refused.
            row("me: password weak new", "POST", "/me/password", "user", R"({"current":"$SP","new":"short"})", 400,
                "new");
            row("me: password missing new", "POST", "/me/password", "user", R"({"current":"$SP"})", 400, "new");
            row("me: unknown path", "GET", "/me/photo", "user", "", 404, "");
        }
    }
    // Checks one row: sends the request and expects the status, the named field, an error text and
    // unchanged data. The records the rows refer to are made on the first row of a backend and
    // used again by the rows after it, which works because a refused request leaves them as they
    // were.
    void refusals()
    {
        QFETCH(QString, backend);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QString, who);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, field);
        // Also holds when a single row is run by name: whichever row comes first for a backend
        // builds the records.
        if (m_fixtureBackend != backend) {
            // The marker is empty while the records are being made and is set at the very end. If
            // a step in between skips or fails, the next row starts afresh instead of using half
            // of them.
            m_fixtureBackend.clear();
            if (!startServer(backend))
                QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
            const Answer under = call(port(), "POST", "/under-sections", m_admin,
                { { u"name"_s, u"1 ULTRASON"_s }, { u"sectionId"_s, m_sectionA } });
            // The first worker holds the address, the section and the account that the conflict
            // rows run into. The second has no mail and no account, so rows that need a free
            // worker fail for the reason they name and not for another one.
            const int worker = addWorker(u"Taken"_s, u"Mail"_s, u"taken@plant.az"_s, m_sectionA);
            const int worker2 = addWorker(u"Free"_s, u"Worker"_s);
            const int account = addAccount(worker, u"taken@plant.az"_s, u"user"_s, u"own"_s);
            QVERIFY(idOf(under) > 0 && worker > 0 && worker2 > 0 && account > 0);
            m_fixture = { { "$W2", QByteArray::number(worker2) }, { "$W", QByteArray::number(worker) },
                { "$U", QByteArray::number(idOf(under)) }, { "$SA", QByteArray::number(m_sectionA) },
                { "$SB", QByteArray::number(m_sectionB) }, { "$A", QByteArray::number(account) },
                { "$KP", kPassword.toUtf8() }, { "$SP", ServerSignIn::kSamplePassword.toUtf8() } };
            m_fixtureBackend = backend;
        }
        // Works on a copy, so the row's own data keeps its placeholders. It is applied to both the
        // path and the body.
        const auto fill = [&](QByteArray text) {
            // Longer names first: $W2 before $W.
            for (const char *key : { "$W2", "$W", "$U", "$SA", "$SB", "$A", "$KP", "$SP" })
                text.replace(key, m_fixture.value(key));
            return text;
        };
        // "nobody" gives an empty token, that is, a request without a sign-in.
        const QByteArray token = who == u"admin"_s ? m_admin : who == u"user"_s ? m_user : QByteArray();
        // Joins the raw answers of four lists and of both sample profiles. With hidden=1 a record
        // that was wrongly hidden or shown is noticed too. Comparing bytes relies on two reads of
        // unchanged data giving the same text in the same order.
        const auto snapshot = [&]() -> QByteArray {
            QByteArray all;
            for (const char *p : { "/workers?hidden=1", "/under-sections?hidden=1", "/corrective-actions?hidden=1",
                     "/accounts?hidden=1", "/me" })
                all += call(port(), "GET", p, m_admin).body;
            return all + call(port(), "GET", "/me", m_user).body;
        };
        const QByteArray before = snapshot();
        const bool withBody = !body.isEmpty();
        // Goes past call(), because the rows hold raw text that may not be JSON and use methods
        // such as PUT.
        const Answer a = ServerSignIn::request(port(), method, "/brenmor" + fill(path), token,
            withBody ? QByteArray("application/json") : QByteArray(), fill(body));
        // A failing row prints the server's answer, which tells more than the two status numbers.
        QVERIFY2(a.status == status, a.body.constData());
        QCOMPARE(a.field(), field);
        QVERIFY(!a.error().isEmpty());
        QCOMPARE(snapshot(), before);
        // HTTP requires a 401 to say how to sign in. The header must be exactly "Bearer".
        if (status == 401)
            QCOMPARE(a.header("WWW-Authenticate"), QByteArray("Bearer"));
    }

    // Under-sections belong to a section; kinds of corrective action are names.
    void underSectionsAndActions_data() { addBackendRows(); }
    // Uses fixed ids in the paths below. That works because the database is new and numbering
    // starts at 1 for both kinds of record, in the order of the POST requests.
    void underSectionsAndActions()
    {
        QFETCH(QString, backend);
        if (!startServer(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        for (const auto &[name, section] : { std::pair { u"1 ULTRASON"_s, m_sectionA },
                 std::pair { u"RENTGEN"_s, m_sectionA }, std::pair { u"1s"_s, m_sectionB } })
            QCOMPARE(
                call(port(), "POST", "/under-sections", m_admin, { { u"name"_s, name }, { u"sectionId"_s, section } })
                    .status,
                201);
        QCOMPARE(
            names(list(port(), "/under-sections", m_user)), (QStringList { u"1 ULTRASON"_s, u"RENTGEN"_s, u"1s"_s }));
        QCOMPARE(names(list(port(), "/under-sections?sectionId=" + QByteArray::number(m_sectionB), m_user)),
            QStringList { u"1s"_s });
        // Record 2 is RENTGEN. It gets a new name and another section in one request, and the
        // answer must already carry the name of the new section.
        const Answer moved = call(port(), "PATCH", "/under-sections/2", m_admin,
            { { u"name"_s, u"RENTGEN/RENTGEN"_s }, { u"sectionId"_s, m_sectionB } });
        QCOMPARE(moved.status, 200);
        QCOMPARE(moved.json.value(u"sectionName"_s).toString(), u"SİPRAL"_s);
        QCOMPARE(call(port(), "DELETE", "/under-sections/1", m_admin).status, 200);
        // The renamed record keeps its place before "1s": the list follows the order of creation,
        // not the name or the section.
        QCOMPARE(names(list(port(), "/under-sections", m_user)), (QStringList { u"RENTGEN/RENTGEN"_s, u"1s"_s }));
        QCOMPARE(list(port(), "/under-sections?hidden=1", m_user).at(0).toObject().value(u"hidden"_s).toBool(), true);

        for (const QString &name : { u"Düzəltmə"_s, u"Düzəldici tədbir"_s })
            QCOMPARE(call(port(), "POST", "/corrective-actions", m_admin, { { u"name"_s, name } }).status, 201);
        QCOMPARE(call(port(), "PATCH", "/corrective-actions/2", m_admin, { { u"name"_s, u"Düzəldici tədbir!"_s } })
                     .json.value(u"name"_s)
                     .toString(),
            u"Düzəldici tədbir!"_s);
        QCOMPARE(call(port(), "DELETE", "/corrective-actions/1", m_admin).status, 200);
        // Record 1 is hidden and record 2 renamed, so the new name is all that is left in the
        // plain list, while hidden=1 still counts two.
        QCOMPARE(names(list(port(), "/corrective-actions", m_user)), QStringList { u"Düzəldici tədbir!"_s });
        QCOMPARE(list(port(), "/corrective-actions?hidden=1", m_user).size(), 2);
        QCOMPARE(call(port(), "PATCH", "/corrective-actions/1", m_admin, { { u"hidden"_s, false } }).status, 200);
        QCOMPARE(list(port(), "/corrective-actions", m_user).size(), 2);
    }

    // An account for a worker signs in under the worker's name; no digest ever leaves.
    void accounts_data() { addBackendRows(); }
    // Follows an account from its creation through sign-in and profile to its removal and return.
    // What is shown under a name comes from the worker, what is allowed comes from the account.
    void accounts()
    {
        QFETCH(QString, backend);
        if (!startServer(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        // The contact mail differs from the address used to sign in below, so that the profile
        // checks can tell mail and signInMail apart.
        const int worker = addWorker(u"Aytən"_s, u"Quliyeva"_s, u"ayten.q@plant.az"_s, m_sectionA);
        const Answer added = call(port(), "POST", "/accounts", m_admin,
            { { u"workerId"_s, worker }, { u"mail"_s, u"ayten@plant.az"_s }, { u"role"_s, u"user"_s },
                { u"vision"_s, u"section"_s }, { u"password"_s, kPassword } });
        QCOMPARE(added.status, 201);
        QCOMPARE(added.json.value(u"name"_s).toString(), u"Aytən Quliyeva"_s);
        QCOMPARE(added.json.value(u"role"_s).toString(), u"user"_s);
        QCOMPARE(added.json.value(u"vision"_s).toString(), u"section"_s);
        QVERIFY(!added.json.contains(u"password"_s));
        // Searches the raw text of the list, hidden accounts included, so a digest or password
        // would be found under whatever name it was sent. "argon2" is how the text form of such a
        // digest begins.
        const QByteArray listed = call(port(), "GET", "/accounts?hidden=1", m_admin).body;
        QVERIFY(!listed.contains("argon2") && !listed.contains("password") && !listed.contains(kPassword.toUtf8()));

        const Answer login = ServerSignIn::signIn(port(), u"ayten@plant.az"_s, kPassword);
        QCOMPARE(login.status, 200);
        QCOMPARE(login.json.value(u"name"_s).toString(), u"Aytən Quliyeva"_s);
        QCOMPARE(login.json.value(u"status"_s).toInt(), 0);
        // Without a worker the name is the address.
        QCOMPARE(ServerSignIn::signIn(port(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword)
                     .json.value(u"name"_s)
                     .toString(),
            ServerSignIn::kAdminMail);

        // The profile joins two records: name, surname, mail and section are the worker's, while
        // signInMail, role and vision are the account's.
        const Answer me = call(port(), "GET", "/me", login.token().toLatin1());
        QCOMPARE(me.status, 200);
        QCOMPARE(me.json.value(u"name"_s).toString(), u"Aytən"_s);
        QCOMPARE(me.json.value(u"surname"_s).toString(), u"Quliyeva"_s);
        QCOMPARE(me.json.value(u"mail"_s).toString(), u"ayten.q@plant.az"_s);
        QCOMPARE(me.json.value(u"signInMail"_s).toString(), u"ayten@plant.az"_s);
        QCOMPARE(me.json.value(u"section"_s).toString(), u"KEYFİYYƏT"_s);
        QCOMPARE(me.json.value(u"role"_s).toString(), u"user"_s);
        QCOMPARE(me.json.value(u"vision"_s).toString(), u"section"_s);

        // An administrator made without a vision sees all, an ordinary user its own.
        const int second = addWorker(u"Rauf"_s, u"Əliyev"_s);
        // The body has no vision at all, so the value in the answer is the one the server chose
        // for the role.
        const Answer admin = call(port(), "POST", "/accounts", m_admin,
            { { u"workerId"_s, second }, { u"mail"_s, u"rauf@plant.az"_s }, { u"role"_s, u"admin"_s },
                { u"password"_s, kPassword } });
        QCOMPARE(admin.json.value(u"vision"_s).toString(), u"all"_s);

        // Removing takes the permission away: no sign-in, listed only as hidden.
        QCOMPARE(call(port(), "DELETE", "/accounts/" + QByteArray::number(idOf(added)), m_admin).status, 200);
        QCOMPARE(ServerSignIn::signIn(port(), u"ayten@plant.az"_s, kPassword).status, 401);
        QVERIFY(!call(port(), "GET", "/accounts", m_admin).body.contains("ayten@plant.az"));
        // Enabling the account again is enough: the sign-in below works with the old password, so
        // removing had kept the record and its digest.
        QCOMPARE(
            call(port(), "PATCH", "/accounts/" + QByteArray::number(idOf(added)), m_admin, { { u"hidden"_s, false } })
                .status,
            200);
        QCOMPARE(ServerSignIn::signIn(port(), u"ayten@plant.az"_s, kPassword).status, 200);
    }

    // The last enabled administrator is neither demoted, disabled nor removed.
    void lastAdministrator_data() { addBackendRows(); }
    // Tries the three ways of losing the last administrator, then repeats them with a second
    // administrator who is first disabled and then enabled.
    void lastAdministrator()
    {
        QFETCH(QString, backend);
        if (!startServer(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        // The sample administrator is the first account of the new database and therefore has the
        // id 1.
        const QByteArray first = "/accounts/1";
        const Answer demote = call(port(), "PATCH", first, m_admin, { { u"role"_s, u"user"_s } });
        QCOMPARE(demote.status, 409);
        QCOMPARE(demote.field(), u"role"_s);
        const Answer disable = call(port(), "PATCH", first, m_admin, { { u"hidden"_s, true } });
        QCOMPARE(disable.status, 409);
        QCOMPARE(disable.field(), u"hidden"_s);
        QCOMPARE(call(port(), "DELETE", first, m_admin).status, 409);
        // The three refusals must also have changed nothing: the account is still enabled and its
        // password still works.
        QCOMPARE(ServerSignIn::signIn(port(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword).status, 200);
        // A disabled administrator does not count.
        const int worker = addWorker(u"Rauf"_s, u"Əliyev"_s);
        const int second = addAccount(worker, u"rauf@plant.az"_s, u"admin"_s, u"all"_s);
        QVERIFY(second > 0);
        // Allowed, because the first administrator is still there. Afterwards two accounts have
        // the role but one is enabled, so the next DELETE has to be refused again.
        QCOMPARE(call(port(), "DELETE", "/accounts/" + QByteArray::number(second), m_admin).status, 200);
        QCOMPARE(call(port(), "DELETE", first, m_admin).status, 409);
        // With another enabled one, the first steps down.
        QCOMPARE(call(port(), "PATCH", "/accounts/" + QByteArray::number(second), m_admin, { { u"hidden"_s, false } })
                     .status,
            200);
        // Signs in after the account has been enabled again; while it was disabled no sign-in was
        // possible.
        const QByteArray rauf = signIn(u"rauf@plant.az"_s);
        // The administrator demotes itself, and a change of role ends its sessions, as
        // sessionsEnd() shows. m_admin is of no use from here on, so the last request is sent with
        // the second administrator's token.
        QCOMPARE(call(port(), "PATCH", first, m_admin, { { u"role"_s, u"user"_s } }).status, 200);
        // The roles are now reversed: the second administrator has become the last one and meets
        // the same refusal, also when it asks for itself.
        const Answer self
            = call(port(), "PATCH", "/accounts/" + QByteArray::number(second), rauf, { { u"role"_s, u"user"_s } });
        QCOMPARE(self.status, 409);
    }

    // A change of role, vision or password (or disabling) ends that account's
    // sessions, and only that account's; other changes keep them.
    void sessionsEnd_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<bool>("ends");
        for (const QString &backend : { u"sqlite"_s, u"postgresql"_s }) {
            const auto row = [&](const char *name, const QByteArray &change, bool ends) {
                QTest::newRow(qPrintable(backend + u": "_s + QLatin1String(name))) << backend << change << ends;
            };
            row("role", R"({"role":"admin"})", true);
            row("vision", R"({"vision":"all"})", true);
            row("password", R"({"password":"Other!2028"})", true);
            row("disabled", R"({"hidden":true})", true);
            // The body names a role but the value is the one the account has already. Sessions end
            // because of a changed value, not because the field is present.
            row("same role again", R"({"role":"user"})", false);
            row("sign-in mail", R"({"mail":"ayten2@plant.az"})", false);
        }
    }
    void sessionsEnd()
    {
        QFETCH(QString, backend);
        QFETCH(QByteArray, change);
        QFETCH(bool, ends);
        if (!startServer(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        // Role "user" and vision "own" are the starting point of the rows: {"role":"admin"} and
        // {"vision":"all"} are real changes from here, {"role":"user"} is none.
        const int account = addAccount(addWorker(u"Aytən"_s, u"Quliyeva"_s), u"ayten@plant.az"_s, u"user"_s, u"own"_s);
        QVERIFY(account > 0);
        // Two sessions of one account, so that ending just one of them would be noticed.
        const QByteArray one = signIn(u"ayten@plant.az"_s);
        const QByteArray two = signIn(u"ayten@plant.az"_s);
        QCOMPARE(call(port(), "GET", "/me", one).status, 200);
        // The row holds the body as raw JSON, which call() could not send, as it takes an object.
        const Answer changed = ServerSignIn::request(
            port(), "PATCH", "/brenmor/accounts/" + QByteArray::number(account), m_admin, "application/json", change);
        QCOMPARE(changed.status, 200);
        for (const QByteArray &token : { one, two })
            QCOMPARE(call(port(), "GET", "/me", token).status, ends ? 401 : 200);
        QCOMPARE(call(port(), "GET", "/me", m_user).status, 200); // another account's session stays
        QCOMPARE(call(port(), "GET", "/me", m_admin).status, 200);
    }

    // The profile: phone and contact mail; a new password after the current one.
    void profile_data() { addBackendRows(); }
    // Two sessions again: one makes the changes, and the other shows what a new password does to
    // the rest of the account's sessions.
    void profile()
    {
        QFETCH(QString, backend);
        if (!startServer(backend))
            QSKIP("no server for this backend (NCR_TEST_PG_URL not set?)");
        const int worker = addWorker(u"Aytən"_s, u"Quliyeva"_s, u"ayten.q@plant.az"_s);
        QVERIFY(addAccount(worker, u"ayten@plant.az"_s, u"user"_s, u"own"_s) > 0);
        const QByteArray token = signIn(u"ayten@plant.az"_s);
        const QByteArray other = signIn(u"ayten@plant.az"_s);
        const Answer patched = call(
            port(), "PATCH", "/me", token, { { u"phone"_s, u"+994 55 000 11 22"_s }, { u"mail"_s, u"a@plant.az"_s } });
        QCOMPARE(patched.status, 200);
        QCOMPARE(patched.json.value(u"phone"_s).toString(), u"+994 55 000 11 22"_s);
        QCOMPARE(patched.json.value(u"mail"_s).toString(), u"a@plant.az"_s);
        QCOMPARE(patched.json.value(u"signInMail"_s).toString(), u"ayten@plant.az"_s); // unchanged
        // Reads the worker through the administrator's route, which shows that PATCH /me writes to
        // the worker's own record and not to a copy kept with the account.
        const QJsonObject stored = call(port(), "GET", "/workers/" + QByteArray::number(worker), m_admin).json;
        QCOMPARE(stored.value(u"phone"_s).toString(), u"+994 55 000 11 22"_s);

        const Answer changed = call(
            port(), "POST", "/me/password", token, { { u"current"_s, kPassword }, { u"new"_s, u"Yeni#Parol1"_s } });
        QCOMPARE(changed.status, 204);
        // The two sign-ins belong together: the first shows that the old password is gone, the
        // second that the new one was stored and not merely accepted.
        QCOMPARE(ServerSignIn::signIn(port(), u"ayten@plant.az"_s, kPassword).status, 401);
        QCOMPARE(ServerSignIn::signIn(port(), u"ayten@plant.az"_s, u"Yeni#Parol1"_s).status, 200);
        QCOMPARE(call(port(), "GET", "/me", token).status, 200); // the session that asked stays
        QCOMPARE(call(port(), "GET", "/me", other).status, 401); // every other one ends
    }

    // A wrong current password counts like a failed sign-in.
    void profile_passwordThrottled()
    {
        // Lowers the number of attempts to 2 so that the limit is reached quickly. SQLite needs
        // nothing from outside, so a server that does not start is a failure here and not a reason
        // to skip.
        if (!startServer(u"sqlite"_s, { u"--sign-in-attempts"_s, u"2"_s }))
            QFAIL("the server did not start");
        const QJsonObject wrong { { u"current"_s, u"Wrong#2026"_s }, { u"new"_s, u"Yeni#Parol1"_s } };
        // With a limit of 2, three wrong passwords are still answered with 403 and the fourth
        // request gets 429. The body stays the same, so the count alone makes the difference.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(call(port(), "POST", "/me/password", m_user, wrong).status, 403);
        const Answer slowed = call(port(), "POST", "/me/password", m_user, wrong);
        QCOMPARE(slowed.status, 429);
        // A missing header converts to 0 and fails, so this checks both that the header is there
        // and that it asks for at least one second.
        QVERIFY(slowed.header("Retry-After").toInt() >= 1);
    }

    // Every organisation path of docs/openapi.yaml answers its documented
    // methods and refuses the others with 405 (and nothing else is served).
    void openapiDocument_matchesServedRoutes()
    {
        if (!startServer(u"sqlite"_s))
            QFAIL("the server did not start");
        // NCR_SOURCE_DIR is a string literal set by the build and joined with the path at compile
        // time, so the document is found whatever the working directory is.
        QFile file(QStringLiteral(NCR_SOURCE_DIR "/docs/openapi.yaml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<QString, QSet<QByteArray>> documented;
        QString current;
        // This reads lines, not YAML, and depends on the indentation of the document: paths stand
        // two spaces in, as in "  /workers/{id}:", and methods four. With another indentation
        // nothing would be found and the check of the paths below would fail.
        static const QRegularExpression pathLine(u"^  (/[^:]*):\\s*$"_s);
        static const QRegularExpression methodLine(u"^    (get|post|patch|put|delete):"_s);
        // A method is filed under the last path seen, so the lines have to be read in order. Lines
        // that match neither pattern, such as descriptions, are passed over.
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (const auto m = pathLine.match(line); m.hasMatch())
                current = m.captured(1);
            else if (const auto m = methodLine.match(line); m.hasMatch())
                documented[current].insert(m.captured(1).toUpper().toLatin1());
        }
        // The paths covered by this test. Others in the document are read as well but not
        // compared, so a new organisation route has to be added here to be checked.
        const QStringList ours { u"/accounts"_s, u"/accounts/{id}"_s, u"/corrective-actions"_s,
            u"/corrective-actions/{id}"_s, u"/me"_s, u"/me/password"_s, u"/under-sections"_s, u"/under-sections/{id}"_s,
            u"/workers"_s, u"/workers/{id}"_s };
        for (const QString &path : ours)
            QVERIFY2(documented.contains(path), qPrintable(path));
        // The server is new, so this worker has the id 1. The same number is then used for {id} in
        // the other paths, whatever kind of record it meets there.
        const int worker = addWorker(u"A"_s, u"B"_s);
        for (const QString &path : ours) {
            QString concrete = path;
            concrete.replace(u"{id}"_s, QString::number(worker));
            // DELETE comes last, so the change to 999 below affects no other method of the path;
            // concrete is built anew for the next path.
            for (const QByteArray method : { "GET", "POST", "PATCH", "PUT", "DELETE" }) {
                // A DELETE on /accounts/{id} would take the sample administrator's permission.
                if (method == "DELETE" && path == u"/accounts/{id}"_s)
                    concrete.replace(QString::number(worker), u"999"_s);
                // The empty object is sent with every method. It does not have to be good input:
                // 400, 404 or 409 also prove that the route serves the method, and 405 alone says
                // that it does not.
                const Answer a = ServerSignIn::request(
                    port(), method, "/brenmor" + concrete.toUtf8(), m_admin, "application/json", "{}");
                // Looked up by the path as documented, with {id}, and not by the one that was
                // requested.
                const bool allowed = documented.value(path).contains(method);
                QVERIFY2(
                    allowed ? a.status != 405 : a.status == 405, qPrintable(QString::fromLatin1(method) + concrete));
            }
        }
    }

    // --sample-data gives a first run a coherent organisation, once.
    void sampleOrganisation_data() { addBackendRows(); }
    void sampleOrganisation()
    {
        QFETCH(QString, backend);
        QString url;
        // The condition also does the work: for PostgreSQL it stores the new database's URL in
        // url. For SQLite it stops at the first comparison, so url stays empty and is set to a
        // file below.
        if (backend == u"postgresql"_s && (m_pgAdminUrl.isEmpty() || (url = freshPostgres()).isEmpty()))
            QSKIP("NCR_TEST_PG_URL is not set");
        m_fixtureBackend.clear();
        // Declared outside the loop, so that the file outlives the first server and the second one
        // starts on the same data.
        QTemporaryDir dir;
        if (url.isEmpty())
            url = u"sqlite:"_s + dir.filePath(u"sample.sqlite"_s);
        for (int run = 0; run < 2; ++run) { // the second start adds nothing
            // The assignment releases the first run's server before start() is called on the new
            // one.
            m_server = std::make_unique<CatalogueServerProcess>(url, QStringList { u"--sample-data"_s });
            QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
            const Answer admin = ServerSignIn::signIn(port(), ServerSignIn::kAdminMail, ServerSignIn::kSamplePassword);
            const Answer user = ServerSignIn::signIn(port(), ServerSignIn::kUserMail, ServerSignIn::kSamplePassword);
            // With --sample-data the sample accounts have workers, so signing in gives a person's
            // name. With --sample-users, as accounts() shows, the administrator has none and gets
            // the address.
            QCOMPARE(admin.json.value(u"name"_s).toString(), u"Rovan Dalbeyov"_s);
            QCOMPARE(user.json.value(u"name"_s).toString(), u"Semir Torqalov"_s);
            const QByteArray token = admin.token().toLatin1();
            // Builds "name surname" for the whole list at once, so that the loop below can count
            // each person.
            const QStringList workers = [&] {
                QStringList out;
                for (const QJsonValue v : list(port(), "/workers", token))
                    out << v.toObject().value(u"name"_s).toString() + u' '
                            + v.toObject().value(u"surname"_s).toString();
                return out;
            }();
            // Exactly one, not at least one: in the second run a 2 would mean that the start had
            // added its samples again.
            for (const QString &name : { u"Rovan Dalbeyov"_s, u"Semir Torqalov"_s, u"Tagir Mesdanov"_s,
                     u"Aqil Vemsurov"_s, u"Nidar Kelbinov"_s, u"Zamir Orxalov"_s })
                QVERIFY2(workers.count(name) == 1, qPrintable(name));
            // This route is read without a token and sends its ids as text, unlike the worker
            // routes.
            const QJsonArray sections = ServerSignIn::request(port(), "GET", "/brenmor/section/all").document().array();
            QCOMPARE(sections.size(), 4);
            const int quality = sections.at(0).toObject().value(u"id"_s).toString().toInt();
            QCOMPARE(sections.at(0).toObject().value(u"name"_s).toString(), u"KEYFIYYƏT"_s);
            QCOMPARE(names(list(port(), "/under-sections?sectionId=" + QByteArray::number(quality), token)),
                (QStringList { u"1 ULTRASON"_s, u"2 ULTRASON"_s, u"3 ULTRASON"_s, u"1 İLK GÖZ"_s, u"2 İLK GÖZ"_s,
                    u"3 İLK GÖZ"_s, u"RENTGEN/RENTGEN"_s }));
            // Seven in the first section, checked by name above, and four in each of the other
            // three, which gives 19.
            QCOMPARE(list(port(), "/under-sections", token).size(), 7 + 4 + 4 + 4);
            QCOMPARE(names(list(port(), "/corrective-actions", token)),
                (QStringList { u"Düzəltmə"_s, u"Düzəldici tədbir"_s }));
            // The sample reports are of that section.
            QCOMPARE(call(port(), "GET", "/reports/1", token).json.value(u"sectionId"_s).toInt(), quality);
        }
    }

    // An older database: its accounts get a worker each, named after the
    // address, found by the search; its reports keep their stored names.
    void migration_data() { addBackendRows(); }
    // Builds a database at version 4 by hand, starts the server on it and checks what the newer
    // migrations made of the accounts and of a report.
    void migration()
    {
        QFETCH(QString, backend);
        QTemporaryDir dir;
        QString url;
        if (backend == u"sqlite"_s)
            url = u"sqlite:"_s + dir.filePath(u"old.sqlite"_s);
        else if (m_pgAdminUrl.isEmpty() || (url = freshPostgres()).isEmpty())
            QSKIP("NCR_TEST_PG_URL is not set");
        {
            // factoryFor() returns a function that opens connections, and it is called at once for
            // a single one. The enclosing block closes this connection before the server opens the
            // database.
            auto c = ConnectionPool::factoryFor(url.toStdString())();
            c->exec("CREATE TABLE schema_version (version INTEGER PRIMARY KEY)");
            // Applies the project's own migrations up to version 4, so the old tables are the real
            // ones and not a copy that could drift. Later versions are left for the server.
            for (const auto &m : SchemaMigrations::all()) {
                if (m.version > 4)
                    continue;
                c->exec(m.sql);
                // A migration has a part for both databases and may have one for a single dialect.
                // The second part is run after the first and left out when empty.
                const auto own = c->dialect() == SqlConnection::Dialect::Sqlite ? m.sqliteSql : m.postgresSql;
                if (!own.empty())
                    c->exec(own);
                // Records the step as done. Without these rows the server could not know where to
                // go on, and would meet tables that exist already.
                c->query("INSERT INTO schema_version (version) VALUES ($1)", { std::int64_t { m.version } });
            }
            // Hashed once and used for both accounts, which therefore share the password. It is
            // the same text as kPassword.
            const std::string digest = PasswordDigest::hash("Ayten#2027");
            // Status 1 is the administrator and 0 the ordinary user. The second address is in
            // capitals to show that the worker's name is taken over as written while the search
            // still finds it.
            for (const auto &[id, mail, status] :
                { std::tuple { 1, "ayten.quliyeva@plant.az", 1 }, std::tuple { 2, "RAUF@plant.az", 0 } })
                c->query("INSERT INTO app_user (id, mail, digest, status, created_at, changed_at, disabled) "
                         "VALUES ($1, $2, $3, $4, 0, 0, 0)",
                    { std::int64_t { id }, std::string_view(mail), std::string_view(digest), std::int64_t { status } });
            // The rows were inserted with ids of their own, so the counter has to be moved by
            // hand; otherwise the next account would be given an id that is in use. The same goes
            // for the counters of sections and reports below.
            c->query("UPDATE auth_state SET last_user_id = 2 WHERE id = 1", {});
            c->query(
                "INSERT INTO catalogue_record (catalogue, id, name, status) VALUES ('section', 1, 'PORTAL', '0')", {});
            c->query("UPDATE catalogue_state SET last_id = 1 WHERE catalogue = 'section'", {});
            // The report holds names as plain text: its sender is stored as the address of account
            // 2, and its persons as a JSON array. The last checks of this test compare against
            // exactly these values.
            c->query("INSERT INTO report (id, version, state, sender_user_id, sender_name, idempotency_key, sent_at, "
                     "accept_deadline, accepted_by_user_id, accepted_by_name, accepted_at, timer_fixed, form_date, "
                     "initiator, persons, raised_to, applies_to, section, area, title, finding_type, description, "
                     "standard_clause, rca_required, office, search_text) VALUES (1, 1, 1, 2, 'RAUF@plant.az', '', 0, "
                     "0, 0, '', 0, -1, '2026-11-30', 'Rovan Dalbeyov', '[\"Aqil Vemsurov\"]', '', '', 'PORTAL', "
                     "'1p', 'Ölçmə', 'UYĞUNSUZLUQ', 'x', '', 1, '{}', 'ölçmə')",
                {});
            c->query("UPDATE report_chain SET last_report_id = 1 WHERE id = 1", {});
        }
        m_fixtureBackend.clear();
        // The server is given the old database without any sample option, so what the checks find
        // comes from the rows above and from the migration.
        m_server = std::make_unique<CatalogueServerProcess>(url);
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        // Signing in with the old password shows that the digest survived and that status 1 became
        // an administrator.
        const QByteArray admin = signIn(u"ayten.quliyeva@plant.az"_s, u"Ayten#2027"_s);
        QVERIFY(!admin.isEmpty());
        const QJsonArray accounts = list(port(), "/accounts", admin);
        QCOMPARE(accounts.size(), 2);
        // The worker's name is the part of the address before the @, and its upper or lower case
        // is kept, as the second account shows.
        QCOMPARE(accounts.at(0).toObject().value(u"name"_s).toString(), u"ayten.quliyeva"_s);
        QCOMPARE(accounts.at(0).toObject().value(u"vision"_s).toString(), u"all"_s);
        QCOMPARE(accounts.at(1).toObject().value(u"name"_s).toString(), u"RAUF"_s);
        QCOMPARE(accounts.at(1).toObject().value(u"vision"_s).toString(), u"own"_s); // as it saw before
        // A lower-case query finds the name in capitals, so the migrated workers are searchable
        // without having been edited first.
        QCOMPARE(names(list(port(), "/workers?q=rauf", admin)), QStringList { u"RAUF"_s });
        // The migrated worker is edited like any other; new workers get new ids.
        const int worker = accounts.at(1).toObject().value(u"workerId"_s).toInt();
        QCOMPARE(call(port(), "PATCH", "/workers/" + QByteArray::number(worker), admin,
                     { { u"name"_s, u"Rauf"_s }, { u"surname"_s, u"Əliyev"_s } })
                     .status,
            200);
        // addWorker() sends m_admin, which may still hold the token of an earlier test's server,
        // so it is replaced first.
        const int fresh = [&] {
            m_admin = admin;
            return addWorker(u"Yeni"_s, u"İşçi"_s);
        }();
        // The migration gave the ids 1 and 2 to the workers of the two accounts. A 3 shows that it
        // also moved the counter on, so new workers do not collide with them.
        QCOMPARE(fresh, 3);
        QCOMPARE(ServerSignIn::signIn(port(), u"RAUF@plant.az"_s, u"Ayten#2027"_s).json.value(u"name"_s).toString(),
            u"Rauf Əliyev"_s);
        // The report keeps what it was filed with.
        const QJsonObject report = call(port(), "GET", "/reports/1", admin).json;
        // The sender's worker has a new name by now, but the report still shows the address it was
        // filed under. Following the account to its worker here would rewrite old reports.
        QCOMPARE(report.value(u"sender"_s).toObject().value(u"name"_s).toString(), u"RAUF@plant.az"_s);
        QCOMPARE(report.value(u"initiator"_s).toString(), u"Rovan Dalbeyov"_s);
        QCOMPARE(report.value(u"section"_s).toString(), u"PORTAL"_s);
        QCOMPARE(report.value(u"persons"_s).toArray().at(0).toString(), u"Aqil Vemsurov"_s);
    }
};

// Starts the tests with a QCoreApplication and no GUI, so they run without a display. The include
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestOrgServer)
#include "tst_orgserver.moc"
