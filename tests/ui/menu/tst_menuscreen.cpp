/*
 * Opens the settings menu inside a Navigator and checks, with real mouse clicks, which page each
 * entry leads to and how long the state typed into a page lives. init() builds a stack of two, a
 * plain widget with the menu above it, so a clicked entry brings the depth to 3 and going back
 * brings it to 2. Page state is expected to outlast the page but not the MenuScreen that opened
 * it. Tests that need a fresh menu therefore pop the old one and store the new one in m_menu,
 * through which the later steps reach the entries.
 */
#include "app/AppRoutes.h"
#include "support/TestEnv.h"
#include "ui/catalogue/CataloguePage.h"
#include "ui/catalogue/SectionScreen.h"
#include "ui/common/ChoiceTabBar.h"
#include "ui/common/CustomerColumn.h"
#include "ui/common/Navigator.h"
#include "ui/common/PageTopBar.h"
#include "ui/common/TextEditingController.h"
#include "ui/menu/CustomerMenuButton.h"
#include "ui/menu/MenuScreen.h"
#include "ui/settings/CorrectiveScreen.h"
#include "ui/settings/CustomerTextAndTextField.h"
#include "ui/settings/PermisssionPage.h"
#include "ui/settings/ProfilScreen.h"
#include "ui/settings/UnderSectionScreen.h"
#include "ui/settings/WorkerScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTabBar>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

class TestMenuScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this before every test function and every data row, so rows cannot pass page
    // state on to each other through the menu.
    void init()
    {
        TestEnv::freshRegistry();
        m_window = std::make_unique<QMainWindow>();
        // The window owns the navigator, so m_nav is a borrowed pointer that is valid until
        // cleanup() resets the window.
        m_nav = new Navigator(m_window.get());
        m_window->setCentralWidget(m_nav);
        m_nav->push(new QWidget); // stands for the admin shell
        m_menu = new MenuScreen;
        m_nav->push(m_menu);
        m_window->resize(900, 800);
        m_window->show();
        // Clicks, visibility and positions are checked right after this, and they need a window
        // that is really on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Also runs after a failed row, so the next init() starts without the old window.
    void cleanup() { m_window.reset(); }

    void showsNineEntriesInOrder()
    {
        QStringList labels;
        for (CustomerMenuButton *entry : m_menu->entries())
            labels << entry->label();
        // Comparing the whole list checks the count, the wording and the order in one step. The
        // row indexes of the tests below rely on this order.
        QCOMPARE(labels, (QStringList{u"Profil"_s, u"İşçilər"_s, u"İcazələr"_s, u"Bölmə"_s, u"Alt bölmə"_s,
                                      u"Adiyyat"_s, u"Tətbiq olunacaq"_s, u"Səbəb"_s, u"Tədbir"_s}));
        QCOMPARE(m_menu->topBar()->titleLabel()->text(), u"Menu"_s);
        QTRY_VERIFY(m_menu->topBar()->backButton()->isVisible());
        const QFont f = m_menu->entries().first()->font();
        QVERIFY(f.bold());
        QCOMPARE(f.pointSize(), 20);
        // Entries are in top-to-bottom order and as wide as each other.
        for (int i = 1; i < m_menu->entries().size(); ++i) {
            // y() is relative to the parent widget, so the comparison counts on all entries
            // sharing one parent.
            QVERIFY(m_menu->entries().at(i)->y() > m_menu->entries().at(i - 1)->y());
            QCOMPARE(m_menu->entries().at(i)->width(), m_menu->entries().first()->width());
        }
    }

    void eachEntryOpensItsPageAndBackReturns_data()
    {
        // The number is the position in entries() and the string is the object name of the page.
        // Moving a menu entry means renumbering these rows.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("screenName");
        QTest::newRow("Profil") << 0 << u"profilScreen"_s;
        QTest::newRow("İşçilər") << 1 << u"workerScreen"_s;
        QTest::newRow("İcazələr") << 2 << u"permissionPage"_s;
        QTest::newRow("Bölmə") << 3 << u"sectionScreen"_s;
        QTest::newRow("Alt bölmə") << 4 << u"underSectionScreen"_s;
        QTest::newRow("Adiyyat") << 5 << u"raisedScreen"_s;
        QTest::newRow("Tətbiq olunacaq") << 6 << u"appliesScreen"_s;
        QTest::newRow("Səbəb") << 7 << u"causesScreen"_s;
        QTest::newRow("Tədbir") << 8 << u"correctiveScreen"_s;
    }
    // Goes there and back for one entry: click, check the page by its object name, press the
    // page's own back button, and check that the menu is on top again.
    void eachEntryOpensItsPageAndBackReturns()
    {
        QFETCH(int, entry);
        QFETCH(QString, screenName);
        CustomerMenuButton *button = m_menu->entries().at(entry);
        QTest::mouseClick(button, Qt::LeftButton);
        // Three levels: the plain widget, the menu and the page just opened.
        QCOMPARE(m_nav->depth(), 3);
        QWidget *page = m_nav->top();
        QCOMPARE(page->objectName(), screenName);
        auto *bar = page->findChild<PageTopBar *>();
        QVERIFY(bar);
        QTRY_VERIFY(bar->backButton()->isVisible());
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        QCOMPARE(m_nav->depth(), 2);
        // Compares pointers, so the very same MenuScreen must come back and not one built anew,
        // which would have lost the texts.
        QCOMPARE(m_nav->top(), m_menu);
    }

    // Workers and profile are left and reopened to show that their texts come back. The
    // under-section page is typed into once and used for the reset check at the end. Then the menu
    // is replaced and all three must show their starting texts.
    void pageTextsLiveAsLongAsTheMenuDrawing()
    {
        // Type into the workers' and the profile's holders, leave, and come back.
        QTest::mouseClick(m_menu->entries().at(1), Qt::LeftButton);
        // The cast gives null when another page is on top, so it is verified before the pointer is
        // used.
        auto *workers = qobject_cast<WorkerScreen *>(m_nav->top());
        QVERIFY(workers);
        workers->holders()->nameController->setText(u"Rövşən"_s);
        m_nav->pop();
        QTest::mouseClick(m_menu->entries().at(1), Qt::LeftButton);
        // Cast again because the pointer from before the pop belongs to a page that has been left.
        workers = qobject_cast<WorkerScreen *>(m_nav->top());
        QVERIFY(workers);
        QCOMPARE(workers->holders()->nameController->text(), u"Rövşən"_s);
        m_nav->pop();

        QTest::mouseClick(m_menu->entries().at(0), Qt::LeftButton);
        auto *profile = qobject_cast<ProfilScreen *>(m_nav->top());
        QVERIFY(profile);
        // Takes the first field in child order as the one to type into. A field placed ahead of it
        // in the page would shift the check to that one.
        QLineEdit *name = profile->findChildren<CustomerTextAndTextField *>().first()->lineEdit();
        name->setText(u"Rövşən"_s);
        m_nav->pop();
        QTest::mouseClick(m_menu->entries().at(0), Qt::LeftButton);
        profile = qobject_cast<ProfilScreen *>(m_nav->top());
        QCOMPARE(profile->findChildren<CustomerTextAndTextField *>().first()->lineEdit()->text(), u"Rövşən"_s);
        m_nav->pop();

        QTest::mouseClick(m_menu->entries().at(4), Qt::LeftButton);
        auto *under = qobject_cast<UnderSectionScreen *>(m_nav->top());
        QVERIFY(under);
        under->nameController()->setText(u"Emalatxana 2"_s);
        m_nav->pop();

        // A new drawing of the menu starts every page afresh.
        m_nav->pop();
        // The pop above took the old menu away, leaving depth 1, so this push restores the depth
        // of 2 that init() had set up.
        m_menu = new MenuScreen;
        m_nav->push(m_menu);
        QTest::mouseClick(m_menu->entries().at(1), Qt::LeftButton);
        QCOMPARE(qobject_cast<WorkerScreen *>(m_nav->top())->holders()->nameController->text(), QString());
        m_nav->pop();
        QTest::mouseClick(m_menu->entries().at(0), Qt::LeftButton);
        // A fresh profile page is not empty: its first field starts with "ad", unlike the workers
        // and under-section holders, which start blank.
        QCOMPARE(qobject_cast<ProfilScreen *>(m_nav->top())
                     ->findChildren<CustomerTextAndTextField *>()
                     .first()
                     ->lineEdit()
                     ->text(),
                 u"ad"_s);
        m_nav->pop();
        QTest::mouseClick(m_menu->entries().at(4), Qt::LeftButton);
        QCOMPARE(qobject_cast<UnderSectionScreen *>(m_nav->top())->nameController()->text(), QString());
    }

    void catalogueScreensKeepTheirStateAsLongAsTheMenuDrawing_data()
    {
        QTest::addColumn<int>("entry");
        QTest::newRow("Bölmə") << 3;
        QTest::newRow("Adiyyat") << 5;
        QTest::newRow("Tətbiq olunacaq") << 6;
        QTest::newRow("Səbəb") << 7;
    }
    // One body serves two kinds of page. The name holder is checked for every row, the tab index
    // just when a SectionScreen is on top.
    void catalogueScreensKeepTheirStateAsLongAsTheMenuDrawing()
    {
        QFETCH(int, entry);
        // Asks the navigator at each call, so it follows the page on top after every push and pop.
        // Null means that neither type is on top, which the QVERIFY calls catch before the holder
        // is used.
        const auto holderOfTop = [this]() -> TextEditingController * {
            if (auto *section = qobject_cast<SectionScreen *>(m_nav->top()))
                return section->nameController();
            if (auto *page = qobject_cast<CataloguePage *>(m_nav->top()))
                return page->nameController();
            return nullptr;
        };
        QTest::mouseClick(m_menu->entries().at(entry), Qt::LeftButton);
        QVERIFY(holderOfTop());
        holderOfTop()->setText(u"Yarımçıq ad"_s);
        // Index 2 differs from the 0 of a fresh screen, so the check after reopening can tell a
        // kept tab from a reset one.
        if (auto *section = qobject_cast<SectionScreen *>(m_nav->top()))
            section->tabBar()->setCurrentIndex(2); // as the arrow keys or a screen reader choose it
        m_nav->pop();

        // The same entry opens the screen again with what it held.
        QTest::mouseClick(m_menu->entries().at(entry), Qt::LeftButton);
        QVERIFY(holderOfTop());
        QCOMPARE(holderOfTop()->text(), u"Yarımçıq ad"_s);
        if (auto *section = qobject_cast<SectionScreen *>(m_nav->top()))
            QCOMPARE(section->tabIndex(), 2);
        m_nav->pop();

        // A new drawing of the menu starts it afresh.
        m_nav->pop();
        m_menu = new MenuScreen;
        m_nav->push(m_menu);
        QTest::mouseClick(m_menu->entries().at(entry), Qt::LeftButton);
        QVERIFY(holderOfTop());
        QCOMPARE(holderOfTop()->text(), QString());
        if (auto *section = qobject_cast<SectionScreen *>(m_nav->top()))
            QCOMPARE(section->tabIndex(), 0);
    }

    void drawerMenuEntryBuildsTheSettingsMenu()
    {
        // The screen is made without a window or a parent here, so the unique_ptr deletes it.
        std::unique_ptr<QWidget> menu(appRoutes().make(Route::Menu));
        QVERIFY(qobject_cast<MenuScreen *>(menu.get()));
    }

    // Shrinks the window until the entries no longer fit, then checks that the last one can still
    // be reached and opened.
    void scrollsWhenTheWindowIsTooLow()
    {
        m_window->resize(400, 300);
        auto *scroll = m_menu->findChild<QScrollArea *>(u"menuScrollArea"_s);
        QVERIFY(scroll);
        // Polled because the scroll range is worked out only when the layout handles the resize. A
        // maximum above 0 means the content is taller than the view.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Brings the ninth entry into view first, so the click lands where a user could press.
        scroll->ensureWidgetVisible(m_menu->entries().last());
        QTest::mouseClick(m_menu->entries().last(), Qt::LeftButton);
        QCOMPARE(m_nav->top()->objectName(), u"correctiveScreen"_s);
    }

private:
    // Created once with the test object and kept for the whole run, while the window below is
    // renewed for every row.
    TestEnv m_env;
    std::unique_ptr<QMainWindow> m_window;
    Navigator *m_nav = nullptr;
    // Points to the menu now in use. A test that replaces the menu must update this, or later
    // clicks would go to the old one.
    MenuScreen *m_menu = nullptr;
};

QTEST_MAIN(TestMenuScreen)
#include "tst_menuscreen.moc"
