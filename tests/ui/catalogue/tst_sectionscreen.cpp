// The section screen against a scripted server: tab rule, dialog modes,
// hide button, the region's states and numbering.
#include "app/MyApp.h"
#include "core/catalogue/SectionController.h"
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
#include "ui/catalogue/CatalogueDialog.h"
#include "ui/catalogue/CatalogueRegion.h"
#include "ui/catalogue/CatalogueTableModel.h"
#include "ui/catalogue/CatalogueView.h"
#include "ui/catalogue/SectionScreen.h"
#include "ui/common/ChoiceTabBar.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/PageTopBar.h"
#include "ui/common/TextEditingController.h"
#include "ui/login/LoginPage.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace CatalogueUi;

namespace {
// Drives the section screen by mouse, keyboard and accessibility actions and checks both ends: the
// requests a scripted server logged, and the titles, rows and pages on show. Tests that start with
// openHome() have exactly one read in the log, so what they cause is counted from index 1, where a
// change makes two entries: the change itself and a reread. Where nothing may be sent, a test
// waits for stray requests before it compares the count. Of the four records here, the one with
// status 1 is not listed.
const QByteArray kRecords = R"([{"id":"1","name":"Məhsul","status":"0"},{"id":"2","name":"Prosses","status":"0"},)"
                            R"({"id":"3","name":"Gizli","status":"1"},{"id":"4","name":"Anbar","status":"0"}])";
} // namespace

class TestSectionScreen : public QObject
{
    Q_OBJECT
    TestEnv env;
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<Window> window;
    // Set by openHome() or by a test that builds the screen itself. region(), tapTab() and
    // openAdd() may be called only after that, since cleanup() has removed the window that held
    // the previous screen.
    SectionScreen *screen = nullptr;

    // The same instance the screen shows, so a read started on it from a test changes the region
    // too.
    SectionController &controller() { return Get::find<SectionController>(); }
    void settle() { QVERIFY2(ClientWait::settled(controller().client()), "a request is still pending"); }
    CatalogueRegion *region() { return screen->sectionView()->region(); }

    // Makes the section screen the bottom page of the stack, so it has no back button, and returns
    // after its first read was answered.
    void openHome()
    {
        screen = new SectionScreen;
        window->nav->clearAndShow(screen);
        QVERIFY(window->show());
        settle();
    }
    // A real click in the middle of the tab, because tabIndex() follows taps and stays put when
    // the page is changed by code.
    void tapTab(int index)
    {
        QTabBar *bar = screen->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Gives null when no dialog opened and leaves that check to the caller. QVERIFY cannot be used
    // here, as its bare return does not compile in a function with a return value; the cast to
    // void drops the result of the wait openly.
    CatalogueDialog *openAdd()
    {
        screen->appBarButton()->click();
        CatalogueDialog *d = screen->openDialog();
        if (d)
            static_cast<void>(QTest::qWaitForWindowExposed(d));
        return d;
    }

private Q_SLOTS:
    // Opens no screen, so a test can still queue an answer or replace the default one before the
    // first read goes out.
    void init()
    {
        server = std::make_unique<ScriptedServer>();
        server->setDefaultAnswer(ScriptedServer::json(kRecords));
        TestEnv::freshRegistry();
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server->baseUrl());
        window = std::make_unique<Window>();
    }
    // The window goes first because its screens show the controllers, which the registry drops
    // next; the server they read from goes last.
    void cleanup()
    {
        window.reset();
        ControllerRegistry::instance().reset();
        ProjectNetworkManager::resetForTests();
        server.reset();
    }

    void startBuildsOnlyTheSectionControllerAndSendsOneRead()
    {
        // Local to the test, so it is destroyed before cleanup() resets the registry whose
        // controller its screen uses. The fixture's own window stays unused here.
        MyApp app;
        // The program opens on the sign-in screen, which builds no controller;
        // the section screen, once shown, builds only its own.
        QVERIFY(qobject_cast<LoginPage *>(app.navigator()->top()));
        QVERIFY(ControllerRegistry::instance().builtNames().isEmpty());
        // Replacing, unlike pushing, leaves nothing underneath to go back to, hence the hidden
        // back button checked below.
        app.navigator()->replace(new SectionScreen);
        QCOMPARE(ControllerRegistry::instance().builtNames(), QStringList{u"SectionController"_s});
        // The read arrives while the program's window is still hidden: creating the screen starts
        // it, not showing it.
        QTRY_COMPARE(server->requests.size(), 1);
        QCOMPARE(server->requests.first().path, QByteArray("/brenmor/section/all"));
        auto *home = qobject_cast<SectionScreen *>(app.navigator()->top());
        QVERIFY(home);
        QCOMPARE(home->tabIndex(), 0);
        QVERIFY(home->nameController()->text().isEmpty());
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QTRY_COMPARE(home->sectionView()->region()->page(), CatalogueRegion::Page::Table);
        QVERIFY(!home->findChild<PageTopBar *>()->backButton()->isVisible());
        // Showing the window lays it out and resizes the table, which must not add a second read;
        // the count is therefore taken again.
        QVERIFY(strayRequestsArrived(controller().client()));
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(ControllerRegistry::instance().builtNames(), QStringList{u"SectionController"_s});
    }

    void listsRecordsOfStatusZeroNumberedFromOne()
    {
        openHome();
        QCOMPARE(region()->page(), CatalogueRegion::Page::Table);
        // Gizli (id 3, status 1) is left out, so Anbar, fourth in the answer, takes row 2.
        QCOMPARE(names(region()), (QStringList{u"Məhsul"_s, u"Prosses"_s, u"Anbar"_s}));
        const auto *m = region()->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), u"No"_s);
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), u"Ad"_s);
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), u" "_s);
        // The number comes from the row and not from the id: Anbar has id 4 but shows 3.
        QCOMPARE(m->index(2, 0).data().toInt(), 3);
        QAbstractItemModelTester tester(region()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(screen->findChild<QLabel *>(u"pageTitleLabel"_s)->text(), u"Bölmə"_s);
        QCOMPARE(screen->tabBar()->count(), 3);
        QCOMPARE(screen->tabBar()->tabText(0), u"Üst bölmə"_s);
        QCOMPARE(screen->tabBar()->tabText(1), u"Alt bölmə"_s);
        QCOMPARE(screen->tabBar()->tabText(2), u"Birləşdir"_s);
        // The two captions differ in text, so equal widths mean that the tabs are not sized to
        // their captions.
        QCOMPARE(screen->tabBar()->tabRect(0).width(), screen->tabBar()->tabRect(2).width());
        QVERIFY(!screen->appBarButton()->accessibleName().isEmpty());
    }

    void confirmSendsByModeAndTab_data()
    {
        QTest::addColumn<CatalogueDialogs::Mode>("mode");
        QTest::addColumn<int>("tab");
        QTest::addColumn<SectionScreen::Send>("sends");
        using Mode = CatalogueDialogs::Mode;
        using Send = SectionScreen::Send;
        // An add sends only from the first tab. On the other two tabs the dialog opens and closes
        // like any other, but confirming it makes no request.
        QTest::newRow("add, first tab") << Mode::Add << 0 << Send::Add;
        QTest::newRow("add, second tab") << Mode::Add << 1 << Send::Nothing;
        QTest::newRow("add, third tab") << Mode::Add << 2 << Send::Nothing;
        QTest::newRow("edit") << Mode::Edit << 0 << Send::Update;
    }
    void confirmSendsByModeAndTab()
    {
        QFETCH(CatalogueDialogs::Mode, mode);
        QFETCH(int, tab);
        // The rule is a static function, so all rows run without a screen or a request.
        QTEST(SectionScreen::sendsFor(mode, tab), "sends");
    }

    // Two numbers are kept apart here: pages()->currentIndex() is the page on show, tabIndex() the
    // tab last tapped. A tap moves both, select() only the first.
    void addOnOtherTabsSendsNothingAndTabRuleFollowsTaps()
    {
        openHome();
        QCOMPARE(server->requests.size(), 1);
        tapTab(1);
        QCOMPARE(screen->tabIndex(), 1);
        QCOMPARE(screen->pages()->currentIndex(), 1);
        CatalogueDialog *d = openAdd();
        QVERIFY(d);
        QCOMPARE(dialogTitle(d), u"Alt bölmə"_s);
        QCOMPARE(confirmButton(d)->text(), u"Əlavə et"_s);
        TestUtil::typeText(nameEdit(d), u"Yeni"_s);
        confirmButton(d)->click();
        QTRY_VERIFY(!screen->openDialog());
        // The dialog has closed by now, but a request it caused could still be on its way, so the
        // count is compared after this wait.
        QVERIFY(strayRequestsArrived(controller().client()));
        QCOMPARE(server->requests.size(), 1); // nothing sent

        // A change of page by other means than a tap leaves tabIndex.
        screen->tabBar()->select(2);
        QCOMPARE(screen->pages()->currentIndex(), 2);
        QCOMPARE(screen->tabIndex(), 1);
        // Tab 2 is already on show since select(2), so this tap changes no page, yet it must still
        // move tabIndex() from 1 to 2. A rule tied only to changes of the current tab would miss
        // it.
        tapTab(2);
        QCOMPARE(screen->tabIndex(), 2);
        d = openAdd();
        QCOMPARE(dialogTitle(d), u"Birləşdir"_s);
        cancelButton(d)->click();
        QTRY_VERIFY(!screen->openDialog());

        tapTab(0);
        d = openAdd();
        QCOMPARE(dialogTitle(d), u"Üst bölmə"_s);
        // The name field keeps what the last dialog left.
        QCOMPARE(nameEdit(d)->text(), u"Yeni"_s);
        confirmButton(d)->click();
        QTRY_COMPARE(server->requests.size(), 3);
        QCOMPARE(server->requests.at(1).path, QByteArray("/brenmor/section/save"));
        // Nothing was typed into this dialog: "Yeni" was left by the one confirmed on the second
        // tab, and now goes out because the first tab is tapped.
        QCOMPARE(server->requests.at(1).body, QByteArray("name=Yeni&status=0"));
        QCOMPARE(server->requests.at(2).path, QByteArray("/brenmor/section/all"));
        settle();
    }

    void editSendsRenameAndLeavesTheNameForTheNextDialog()
    {
        openHome();
        QToolButton *pencil = rowButton(screen, u"editRecordButton"_s, 0);
        QVERIFY(pencil);
        QCOMPARE(pencil->accessibleName(), u"Dəyiş: Məhsul"_s);
        ConsoleCapture console;
        pencil->click();
        CatalogueDialog *d = screen->openDialog();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(console.lines.isEmpty()); // the section screen writes no trace line
        QCOMPARE(dialogTitle(d), u"Məlumatı dəyiş"_s);
        QCOMPARE(nameEdit(d)->text(), u"Məhsul"_s);
        QCOMPARE(nameEdit(d)->placeholderText(), u"Məsələn: Məhsul"_s);
        QTRY_VERIFY(nameEdit(d)->hasFocus());
        QCOMPARE(confirmButton(d)->text(), u"Dəyiş"_s);
        QCOMPARE(cancelButton(d)->text(), u"Ləğv et"_s);
        retype(nameEdit(d), u"Məhsul 2"_s);
        QTest::keyClick(nameEdit(d), Qt::Key_Return); // Enter neither confirms nor closes
        QVERIFY(d->isVisible());
        QVERIFY(strayRequestsArrived(controller().client()));
        // Checked a second time because a close could also be queued and take effect only once
        // events have run during the wait.
        QVERIFY(d->isVisible());
        QCOMPARE(server->requests.size(), 1);
        confirmButton(d)->click();
        QTRY_COMPARE(server->requests.size(), 3);
        QCOMPARE(server->requests.at(1).path, QByteArray("/brenmor/section/update"));
        // Form encoding: ə becomes its UTF-8 bytes C9 99 and the space a +. A rename sends id and
        // name, but no status.
        QCOMPARE(server->requests.at(1).body, QByteArray("id=1&name=M%C9%99hsul+2"));
        settle();

        d = openAdd();
        QCOMPARE(dialogTitle(d), u"Üst bölmə"_s);
        // The scripted server still lists "Məhsul", so the text comes from what the last dialog
        // left and not from the record.
        QCOMPARE(nameEdit(d)->text(), u"Məhsul 2"_s);
        cancelButton(d)->click();
    }

    void cancelSendsNothingAndKeepsTheText()
    {
        openHome();
        rowButton(screen, u"editRecordButton"_s, 1)->click();
        CatalogueDialog *d = screen->openDialog();
        QVERIFY(d);
        QCOMPARE(nameEdit(d)->text(), u"Prosses"_s);
        // Typed without selecting first, so the letter lands at the end: "Prosses" becomes
        // "Prossesə". Cancelling keeps that text and does not put the record's name back.
        TestUtil::typeText(nameEdit(d), u"ə"_s);
        cancelButton(d)->click();
        QTRY_VERIFY(!screen->openDialog());
        d = openAdd();
        QCOMPARE(nameEdit(d)->text(), u"Prossesə"_s);
        cancelButton(d)->click();
        QTRY_VERIFY(!screen->openDialog());
        QVERIFY(strayRequestsArrived(controller().client()));
        QCOMPARE(server->requests.size(), 1);
    }

    void binHidesAtOnceWithoutADialog()
    {
        openHome();
        QToolButton *bin = rowButton(screen, u"hideRecordButton"_s, 2);
        QVERIFY(bin);
        QCOMPARE(bin->accessibleName(), u"Gizlət: Anbar"_s);
        // Answers are used in the order queued: an empty 204 for the hide, then a list for the
        // reread. Without the second one the default records would come back, with Anbar among
        // them.
        server->queue(ScriptedServer::json("", 204));
        server->queue(ScriptedServer::json(R"([{"id":"1","name":"Məhsul","status":"0"},{"id":"4","name":"Anbar","status":"1"}])"));
        bin->click();
        QVERIFY(!screen->openDialog());
        QTRY_COMPARE(server->requests.size(), 3);
        QCOMPARE(server->requests.at(1).path, QByteArray("/brenmor/section/vis"));
        QCOMPARE(server->requests.at(1).body, QByteArray("id=4&status=1"));
        settle();
        // Prosses is gone as well, because the queued list does not contain it: the rows come from
        // the reread and are not just the old ones less the hidden record.
        QCOMPARE(names(region()), QStringList{u"Məhsul"_s});
    }

    // A user without a mouse: the bin and pencil of a row are buttons of their
    // own, named after the row, which a screen reader presses (and the
    // keyboard reaches with Tab and presses with Space).
    void rowButtonsArePressedThroughAccessibility_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opensDialog");
        QTest::addColumn<QByteArray>("sentPath");
        // The bin must send at once, so its row names a path; the pencil only opens a dialog, so
        // its path is empty and is not compared.
        QTest::newRow("bin") << u"hideRecordButton"_s << u"Gizlət: Anbar"_s << false
                             << QByteArray("/brenmor/section/vis");
        QTest::newRow("pencil") << u"editRecordButton"_s << u"Dəyiş: Anbar"_s << true << QByteArray();
    }
    void rowButtonsArePressedThroughAccessibility()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(bool, opensDialog);
        QFETCH(QByteArray, sentPath);
        openHome();
        QToolButton *button = rowButton(screen, objectName, 2);
        QVERIFY(button);
        // A bit test, so a wider policy such as StrongFocus, which includes TabFocus, passes too.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::PushButton);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QVERIFY(iface->state().focusable);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Presses through the accessibility interface, with no mouse event involved, as a screen
        // reader does.
        actions->doAction(QAccessibleActionInterface::pressAction());
        if (opensDialog) {
            CatalogueDialog *d = screen->openDialog();
            QVERIFY(d);
            QCOMPARE(dialogTitle(d), u"Məlumatı dəyiş"_s);
            QCOMPARE(nameEdit(d)->text(), u"Anbar"_s);
            cancelButton(d)->click();
            QTRY_VERIFY(!screen->openDialog());
        } else {
            QVERIFY(!screen->openDialog());
            QTRY_COMPARE(server->requests.size(), 3);
            QCOMPARE(server->requests.at(1).path, sentPath);
            settle();
        }

        // The keyboard presses the same button after a reset of the rows.
        QToolButton *again = rowButton(screen, objectName, 2);
        if (!opensDialog)
            return; // the hidden record left the list
        QVERIFY(again);
        // A button clicks when Space is released; keyClick sends both the press and the release.
        QTest::keyClick(again, Qt::Key_Space);
        QTRY_VERIFY(screen->openDialog());
        cancelButton(screen->openDialog())->click();
        QTRY_VERIFY(!screen->openDialog());
    }

    // Choosing a tab with the keyboard or a screen reader is a tap: the add
    // dialog takes that tab's title and, off the first tab, sends nothing.
    void tabChosenWithoutTheMouseCountsAsATap_data()
    {
        QTest::addColumn<bool>("screenReader");
        QTest::newRow("screen reader") << true;
        QTest::newRow("keyboard") << false;
    }
    void tabChosenWithoutTheMouseCountsAsATap()
    {
        QFETCH(bool, screenReader);
        openHome();
        ChoiceTabBar *bar = screen->tabBar();
        if (screenReader) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::PageTabList);
            // Child 1 is the second tab. Its role and name are checked before it is pressed, so a
            // different order of children would fail here and not further down.
            QAccessibleInterface *tab = iface->child(1);
            QVERIFY(tab);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), u"Alt bölmə"_s);
            tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            bar->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(bar->hasFocus());
            // From the first tab one step right leads to the second, the same tab the screen
            // reader branch presses, so both rows share the checks below.
            QTest::keyClick(bar, Qt::Key_Right);
        }
        QCOMPARE(screen->pages()->currentIndex(), 1);
        QCOMPARE(screen->tabIndex(), 1);
        CatalogueDialog *d = openAdd();
        QVERIFY(d);
        QCOMPARE(dialogTitle(d), u"Alt bölmə"_s);
        TestUtil::typeText(nameEdit(d), u"Yeni"_s);
        confirmButton(d)->click();
        QTRY_VERIFY(!screen->openDialog());
        QVERIFY(strayRequestsArrived(controller().client()));
        QCOMPARE(server->requests.size(), 1); // nothing sent off the first tab
    }

    void regionFollowsLoadingAndNumberingRestarts()
    {
        ScriptedServer::Answer hang;
        hang.hang = true;
        // Taken by the first read alone; later reads get the default records again.
        server->queue(hang);
        screen = new SectionScreen;
        window->nav->clearAndShow(screen);
        QVERIFY(window->show());
        QTRY_COMPARE(server->requests.size(), 1);
        // No answer yet: the spinner, and the window stays usable.
        QCOMPARE(region()->page(), CatalogueRegion::Page::Spinner);
        QVERIFY(region()->findChild<QWidget *>(u"loadingSpinner"_s)->isVisible());
        tapTab(1);
        QCOMPARE(screen->pages()->currentIndex(), 1);
        // The first page must be on show again, because the labels checked further down count as
        // visible only there.
        tapTab(0);

        auto *search = screen->findChild<CustomerSearchTextField *>(u"searchLineEdit"_s);
        // Starts a second read while the first is still unanswered; the region has to follow the
        // new one and leave the spinner.
        controller().fetchAllSection(); // answered with the records
        QTRY_COMPARE(region()->page(), CatalogueRegion::Page::Table);
        search->setFocus();
        TestUtil::typeText(search, u"ANB"_s);
        QCOMPARE(names(region()), QStringList{u"Anbar"_s});
        QCOMPARE(region()->model()->index(0, 0).data().toInt(), 1);
        // The field now holds "ANBx", which matches no record, so the region changes to its empty
        // page although the records are still held.
        TestUtil::typeText(search, u"x"_s);
        QCOMPARE(region()->page(), CatalogueRegion::Page::Empty);
        QVERIFY(screen->findChild<QLabel *>(u"emptyLabel"_s)->isVisible());
        QCOMPARE(screen->findChild<QLabel *>(u"emptyLabel"_s)->text(), u"Bazada məlumat yoxdur"_s);
        search->clear();
        QCOMPARE(region()->page(), CatalogueRegion::Page::Table);
        QCOMPARE(names(region()).size(), 3);

        server->queue(ScriptedServer::json("boom", 500));
        ConsoleCapture console;
        // Exactly one console line is expected from this failing read; the capture starts just
        // before it, so earlier output is not counted.
        controller().fetchAllSection();
        QTRY_COMPARE(region()->page(), CatalogueRegion::Page::Failed);
        QVERIFY(screen->findChild<QLabel *>(u"failedLabel"_s)->isVisible());
        QCOMPARE(screen->findChild<QLabel *>(u"failedLabel"_s)->text(), u"Əlaqə qurulmadı"_s);
        QCOMPARE(console.lines.size(), 1);
        // A failed read changes the page but keeps the records. Three and not four, since Gizli is
        // not among them.
        QCOMPARE(controller().allList().size(), 3);
    }

    // A burst of resizes while the table shows sends one read; with another
    // tab shown, a resize sends none.
    void resizeReadsAgainOnceWhileTheTableShows()
    {
        openHome();
        // The three sizes are set in a row without waiting in between. One read for each would
        // bring the log to 4 entries; together they may add only one, which makes 2.
        for (const int width : { 700, 760, 820 })
            window->main.resize(width, 650);
        QVERIFY(strayRequestsArrived(controller().client()));
        QCOMPARE(server->requests.size(), 2);
        QCOMPARE(server->requests.at(1).path, QByteArray("/brenmor/section/all"));

        tapTab(1);
        // The table's page is hidden now, so the count must stay at 2 although the window does
        // change its size.
        window->main.resize(900, 700);
        QVERIFY(strayRequestsArrived(controller().client()));
        QCOMPARE(server->requests.size(), 2);
    }

    void pushedScreenShowsBackButton()
    {
        openHome();
        auto *pushed = new SectionScreen;
        window->nav->push(pushed);
        // The second screen starts a read of its own; the lists are compared only after it has
        // ended.
        settle();
        QTRY_VERIFY(pushed->findChild<PageTopBar *>()->backButton()->isVisible());
        QVERIFY(!screen->findChild<PageTopBar *>()->backButton()->isVisible());
        // Both screens use the one controller.
        QCOMPARE(names(pushed->sectionView()->region()), names(region()));
        // Going back takes the pushed screen off the stack, so its pointer is not used after this
        // click.
        QTest::mouseClick(pushed->findChild<PageTopBar *>()->backButton(), Qt::LeftButton);
        QCOMPARE(window->nav->depth(), 1);
    }

    void largeCatalogueMakesButtonsOnlyForVisibleRows()
    {
        QByteArray body = "[";
        // Ids count from 0 and all records have status 0, so record i stands in row i and the last
        // row, 99999, is "Qeyd 99999".
        for (int i = 0; i < 100000; ++i) {
            if (i)
                body += ',';
            const QByteArray n = QByteArray::number(i);
            body += "{\"id\":\"" + n + "\",\"name\":\"Qeyd " + n + "\",\"status\":\"0\"}";
        }
        body += ']';
        // Must come before openHome(), whose read fetches this list.
        server->setDefaultAnswer(ScriptedServer::json(body));
        openHome();
        QTRY_COMPARE(region()->model()->rowCount(), 100000);
        CatalogueTable *table = region()->table();
        QVERIFY(table->rowsWithButtons() > 0);
        // One bin and one pencil for each record would mean 200000 widgets. The bound leaves room
        // for the rows that fit the window and is far below the number of records.
        QVERIFY(table->rowsWithButtons() < 40);
        QTRY_VERIFY(rowButton(screen, u"hideRecordButton"_s, 0));
        // The keys are kept as plain numbers and not through the buttons, because row 0 may lose
        // its buttons once the table is scrolled to the end. Equal keys mean the same icon, not
        // one drawn alike.
        const qint64 binIcon = rowButton(screen, u"hideRecordButton"_s, 0)->icon().cacheKey();
        const qint64 pencilIcon = rowButton(screen, u"editRecordButton"_s, 0)->icon().cacheKey();
        table->scrollToBottom();
        // Polled, since the buttons of the last rows may be made only after the scroll has been
        // handled.
        QTRY_VERIFY(rowButton(screen, u"hideRecordButton"_s, 99999));
        QVERIFY(table->rowsWithButtons() < 40);
        QCOMPARE(rowButton(screen, u"editRecordButton"_s, 99999)->accessibleName(), u"Dəyiş: Qeyd 99999"_s);
        // the buttons made while scrolling share the icons drawn once
        QCOMPARE(rowButton(screen, u"hideRecordButton"_s, 99999)->icon().cacheKey(), binIcon);
        QCOMPARE(rowButton(screen, u"editRecordButton"_s, 99999)->icon().cacheKey(), pencilIcon);
    }
};

QTEST_MAIN(TestSectionScreen)
#include "tst_sectionscreen.moc"
