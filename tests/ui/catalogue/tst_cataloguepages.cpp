// The applies-to, causes and raised-to screens against a scripted server:
// their differences, dialogs, console lines and records kept between visits.
#include "core/catalogue/AppliesController.h"
#include "core/catalogue/CausesController.h"
#include "core/catalogue/RaisedController.h"
#include "core/log/Console.h"
#include "core/network/HttpClient.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "support/CatalogueUi.h"
#include "support/ClientWait.h"
#include "support/ScriptedServer.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/catalogue/AppliesScreen.h"
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueRegion.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/catalogue/CatalogueView.h"
#include "ui/catalogue/CausesScreen.h"
#include "ui/catalogue/RaisedScreen.h"
#include "ui/common/CustomerColumn.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/PageTopBar.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace CatalogueUi;

namespace {
// Runs the same checks over three sibling screens by making the screen kind a data column: a test
// fetches a Kind, opens the matching screen on a navigation stack, then compares the requests the
// scripted server logged with what the screen shows. init() builds server, base URL and window
// anew for each data row, and cleanup() takes them down in reverse. Reads are asynchronous, so
// tests settle or poll before they look at the list. The request log starts empty in each row,
// which lets tests address requests by index.
enum class Kind { Applies, Causes, Raised };

CataloguePage *makeScreen(Kind k)
{
    switch (k) {
    case Kind::Applies: return new AppliesScreen;
    case Kind::Causes: return new CausesScreen;
    case Kind::Raised: return new RaisedScreen;
    }
    // The cases above cover the whole enum; a new Kind needs its own case, because reaching this
    // line is undefined behaviour in a release build.
    Q_UNREACHABLE();
}

HttpClient *client()
{
    // Looked up at each call because cleanup() resets the network manager, so a pointer from one
    // row must not be used in the next.
    return ProjectNetworkManager::instance().client();
}

// The third record has status 1 and is not listed, so tests expect Məhsul (id 7) in row 0 and
// Proses (id 8) in row 1.
const QByteArray kRecords = R"([{"id":"7","name":"Məhsul","status":"0"},{"id":"8","name":"Proses","status":"0"},)"
                            R"({"id":"9","name":"Köhnə","status":"1"}])";

} // namespace

// QTest needs the meta type to carry Kind in a data column. The macro specialises a Qt template,
// so it stands at global scope.
Q_DECLARE_METATYPE(Kind)

class TestCataloguePages : public QObject
{
    Q_OBJECT
    TestEnv env;
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<Window> window;

    // A failed QVERIFY2 returns from this helper only; the row is marked as failed, but the
    // calling test runs on.
    void settle() { QVERIFY2(ClientWait::settled(client()), "a request is still pending"); }
    // Shows the window on the first call only, so a test can open a second screen in the same
    // window. The screen's first read may still be running on return, and callers wait for it
    // themselves.
    CataloguePage *open(Kind k)
    {
        CataloguePage *s = makeScreen(k);
        window->nav->push(s);
        if (!window->main.isVisible())
            window->show();
        return s;
    }
    static CatalogueRegion *region(CataloguePage *s) { return s->view()->region(); }

    // Not a slot, so QTest does not run it; the _data slots call it to fill their own table. The
    // prefix is what precedes the id in a console line: an add gives "SS null" for applies and
    // causes, but plain "null" for raised.
    static void kinds()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("segment");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("applies") << Kind::Applies << QByteArray("applies") << u"SS "_s;
        QTest::newRow("causes") << Kind::Causes << QByteArray("causes") << u"SS "_s;
        QTest::newRow("raised") << Kind::Raised << QByteArray("raised") << QString();
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ScriptedServer>();
        // Used for requests without a queued answer, saves and updates included, so an added or
        // renamed record never appears in the list here.
        server->setDefaultAnswer(ScriptedServer::json(kRecords));
        TestEnv::freshRegistry();
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
        window = std::make_unique<Window>();
        window->nav->clearAndShow(new QWidget); // the settings menu stands below
    }
    // Users go before what they use: screens, then controllers, then the network manager, then the
    // server.
    void cleanup()
    {
        window.reset();
        ControllerRegistry::instance().reset();
        ProjectNetworkManager::resetForTests();
        server.reset();
    }

    void looks_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("addTitle");
        QTest::addColumn<QString>("hint");
        QTest::newRow("applies") << Kind::Applies << u"Tətbiq olunacaq"_s << u"Yeni tətbiq olunacaq əlavə et"_s << u"Məsələn: Məhsul"_s;
        QTest::newRow("causes") << Kind::Causes << u"Səbəb"_s << u"Yeni tətbiq olunacaq əlavə et"_s << u"Məsələn: Məhsul"_s;
        QTest::newRow("raised") << Kind::Raised << u"Adiyyat"_s << u"Yeni adiyyat əlavə et"_s << u"Məsələn: Prosses"_s;
    }
    void looks()
    {
        QFETCH(Kind, kind);
        CataloguePage *s = open(kind);
        settle();
        QTEST(s->findChild<QLabel *>(u"pageTitleLabel"_s)->text(), "title");
        QTRY_VERIFY(s->column()->topBar()->backButton()->isVisible());
        QCOMPARE(names(region(s)), (QStringList{u"Məhsul"_s, u"Proses"_s}));
        // Checks the model now and again at its change signals until the function ends.
        QAbstractItemModelTester tester(region(s)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        s->column()->addButton()->click();
        CatalogueDialog *d = s->openDialog();
        QVERIFY(d);
        QTEST(dialogTitle(d), "addTitle");
        QTEST(nameEdit(d)->placeholderText(), "hint");
        QCOMPARE(confirmButton(d)->text(), u"Əlavə et"_s);
        cancelButton(d)->click();
        QTRY_VERIFY(!s->openDialog());
        // Without this wait the count could be compared while an unwanted request was still on its
        // way. The one request is the read at opening.
        QVERIFY(strayRequestsArrived(client()));
        QCOMPARE(server->requests.size(), 1);
    }

    void dialogsSendAndWriteConsoleLines_data() { kinds(); }
    // One session in which later steps rest on earlier ones. The log grows to: 0 opening read, 1
    // save, 2 reread, 3 update, 4 reread, 5 vis, 6 reread. The cancelled dialog adds no entry.
    void dialogsSendAndWriteConsoleLines()
    {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, segment);
        QFETCH(QString, prefix);
        const QByteArray base = "/brenmor/" + segment;
        CataloguePage *s = open(kind);
        settle();
        ConsoleCapture console;

        // Add: the line shows null in place of the id.
        s->column()->addButton()->click();
        CatalogueDialog *d = s->openDialog();
        QCOMPARE(console.lines, QStringList{prefix + u"null"_s});
        QVERIFY(QTest::qWaitForWindowExposed(d));
        TestUtil::typeText(nameEdit(d), u"Yeni ağac"_s);
        confirmButton(d)->click();
        QTRY_COMPARE(server->requests.size(), 3);
        QCOMPARE(server->requests.at(1).path, QByteArray(base + "/save"));
        // Form encoding: the space becomes + and ğ its UTF-8 bytes C4 9F.
        QCOMPARE(server->requests.at(1).body, QByteArray("name=Yeni+a%C4%9Fac&status=0"));
        QCOMPARE(server->requests.at(2).path, QByteArray(base + "/all"));
        // Three requests mean that the reread has arrived, not that its answer is in the list; the
        // row buttons are looked up only after that.
        settle();

        // Edit: the line shows the record's id; the field holds its name.
        console.lines.clear();
        rowButton(s, u"editRecordButton"_s, 1)->click();
        d = s->openDialog();
        QCOMPARE(console.lines, QStringList{prefix + u"8"_s});
        QCOMPARE(dialogTitle(d), u"Məlumatı dəyiş"_s);
        QCOMPARE(nameEdit(d)->text(), u"Proses"_s);
        retype(nameEdit(d), u"Prosses"_s);
        confirmButton(d)->click();
        QTRY_COMPARE(server->requests.size(), 5);
        QCOMPARE(server->requests.at(3).path, QByteArray(base + "/update"));
        QCOMPARE(server->requests.at(3).body, QByteArray("id=8&name=Prosses"));
        settle();

        // The next add dialog starts with what the edit left.
        s->column()->addButton()->click();
        d = s->openDialog();
        // The server still lists Proses, so this text comes from what the dialogs share and not
        // from the list.
        QCOMPARE(nameEdit(d)->text(), u"Prosses"_s);
        cancelButton(d)->click();
        QTRY_VERIFY(!s->openDialog());

        // Bin: the hide goes at once, no dialog.
        rowButton(s, u"hideRecordButton"_s, 0)->click();
        QVERIFY(!s->openDialog());
        QTRY_COMPARE(server->requests.size(), 7);
        QCOMPARE(server->requests.at(5).path, QByteArray(base + "/vis"));
        QCOMPARE(server->requests.at(5).body, QByteArray("id=7&status=1"));
        settle();
    }

    void searchNarrowsAndClearsWithNumberingFromOne_data() { kinds(); }
    void searchNarrowsAndClearsWithNumberingFromOne()
    {
        QFETCH(Kind, kind);
        CataloguePage *s = open(kind);
        settle();
        auto *search = s->findChild<CustomerSearchTextField *>(u"searchLineEdit"_s);
        search->setFocus();
        TestUtil::typeText(search, u"PRO"_s);
        QCOMPARE(names(region(s)), QStringList{u"Proses"_s});
        // Proses is second in the full list but numbered 1 here: numbers follow the rows shown.
        QCOMPARE(region(s)->model()->index(0, 0).data().toInt(), 1);
        TestUtil::typeText(search, u"q"_s);
        QCOMPARE(region(s)->page(), CatalogueRegion::Page::Empty);
        QVERIFY(s->findChild<QLabel *>(u"emptyLabel"_s)->isVisible());
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Delete);
        QCOMPARE(region(s)->page(), CatalogueRegion::Page::Table);
        QCOMPARE(names(region(s)).size(), 2);
        QVERIFY(strayRequestsArrived(client()));
        QCOMPARE(server->requests.size(), 1);
    }

    void whileReadingAndOnFailure_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<CatalogueRegion::Page>("whileReading");
        QTest::newRow("applies") << Kind::Applies << CatalogueRegion::Page::Empty;
        QTest::newRow("causes") << Kind::Causes << CatalogueRegion::Page::Spinner;
        QTest::newRow("raised") << Kind::Raised << CatalogueRegion::Page::Empty;
    }
    void whileReadingAndOnFailure()
    {
        QFETCH(Kind, kind);
        QFETCH(CatalogueRegion::Page, whileReading);
        ScriptedServer::Answer slow = ScriptedServer::json("oops", 500);
        // Keeps the read open long enough to see the page shown before the failure.
        slow.delayMs = 200;
        server->queue(slow);
        ConsoleCapture console;
        CataloguePage *s = open(kind);
        QTRY_COMPARE(server->requests.size(), 1);
        QCOMPARE(region(s)->page(), whileReading);
        // A failed read shows "Əlaqə qurulmadı" instead of waiting for ever.
        QTRY_COMPARE(region(s)->page(), CatalogueRegion::Page::Failed);
        QVERIFY(s->findChild<QLabel *>(u"failedLabel"_s)->isVisible());
        QCOMPARE(console.lines.size(), 1);
    }

    void recordsStayBetweenVisits_data() { kinds(); }
    // Controllers outlive the screen that the back button removes, so a second screen of the same
    // kind meets the state the first one left.
    void recordsStayBetweenVisits()
    {
        QFETCH(Kind, kind);
        CataloguePage *s = open(kind);
        settle();
        auto *search = s->findChild<CustomerSearchTextField *>(u"searchLineEdit"_s);
        TestUtil::typeText(search, u"məh"_s);
        QTest::mouseClick(s->column()->topBar()->backButton(), Qt::LeftButton);
        QCOMPARE(window->nav->depth(), 1);

        ScriptedServer::Answer hang;
        // The second read must stay unanswered; an answer would refill the list and hide what was
        // kept.
        hang.hang = true;
        server->setDefaultAnswer(hang);
        s = open(kind);
        QTRY_COMPARE(server->requests.size(), 2);
        auto *again = s->findChild<CustomerSearchTextField *>(u"searchLineEdit"_s);
        QVERIFY(again->text().isEmpty());
        if (kind == Kind::Causes) {
            // The causes screen shows the list as it was left, search result included.
            QCOMPARE(region(s)->page(), CatalogueRegion::Page::Table);
            // Only Məhsul, although the new search field is empty: the narrowed list was kept, the
            // search text was not.
            QCOMPARE(names(region(s)), QStringList{u"Məhsul"_s});
        } else {
            // The applies-to and raised-to reads empty their lists first.
            QCOMPARE(region(s)->page(), CatalogueRegion::Page::Empty);
        }
    }
};

QTEST_MAIN(TestCataloguePages)
#include "tst_cataloguepages.moc"
