/*
 * Drives the shell, an AdminPage on a Navigator in a real window, with simulated mouse input, and
 * checks the result both in the widgets and in the controllers of the shared registry. The Shell
 * helper builds the window, and init() renews the registry before each test, so the selected entry
 * and the list's filter start afresh. States that a click must change at once are checked
 * directly, while those that depend on exposure, layout or movement are awaited with the QTRY
 * macros. Clicks go to a chosen widget where only its reaction matters, and to the window handle
 * where reaching the right receiver is part of the test.
 */
#include "app/AppRoutes.h"
#include "core/inbox/DocumentController.h"
#include "core/inbox/DrawerWidgetController.h"
#include "core/log/Console.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "support/TestEnv.h"
#include "ui/admin/AdminPage.h"
#include "ui/admin/DrawerEntryButton.h"
#include "ui/admin/DrawerPage.h"
#include "ui/common/AppBarSection.h"
#include "ui/common/AppBarWidget.h"
#include "ui/common/Navigator.h"
#include "ui/inbox/DocumentListModel.h"
#include "ui/inbox/DocumentScreen.h"

#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWindow>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The application root in small: a window whose navigation stack shows the shell.
struct Shell
{
    QMainWindow window;
    // Declared after window because its initialiser takes the window's address. The window is also
    // its parent and deletes it.
    Navigator *nav = new Navigator(&window);
    // Guarded, because logging out deletes the page while this struct lives on; the pointer then
    // turns null instead of dangling.
    QPointer<AdminPage> page = new AdminPage;
    explicit Shell(QSize size)
    {
        window.setCentralWidget(nav);
        nav->setRoutes(appRoutes());
        nav->clearAndShow(page);
        window.resize(size);
        window.show();
    }
    // Searches below the page only, and dereferences it, so neither this nor visible() may be
    // called once logout has deleted the page.
    template <typename T> T *find(const QString &name) const { return page->findChild<T *>(name); }
    bool visible(const QString &name) const
    {
        auto *w = page->findChild<QWidget *>(name);
        // Asks whether the widget would show if the page did, so the answer does not depend on the
        // window being on screen. A name that matches nothing counts as not visible, which means a
        // negated check also passes for a widget that does not exist.
        return w && w->isVisibleTo(page);
    }
};
} // namespace

// Lets both types be used as columns of the test data and fetched by QFETCH.
Q_DECLARE_METATYPE(AppBarWidget::PageKind)
Q_DECLARE_METATYPE(AppBarWidget::Buttons)

class TestAdminPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    // QTest calls this before each test and each data row. A selection or filter left in the
    // registry by one test would otherwise change the row counts the next one expects.
    void init() { TestEnv::freshRegistry(); }

    // Which buttons the bar shows: the shell's own set (the menu button only
    // where the drawer does not stand beside the list), a page opened from it
    // only the back arrow.
    void appBarButtons_data()
    {
        using Kind = AppBarWidget::PageKind;
        using B = AppBarWidget::Buttons;
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<B>("buttons");
        // Members not named here keep their defaults, and the whole struct is compared, so a
        // button that appears where it should not fails the row just as a missing one does.
        QTest::newRow("shell, narrow") << Kind::Shell << false << B { .menu = true, .newReport = true, .logout = true };
        QTest::newRow("shell, wide") << Kind::Shell << true << B { .newReport = true, .logout = true };
        QTest::newRow("inner, narrow") << Kind::Inner << false << B { .back = true };
        QTest::newRow("inner, wide") << Kind::Inner << true << B { .back = true };
    }
    void appBarButtons()
    {
        QFETCH(AppBarWidget::PageKind, kind);
        QFETCH(bool, wide);
        QFETCH(AppBarWidget::Buttons, buttons);
        QVERIFY(AppBarWidget::buttonsFor(kind, wide) == buttons);
    }

    void layoutBySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("topBar");
        QTest::addColumn<bool>("list");
        // How many drawer widths the list is wide. With 5 shares, 1200 pixels split into 200 for
        // the drawer and 1000 for the list; with 4 shares, 900 split into 180 and 720.
        QTest::addColumn<int>("drawerShares"); // 0: no drawer in place
        QTest::addColumn<bool>("menuButton");
        QTest::newRow("1200 computer") << QSize(1200, 800) << u"Komp"_s << true << true << 5 << false;
        QTest::newRow("900 large tablet") << QSize(900, 800) << u"Komp"_s << true << true << 4 << false;
        QTest::newRow("700 small tablet") << QSize(700, 800) << u"Phone"_s << true << true << 0 << true;
        // Wider than the 400 phone row, yet without a top bar: here the small height decides. The
        // menuButton value is not compared in rows without a top bar.
        QTest::newRow("600x280 low") << QSize(600, 280) << u"Phone"_s << false << true << 0 << false;
        QTest::newRow("400 phone") << QSize(400, 800) << u"Phone"_s << true << true << 0 << true;
        QTest::newRow("200 tiny") << QSize(200, 800) << u"Tiny"_s << false << false << 0 << false;
    }
    void layoutBySize()
    {
        QFETCH(QSize, size);
        QFETCH(QString, line);
        QFETCH(bool, topBar);
        QFETCH(bool, list);
        QFETCH(int, drawerShares);
        QFETCH(bool, menuButton);
        // Created before the shell, so that the line written by the first layout is caught.
        ConsoleCapture capture;
        Shell shell(size);
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        QTRY_VERIFY(capture.lines.contains(line));
        // The section keeps its height even in the rows where the bar inside it is hidden.
        QCOMPARE(shell.page->appBarSection()->height(), AppBarSection::kHeight);
        QCOMPARE(shell.page->appBarSection()->appBar()->isVisibleTo(shell.page), topBar);
        QCOMPARE(shell.visible(u"documentScreen"_s), list);
        QCOMPARE(shell.visible(u"inPlaceDrawerPage"_s), drawerShares > 0);
        // The buttons are checked only with the bar showing, since a child of a hidden bar never
        // counts as visible to the page.
        if (topBar) {
            QCOMPARE(shell.visible(u"menuButton"_s), menuButton);
            QVERIFY(!shell.visible(u"backButton"_s)); // never on the shell
            QVERIFY(shell.visible(u"newReportButton"_s));
            QVERIFY(shell.visible(u"logoutButton"_s));
        }
        if (drawerShares > 0) {
            const int drawer = shell.page->inPlaceDrawer()->width();
            const int listWidth = shell.page->documentScreen()->width();
            // Allows for one pixel of rounding. At 1200 wide a drawer of 201 leaves 999 for the
            // list, and 201 * 5 - 999 = 6, which is exactly drawerShares + 1.
            QVERIFY2(qAbs(drawer * drawerShares - listWidth) <= drawerShares + 1,
                qPrintable(QStringLiteral("%1 : %2").arg(drawer).arg(listWidth)));
            // No tolerance here: drawer and list must fill the width with no gap or overlap.
            QCOMPARE(drawer + listWidth, size.width());
            // no close button on the drawer in place
            QVERIFY(!shell.page->inPlaceDrawer()
                         ->findChild<QToolButton *>(u"drawerCloseButton"_s)
                         ->isVisibleTo(shell.page->inPlaceDrawer()));
        }
    }

    void resizingSwitchesTheBodyAndWritesItsLine()
    {
        Shell shell(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        // Started only after the wide window is up, so the line found below belongs to the resize
        // and not to the first layout.
        ConsoleCapture capture;
        shell.window.resize(500, 800);
        QTRY_COMPARE(shell.page->bodyMode(), AdminPage::BodyMode::Phone);
        // Not awaited: the line has to be there as soon as the mode has changed.
        QVERIFY(capture.lines.contains(u"Phone"_s));
        QTRY_VERIFY(!shell.visible(u"inPlaceDrawerPage"_s));
        QVERIFY(shell.visible(u"menuButton"_s));
    }

    void selectingAnEntryFiltersAndHighlights()
    {
        Shell shell(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        DrawerPage *drawer = shell.page->inPlaceDrawer();
        // Fetched once and used across several selections: the list must refill this model rather
        // than swap in another.
        auto *model = shell.page->documentScreen()->model();
        // The unfiltered list; entry 0 brings it back at the end of the test.
        QCOMPARE(model->rowCount(), 14);
        QVERIFY(drawer->entry(0)->isSelected());
        // Placed before the click and after the first layout, so the "Komp" line checked below is
        // the redraw that the selection causes.
        ConsoleCapture capture;
        QTest::mouseClick(drawer->entry(2), Qt::LeftButton);
        QCOMPARE(Get::find<DrawerWidgetController>().currentIndex(), 2);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(shell.page->documentScreen()->listModel()->mesaj(0).id, std::optional<int>(4));
        // Covers entries 0 to 7. The sliding drawer is checked although this wide layout does not
        // show it, because after a resize it must present the same selection.
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(drawer->entry(i)->isSelected(), i == 2);
            QCOMPARE(shell.page->slideDrawer()->entry(i)->isSelected(), i == 2); // both drawers agree
        }
        QVERIFY(capture.lines.contains(u"Komp"_s)); // the body redraws on the selection
        QCOMPARE(drawer->entry(2)->accessibleName(), u"Qəbul edilən"_s);
        QTest::mouseClick(drawer->entry(0), Qt::LeftButton);
        QCOMPARE(model->rowCount(), 14);
        QVERIFY(drawer->entry(0)->isSelected());
    }

    void drawerEntriesHaveTheirLabels()
    {
        // The order matters as much as the text: the position is the index that the other tests
        // pass to entry() and expect from currentIndex(), so 2 is "Qəbul edilən" and 7 is "Menu".
        const auto &names = DrawerPage::_buttonNames();
        QStringList labels;
        for (const auto &b : names)
            labels << b.label;
        QCOMPARE(labels,
            (QStringList { u"Bütün sənədlər"_s, u"Gözləyən"_s, u"Qəbul edilən"_s, u"Təsdiq gözləyən"_s, u"Geri dönüş"_s,
                u"Təsdiqlənən"_s, u"Ləvğ"_s, u"Menu"_s }));
    }

    // Back on the shell the highlight is the state the list shows again.
    void menuEntryOpensTheSettingsMenuAndTheListsStateIsHighlightedOnReturn()
    {
        Shell shell(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        // A filter other than the initial one is chosen first. With entry 0 selected, a return to
        // the list's state could not be told from a plain reset.
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(3), Qt::LeftButton);
        QCOMPARE(shell.page->documentScreen()->model()->rowCount(), 2);
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(7), Qt::LeftButton);
        QCOMPARE(shell.nav->depth(), 2);
        QVERIFY(shell.nav->top() != shell.page);
        // Selected entry and list filter are separate states: the index is 7 now, while the list
        // still holds the two reports of entry 3.
        QCOMPARE(Get::find<DrawerWidgetController>().currentIndex(), 7);
        // the list keeps its filter
        QCOMPARE(Get::find<DocumentController>().mesajList().size(), 2);
        // Going back has to bring the index from 7 to 3 without a click on the drawer, leaving the
        // two rows as they were.
        shell.nav->pop();
        QCOMPARE(shell.nav->top(), shell.page.data());
        QVERIFY(!shell.page->inPlaceDrawer()->entry(7)->isSelected());
        QVERIFY(shell.page->inPlaceDrawer()->entry(3)->isSelected());
        QCOMPARE(Get::find<DrawerWidgetController>().currentIndex(), 3);
        QCOMPARE(shell.page->documentScreen()->model()->rowCount(), 2);
    }

    // Below the eight entries: "Təhlil" opens the analysis page on top of the
    // shell; the report list keeps its filter.
    void analysisEntryOpensTheAnalysisPage()
    {
        Shell shell(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(3), Qt::LeftButton);
        // Reached by its own constant, not by a position among the eight labels.
        DrawerEntryButton *entry = shell.page->inPlaceDrawer()->entry(DrawerPage::kAnalysisIndex);
        QVERIFY(entry);
        QCOMPARE(entry->accessibleName(), u"Təhlil"_s);
        QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(shell.nav->depth(), 2);
        QCOMPARE(shell.nav->top()->objectName(), u"analysisPage"_s);
        QCOMPARE(Get::find<DocumentController>().mesajList().size(), 2);
        // The highlight is read from the sliding drawer although the click went to the one in
        // place, which shows that both follow one selection.
        QVERIFY(shell.page->slideDrawer()->entry(DrawerPage::kAnalysisIndex)->isSelected());
        shell.nav->pop();
        QCOMPARE(shell.nav->top(), shell.page.data());
        QVERIFY(shell.page->inPlaceDrawer()->entry(3)->isSelected());
        QVERIFY(!shell.page->inPlaceDrawer()->entry(DrawerPage::kAnalysisIndex)->isSelected());
    }

    void slideInDrawerOpensFromTheMenuButtonAndCloses()
    {
        // At this width there is no drawer in place, so the menu button is the way to open one.
        Shell shell(QSize(400, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        QVERIFY(!shell.page->isDrawerOpen());
        QTest::mouseClick(shell.find<QToolButton>(u"menuButton"_s), Qt::LeftButton);
        // The open flag must change with the click itself; only the arrival of the panel at its
        // final position is awaited.
        QVERIFY(shell.page->isDrawerOpen());
        DrawerPage *drawer = shell.page->slideDrawer();
        QTRY_COMPARE(drawer->pos(), QPoint(0, 0));
        auto *close = drawer->findChild<QToolButton *>(u"drawerCloseButton"_s);
        QVERIFY(close->isVisibleTo(drawer));
        // a tap on an entry keeps the drawer open
        QTest::mouseClick(drawer->entry(1), Qt::LeftButton);
        QVERIFY(shell.page->isDrawerOpen());
        QCOMPARE(shell.page->documentScreen()->model()->rowCount(), 3);
        QTest::mouseClick(close, Qt::LeftButton);
        // Closing mirrors opening: the flag drops at once, and the widget may stay visible a
        // little longer, hence the wait below.
        QVERIFY(!shell.page->isDrawerOpen());
        QTRY_VERIFY(!drawer->isVisible());
    }

    // Plain clicks at the left edge reach what lies there; the events go
    // through the window as the system delivers them, not to a chosen widget.
    void clickAtTheLeftEdgeGoesThrough_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("target");
        QTest::newRow("report card") << QSize(700, 800) << u"card"_s;
        QTest::newRow("menu button") << QSize(700, 800) << u"menuButton"_s;
        QTest::newRow("drawer entry in place") << QSize(1200, 800) << u"entry"_s;
    }
    void clickAtTheLeftEdgeGoesThrough()
    {
        QFETCH(QSize, size);
        QFETCH(QString, target);
        Shell shell(size);
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        DocumentScreen *list = shell.page->documentScreen();
        // Before the list has laid out its rows the rectangle of the first one is empty, and a
        // click computed from it would land nowhere useful.
        QTRY_VERIFY(!list->visualRect(list->model()->index(0, 0)).isEmpty());
        QRect r; // the target in window coordinates
        if (target == u"card"_s) {
            // A card is an item of the view and not a widget, so its rectangle comes from the
            // model index in viewport coordinates and has to be mapped to the window.
            const QRect card = list->visualRect(list->model()->index(0, 0));
            r = QRect(list->viewport()->mapTo(&shell.window, card.topLeft()), card.size());
        } else {
            QWidget *w = target == u"entry"_s ? shell.page->inPlaceDrawer()->entry(1) : shell.find<QWidget>(target);
            QTRY_VERIFY(w->isVisible());
            r = QRect(w->mapTo(&shell.window, QPoint(0, 0)), w->size());
        }
        const int edgeX = r.left() + 2;
        // Guards the premise of the test. If the layout moved the target 16 pixels or more from
        // the page's left side, the click would no longer try the edge and the checks below would
        // prove nothing about it.
        QVERIFY2(shell.page->mapFrom(&shell.window, QPoint(edgeX, 0)).x() < 16, "the target reaches into the edge");
        QTest::mouseClick(shell.window.windowHandle(), Qt::LeftButton, {}, QPoint(edgeX, r.center().y()));

        // In each case the target's own effect must occur, and the drawer may open only when the
        // menu button was the target.
        if (target == u"card"_s) {
            QCOMPARE(shell.nav->depth(), 2); // the report opened
            QVERIFY(!shell.page->isDrawerOpen());
        } else if (target == u"menuButton"_s) {
            QVERIFY(shell.page->isDrawerOpen());
        } else {
            QCOMPARE(Get::find<DrawerWidgetController>().currentIndex(), 1);
            QCOMPARE(list->model()->rowCount(), 3);
            QVERIFY(!shell.page->isDrawerOpen());
        }
    }

    // A drag from the edge opens the drawer, and the card it started on is
    // neither opened nor left pressed.
    void dragFromTheLeftEdgeOpensTheDrawer()
    {
        Shell shell(QSize(700, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        DocumentScreen *list = shell.page->documentScreen();
        QTRY_VERIFY(!list->visualRect(list->model()->index(0, 0)).isEmpty());
        const QRect card = list->visualRect(list->model()->index(0, 0));
        const int y = list->viewport()->mapTo(&shell.window, card.center()).y();
        QWindow *win = shell.window.windowHandle();
        // The press lands on the first card, 4 pixels from the window's left side, so drawer and
        // card compete for the same gesture.
        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(4, y));
        QTest::mouseMove(win, QPoint(20, y)); // not far enough yet
        QVERIFY(!shell.page->isDrawerOpen());
        // The drawer opens during the move, with the button still down: 16 pixels of travel were
        // too few above, 56 are enough.
        QTest::mouseMove(win, QPoint(60, y));
        QVERIFY(shell.page->isDrawerOpen());
        QTest::mouseMove(win, QPoint(120, y));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(120, y));
        // The release must not count as a click on the card, which would have pushed the report
        // and made the depth 2.
        QCOMPARE(shell.nav->depth(), 1);
        // Waits until the drawer is in place, because the entry's position is mapped to window
        // coordinates for the next click.
        QTRY_COMPARE(shell.page->slideDrawer()->pos(), QPoint(0, 0));
        // The next plain click inside the open drawer works as usual.
        DrawerEntryButton *entry = shell.page->slideDrawer()->entry(2);
        QTest::mouseClick(win, Qt::LeftButton, {}, entry->mapTo(&shell.window, entry->rect().center()));
        QCOMPARE(Get::find<DrawerWidgetController>().currentIndex(), 2);
        QCOMPARE(shell.nav->depth(), 1);
    }

    void logoutLeavesNothingOfTheShell()
    {
        Shell shell(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        // Opens and closes another page first, so that logout is tried on a navigator that has
        // already been used.
        QTest::mouseClick(shell.page->inPlaceDrawer()->entry(7), Qt::LeftButton); // menu on top
        QCOMPARE(shell.nav->depth(), 2);
        shell.nav->pop();
        QTest::mouseClick(shell.find<QToolButton>(u"logoutButton"_s), Qt::LeftButton);
        // Depth 1 with a different page on top: the shell was replaced, not covered, so there is
        // nothing to go back to.
        QCOMPARE(shell.nav->depth(), 1);
        QVERIFY(!qobject_cast<AdminPage *>(shell.nav->top()));
        QVERIFY(!shell.nav->canPop(shell.nav->top()));
        // Awaited because the page may be deleted only after control returns to the event loop.
        QTRY_VERIFY(shell.page.isNull()); // the shell is gone
    }

    void newReportButtonPushesTheForm()
    {
        Shell shell(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        auto *button = shell.find<QToolButton>(u"newReportButton"_s);
        QCOMPARE(button->toolTip(), u"Yeni uyğunsuzluq"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(shell.nav->depth(), 2);
        QVERIFY(shell.nav->top() != shell.page);
    }

    void iconButtonsHaveAccessibleNames()
    {
        Shell shell(QSize(400, 800));
        // Takes in hidden buttons too, so those of both drawers are checked whatever this size
        // shows. No wait for exposure is needed, as names do not depend on it.
        const auto buttons = shell.page->findChildren<QToolButton *>();
        // Without this the loop would pass on an empty list.
        QVERIFY(!buttons.isEmpty());
        for (QToolButton *b : buttons)
            QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
    }

    void barCountsUnsentReportsAndSendsThemOnPress()
    {
        // A server address where nothing listens: the queued reports stay unsent.
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The number must be read before close(), since a
        // server that is not listening reports 0.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        AppSettings::instance().setOverride(
            AppSettings::Key::BaseUrl, u"http://127.0.0.1:%1/brenmor"_s.arg(probe.serverPort()));
        probe.close();
        LocalReports::resetForTests();
        LocalReportStore &store = LocalReports::instance().store();
        for (int i = 0; i < 2; ++i) {
            ReportDraft d = ReportDraft::create();
            d.title = u"Göndərilməmiş %1"_s.arg(i);
            // Goes straight into the store, without the form; two entries give the "2" in the
            // button's text.
            QVERIFY(store.enqueue(d, {}) > 0);
        }
        Shell shell(QSize(1200, 800));
        auto *count = shell.find<QToolButton>(u"outboxButton"_s);
        QVERIFY(count);
        QTRY_VERIFY(count->isVisibleTo(shell.page));
        QCOMPARE(count->text(), u"Hələ göndərilməyib: 2"_s);
        QVERIFY(!count->accessibleName().isEmpty());
        // Connected before the click so that an early failure is not missed. At least one is asked
        // for, not exactly one, because attempts may also happen without the click.
        QSignalSpy failed(&LocalReports::instance().outbox(), &ReportOutbox::attemptFailed);
        QTest::mouseClick(count, Qt::LeftButton); // tries at once, still nobody there
        QTRY_VERIFY(failed.count() >= 1);
        // A failed attempt must leave both reports queued.
        QCOMPARE(count->text(), u"Hələ göndərilməyib: 2"_s);

        // Once the outbox is empty the mark goes.
        for (const OutboxItem &item : store.outbox())
            QVERIFY(store.remove(item.id));
        // The reports were taken directly out of the store, so a send over the now empty outbox is
        // requested before the mark is expected to disappear.
        LocalReports::instance().outbox().sendNow();
        QTRY_VERIFY(!count->isVisibleTo(shell.page));
        // The override sits in a process-wide object that init() does not visibly reset; left in
        // place, it would point later tests at the dead port.
        AppSettings::instance().clearOverrides();
    }

private:
    // Held by pointer so that the environment lives exactly from initTestCase() to
    // cleanupTestCase().
    std::unique_ptr<TestEnv> m_env;
};

QTEST_MAIN(TestAdminPage)
#include "tst_adminpage.moc"
