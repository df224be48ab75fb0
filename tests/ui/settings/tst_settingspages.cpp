/*
 * Tests the under-section, worker and permission pages through their common SettingsPage
 * interface, and then the add dialog of each one. init supplies an empty navigator, and most tests
 * call open to build a page and push it. Table tests compare the model's strings with expected
 * rows and check scrolling; dialog tests fill in a dialog, close it and open it again to see what
 * was kept. Typed text is kept in holders tied to the page, while drop-down choices live in
 * controllers found through Get, which is why the registry is renewed before every test. A final
 * test checks the font shrinking of the drop-down on its own.
 */
#include "SettingsTestUtil.h"

#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/SampleSecrets.h"
#include "core/settingspages/permission/PermisiionController.h"
#include "core/settingspages/undersection/UnderSectionController.h"
#include "core/settingspages/worker/WorkerController.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/Navigator.h"
#include "ui/common/PageTopBar.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/PermisssionPage.h"
#include "ui/settings/SettingsTableModel.h"
#include "ui/settings/UnderSectionScreen.h"
#include "ui/settings/WorkerScreen.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace SettingsTestUtil;

namespace {
// Picks the page that open builds, and serves as a column type in the data-driven tests.
enum class Page { UnderSection, Worker, Permission };
}
// Lets the test data tables store a Page in a QVariant. The macro has to stand outside any
// namespace and before the first addColumn<Page>.
Q_DECLARE_METATYPE(Page)

// The three pages that follow the settings page pattern: their tables, their
// dead search fields and icons, and what their dialogs keep.
class TestSettingsPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Comes before any page is built: the dialog tests expect starting choices such as
        // "Admin", and a choice made in one test must not show up in the next.
        TestEnv::freshRegistry();
        m_window = std::make_unique<QMainWindow>();
        // No page is pushed here, so after one call of open the navigator's depth is 1.
        m_nav = new Navigator(m_window.get());
        m_window->setCentralWidget(m_nav);
        m_window->resize(900, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The window goes first, because an under-section page in it was given a raw pointer to
        // the holder.
        m_window.reset();
        m_holder.reset();
    }

    void table_showsTheProvidersRows_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<QStringList>("lastRow");
        // The first and the last of the 11 rows both show 1 under No, so that column is not a
        // running number.
        QTest::newRow("under-sections")
            << Page::UnderSection << QStringList{u"No"_s, u"Ad"_s, u"Üst Bölmə"_s, u" "_s} << 11
            << QStringList{u"1"_s, u"Emalatxana"_s, u"TX və TŞ"_s, QString()}
            << QStringList{u"1"_s, u"title"_s, u"TX və TŞ"_s, QString()};
        // The texts count from 0, so the last of the 60 rows ends in 59.
        QTest::newRow("workers") << Page::Worker
                                 << QStringList{u"Ad soyad"_s, u"Vəzifə"_s, u"Telefon"_s, u"Mail"_s, u"Struktur"_s,
                                                u" "_s}
                                 << 60
                                 << QStringList{u"name 0"_s, u"vezife 0"_s, u"phone 0"_s, u"mail 0"_s,
                                                u"struktur 0"_s, QString()}
                                 << QStringList{u"name 59"_s, u"vezife 59"_s, u"phone 59"_s, u"mail 59"_s,
                                                u"struktur 59"_s, QString()};
        // The password column is expected to hold the masked cell text, not a password.
        QTest::newRow("permissions")
            << Page::Permission
            << QStringList{u"Ad soyad"_s, u"Vəzifə"_s, u"username"_s, u"Password"_s, u"status"_s,
                           u"Uygunsuzluq görmə"_s, u" "_s}
            << 3
            << QStringList{u"Rovan Dalbeyov"_s, u"Temir isleri uzure koordinator"_s, u"zoverav"_s,
                           SampleSecrets::maskedCell(), u"Admin"_s, u"Butun mesajlari gorme"_s, QString()}
            << QStringList{u"Rovan Dalbeyov2"_s, u"Temir isleri uzure koordinator"_s, u"zoverav"_s,
                           SampleSecrets::maskedCell(), u"Istifadeci"_s, u"Hec biri"_s, QString()};
    }
    void table_showsTheProvidersRows()
    {
        QFETCH(Page, page);
        QFETCH(QStringList, columns);
        QFETCH(int, rowCount);
        QFETCH(QStringList, firstRow);
        QFETCH(QStringList, lastRow);

        SettingsPage *screen = open(page);
        QAbstractItemModel *model = screen->table()->model();
        // Checks the model's consistency for each page's model in turn, and turns any violation
        // into a test failure.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(headers(model), columns);
        QCOMPARE(model->rowCount(), rowCount);
        QCOMPARE(rowTexts(model, 0), firstRow);
        // The last row is rowCount - 1, for example index 59 of the 60 workers. The count is
        // compared first, so a wrong count stops the test before this lookup.
        QCOMPARE(rowTexts(model, rowCount - 1), lastRow);
        QCOMPARE(screen->column()->topBar()->titleLabel()->text(),
                 page == Page::UnderSection ? u"Alt bölmə"_s
                 : page == Page::Worker     ? u"İşçilər"_s
                                            : u"İcazələr"_s);
    }

    void permissions_neverShowThePassword()
    {
        SettingsPage *screen = open(Page::Permission);
        const QString secret = SampleSecrets::permissionPassword();
        const QAbstractItemModel *model = screen->table()->model();
        QStringList statuses;
        for (int r = 0; r < model->rowCount(); ++r) {
            // Tooltips and accessible texts are searched as well as the visible text, since a
            // password could leak through them while the cell itself shows bullets.
            for (int c = 0; c < model->columnCount(); ++c)
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
                    QVERIFY(!model->index(r, c).data(role).toString().contains(secret));
            // Column 4 is the status; the list collected here also proves that the loop did visit
            // three rows.
            statuses << model->index(r, 4).data().toString();
        }
        QCOMPARE(statuses, (QStringList{u"Admin"_s, u"Istifadeci"_s, u"Istifadeci"_s}));
        // The same bullets on every row, whatever the password.
        QCOMPARE(model->index(0, 3).data().toString(), model->index(2, 3).data().toString());
    }

    void underSections_longNameWidensTheTableWhichScrollsSideways()
    {
        SettingsPage *screen = open(Page::UnderSection);
        SettingsTable *table = screen->table();
        // Row 2 has a name of 488 characters. The test depends on it: with short names the column
        // would have no reason to outgrow the viewport.
        QCOMPARE(table->model()->index(2, 1).data().toString().size(), 488);
        // Polled, because the scroll range may be settled after the page is pushed.
        QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0);
        QVERIFY(table->columnWidth(1) > table->viewport()->width());
        // Not wider than the window: the page fits the window and the table scrolls inside it.
        QVERIFY(screen->width() <= m_window->width());
    }

    void workers_tableScrollsThroughAllRows()
    {
        SettingsPage *screen = open(Page::Worker);
        SettingsTable *table = screen->table();
        QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0);
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        // indexAt takes viewport coordinates, so this point lies 5 pixels above the bottom edge.
        // With the bar at its maximum it must hit row 59, the last of 60.
        QCOMPARE(table->indexAt(QPoint(5, table->viewport()->height() - 5)).row(), 59);
    }

    // Typing into the search field and tapping the row icons change nothing.
    void searchAndRowIcons_haveNoEffect_data()
    {
        QTest::addColumn<Page>("page");
        QTest::newRow("under-sections") << Page::UnderSection;
        QTest::newRow("workers") << Page::Worker;
        QTest::newRow("permissions") << Page::Permission;
    }
    void searchAndRowIcons_haveNoEffect()
    {
        QFETCH(Page, page);
        SettingsPage *screen = open(page);
        const QList<QStringList> before = allRows(screen->table()->model());

        screen->searchField()->setFocus();
        // "Emalatxana" is also the name in the first under-section row, so the text is one that a
        // real filter could match. The ə covers a letter outside ASCII.
        TestUtil::typeText(screen->searchField(), u"Emalatxana ə"_s);
        // Confirms that the typing arrived; otherwise an unchanged table would prove nothing.
        QCOMPARE(screen->searchField()->text(), u"Emalatxana ə"_s);
        QCOMPARE(allRows(screen->table()->model()), before);

        SettingsTable *table = screen->table();
        // Rows 0 and 1 exist on all three pages, the shortest table having 3 rows.
        for (int row : {0, 1}) {
            QTest::mouseClick(table->binButton(row), Qt::LeftButton);
            QTest::mouseClick(table->pencilButton(row), Qt::LeftButton);
        }
        // Gives a dialog or page that opens through the event queue the chance to appear before
        // the checks.
        QApplication::processEvents();
        QVERIFY(!screen->openDialog());
        // Still just the page that open pushed, so no icon led to another page.
        QCOMPARE(m_nav->depth(), 1);
        QCOMPARE(allRows(screen->table()->model()), before);
    }

    void underSectionDialog_keepsNameForThePageAndChoiceForTheRun()
    {
        // Built by hand instead of through open, since this test later sets a second page with its
        // own holder against this one.
        m_holder = std::make_unique<TextEditingController>();
        auto *screen = new UnderSectionScreen(m_holder.get());
        m_nav->push(screen);

        SettingsDialog *dialog = openByAddButton(screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Yeni bölmə əlavə et"_s);
        QVERIFY(dialog->isModal());
        QCOMPARE(buttonTexts(dialog), (QStringList{u"Əlavə et"_s, u"Ləğv et"_s}));
        QLineEdit *name = field(dialog, u"Ad:"_s);
        QVERIFY(name);
        QCOMPARE(name->placeholderText(), u"Məsələn: Keyfiyyətə Nəzarət"_s);
        auto *upper = dialog->findChild<ChoiceDropDown *>(u"upperSectionDropDown"_s);
        QVERIFY(upper);
        QCOMPARE(upper->currentText(), u"TX ve TŞ"_s);
        QCOMPARE(upper->count(), 7);
        QCOMPARE(upper->fit(), ChoiceDropDown::Fit::Shrink);

        // Tapping outside the dialog leaves it open.
        QTest::mouseClick(screen->table()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(dialog->isVisible());

        // The field must get the focus by itself; the test does not set it, and waits before
        // typing.
        QTRY_VERIFY(name->hasFocus());
        TestUtil::typeText(name, u"Keyfiyyətə Nəzarət"_s);
        QVERIFY(choose(upper, u"Rovan Dalbeyov"_s));
        QCOMPARE(upper->currentText(), u"Rovan Dalbeyov"_s);
        // The choice is in the controller as soon as the list closes, before any dialog button is
        // pressed.
        QCOMPARE(Get::find<UnderSectionController>().upperSection(), u"Rovan Dalbeyov"_s);

        // Taken after the choice and before the confirm, so the comparison shows that "Əlavə et"
        // adds no row.
        const QList<QStringList> before = allRows(screen->table()->model());
        QVERIFY(pressAndWaitClosed(dialog, u"Əlavə et"_s));
        QCOMPARE(allRows(screen->table()->model()), before);

        // Same page, second dialog: both the name and the choice must come back, although the
        // widgets were opened anew.
        dialog = openByAddButton(screen);
        QVERIFY(dialog);
        QCOMPARE(field(dialog, u"Ad:"_s)->text(), u"Keyfiyyətə Nəzarət"_s);
        QCOMPARE(dialog->findChild<ChoiceDropDown *>(u"upperSectionDropDown"_s)->currentText(),
                 u"Rovan Dalbeyov"_s);
        QVERIFY(pressAndWaitClosed(dialog, u"Ləğv et"_s));

        // A new page object starts with an empty name; the choice lives on in the controller.
        m_nav->pop();
        // Kept apart from m_holder, so the first page's holder stays alive until cleanup and the
        // new page starts with empty text.
        auto holder2 = std::make_unique<TextEditingController>();
        auto *fresh = new UnderSectionScreen(holder2.get());
        m_nav->push(fresh);
        dialog = openByAddButton(fresh);
        QVERIFY(dialog);
        QCOMPARE(field(dialog, u"Ad:"_s)->text(), QString());
        QCOMPARE(dialog->findChild<ChoiceDropDown *>(u"upperSectionDropDown"_s)->currentText(),
                 u"Rovan Dalbeyov"_s);
        QVERIFY(pressAndWaitClosed(dialog, u"Ləğv et"_s));
        // Popped while holder2 still exists, because the page was given a raw pointer to it and
        // holder2 ends with this function.
        m_nav->pop();
        QApplication::processEvents();
    }

    void workerDialog_fieldsPersistAndChoicesAreIndependent()
    {
        // The cast is valid because open creates a WorkerScreen for Page::Worker.
        auto *screen = static_cast<WorkerScreen *>(open(Page::Worker));
        SettingsDialog *dialog = openByAddButton(screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Yeni işçi əlavə et"_s);
        QCOMPARE(buttonTexts(dialog), (QStringList{u"Əlavə et"_s, u"Ləğv et"_s}));
        // field compares labels exactly, so "Mail" has to be written here without the colon that
        // the others have.
        const QStringList labels{u"Ad:"_s, u"Soyad:"_s, u"Telefon:"_s, u"Mail"_s};
        // Of the four fields, the first one takes the keyboard focus.
        QTRY_VERIFY(field(dialog, labels.first())->hasFocus());
        // Parallel to labels: entry i is typed into the field with label i, and is expected there
        // again when the dialog reopens.
        const QStringList typed{u"Rövşən"_s, u"Əliyev"_s, u"+994 55 000 00 00"_s, u"r@zavod.az"_s};
        for (int i = 0; i < labels.size(); ++i) {
            QLineEdit *edit = field(dialog, labels.at(i));
            QVERIFY2(edit, qPrintable(labels.at(i)));
            QVERIFY(edit->placeholderText().startsWith(u"Məsələn: "_s));
            edit->setFocus();
            TestUtil::typeText(edit, typed.at(i));
        }
        QVERIFY(field(dialog, u"Telefon:"_s)->placeholderText().startsWith(u"Məsələn: +"_s));

        auto *position = dialog->findChild<ChoiceDropDown *>(u"positionDropDown"_s);
        auto *section = dialog->findChild<ChoiceDropDown *>(u"sectionDropDown"_s);
        QVERIFY(position && section);
        QCOMPARE(position->currentText(), u"İnspector"_s);
        QCOMPARE(section->currentText(), u"Keyfiyyet"_s);
        QCOMPARE(position->widthMode(), ChoiceDropDown::Width::Widest);
        // Just the section is changed. The position must keep its value both in its own drop-down
        // and in the controller.
        QVERIFY(choose(section, u"Exasdsfdyiuiuyhjhm2"_s));
        QCOMPARE(section->currentText(), u"Exasdsfdyiuiuyhjhm2"_s);
        QCOMPARE(position->currentText(), u"İnspector"_s);
        QCOMPARE(Get::find<WorkerController>().position(), u"İnspector"_s);

        QVERIFY(pressAndWaitClosed(dialog, u"Əlavə et"_s));
        // The confirm closed the dialog without adding a worker: still 60 rows.
        QCOMPARE(screen->table()->model()->rowCount(), 60);

        dialog = openByAddButton(screen);
        QVERIFY(dialog);
        // The same page is still open, so all four typed texts must return in the second dialog.
        for (int i = 0; i < labels.size(); ++i)
            QCOMPARE(field(dialog, labels.at(i))->text(), typed.at(i));
        QCOMPARE(dialog->findChild<ChoiceDropDown *>(u"sectionDropDown"_s)->currentText(),
                 u"Exasdsfdyiuiuyhjhm2"_s);
        QVERIFY(pressAndWaitClosed(dialog, u"Ləğv et"_s));
    }

    void permissionDialog_choicesPersistAndPasswordShowsBullets()
    {
        auto *screen = static_cast<PermisssionPage *>(open(Page::Permission));
        SettingsDialog *dialog = openByAddButton(screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Yeni Icazə əlavə et"_s);
        QCOMPARE(buttonTexts(dialog), (QStringList{u"Əlavə et"_s, u"Ləğv et"_s}));
        auto *user = dialog->findChild<ChoiceDropDown *>(u"userDropDown"_s);
        auto *status = dialog->findChild<ChoiceDropDown *>(u"statusDropDown"_s);
        auto *vision = dialog->findChild<ChoiceDropDown *>(u"visionDropDown"_s);
        // All three lookups go by object name and give null if a name changes, so they are checked
        // before use.
        QVERIFY(user && status && vision);
        QCOMPARE(user->currentText(), u"Rovan Dalbeyov"_s);
        QCOMPARE(status->currentText(), u"Admin"_s);
        QCOMPARE(vision->currentText(), u"Hec biri"_s);
        QCOMPARE(vision->fit(), ChoiceDropDown::Fit::Elide);
        QCOMPARE(user->widthMode(), ChoiceDropDown::Width::Full);

        QLineEdit *username = field(dialog, u"Username:"_s);
        QLineEdit *password = field(dialog, u"Şifrə:"_s);
        QVERIFY(username && password);
        QCOMPARE(username->placeholderText(), u"Məsələn: rovan309"_s);
        QCOMPARE(password->placeholderText(), u"Məsələn: lomiz904"_s);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        password->setFocus();
        TestUtil::typeText(password, u"gizli123"_s);
        // "gizli123" has 8 characters, so 8 bullets are expected.
        QCOMPARE(password->displayText(), QString(8, QChar(0x2022)));

        QVERIFY(choose(status, u"Istifadeci"_s));
        QVERIFY(pressAndWaitClosed(dialog, u"Əlavə et"_s));
        QCOMPARE(screen->table()->model()->rowCount(), 3);
        // The dialog was confirmed with "Istifadeci", yet the first row still reads "Admin": the
        // choice does not reach the table.
        QCOMPARE(screen->table()->model()->index(0, 4).data().toString(), u"Admin"_s);

        dialog = openByAddButton(screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<ChoiceDropDown *>(u"statusDropDown"_s)->currentText(), u"Istifadeci"_s);
        QCOMPARE(dialog->findChild<ChoiceDropDown *>(u"userDropDown"_s)->currentText(), u"Rovan Dalbeyov"_s);
        // The real text is kept between dialogs, while the next line checks that it is still
        // displayed as bullets.
        QCOMPARE(field(dialog, u"Şifrə:"_s)->text(), u"gizli123"_s);
        QCOMPARE(field(dialog, u"Şifrə:"_s)->displayText(), QString(8, QChar(0x2022)));
        QVERIFY(pressAndWaitClosed(dialog, u"Ləğv et"_s));
    }

    // A choice made elsewhere (another view of the same controller) redraws an open list.
    void dropDown_redrawsOnControllerUpdate()
    {
        SettingsPage *screen = open(Page::Permission);
        SettingsDialog *dialog = openByAddButton(screen);
        QVERIFY(dialog);
        // Set on the controller while the dialog is open. The next line checks at once without
        // waiting, so the drop-down has to follow the update synchronously.
        Get::find<PermisiionController>().setVision(u"Yalniz bolme"_s);
        QCOMPARE(dialog->findChild<ChoiceDropDown *>(u"visionDropDown"_s)->currentText(), u"Yalniz bolme"_s);
        QVERIFY(pressAndWaitClosed(dialog, u"Ləğv et"_s));
    }

    void shrinkingText_stepsDownToTenPoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fitsAtStart");
        // The widths are in pixels: 2000 must leave the 16 point text as it is, while 60 and 5
        // must both force a smaller size.
        QTest::newRow("roomy") << 2000 << true;
        QTest::newRow("tight") << 60 << false;
        QTest::newRow("tiny") << 5 << false;
    }
    void shrinkingText_stepsDownToTenPoints()
    {
        QFETCH(int, width);
        QFETCH(bool, fitsAtStart);
        QFont font = QApplication::font();
        // Fixes the starting size, so the expectations do not depend on the application's default
        // font size.
        font.setPointSize(16);
        const QString text = u"Exasdsfdyiuiuyhjhm2"_s;
        const int pt = ChoiceDropDown::shrunkPointSize(font, text, width);
        // The result may not leave the range from the minimum to the starting size, however narrow
        // the width.
        QVERIFY(pt >= ChoiceDropDown::minimumPointSize && pt <= 16);
        if (fitsAtStart) {
            QCOMPARE(pt, 16);
            return;
        }
        QVERIFY(pt < 16);
        QFont at(font);
        at.setPointSize(pt);
        // Either it fits now, or it stopped at the floor.
        QVERIFY(QFontMetrics(at).horizontalAdvance(text) <= width || pt == ChoiceDropDown::minimumPointSize);
        // The result must be the largest size that fits. If 12 points were returned for a width of
        // 60, the text must fit at 12 and be too wide at 13. At the minimum this is skipped, since
        // the text may be too wide there as well.
        if (pt > ChoiceDropDown::minimumPointSize) {
            at.setPointSize(pt + 1);
            QVERIFY(QFontMetrics(at).horizontalAdvance(text) > width);
        }
    }

private:
    // Builds the chosen page, pushes it and returns it; the pointer is good until the page is
    // popped or cleanup runs. Needs the navigator from init.
    SettingsPage *open(Page page)
    {
        SettingsPage *screen = nullptr;
        switch (page) {
        case Page::UnderSection:
            // Replaces the holder of an earlier under-section page, so a test should not open that
            // page twice this way while the first is still in use.
            m_holder = std::make_unique<TextEditingController>();
            screen = new UnderSectionScreen(m_holder.get());
            break;
        case Page::Worker: screen = new WorkerScreen; break;
        case Page::Permission: screen = new PermisssionPage; break;
        }
        m_nav->push(screen);
        return screen;
    }

    TestEnv m_env;
    std::unique_ptr<QMainWindow> m_window;
    Navigator *m_nav = nullptr;
    // Owned here and lent to the page. Members are destroyed in reverse order, which would free
    // this before the window, so cleanup resets the two explicitly in the other order.
    std::unique_ptr<TextEditingController> m_holder;
};

// Supplies main with a QApplication; the moc file follows because the test class with Q_OBJECT is
// defined in this source file.
QTEST_MAIN(TestSettingsPages)
#include "tst_settingspages.moc"
