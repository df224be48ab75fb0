// The four catalogue controllers against a scripted HTTP server: request
// bytes, answers the real server never gives, failures, overlapping reads.
#include "core/catalogue/AppliesController.h"
#include "core/catalogue/CausesController.h"
#include "core/catalogue/FindingController.h"
#include "core/catalogue/RaisedController.h"
#include "core/catalogue/RaisedServicePath.h"
#include "core/catalogue/SectionController.h"
#include "core/log/Console.h"
#include "core/network/HttpClient.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "support/ClientWait.h"
#include "support/ScriptedServer.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Lets one test body run against all four controllers: the helpers below switch on it and call
// each class's own method names. A new value needs a case in each of those switches. They have no
// default, so a forgotten case would make read() or add() quietly do nothing. The numeric value
// also starts the row names of answers_data, where "2 500" is Applies answered with status 500.
enum class Kind { Section, Causes, Applies, Raised };

// Hands out the registry's controller as its base class, which is enough for checking state. The
// tests look it up afresh, because init() and cleanup() renew the registry around each test and
// each data row.
CatalogueControllerBase &controller(Kind k)
{
    switch (k) {
    case Kind::Section: return Get::find<SectionController>();
    case Kind::Causes: return Get::find<CausesController>();
    case Kind::Applies: return Get::find<AppliesController>();
    case Kind::Raised: return Get::find<RaisedController>();
    }
    // The cases above return for every enumerator, so this line just tells the compiler that no
    // return value is lacking. Reaching it with a value cast from outside the enumeration is
    // undefined behaviour.
    Q_UNREACHABLE();
}

// Each operation through the controller's own name.
void read(Kind k)
{
    switch (k) {
    case Kind::Section: Get::find<SectionController>().fetchAllSection(); break;
    case Kind::Causes: Get::find<CausesController>().fetchAllCauses(); break;
    case Kind::Applies: Get::find<AppliesController>().fetchAllApplies(); break;
    case Kind::Raised: Get::find<RaisedController>().fetchAllRaiseds(); break;
    }
}
// The test class has a slot of the same name, which hides this function inside the class. The slot
// therefore has to call it as ::search.
void search(Kind k, const QString &t)
{
    switch (k) {
    case Kind::Section: Get::find<SectionController>().sectionSearch(t); break;
    case Kind::Causes: Get::find<CausesController>().causesSearch(t); break;
    case Kind::Applies: Get::find<AppliesController>().appliesSearch(t); break;
    case Kind::Raised: Get::find<RaisedController>().raisedSearch(t); break;
    }
}
// Takes the name alone. The status=0 that requestBytes expects in the form is added by the
// controller.
void add(Kind k, const QString &n)
{
    switch (k) {
    case Kind::Section: Get::find<SectionController>().sectionAdd(n); break;
    case Kind::Causes: Get::find<CausesController>().causesdAdd(n); break;
    case Kind::Applies: Get::find<AppliesController>().appliesdAdd(n); break;
    case Kind::Raised: Get::find<RaisedController>().raisedAdd(n); break;
    }
}
// The name comes before the id, the reverse of their order in the form that is sent. Both are
// strings, so swapped arguments would still compile.
void rename(Kind k, const QString &n, const QString &id)
{
    switch (k) {
    case Kind::Section: Get::find<SectionController>().sectionUpdate(n, id); break;
    case Kind::Causes: Get::find<CausesController>().causesUpdate(n, id); break;
    case Kind::Applies: Get::find<AppliesController>().appliesUpdate(n, id); break;
    case Kind::Raised: Get::find<RaisedController>().raisedUpdate(n, id); break;
    }
}
// Hiding is a change of status: the form carries the id and status=1, and the next read leaves
// such a record out. The Applies method is called raisedVisible, yet requestBytes expects its
// request at /applies/vis.
void hide(Kind k, const QString &id)
{
    switch (k) {
    case Kind::Section: Get::find<SectionController>().sectionVisible(id); break;
    case Kind::Causes: Get::find<CausesController>().causesVisible(id); break;
    case Kind::Applies: Get::find<AppliesController>().raisedVisible(id); break;
    case Kind::Raised: Get::find<RaisedController>().raisedVisible(id); break;
    }
}

QStringList shownNames(const CatalogueControllerBase &c)
{
    QStringList names;
    for (qsizetype i = 0; i < c.shownCount(); ++i)
        names << c.shownAt(i).name.value_or(u"<none>"_s);
    return names;
}

// One record per case of the status filter: "0", "1" and no status at all. Only the first is
// shown, so a missing status does not count as "0", and a read of this answer ends with the single
// name Məhsul.
const QByteArray kThree = R"([{"id":"1","name":"Məhsul","status":"0"},{"id":"2","name":"Prosses","status":"1"},{"id":"3","name":"Ad"}])";
// Both records pass the filter, so a read of this answer shows two names in this order.
const QByteArray kTwo = R"([{"id":"1","name":"Məhsul","status":"0"},{"id":"4","name":"İstehsal","status":"0"}])";
} // namespace

// Lets Kind travel through the test data table by addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestCatalogueController : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Held by pointer so that each test starts with a new server and a test can take it away
    // halfway to get a refused connection.
    std::unique_ptr<ScriptedServer> server;

    // Waits on the client, which the registry's controllers share, so a request of any of them
    // holds it up. A failed QVERIFY2 marks the test as failed but returns from this helper only;
    // the calling test goes on with its next line.
    void settle(CatalogueControllerBase &c) { QVERIFY2(ClientWait::settled(c.client()), "a request is still pending"); }
    void readAndSettle(Kind k)
    {
        read(k);
        settle(controller(k));
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. The server comes
    // first because its address goes into the settings, and the tests look up a controller only
    // after that address is in place.
    void init()
    {
        server = std::make_unique<ScriptedServer>();
        TestEnv::freshRegistry();
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
    }
    // Takes things down from the user to the used: the controllers work through the client, and
    // the client talks to the server. It also runs after a failed test. Where a test has already
    // dropped the server, the last reset does nothing.
    void cleanup()
    {
        ControllerRegistry::instance().reset();
        ProjectNetworkManager::resetForTests();
        server.reset();
    }

    // The paths here have no /brenmor prefix, although the requests seen by the server do. RAISEDS
    // and RAISED differ by one letter and give different paths; the read of the whole list goes to
    // /all.
    void raisedPathsComeFromTheEnumeration()
    {
        using RaiSedServicePathExtension::rawValue;
        QCOMPARE(rawValue(RaisedServicePath::RAISEDS), u"/raised/all"_s);
        QCOMPARE(rawValue(RaisedServicePath::RAISED), u"/raised/raised"_s);
        QCOMPARE(rawValue(RaisedServicePath::ADD), u"/raised/save"_s);
        QCOMPARE(rawValue(RaisedServicePath::UPDATE), u"/raised/update"_s);
        QCOMPARE(rawValue(RaisedServicePath::VIS), u"/raised/vis"_s);
    }

    void controllersShareTheOneClient()
    {
        auto &a = Get::find<SectionController>();
        auto &b = Get::find<AppliesController>();
        QCOMPARE(a.client(), b.client());
        QCOMPARE(Get::find<FindingController>().client(), a.client());
        QCOMPARE(a.client(), ProjectNetworkManager::instance().client());
        // LOADING is also the state before any read, so on its own it does not show that a request
        // is under way.
        QCOMPARE(a.loading(), Loading::LOADING);
        QVERIFY(server->requests.isEmpty()); // building sends nothing
    }

    // A controller works through the client it is built with and never
    // reaches for the shared connection itself.
    void controllerUsesTheClientItIsBuiltWith()
    {
        // Without this the last check would prove nothing: exists() must start from a state with
        // no shared connection, so that one made during the read would be noticed.
        ProjectNetworkManager::resetForTests();
        // Declared before the controller, so it is destroyed after it and outlives its user.
        HttpClient own(server->baseUrl());
        SectionController c(own);
        QCOMPARE(c.client(), &own);
        server->queue(ScriptedServer::json(kTwo));
        c.fetchAllSection();
        QTRY_COMPARE(c.loading(), Loading::DONE);
        QCOMPARE(shownNames(c), (QStringList { u"Məhsul"_s, u"İstehsal"_s }));
        QCOMPARE(server->requests.first().path, QByteArray("/brenmor/section/all"));
        QVERIFY(!ProjectNetworkManager::exists());
    }

    // Gives twenty rows, five operations for each of the four kinds. The bodies are spelled out as
    // bytes, so a change in the encoding or in the order of the fields fails here. A space becomes
    // "+", and other letters are escaped byte by byte from UTF-8: ğ is C4 9F, hence %C4%9F.
    void requestBytes_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        const QList<std::pair<Kind, QByteArray>> kinds{
            {Kind::Section, "section"}, {Kind::Causes, "causes"}, {Kind::Applies, "applies"}, {Kind::Raised, "raised"}};
        for (const auto &[kind, seg] : kinds) {
            const QByteArray base = QByteArray("/brenmor/" + seg);
            // The sum is wrapped in a QByteArray to get a real byte array whose constData() can be
            // taken. That temporary lives until the end of the statement, long enough for newRow
            // to read the name.
            QTest::newRow(QByteArray(seg + " read").constData()) << kind << u"read"_s << QByteArray(base + "/all") << QByteArray();
            QTest::newRow(QByteArray(seg + " add").constData()) << kind << u"add"_s << QByteArray(base + "/save")
                                        << QByteArray("name=A%C4%9Fac+b%C3%B6lm%C9%99&status=0");
            QTest::newRow(QByteArray(seg + " add empty").constData()) << kind << u"addEmpty"_s << QByteArray(base + "/save") << QByteArray("name=&status=0");
            // The name holds "&" and "=" on purpose. Unescaped they would split the form into
            // further fields; as %26 and %3D they stay part of the name.
            QTest::newRow(QByteArray(seg + " rename").constData()) << kind << u"rename"_s << QByteArray(base + "/update")
                                           << QByteArray("id=12&name=%C4%B0ki+s%C3%B6z+%26+%3D");
            QTest::newRow(QByteArray(seg + " hide").constData()) << kind << u"hide"_s << QByteArray(base + "/vis") << QByteArray("id=12&status=1");
        }
    }
    // No answer is queued, since the test looks at what reaches the server and not at the records
    // the controller ends up with.
    void requestBytes()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, op);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        if (op == u"read")
            read(kind);
        else if (op == u"add")
            add(kind, u"Ağac bölmə"_s);
        else if (op == u"addEmpty")
            add(kind, QString());
        else if (op == u"rename")
            rename(kind, u"İki söz & ="_s, u"12"_s);
        else
            hide(kind, u"12"_s);
        // A change is followed by a read of the whole catalogue.
        const int expected = op == u"read" ? 1 : 2;
        // The count is awaited first because requests go out and arrive while the event loop runs.
        // After a change there must be two, the POST and the read that follows it; settle() then
        // waits for the last answer.
        QTRY_COMPARE(server->requests.size(), expected);
        settle(controller(kind));
        const auto &first = server->requests.first();
        QCOMPARE(first.path, path);
        QCOMPARE(first.body, body);
        if (op == u"read") {
            QCOMPARE(first.method, QByteArray("GET"));
            QVERIFY(first.contentType.isEmpty());
        } else {
            QCOMPARE(first.method, QByteArray("POST"));
            QCOMPARE(first.contentType, QByteArray("application/x-www-form-urlencoded;charset=utf-8"));
            // The length counts encoded bytes, not characters: "id=12&status=1" gives 14. The line
            // breaks on both sides make this match a whole header line, so 14 is not found inside
            // 140.
            QVERIFY(first.raw.contains(QByteArray("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n")));
            const auto &then = server->requests.at(1);
            QCOMPARE(then.method, QByteArray("GET"));
            QVERIFY(then.path.endsWith("/all"));
        }
    }

    // Eleven answers for each kind. Rows with a first body start from a list that already holds
    // Məhsul, which shows what a later bad answer does to records already held.
    void answers_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("first");  // body of a status-200 answer applied first ("" = none)
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Loading>("loading");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("uncaught");
        const QByteArray js = "application/json; charset=utf-8";
        const QStringList mehsul{u"Məhsul"_s};
        for (const Kind k : {Kind::Section, Kind::Causes, Kind::Applies, Kind::Raised}) {
            const QByteArray n = QByteArray::number(int(k));
            // Applies and Raised end a read that brings no usable list with nothing held, while
            // Section and Causes keep what they had. The expected names of the 204 and failure
            // rows follow from this.
            const bool clears = k == Kind::Applies || k == Kind::Raised;
            const QStringList kept = clears ? QStringList{} : mehsul;
            QTest::newRow(QByteArray(n + " keeps status 0 only").constData()) << k << QByteArray() << 200 << js << kThree << Loading::DONE << mehsul << false;
            QTest::newRow(QByteArray(n + " empty array").constData()) << k << QByteArray() << 200 << js << QByteArray("[]") << Loading::EMPTY << QStringList{} << false;
            // A 204 is no failure and brings no list, so the state follows what is still held:
            // Section keeps Məhsul and is DONE, Applies holds nothing and is EMPTY.
            QTest::newRow(QByteArray(n + " 204 after a read").constData()) << k << kThree << 204 << QByteArray() << QByteArray() << (clears ? Loading::EMPTY : Loading::DONE) << kept << false;
            QTest::newRow(QByteArray(n + " 204 first").constData()) << k << QByteArray() << 204 << QByteArray() << QByteArray() << Loading::EMPTY << QStringList{} << false;
            QTest::newRow(QByteArray(n + " 500").constData()) << k << kThree << 500 << QByteArray("text/plain") << QByteArray("boom") << Loading::FAILED << kept << true;
            QTest::newRow(QByteArray(n + " 404").constData()) << k << kThree << 404 << QByteArray("text/plain") << QByteArray("no") << Loading::FAILED << kept << true;
            QTest::newRow(QByteArray(n + " garbage labelled json").constData()) << k << kThree << 200 << js << QByteArray("[{\"id\":") << Loading::FAILED << kept << true;
            // The body alone would be a valid empty list. The content type is what makes this read
            // fail, where the same body labelled as JSON gives EMPTY.
            QTest::newRow(QByteArray(n + " not labelled json").constData()) << k << kThree << 200 << QByteArray("text/html") << QByteArray("[]") << Loading::FAILED << kept << true;
            QTest::newRow(QByteArray(n + " an object, not an array").constData()) << k << kThree << 200 << js << QByteArray("{\"id\":\"1\"}") << Loading::FAILED << kept << true;
            // The good record comes first, so "Yeni" would show up if records were added one at a
            // time. An answer is taken whole or not at all.
            QTest::newRow(QByteArray(n + " an element that is not an object").constData()) << k << kThree << 200 << js << QByteArray(R"([{"id":"5","name":"Yeni","status":"0"},"x"])") << Loading::FAILED << kept << true;
            // A number is not converted to a string id: the 6 fails the read, and the valid record
            // before it is dropped as well.
            QTest::newRow(QByteArray(n + " a record with a numeric id").constData()) << k << kThree << 200 << js << QByteArray(R"([{"id":"5","name":"Yeni","status":"0"},{"id":6,"name":"X","status":"0"}])") << Loading::FAILED << kept << true;
        }
    }
    void answers()
    {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, first);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        CatalogueControllerBase &c = controller(kind);
        // The priming read has to finish before the answer under test is queued, so that the held
        // records are in place when the second read begins.
        if (!first.isEmpty()) {
            server->queue(ScriptedServer::json(first));
            readAndSettle(kind);
            QCOMPARE(c.loading(), Loading::DONE);
        }
        ScriptedServer::Answer a;
        a.status = status;
        a.contentType = contentType;
        a.body = body;
        server->queue(a);
        // The capture and the spy are made after the priming read, so the counts below belong to
        // the second read alone.
        ConsoleCapture console;
        QSignalSpy updates(&c, &Controller::update);
        readAndSettle(kind);
        QTEST(c.loading(), "loading");
        QTEST(shownNames(c), "shown");
        // A failed read never leaves a half-filled list: the held records stay in allList.
        QCOMPARE(c.allCount(), c.shownCount());
        // One read gives one update, whether it succeeds or fails. For Applies and Raised this
        // also means that emptying the list sends no signal of its own.
        QCOMPARE(updates.size(), 1);
        QFETCH(bool, uncaught);
        QCOMPARE(console.lines.size(), uncaught ? 1 : 0);
        if (uncaught)
            QVERIFY(console.lines.first().startsWith(u"Unhandled error: "_s));
    }

    void failedConnectionSetsFailedAndKeepsRecords()
    {
        server->queue(ScriptedServer::json(kTwo));
        readAndSettle(Kind::Section);
        auto &c = Get::find<SectionController>();
        QCOMPARE(c.allList().size(), 2);
        server.reset(); // nobody listens any more: the connection is refused
        ConsoleCapture console;
        readAndSettle(Kind::Section);
        QCOMPARE(c.loading(), Loading::FAILED);
        QCOMPARE(c.allList().size(), 2);
        QCOMPARE(console.lines.size(), 1);
        // A search after the failure works on the records held.
        c.sectionSearch(u"TEHSAL"_s);
        // The search sets the state from its own result and so replaces FAILED. "TEHSAL" is
        // lower-cased and found inside "İstehsal"; starting after the first letter keeps the
        // dotted İ out of it.
        QCOMPARE(c.loading(), Loading::DONE);
        QCOMPARE(shownNames(c), QStringList{u"İstehsal"_s});
    }

    void appliesReadEmptiesListsAtOnceWithoutUpdate()
    {
        auto &c = Get::find<AppliesController>();
        server->queue(ScriptedServer::json(kTwo));
        readAndSettle(Kind::Applies);
        QCOMPARE(c.shownList().size(), 2);
        ScriptedServer::Answer hang;
        // Leaves the read unanswered, which makes the time between sending and answering visible
        // to the checks below.
        hang.hang = true;
        server->queue(hang);
        QSignalSpy updates(&c, &Controller::update);
        c.fetchAllApplies();
        QVERIFY(c.shownList().isEmpty());
        QVERIFY(c.allList().isEmpty());
        // Whoever listens to update() is not told that the lists are now empty; the signal comes
        // with the answer.
        QCOMPARE(updates.size(), 0);
        QCOMPARE(c.loading(), Loading::DONE); // unchanged until an answer comes
    }

    void hangingServerLeavesLoading()
    {
        ScriptedServer::Answer hang;
        hang.hang = true;
        server->setDefaultAnswer(hang);
        auto &c = Get::find<SectionController>();
        QSignalSpy updates(&c, &Controller::update);
        c.fetchAllSection();
        // Waits until the request has really arrived. Checked earlier, the unchanged state would
        // only show that nothing had been sent yet.
        QTRY_COMPARE(server->requests.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(c.loading(), Loading::LOADING);
        // This is what proves a read is open, since LOADING is the starting state as well.
        QCOMPARE(c.readsInFlight(), 1);
        QCOMPARE(updates.size(), 0);
        // Meanwhile a search still works on what is held.
        c.sectionSearch(u"x"_s);
        // The search finds nothing among zero records and sets EMPTY, even though the read is
        // still open.
        QCOMPARE(c.loading(), Loading::EMPTY);
    }

    // One kind that keeps its records during a read and one that empties them first.
    void olderReadAnsweringLateIsDropped_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("section") << Kind::Section;
        QTest::newRow("applies") << Kind::Applies;
    }
    void olderReadAnsweringLateIsDropped()
    {
        QFETCH(Kind, kind);
        CatalogueControllerBase &c = controller(kind);
        ScriptedServer::Answer slow = ScriptedServer::json(R"([{"id":"1","name":"Köhnə","status":"0"}])");
        // The delay turns the order round: the second read is answered while the first is still
        // waiting, so "Köhnə" arrives last.
        slow.delayMs = 300;
        server->queue(slow);
        read(kind);
        QTRY_COMPARE(server->requests.size(), 1); // the slow answer belongs to the first read
        server->queue(ScriptedServer::json(kTwo));
        read(kind);
        // The count falls to zero only after the late answer has come in too. Stopping at the
        // first DONE would end the test before the old answer had a chance to replace the new
        // list.
        QTRY_COMPARE(c.readsInFlight(), 0);
        QCOMPARE(shownNames(c), (QStringList{u"Məhsul"_s, u"İstehsal"_s}));
        QCOMPARE(c.loading(), Loading::DONE);
    }

    // Both reads empty the list when they start, and both answers come afterwards. If each answer
    // simply added its records, four names would be shown instead of two.
    void overlappingAppliesReadsShowEveryRecordOnce()
    {
        server->setDefaultAnswer(ScriptedServer::json(kTwo));
        auto &c = Get::find<AppliesController>();
        c.fetchAllApplies();
        c.fetchAllApplies();
        QTRY_COMPARE(c.readsInFlight(), 0);
        QCOMPARE(shownNames(c), (QStringList{u"Məhsul"_s, u"İstehsal"_s}));
    }

    void search_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<Loading>("loading");
        // The order of the server's answer. "Gizli" is absent because its status is "1".
        const QStringList all{u"Məhsul"_s, u"Idarə"_s, u"İstehsal"_s, u"ıslaq"_s, u"ilkin"_s};
        for (const Kind k : {Kind::Section, Kind::Applies}) {
            const QByteArray n = k == Kind::Section ? "section " : "applies ";
            QTest::newRow(QByteArray(n + "capital MƏH finds Məhsul").constData()) << k << u"MƏH"_s << QStringList{u"Məhsul"_s} << Loading::DONE;
            QTest::newRow(QByteArray(n + "anywhere in the name").constData()) << k << u"hsu"_s << QStringList{u"Məhsul"_s} << Loading::DONE;
            QTest::newRow(QByteArray(n + "nothing matches").constData()) << k << u"zzz"_s << QStringList{} << Loading::EMPTY;
            QTest::newRow(QByteArray(n + "empty text shows all").constData()) << k << QString() << all << Loading::DONE;
            // Default Unicode lower-casing, not Turkish/Azerbaijani rules: I -> i, ı stays ı,
            // İ -> i + combining dot above.
            QTest::newRow(QByteArray(n + "I folds to i").constData()) << k << u"I"_s << QStringList{u"Idarə"_s, u"İstehsal"_s, u"ilkin"_s} << Loading::DONE;
            QTest::newRow(QByteArray(n + "ı matches only ı").constData()) << k << u"ı"_s << QStringList{u"ıslaq"_s} << Loading::DONE;
            // İ is lower-cased to two characters, i and the combining dot. "Idarə" and "ilkin"
            // have the i without the dot, so they do not match.
            QTest::newRow(QByteArray(n + "İ matches only İ").constData()) << k << u"İ"_s << QStringList{u"İstehsal"_s} << Loading::DONE;
            QTest::newRow(QByteArray(n + "İS matches İstehsal").constData()) << k << u"İS"_s << QStringList{u"İstehsal"_s} << Loading::DONE;
            // In the lower-cased "İstehsal" the combining dot stands between i and s, so the plain
            // pair "is" is not found there, nor in any other name.
            QTest::newRow(QByteArray(n + "is does not match İs").constData()) << k << u"is"_s << QStringList{} << Loading::EMPTY;
        }
    }
    void search()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        server->queue(ScriptedServer::json(R"([{"id":"1","name":"Məhsul","status":"0"},{"id":"2","name":"Idarə","status":"0"},)"
                           R"({"id":"3","name":"İstehsal","status":"0"},{"id":"4","name":"ıslaq","status":"0"},)"
                           R"({"id":"5","name":"ilkin","status":"0"},{"id":"6","name":"Gizli","status":"1"}])"));
        readAndSettle(kind);
        CatalogueControllerBase &c = controller(kind);
        // Made after the read, so the single update counted below is the one from the search.
        QSignalSpy updates(&c, &Controller::update);
        ::search(kind, text);
        QTEST(shownNames(c), "shown");
        QTEST(c.loading(), "loading");
        QCOMPARE(updates.size(), 1);
        // Six records were sent and five are held: the one with status "1" is already left out
        // when the answer is read.
        QCOMPARE(c.allCount(), 5); // the search never touches allList or the server
        // Give a stray request the time to go out and arrive before counting.
        QTest::qWait(50);
        settle(c);
        // The one request is the read at the start.
        QCOMPARE(server->requests.size(), 1);
    }

    // Each of the three changes fails once, each on a different controller. The number in the
    // second column picks the change: 0 adds, 1 renames, 2 hides.
    void failedChangeWritesOneLineAndReadsAgain_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("op");
        QTest::newRow("section add") << Kind::Section << 0;
        QTest::newRow("causes rename") << Kind::Causes << 1;
        QTest::newRow("raised hide") << Kind::Raised << 2;
    }
    void failedChangeWritesOneLineAndReadsAgain()
    {
        QFETCH(Kind, kind);
        QFETCH(int, op);
        // Answers are used in the order they are queued: the failure goes to the change, the list
        // to the read that follows it.
        server->queue(ScriptedServer::json("oops", 500));
        server->queue(ScriptedServer::json(kTwo));
        ConsoleCapture console;
        if (op == 0)
            add(kind, u"X"_s);
        else if (op == 1)
            rename(kind, u"X"_s, u"1"_s);
        else
            hide(kind, u"1"_s);
        QTRY_COMPARE(server->requests.size(), 2);
        settle(controller(kind));
        QCOMPARE(server->requests.at(1).method, QByteArray("GET"));
        QCOMPARE(console.lines.size(), 1);
        // The line has two parts joined by " -> ": the first carries the status, the second names
        // the client call that failed.
        const QStringList parts = console.lines.first().split(u" -> "_s);
        QCOMPARE(parts.size(), 2);
        QVERIFY(parts.at(0).contains(u"500"_s));
        QVERIFY(parts.at(1).contains(u"HttpClient.post"_s));
        // The state comes from the read after the change, so a failed change does not leave the
        // controller FAILED.
        QCOMPARE(controller(kind).loading(), Loading::DONE);
        QCOMPARE(controller(kind).shownCount(), 2);
    }

    // A change drops the effect of an earlier search. The new read shows both records, although
    // the text "tehsal" would have left only "İstehsal 2".
    void readAfterChangeShowsWholeCatalogueDespiteSearch()
    {
        server->queue(ScriptedServer::json(kTwo));
        readAndSettle(Kind::Causes);
        auto &c = Get::find<CausesController>();
        c.causesSearch(u"tehsal"_s);
        QCOMPARE(c.shownList().size(), 1);
        server->queue(ScriptedServer::json("", 204));
        server->queue(ScriptedServer::json(R"([{"id":"1","name":"Məhsul","status":"0"},{"id":"4","name":"İstehsal 2","status":"0"}])"));
        c.causesUpdate(u"İstehsal 2"_s, u"4"_s);
        // Three requests in all: the first read, the change and the read after it. The search in
        // between sends none.
        QTRY_COMPARE(server->requests.size(), 3);
        settle(c);
        QCOMPARE(shownNames(c), (QStringList{u"Məhsul"_s, u"İstehsal 2"_s}));
    }
};

// Runs the tests under a QCoreApplication: the network code needs an event loop but no window
// system.
QTEST_GUILESS_MAIN(TestCatalogueController)
#include "tst_cataloguecontroller.moc"
