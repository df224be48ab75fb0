// The admin shell's inbox and the ordinary user's page over the server's
// reports (real report routes, temporary database): the fourteen sample
// cards, the drawer's filter and the search on the server, pages loaded as
// the list scrolls, a card that follows a step taken on the detail page,
// reports not sent yet on top of the list, and an ordinary user who sees only
// their own reports and files new ones.
#include "ReportTestServer.h"

#include "app/AppRoutes.h"
#include "core/inbox/AllMesaj.h"
#include "core/inbox/DocumentController.h"
#include "core/inbox/DrawerWidgetController.h"
#include "core/network/HttpClient.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/outbox/LocalReports.h"
#include "core/outbox/ReportOutbox.h"
#include "core/registry/ControllerRegistry.h"
#include "core/reports/ReportDetailController.h"
#include "core/reports/ReportsClient.h"
#include "core/settings/AppSettings.h"
#include "core/signin/Session.h"
#include "support/FilledDraft.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/admin/AdminPage.h"
#include "ui/admin/DrawerEntryButton.h"
#include "ui/admin/DrawerPage.h"
#include "ui/common/Navigator.h"
#include "ui/document/ReportDetailPage.h"
#include "ui/inbox/DocumentListModel.h"
#include "ui/inbox/DocumentScreen.h"
#include "ui/newreport/NewDiscrepancy.h"
#include "ui/users/UserPage.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
QList<int> ids(const DocumentListModel &model)
{
    QList<int> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.mesaj(row).id.value_or(0);
    return out;
}
} // namespace

class TestServerInbox : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    QTemporaryDir m_dir;
    ReportTestServer m_server;

    // The registry's inbox over the test server, as the signed-in `token`.
    void useInbox(const char *token, int pageSize = 50)
    {
        TestEnv::freshRegistry();
        const QString base = ReportFixtures::baseUrl(m_server.port());
        ControllerRegistry::instance().put<DocumentController>(
            [base, token, pageSize] {
                auto *http = new HttpClient(base);
                auto *client = new ReportsClient(*http, [t = QString::fromLatin1(token)] { return t; });
                http->setParent(client);
                auto *controller = new DocumentController(client, pageSize);
                client->setParent(controller);
                return controller;
            },
            "DocumentController");
    }

    struct Shell
    {
        QMainWindow window;
        Navigator *nav = new Navigator(&window);
        AdminPage *page = new AdminPage;
        explicit Shell(QSize size = QSize(1200, 800))
        {
            nav->setRoutes(appRoutes());
            window.setCentralWidget(nav);
            nav->clearAndShow(page);
            window.resize(size);
            window.show();
        }
        DocumentListModel &model() const { return *page->documentScreen()->listModel(); }
    };

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        QString error;
        QVERIFY2(m_server.start(u"sqlite:"_s + m_dir.filePath(u"reports.db"_s), m_dir.filePath(u"photos"_s), &error),
            qPrintable(error));
        QCOMPARE(ReportFixtures::installSamples(m_server), 14);
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, ReportFixtures::baseUrl(m_server.port()));
    }
    void cleanupTestCase()
    {
        ControllerRegistry::instance().reset();
        m_server.stop();
        m_env.reset();
    }

    void freshInstall_showsTheFourteenSampleCards()
    {
        useInbox(ReportTestServer::adminToken);
        Shell shell;
        QAbstractItemModelTester tester(&shell.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(shell.model().rowCount(), 14);
        const QList<TestMesaj> samples = AllMesaj::mesajList(0);
        for (int row = 0; row < 14; ++row)
            QCOMPARE(shell.model().mesaj(row), samples[row]);
    }

    void drawerAndSearch_filterOnTheServer()
    {
        useInbox(ReportTestServer::adminToken);
        Shell shell;
        QTRY_COMPARE(shell.model().rowCount(), 14);
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(2), Qt::LeftButton);
        QTRY_COMPARE(ids(shell.model()), (QList<int> { 4, 5 }));
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(0), Qt::LeftButton);
        QTRY_COMPARE(shell.model().rowCount(), 14);
        auto *search = shell.page->findChild<QLineEdit *>(u"inboxSearchField"_s);
        QVERIFY(search && search->isVisibleTo(shell.page));
        TestUtil::typeText(search, u"problem1"_s);
        QTRY_COMPARE(ids(shell.model()), (QList<int> { 12, 13, 14 })); // "problem10", "problem11", "problem12"
        search->clear();
        QTRY_COMPARE(shell.model().rowCount(), 14);
    }

    void scrolling_loadsAPageAtATime()
    {
        useInbox(ReportTestServer::adminToken, 4);
        Shell shell(QSize(1200, 500));
        // (No model tester here: it asks for every page itself.)
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        // Read afresh into the list as it stands on screen: the list asks for
        // pages while its last card is in view.
        auto &inbox = Get::find<DocumentController>();
        inbox.reload();
        QTRY_VERIFY(!inbox.isFetching() && shell.model().rowCount() >= 4);
        QTest::qWait(200);
        QVERIFY2(shell.model().rowCount() < 14, "not everything at once");
        QScrollBar *bar = shell.page->documentScreen()->verticalScrollBar();
        // At the end of the list the view asks for the next page: keep it at the
        // end until all fourteen are in.
        const auto scrolledThroughAll = [&] {
            bar->setValue(bar->maximum());
            return shell.model().rowCount() == 14;
        };
        QTRY_VERIFY(scrolledThroughAll());
        QCOMPARE(ids(shell.model()), (QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));
    }

    void aCard_followsAStepTakenOnTheDetailPage()
    {
        useInbox(ReportTestServer::adminToken);
        Shell shell;
        QTRY_COMPARE(shell.model().rowCount(), 14);
        DocumentScreen *list = shell.page->documentScreen();
        const QRect card = list->visualRect(shell.model().index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, card.center());
        QCOMPARE(shell.nav->depth(), 2);
        auto *page = qobject_cast<ReportDetailPage *>(shell.nav->top());
        QVERIFY(page);
        QCOMPARE(page->controller().reportId(), 3);
        QTRY_COMPARE(page->controller().loading(), Loading::DONE);
        QTest::mouseClick(page->findChild<QPushButton *>(u"acceptButton"_s), Qt::LeftButton);
        QTRY_COMPARE(page->controller().report().state, ReportState::Accepted);
        shell.nav->pop();
        // Back on the shell the list is read again: the card shows the step.
        QTRY_COMPARE(shell.model().rowCount(), 14);
        QCOMPARE(shell.model().mesaj(2).mesajStatus, std::optional<int>(2));
        QCOMPARE(shell.model().mesaj(2).qebulEtdi, std::optional<QString>(u"Tagir Mesdanov"_s));
        QCOMPARE(shell.model().mesaj(2).timerStatus.has_value(), true);
    }

    // An inbox without reports says so, in the words of the user page; a
    // state or search that finds none says that instead.
    void emptyInbox_saysSo()
    {
        QTemporaryDir dir;
        ReportTestServer empty;
        QString error;
        QVERIFY2(empty.start(u"sqlite:"_s + dir.filePath(u"reports.db"_s), dir.filePath(u"photos"_s), &error),
            qPrintable(error));
        TestEnv::freshRegistry();
        const QString base = ReportFixtures::baseUrl(empty.port());
        ControllerRegistry::instance().put<DocumentController>(
            [base] {
                auto *http = new HttpClient(base);
                auto *client
                    = new ReportsClient(*http, [] { return QString::fromLatin1(ReportTestServer::adminToken); });
                http->setParent(client);
                auto *controller = new DocumentController(client, 50);
                client->setParent(controller);
                return controller;
            },
            "DocumentController");
        {
            Shell shell;
            QTRY_VERIFY(shell.page->emptyLabel()->isVisible());
            QCOMPARE(shell.page->emptyLabel()->text(), u"Hələ hesabat yoxdur"_s);
            QCOMPARE(shell.model().rowCount(), 0);
        }
        useInbox(ReportTestServer::adminToken);
        Shell shell;
        QTRY_VERIFY(shell.model().rowCount() > 0);
        QVERIFY(!shell.page->emptyLabel()->isVisible());
        TestUtil::typeText(shell.page->findChild<QLineEdit *>(u"inboxSearchField"_s), u"heç nə tapılmaz"_s);
        QTRY_VERIFY(shell.page->emptyLabel()->isVisible());
        QCOMPARE(shell.page->emptyLabel()->text(), u"Seçilən vəziyyətdə və ya axtarışda hesabat yoxdur"_s);
        shell.page->findChild<QLineEdit *>(u"inboxSearchField"_s)->clear();
        QTRY_VERIFY(!shell.page->emptyLabel()->isVisible());
        ControllerRegistry::instance().reset();
        empty.stop();
    }

    // A report waiting in the outbox (its server could not be reached) heads
    // the list with the "not sent yet" mark, follows the drawer's filter and
    // opens nothing; once it reaches the server it shows there, once.
    void queuedReport_headsTheListMarked_untilTheServerHasIt()
    {
        useInbox(ReportTestServer::adminToken);
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const QString nobody = u"http://127.0.0.1:%1/brenmor"_s.arg(probe.serverPort());
        probe.close();
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, nobody);
        Shell shell;
        QAbstractItemModelTester tester(&shell.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(shell.model().rowCount(), 14);
        QCOMPARE(shell.model().pendingCount(), 0);
        ReportOutbox &outbox = LocalReports::instance().outbox();
        outbox.http()->setTokenProvider([] { return QString::fromLatin1(ReportTestServer::adminToken); });
        outbox.setTiming(120000, 120000, 30000);
        QSignalSpy failed(&outbox, &ReportOutbox::attemptFailed);
        QSignalSpy delivered(&outbox, &ReportOutbox::delivered);

        const ReportDraft report = filledDraft(u"Yolda qalan hesabat"_s);
        outbox.file(report);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(shell.model().rowCount(), 15);
        QCOMPARE(shell.model().pendingCount(), 1);
        QVERIFY(shell.model().isPending(0) && !shell.model().isPending(1));
        QCOMPARE(shell.model().mesaj(0).basliq, std::optional<QString>(report.title));
        QCOMPARE(shell.model().mesaj(0).qebulEtdi, std::optional<QString>(u"Hələ göndərilməyib"_s));
        QVERIFY(shell.model().index(0).data(Qt::AccessibleTextRole).toString().contains(u"Hələ göndərilməyib"_s));
        QCOMPARE(shell.model().mesaj(1).id, std::optional<int>(1)); // the server's list follows
        auto *count = shell.page->findChild<QToolButton *>(u"outboxButton"_s);
        QVERIFY(count && count->isVisibleTo(shell.page));
        QCOMPARE(count->text(), u"Hələ göndərilməyib: 1"_s);
        // The card is painted in the list like the others, only marked.
        DocumentScreen *list = shell.page->documentScreen();
        const QRect queuedCard = list->visualRect(shell.model().index(0));
        const QRect serverCard = list->visualRect(shell.model().index(1));
        QVERIFY(queuedCard.height() > 40 && queuedCard.bottom() <= serverCard.top());
        const QImage shot = list->viewport()->grab().toImage();
        const QColor stripe = shot.pixelColor(queuedCard.left() + 10, queuedCard.center().y());
        const QColor plain = shot.pixelColor(serverCard.left() + 10, serverCard.center().y());
        QVERIFY2(stripe != plain && stripe.red() > stripe.blue(), qPrintable(stripe.name() + u' ' + plain.name()));

        // A queued report will arrive waiting: it shows under "Gözləyən", not under another state.
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(2), Qt::LeftButton);
        QTRY_VERIFY(shell.model().rowCount() > 0 && shell.model().rowCount() < 14);
        QCOMPARE(shell.model().pendingCount(), 0);
        QVERIFY(!ids(shell.model()).contains(0));
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(0), Qt::LeftButton);
        QTRY_COMPARE(shell.model().rowCount(), 15);
        QCOMPARE(shell.model().pendingCount(), 1);
        // It has no page until the server has it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(shell.model().index(0)).center());
        QCOMPARE(shell.nav->depth(), 1);

        // The server's address is set right: the report goes there and the list shows it from the server.
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, ReportFixtures::baseUrl(m_server.port()));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 10000);
        QTRY_COMPARE(shell.model().pendingCount(), 0);
        QVERIFY(!count->isVisibleTo(shell.page));
        QTRY_COMPARE(shell.model().rowCount(), 15);
        int found = 0;
        for (int row = 0; row < shell.model().rowCount(); ++row)
            if (shell.model().mesaj(row).basliq == std::optional<QString>(report.title)) {
                ++found;
                QVERIFY(shell.model().mesaj(row).id.has_value());
            }
        QCOMPARE(found, 1);
        LocalReports::resetForTests();
    }

    void ordinaryUser_ownReportsReadOnly_andANewOne()
    {
        const int own1 = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Birinci"_s);
        ReportFixtures::file(m_server.port(), ReportTestServer::otherToken, u"Başqasının"_s);
        const int own2 = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"İkinci"_s);
        useInbox(ReportTestServer::userToken);
        QMainWindow window;
        auto *nav = new Navigator(&window);
        nav->setRoutes(appRoutes());
        window.setCentralWidget(nav);
        auto *page = new UserPage;
        nav->clearAndShow(page);
        window.resize(800, 700);
        window.show();
        DocumentListModel &model = *page->documentScreen()->listModel();
        QTRY_COMPARE(ids(model), (QList<int> { own1, own2 }));
        QCOMPARE(page->newReportButton()->text(), u"Yeni uyğunsuzluq"_s);

        DocumentScreen *list = page->documentScreen();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model.index(1, 0)).center());
        auto *detail = qobject_cast<ReportDetailPage *>(nav->top());
        QVERIFY(detail);
        QTRY_COMPARE(detail->controller().loading(), Loading::DONE);
        QCOMPARE(detail->controller().report().title, u"İkinci"_s);
        QVERIFY(detail->findChild<QWidget *>(u"reportActionsBox"_s)->findChildren<QPushButton *>().isEmpty());
        nav->pop();

        QTest::mouseClick(page->newReportButton(), Qt::LeftButton);
        QVERIFY(qobject_cast<NewDiscrepancy *>(nav->top()));
    }

    void withoutSession_theUserPageShowsNoSampleMessages()
    {
        TestEnv::freshRegistry(); // no token: the sample inbox
        UserPage page;
        page.show();
        QCOMPARE(page.documentScreen()->listModel()->rowCount(), 0);
        QVERIFY(page.emptyLabel()->isVisible());
    }

    // A user without reports reads a line saying so instead of an empty
    // page; once they have filed one, the list comes back.
    void ordinaryUser_withoutReports_seesTheEmptyLine()
    {
        useInbox(ReportTestServer::newUserToken);
        QMainWindow window;
        auto *nav = new Navigator(&window);
        window.setCentralWidget(nav);
        auto *page = new UserPage;
        nav->clearAndShow(page);
        window.resize(800, 700);
        window.show();
        QTRY_VERIFY(page->emptyLabel()->isVisible());
        QCOMPARE(page->emptyLabel()->text(), u"Hələ hesabat yoxdur"_s);

        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::newUserToken, u"İlk hesabat"_s);
        QVERIFY(id > 0);
        page->hide(); // a return to the page reads the list again
        page->show();
        QTRY_COMPARE(ids(*page->documentScreen()->listModel()), QList<int> { id });
        QVERIFY(!page->emptyLabel()->isVisible());
    }

    // Back from a page, the list is read again (a report accepted there leaves
    // "Gözləyən") and the drawer highlights the state the list shows, also
    // after a page of the drawer's own (the charts).
    void backOnTheShell_theListIsReadAgainAndTheHighlightMatches()
    {
        const int id = ReportFixtures::file(m_server.port(), ReportTestServer::userToken, u"Geri qayıdanda"_s);
        QVERIFY(id > 0);
        useInbox(ReportTestServer::adminToken);
        Shell shell;
        QTRY_VERIFY(shell.model().rowCount() > 0);
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(1), Qt::LeftButton);
        QTRY_VERIFY(ids(shell.model()).contains(id));
        const int row = int(ids(shell.model()).indexOf(id));
        DocumentScreen *list = shell.page->documentScreen();
        list->scrollTo(shell.model().index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(shell.model().index(row, 0)).center());
        auto *page = qobject_cast<ReportDetailPage *>(shell.nav->top());
        QVERIFY(page);
        QTRY_COMPARE(page->controller().loading(), Loading::DONE);
        QTest::mouseClick(page->findChild<QPushButton *>(u"acceptButton"_s), Qt::LeftButton);
        QTRY_COMPARE(page->controller().report().state, ReportState::Accepted);
        shell.nav->pop();
        QTRY_VERIFY(!ids(shell.model()).contains(id));
        QVERIFY(shell.page->inPlaceDrawer()->entry(1)->isSelected());

        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(DrawerPage::kAnalysisIndex), Qt::LeftButton);
        QCOMPARE(shell.nav->depth(), 2);
        shell.nav->pop();
        QVERIFY(shell.page->inPlaceDrawer()->entry(1)->isSelected());
        QVERIFY(!shell.page->inPlaceDrawer()->entry(DrawerPage::kAnalysisIndex)->isSelected());
        QCOMPARE(Get::find<DrawerWidgetController>().currentIndex(), 1);
    }

    // A person's own reports still in the desk's outbox head their page,
    // marked as the inbox marks them, with "İndi göndər"; what another person
    // queued at the desk is not shown to them.
    void ordinaryUser_seesTheirOwnWaitingReports_andSendsThemNow()
    {
        useInbox(ReportTestServer::userToken);
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const QString nobody = u"http://127.0.0.1:%1/brenmor"_s.arg(probe.serverPort());
        probe.close();
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, nobody);
        Session &session = *ProjectNetworkManager::instance().session();
        const QString me = u"rovan@ncrdesk.az"_s;
        session.begin(
            QString::fromLatin1(ReportTestServer::userToken), me, 0, QDateTime::currentDateTimeUtc().addDays(1));
        ReportOutbox &outbox = LocalReports::instance().outbox();
        outbox.http()->setTokenProvider([] { return QString::fromLatin1(ReportTestServer::userToken); });
        outbox.setTiming(120000, 120000, 30000);
        QSignalSpy failed(&outbox, &ReportOutbox::attemptFailed);
        QSignalSpy delivered(&outbox, &ReportOutbox::delivered);
        ReportDraft mine = filledDraft(u"Mənim yolda qalan hesabatım"_s);
        mine.account = me;
        ReportDraft theirs = filledDraft(u"Başqasının hesabatı"_s);
        theirs.account = u"boss@ncrdesk.az"_s;
        outbox.file(mine);
        outbox.file(theirs);
        // Only this person's report is tried under this person's session.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(failed.first().at(0).toString(), mine.idempotencyKey);

        QMainWindow window;
        auto *nav = new Navigator(&window);
        window.setCentralWidget(nav);
        auto *page = new UserPage;
        nav->clearAndShow(page);
        window.resize(800, 700);
        window.show();
        DocumentListModel &model = *page->documentScreen()->listModel();
        QTRY_COMPARE(model.pendingCount(), 1);
        QCOMPARE(model.mesaj(0).basliq, std::optional<QString>(mine.title));
        QCOMPARE(model.mesaj(0).qebulEtdi, std::optional<QString>(u"Hələ göndərilməyib"_s));
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(model.mesaj(row).basliq != std::optional<QString>(theirs.title));
        QVERIFY(page->sendNowButton()->isVisibleTo(page));
        QCOMPARE(page->sendNowButton()->text(), u"İndi göndər"_s);
        QVERIFY(!page->emptyLabel()->isVisible());
        // "İndi göndər" tries at once (no wait of two minutes).
        const int tries = int(failed.count());
        QTest::mouseClick(page->sendNowButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() > tries, 10000);

        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, ReportFixtures::baseUrl(m_server.port()));
        QTRY_VERIFY_WITH_TIMEOUT(delivered.count() >= 1, 10000);
        for (const QList<QVariant> &d : delivered)
            QVERIFY(d.at(0).toString() != theirs.idempotencyKey); // never filed in this person's name
        QTRY_COMPARE(model.pendingCount(), 0);
        QTRY_VERIFY(!page->sendNowButton()->isVisibleTo(page));
        bool fromServer = false;
        const auto arrived = [&] {
            for (int row = 0; row < model.rowCount(); ++row)
                if (model.mesaj(row).basliq == std::optional<QString>(mine.title) && model.mesaj(row).id)
                    fromServer = true;
            return fromServer;
        };
        QTRY_VERIFY(arrived());
        session.end();
        LocalReports::resetForTests();
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, ReportFixtures::baseUrl(m_server.port()));
    }
};

QTEST_MAIN(TestServerInbox)
#include "tst_serverinbox.moc"
