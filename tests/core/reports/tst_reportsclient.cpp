// The reports client, the server-backed inbox and the detail controller
// against the real report routes on a temporary database: paging with the
// server's cursor, the drawer's state filter and the search, the whole
// workflow with its history rows, signatures, a stale version, an ordinary
// user's own reports and paging while another client files reports.
#include "ReportTestServer.h"

#include "core/inbox/AllMesaj.h"
#include "core/inbox/DocumentController.h"
#include "core/network/HttpClient.h"
#include "core/reports/ReportDetailController.h"
#include "core/reports/ReportsClient.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// One signed-in user's connection: the HTTP client and the reports client that works through it.
// Tests that need two users at once create two of these.
struct Session
{
    // Must stay declared before client: members are built in this order and destroyed in reverse,
    // and client is constructed from http.
    HttpClient http;
    ReportsClient client;
    // The token is handed over as a callable that owns its own QString copy, so it does not depend
    // on the caller's pointer later.
    Session(int port, const char *token)
        : http(ReportFixtures::baseUrl(port))
        , client(http, [t = QString::fromLatin1(token)] { return t; })
    {
    }
};

// Reads every page of the controller's list.
bool readAll(DocumentController &c)
{
    // The bound turns a list that never ends into a failed test instead of a hang. Each round
    // waits until the controller is idle before it asks for the next page.
    for (int guard = 0; guard < 1000; ++guard) {
        if (!QTest::qWaitFor([&] { return !c.isFetching(); }))
            return false;
        // Nothing more to fetch can also follow a failed load, so the loading state decides the
        // result. An EMPTY list counts as read successfully.
        if (!c.canFetchMore())
            return c.loading() != Loading::FAILED;
        c.fetchMore();
    }
    return false;
}

// Finds the id the server gave to a catalogue record by reading the whole catalogue and comparing
// names exactly. The first match wins; an empty string means no record has that name.
QString recordId(int port, const QByteArray &catalogue, const QString &name)
{
    const QJsonArray all = QJsonDocument::fromJson(
        httpExchange(port, "GET", "/brenmor/" + catalogue + "/all", {}).body).array();
    for (const QJsonValue &v : all)
        if (v.toObject().value(u"name"_s).toString() == name)
            return v.toObject().value(u"id"_s).toString();
    return {};
}

// Keeps the order of the rows, so a comparison checks the sequence of the steps as well as their
// names.
QStringList actionsOf(const QList<HistoryEntry> &rows)
{
    QStringList out;
    for (const HistoryEntry &e : rows)
        out << e.action;
    return out;
}
} // namespace

// All tests share one server and one database, and Qt Test runs them in the order they are
// declared. Reports filed by one test stay for the next, so the tests that expect exactly the
// sample reports must come before those that file new ones.
class TestReportsClient : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    // Holds the database file and the photos. Declared before m_server, so the directory is
    // removed only after the server object is destroyed.
    QTemporaryDir m_dir;
    ReportTestServer m_server;
    int port() const { return m_server.port(); }

private Q_SLOTS:
    // The session's Authorization goes only with pictures of this server:
    // the same scheme, host and port as the base address.
    void pictureHeaders_onlyForThisServer_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("sent");
        QTest::newRow("a photo of this server")
            << u"http://127.0.0.1:8080/brenmor/reports/1/photos/2"_s << u"t"_s << true;
        QTest::newRow("another host") << u"http://example.org:8080/brenmor/x.jpg"_s << u"t"_s << false;
        QTest::newRow("another port") << u"http://127.0.0.1:8081/brenmor/x.jpg"_s << u"t"_s << false;
        QTest::newRow("another scheme") << u"https://127.0.0.1:8080/brenmor/x.jpg"_s << u"t"_s << false;
        // The address matches here, but an empty token means there is nothing to send.
        QTest::newRow("no session") << u"http://127.0.0.1:8080/brenmor/x.jpg"_s << QString() << false;
    }
    void pictureHeaders_onlyForThisServer()
    {
        QFETCH(QString, url);
        QFETCH(QString, token);
        QFETCH(bool, sent);
        // A fixed base address instead of port(), because the rows spell out port 8080.
        HttpClient http(u"http://127.0.0.1:8080/brenmor"_s);
        ReportsClient client(http, [token] { return token; });
        const auto headers = client.pictureHeaders(QUrl(url));
        // For a match the list must hold exactly one header, with the token "t" behind the Bearer
        // scheme.
        if (sent)
            QCOMPARE(headers, (QList<QPair<QByteArray, QByteArray>> { { "Authorization", "Bearer t" } }));
        else
            QVERIFY(headers.isEmpty());
    }

    // Qt Test calls this once before the first test, wherever it is declared; if a check in it
    // fails, the tests do not run.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        QString error;
        QVERIFY2(m_server.start(u"sqlite:"_s + m_dir.filePath(u"reports.db"_s), m_dir.filePath(u"photos"_s), &error),
                 qPrintable(error));
        // Later tests count on these samples: 14 messages in all, with ids such as 1, 2, 3 for
        // waiting and 12, 13, 14 for cancelled.
        QCOMPARE(ReportFixtures::installSamples(m_server), 14);
        // wholeWorkflow_recordsEveryStepInTheHistory looks up these two records by the same names,
        // so the texts must stay equal in both places.
        QVERIFY(ReportFixtures::addRecord(port(), "causes", u"AVADANLIQ XƏTASI / EQUIPMENT FAILURE"_s));
        QVERIFY(ReportFixtures::addRecord(port(), "section", u"KEYFIYYƏT"_s));
    }
    void cleanupTestCase()
    {
        // The server goes down first, while the test environment still exists.
        m_server.stop();
        m_env.reset();
    }

    void noSession_showsTheSampleMessages()
    {
        HttpClient http(ReportFixtures::baseUrl(port()));
        // An empty token stands for no session. The inbox then takes its messages from AllMesaj
        // with the same state filter.
        ReportsClient client(http, [] { return QString(); });
        DocumentController inbox(&client);
        inbox.editMesajList(2);
        QVERIFY(!inbox.fromServer());
        QCOMPARE(inbox.mesajList(), AllMesaj::mesajList(2));
        // The list is there at once and no request is waiting, so the samples did not come over
        // the network.
        QCOMPARE(http.pending(), 0);
    }

    void sampleData_pagesToTheFourteenInboxMessages()
    {
        Session s(port(), ReportTestServer::adminToken);
        // With a page size of 5 the 14 messages need three pages: 5, 5 and 4.
        DocumentController inbox(&s.client, 5);
        inbox.editMesajList(0);
        QTRY_COMPARE(inbox.mesajList().size(), 5); // one page
        QVERIFY(inbox.canFetchMore());
        QVERIFY(readAll(inbox));
        // Compares content and order with the built-in list. A report filed before this test would
        // add a fifteenth message and break it.
        QCOMPARE(inbox.mesajList(), AllMesaj::mesajList(0));
    }

    void drawerFilterAndSearch_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        // State 0 in the rows below means no state filter, and an empty text means no search.
        QTest::newRow("waiting") << 1 << QString() << QList<int>{1, 2, 3};
        QTest::newRow("accepted") << 2 << QString() << QList<int>{4, 5};
        QTest::newRow("cancelled") << 6 << QString() << QList<int>{12, 13, 14};
        QTest::newRow("search in all") << 0 << u"problem2"_s << QList<int>{4};
        QTest::newRow("search, other case") << 0 << u"PROBLEM10"_s << QList<int>{12};
        // "problem2" matches only report 4, which is accepted, so adding the waiting filter leaves
        // nothing.
        QTest::newRow("search and state") << 1 << u"problem2"_s << QList<int>{};
        QTest::newRow("search, nothing") << 0 << u"yoxdur"_s << QList<int>{};
    }
    void drawerFilterAndSearch()
    {
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        Session s(port(), ReportTestServer::adminToken);
        DocumentController inbox(&s.client);
        // Both conditions are set before the wait, so the final list has to satisfy the search and
        // the state together.
        inbox.setSearchText(text);
        inbox.editMesajList(state);
        // EMPTY is a proper answer here. A failed load matches neither value, so the wait runs out
        // and the test fails.
        QTRY_VERIFY(inbox.loading() == Loading::DONE || inbox.loading() == Loading::EMPTY);
        QVERIFY(readAll(inbox));
        QList<int> got;
        // A message without an id becomes 0, which no row expects, so it cannot slip through
        // unnoticed.
        for (const TestMesaj &m : inbox.mesajList())
            got << m.id.value_or(0);
        QCOMPARE(got, ids);
        QCOMPARE(inbox.loading(), ids.isEmpty() ? Loading::EMPTY : Loading::DONE);
    }

    void wholeWorkflow_recordsEveryStepInTheHistory()
    {
        // Filed by an ordinary user with two photos; the administrator's session below then
        // handles it.
        const int id = ReportFixtures::file(port(), ReportTestServer::userToken, u"Kalibrləmə xətası"_s, 2);
        QVERIFY(id > 0);
        Session s(port(), ReportTestServer::adminToken);
        // The last argument is true for the administrator. ordinaryUser_seesOnlyOwnReports passes
        // false and gets no actions.
        ReportDetailController c(s.client, id, true);
        QSignalSpy changed(&c, &ReportDetailController::reportChanged);
        c.load();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        QCOMPARE(c.report().state, ReportState::Waiting);
        QCOMPARE(c.report().photos.size(), 2);
        QCOMPARE(c.report().title, u"Kalibrləmə xətası"_s);
        QCOMPARE(c.actions(), (QList<ReportAction>{ReportAction::Accept, ReportAction::Cancel}));

        // Each step is asynchronous. The QTRY check after it runs the event loop until the answer
        // has arrived, and the next step must not start before that, since it builds on the
        // report's new state.
        c.accept();
        QTRY_COMPARE(c.report().state, ReportState::Accepted);
        QCOMPARE(c.report().acceptedBy->name, u"Tagir Mesdanov"_s);
        QVERIFY(!c.allows(ReportAction::Submit)); // nothing filled yet

        // The root cause is sent by record ids, not names; the name checked after saving is the
        // one that comes back in the report.
        ReportOfficeFields f;
        f.rootCause.causeId = recordId(port(), "causes", u"AVADANLIQ XƏTASI / EQUIPMENT FAILURE"_s);
        f.rootCause.sectionId = recordId(port(), "section", u"KEYFIYYƏT"_s);
        QVERIFY(!f.rootCause.causeId.isEmpty());
        f.rootCause.whys = {u"Cihaz yoxlanılmayıb"_s, u"Yoxlama planı köhnədir"_s, u"Plan sahibi yoxdur"_s};
        f.correctiveAction = u"Kalibrləmə planı yenilənsin."_s;
        f.responsiblePerson = u"Zamir Orxalov"_s;
        f.actionDueDate = u"2026-12-30"_s;
        c.saveOffice(f, true); // saves, then sends for approval
        QTRY_COMPARE(c.report().state, ReportState::AwaitingApproval);
        // These values are read from the controller's report, not from f, so they show what it
        // holds after the save.
        QCOMPARE(c.report().office.rootCause.whys, f.rootCause.whys);
        QCOMPARE(c.report().office.rootCause.causeName, u"AVADANLIQ XƏTASI / EQUIPMENT FAILURE"_s);
        QCOMPARE(c.report().office.actionDueDate, u"2026-12-30"_s);

        // The first text is the effectiveness check, the second the password that signs the step.
        c.approve(u"Təkrar ölçmələr etalona uyğundur."_s, u"right-password"_s);
        QTRY_COMPARE(c.report().state, ReportState::Approved);
        QCOMPARE(c.report().office.effectivenessCheck, u"Təkrar ölçmələr etalona uyğundur."_s);
        QVERIFY(c.actions().isEmpty());

        // Five rows for four calls and the filing would be one too few if saving and submitting
        // were merged: saveOffice with true leaves an "edited" row and a "submitted" row.
        const QList<HistoryEntry> rows = c.historyNewestFirst();
        // The approval carries its effectiveness check: one signed change.
        QCOMPARE(
            actionsOf(rows), (QStringList { u"approved"_s, u"submitted"_s, u"edited"_s, u"accepted"_s, u"filed"_s }));
        QCOMPARE(rows.first().signer->name, u"Tagir Mesdanov"_s);
        QCOMPARE(rows.first().signatureMeaning, u"approved"_s);
        // The top row is the approval, a move from 3 to 5. The bottom row is the filing, so its
        // actor is the user who sent the report and not the administrator.
        QCOMPARE(rows.first().fromState, std::optional<int>(3));
        QCOMPARE(rows.first().toState, 5);
        QCOMPARE(rows.last().actor.name, u"Rovan Dalbeyov"_s);
        QCOMPARE(rows.first().changedFields, QStringList { u"effectivenessCheck"_s });
        // Equal times are allowed, because quick steps can fall on the same timestamp.
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i - 1].at >= rows[i].at);
        QVERIFY(changed.size() >= 4); // accepted, saved, submitted, approved
    }

    void signedSteps_refuseAWrongPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("notice");
        QTest::newRow("wrong") << u"wrong-password"_s << u"İmza qəbul olunmadı: şifrə yanlışdır."_s;
        QTest::newRow("throttled") << u"throttled"_s << u"Çox yanlış cəhd oldu; bir az sonra yenidən yoxlayın."_s;
    }
    void signedSteps_refuseAWrongPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, notice);
        // A new report for each row, because every run ends with its report cancelled.
        const int id = ReportFixtures::file(port(), ReportTestServer::userToken, u"İmzasız ləğv"_s);
        Session s(port(), ReportTestServer::adminToken);
        ReportDetailController c(s.client, id, true);
        c.load();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        const int version = c.report().version;
        // Created after loading, so it counts only the answers to the signed steps that follow.
        QSignalSpy answered(&c, &ReportDetailController::signedStepAnswered);
        c.cancel(u"Təkrar"_s, password);
        QTRY_VERIFY(!c.busy());
        // Said to the signature (the dialog shows it), not as the page's notice.
        QCOMPARE(answered.size(), 1);
        // The first argument is true when the signature was refused, the second is the message to
        // show.
        QCOMPARE(answered.first().at(0).toBool(), true);
        QCOMPARE(answered.first().at(1).toString(), notice);
        QVERIFY(c.notice().isEmpty());
        QCOMPARE(c.report().state, ReportState::Waiting);
        // The controller's own copy could hide a change on the server, so the report is read again
        // before the versions are compared.
        c.load();
        QTRY_VERIFY(!c.busy());
        QCOMPARE(c.report().version, version); // nothing changed on the server
        // The same controller can try again after a refusal. The second answer carries false, and
        // the state moves to Cancelled.
        c.cancel(u"Təkrar"_s, u"right-password"_s);
        QTRY_COMPARE(c.report().state, ReportState::Cancelled);
        QCOMPARE(answered.size(), 2);
        QCOMPARE(answered.last().at(0).toBool(), false);
        // The reason given with the cancel ends up as the comment of the newest history row.
        QCOMPARE(c.historyNewestFirst().first().comment, u"Təkrar"_s);
        QCOMPARE(c.historyNewestFirst().first().signatureMeaning, u"cancelled"_s);
    }

    void staleVersion_reloadsAndSaysSo()
    {
        const int id = ReportFixtures::file(port(), ReportTestServer::userToken, u"İki inzibatçı"_s);
        // Two administrators with their own connections. Both must load before the first one
        // accepts, otherwise the second would not hold an outdated version.
        Session a(port(), ReportTestServer::adminToken);
        Session b(port(), ReportTestServer::admin2Token);
        ReportDetailController first(a.client, id, true);
        ReportDetailController second(b.client, id, true);
        first.load();
        second.load();
        QTRY_COMPARE(first.loading(), Loading::DONE);
        QTRY_COMPARE(second.loading(), Loading::DONE);
        first.accept();
        QTRY_COMPARE(first.report().state, ReportState::Accepted);

        // Both spies start after the load, so they count only what the refused steps cause.
        QSignalSpy editors(&second, &ReportDetailController::editorsReset);
        QSignalSpy changed(&second, &ReportDetailController::reportChanged);
        second.accept(); // saw version 1
        QTRY_VERIFY(!second.busy());
        QCOMPARE(second.notice(), ReportDetailController::conflictNotice());
        QCOMPARE(second.report().state, ReportState::Accepted); // the current report came with the refusal
        QCOMPARE(second.report().acceptedBy->name, u"Tagir Mesdanov"_s);
        // One refusal gives one reportChanged, because the controller takes over the current
        // report.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(editors.size(), 0); // the editors keep what was typed

        // An edit on a stale version is refused the same way.
        ReportOfficeFields f;
        // The first refusal brought the second controller up to date, so it is outdated again only
        // once the first one has saved "Birinci". Its own "İkinci" is then refused, and its report
        // shows the text that was saved first.
        f.correctiveAction = u"Birinci"_s;
        first.saveOffice(f);
        QTRY_COMPARE(first.report().office.correctiveAction, u"Birinci"_s);
        f.correctiveAction = u"İkinci"_s;
        second.saveOffice(f);
        QTRY_VERIFY(!second.busy());
        QCOMPARE(second.notice(), ReportDetailController::conflictNotice());
        QCOMPARE(second.report().office.correctiveAction, u"Birinci"_s);
        QCOMPARE(editors.size(), 0);
    }

    void ordinaryUser_seesOnlyOwnReports()
    {
        // One report for each of two users, so a list that ignored the owner would hold more than
        // one.
        const int mine = ReportFixtures::file(port(), ReportTestServer::otherToken, u"Nidarın hesabatı"_s);
        const int theirs = ReportFixtures::file(port(), ReportTestServer::userToken, u"Rovanın hesabatı"_s);
        QVERIFY(mine > 0 && theirs > 0);
        Session s(port(), ReportTestServer::otherToken);
        DocumentController inbox(&s.client);
        inbox.setSamplesWithoutSession(false);
        inbox.editMesajList(0);
        QVERIFY(readAll(inbox));
        QTRY_COMPARE(inbox.loading(), Loading::DONE);
        // The count of one holds because no other test files with otherToken; a new test that does
        // so earlier would raise it.
        QCOMPARE(inbox.mesajList().size(), 1);
        QCOMPARE(inbox.mesajList().first().id, std::optional<int>(mine));

        ReportDetailController own(s.client, mine, false);
        own.load();
        QTRY_COMPARE(own.loading(), Loading::DONE);
        QVERIFY(own.actions().isEmpty()); // read-only
        // Someone else's report ends as EMPTY with an invalid report, not as FAILED.
        ReportDetailController other(s.client, theirs, false);
        other.load();
        QTRY_COMPARE(other.loading(), Loading::EMPTY);
        QVERIFY(!other.report().isValid());
    }

    void paging_whileAnotherClientFiles()
    {
        Session s(port(), ReportTestServer::adminToken);
        // The page size of 4 matters: the three waiting samples and the two reports left by the
        // test before make at least five, so a second page exists.
        DocumentController inbox(&s.client, 4);
        inbox.editMesajList(1);
        QTRY_VERIFY(!inbox.isFetching());
        QCOMPARE(inbox.loading(), Loading::DONE);
        QVERIFY(inbox.canFetchMore()); // more waiting reports than one page
        const int before = static_cast<int>(inbox.mesajList().size());
        QList<int> filed;
        // Filed after the first page was read and before the next one is asked for, so the
        // remaining pages are read from a list that has grown meanwhile.
        for (int i = 0; i < 6; ++i)
            filed << ReportFixtures::file(port(), ReportTestServer::userToken, u"Yeni %1"_s.arg(i));
        QVERIFY(readAll(inbox));
        QList<int> ids;
        for (const TestMesaj &m : inbox.mesajList())
            ids << m.id.value_or(0);
        QVERIFY2(std::is_sorted(ids.begin(), ids.end()), "ascending ids");
        // A set drops duplicates, so equal sizes mean that no report came on two pages.
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), ids.size()); // never twice
        for (int id : filed)
            QVERIFY(ids.contains(id));
        // A first page of 4 must grow to at least 10, so neither the old reports nor the six new
        // ones may be lost.
        QVERIFY(ids.size() >= before + 6);
    }
};

// The inbox and detail controllers are tested without any window, so a QCoreApplication is enough;
// it supplies the event loop that the QTRY checks need.
QTEST_GUILESS_MAIN(TestReportsClient)
#include "tst_reportsclient.moc"
