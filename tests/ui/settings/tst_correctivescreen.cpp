/*
 * Drives the corrective screen in a shown window with mouse, keyboard and accessibility input, and
 * checks its table and the dialog that it opens in add or change mode. QtTest calls init before
 * and cleanup after each test, so every test gets its own window, navigator, text holder and
 * screen. Tests open the dialog through a row's pencil or the add button, read its fields by
 * label, and close it with one of its buttons. The table is compared as plain strings, and the
 * rows are expected to stay the same whatever was typed or pressed.
 */
#include "SettingsTestUtil.h"

#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/Navigator.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/CorrectiveScreen.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace SettingsTestUtil;

class TestCorrectiveScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QMainWindow>();
        auto *nav = new Navigator(m_window.get());
        m_window->setCentralWidget(nav);
        // The holder is a child of the window and goes with it. The screen is built on the holder
        // but made without a parent, then pushed onto the navigator.
        m_holder = new TextEditingController(m_window.get());
        m_screen = new CorrectiveScreen(m_holder);
        nav->push(m_screen);
        m_window->resize(700, 600);
        m_window->show();
        // The tests check isVisible and send clicks at widget positions, so the window must be on
        // the display before the first one runs.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The raw pointers are not cleared here. They are stale until the next init sets them again.
    void cleanup() { m_window.reset(); }

    void table_twoRowsNumberedOne()
    {
        // The tester checks the model's consistency as soon as it is built, and reports a
        // violation as a failure of this test.
        QAbstractItemModelTester tester(m_screen->table()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(headers(m_screen->table()->model()), (QStringList{u"No"_s, u"Ad"_s, u" "_s}));
        // Both rows expect 1 under No, so that column can't be used to find a row; the tests use
        // the model's row index.
        QCOMPARE(allRows(m_screen->table()->model()),
                 (QList<QStringList>{{u"1"_s, u"Düzəltmə"_s, QString()}, {u"1"_s, u"Düzəldici tədbir"_s, QString()}}));
    }

    void searchAndBin_changeNothing()
    {
        // Taken before any input, so the comparison at the end covers both the typing and the bin
        // click.
        const QList<QStringList> before = allRows(m_screen->table()->model());
        m_screen->searchField()->setFocus();
        TestUtil::typeText(m_screen->searchField(), u"Düz"_s);
        QTest::mouseClick(m_screen->table()->binButton(1), Qt::LeftButton);
        // Lets queued events run first, so that a dialog opened slightly late would still be
        // caught by the next check.
        QApplication::processEvents();
        QVERIFY(!m_screen->openDialog());
        QCOMPARE(allRows(m_screen->table()->model()), before);
    }

    void pencil_opensChangeModeWithTheRowsName()
    {
        QTest::mouseClick(m_screen->table()->pencilButton(1), Qt::LeftButton);
        // Polls until the dialog is up. The pointer is tested before isVisible because it can
        // still be null in the first rounds.
        QTRY_VERIFY(m_screen->openDialog() && m_screen->openDialog()->isVisible());
        SettingsDialog *dialog = m_screen->openDialog();
        QCOMPARE(m_screen->dialogMode(), CorrectiveScreen::Mode::Change);
        QCOMPARE(dialog->windowTitle(), u"Yeni tədbir əlavə et"_s);
        QCOMPARE(buttonTexts(dialog), (QStringList{u"Dəyiş"_s, u"Ləğv et"_s}));
        QLineEdit *name = field(dialog, u"Ad:"_s);
        QVERIFY(name);
        QCOMPARE(name->text(), u"Düzəldici tədbir"_s);
        QCOMPARE(name->placeholderText(), u"Məsələn: düzəltmə"_s);
        // A fresh holder, not the one the menu handed over.
        QVERIFY(m_screen->nameController() != m_holder);
        // The row's name went into the dialog's own controller, so the holder passed to the
        // constructor is still empty.
        QCOMPARE(m_holder->text(), QString());

        TestUtil::typeText(name, u" 2"_s);
        QVERIFY(pressAndWaitClosed(dialog, u"Dəyiş"_s));
        // Confirming the change closes the dialog but does not write to the model: the typed " 2"
        // is missing from the row.
        QCOMPARE(m_screen->table()->model()->index(1, 1).data().toString(), u"Düzəldici tədbir"_s);
    }

    // Without a mouse: each row's bin and pencil are buttons of their own,
    // named after the row; a screen reader's press on the pencil opens the
    // change dialog of that row.
    void rowButtons_arePressedThroughAccessibility()
    {
        for (int row : { 0, 1 }) {
            // Column 1 holds the name that the accessible names must end with, so row 0 gives
            // "Sil: Düzəltmə" for its bin.
            const QString name = m_screen->table()->model()->index(row, 1).data().toString();
            QToolButton *bin = m_screen->table()->binButton(row);
            QToolButton *pencil = m_screen->table()->pencilButton(row);
            QVERIFY(bin && pencil);
            QVERIFY(bin->isVisible() && pencil->isVisible());
            QAccessibleInterface *binIface = QAccessible::queryAccessibleInterface(bin);
            QAccessibleInterface *pencilIface = QAccessible::queryAccessibleInterface(pencil);
            QCOMPARE(binIface->text(QAccessible::Name), u"Sil: "_s + name);
            QCOMPARE(pencilIface->text(QAccessible::Name), u"Dəyiş: "_s + name);
            for (QAccessibleInterface *iface : { binIface, pencilIface }) {
                QCOMPARE(iface->role(), QAccessible::PushButton);
                QVERIFY(iface->state().focusable);
                // The press action must be offered by name, since the doAction call below looks it
                // up by that same name.
                QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            }
        }
        // Row 1 is pressed, not row 0, so the name checked in the dialog also shows that the press
        // reached the right row.
        QAccessible::queryAccessibleInterface(m_screen->table()->pencilButton(1))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(m_screen->openDialog() && m_screen->openDialog()->isVisible());
        QCOMPARE(m_screen->dialogMode(), CorrectiveScreen::Mode::Change);
        QCOMPARE(field(m_screen->openDialog(), u"Ad:"_s)->text(), u"Düzəldici tədbir"_s);
        QVERIFY(pressAndWaitClosed(m_screen->openDialog(), u"Ləğv et"_s));
    }

    void addButton_opensEmptyAddModeEvenAfterAChange()
    {
        // A change dialog comes first so that a name left over from row 0 would show up in the add
        // dialog that follows.
        QTest::mouseClick(m_screen->table()->pencilButton(0), Qt::LeftButton);
        QTRY_VERIFY(m_screen->openDialog() && m_screen->openDialog()->isVisible());
        QCOMPARE(field(m_screen->openDialog(), u"Ad:"_s)->text(), u"Düzəltmə"_s);
        QVERIFY(pressAndWaitClosed(m_screen->openDialog(), u"Ləğv et"_s));

        SettingsDialog *dialog = openByAddButton(m_screen);
        QVERIFY(dialog);
        QCOMPARE(m_screen->dialogMode(), CorrectiveScreen::Mode::Add);
        QCOMPARE(buttonTexts(dialog), (QStringList{u"Əlavə et"_s, u"Ləğv et"_s}));
        QCOMPARE(field(dialog, u"Ad:"_s)->text(), QString());

        // Typed text is not kept: the next add dialog starts empty again.
        TestUtil::typeText(field(dialog, u"Ad:"_s), u"Yeni"_s);
        QVERIFY(pressAndWaitClosed(dialog, u"Əlavə et"_s));
        // The pointer is fetched again because the previous dialog has been closed and may no
        // longer exist.
        dialog = openByAddButton(m_screen);
        QVERIFY(dialog);
        QCOMPARE(field(dialog, u"Ad:"_s)->text(), QString());
        // Tapping outside leaves it open.
        QTest::mouseClick(m_screen->table()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(dialog->isVisible());
        QVERIFY(pressAndWaitClosed(dialog, u"Ləğv et"_s));
        // One add was confirmed above, yet the table still has its two starting rows.
        QCOMPARE(m_screen->table()->model()->rowCount(), 2);
    }

private:
    TestEnv m_env;
    std::unique_ptr<QMainWindow> m_window;
    // Both pointers are borrowed: they are valid from init until cleanup drops the window.
    TextEditingController *m_holder = nullptr;
    CorrectiveScreen *m_screen = nullptr;
};

// Supplies main with a QApplication. The moc file has to be included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestCorrectiveScreen)
#include "tst_correctivescreen.moc"
