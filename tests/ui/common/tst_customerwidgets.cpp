/*
 * Drives the shared form widgets, the page navigator and the Qt dialogs the way a user would, with
 * key presses, clicks and wheel turns, then compares what they show and report. Each private slot
 * is a test on its own that builds its widgets afresh, and a slot ending in _data supplies the
 * rows for the slot of the same name without that ending. Most tests wait for their window to be
 * exposed or active before sending input, because focus, visibility and geometry mean little
 * before that. Theme::apply and Translations::installQtDialogs act on the application object that
 * all the tests share, and nothing here undoes them.
 */
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/CustomerColumn.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/DateField.h"
#include "ui/common/Navigator.h"
#include "ui/common/PageTopBar.h"
#include "ui/common/TextEditingController.h"
#include "ui/common/Theme.h"
#include "ui/common/Translations.h"
#include "ui/common/WheelGuard.h"
#include "ui/newreport/ShrinkingComboBox.h"
#include "ui/settings/ChoiceDropDown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <qpa/qwindowsysteminterface.h>

using namespace Qt::Literals::StringLiterals;

class TestCustomerWidgets : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    // An open drop-down list lies on the canvas colour 0D193E with white
    // entries, on the new report form and on the settings pages alike.
    void openDropDownListsLieOnTheCanvas_data()
    {
        // The column names and types must match the QFETCH lines of the test, which looks them up
        // by name at run time.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("screenStyle");
        // An empty style string leaves the screen unstyled, so these two rows check the theme
        // alone; the styled rows check that a surrounding style sheet does not leak into the list.
        QTest::newRow("new report form") << u"shrinking"_s << QString();
        QTest::newRow("settings pages") << u"choice"_s << QString();
        // The new report form styles its cards and background with style sheets.
        QTest::newRow("new report form, styled screen")
            << u"shrinking"_s << u"#screen { background: #143C66; } #card { background: white; }"_s;
        QTest::newRow("settings pages, styled screen") << u"choice"_s << u"#screen { background: white; }"_s;
    }
    void openDropDownListsLieOnTheCanvas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, screenStyle);
        Theme::apply(*qApp);
        const QStringList entries{u"Bölmə"_s, u"Sahə"_s, u"Şöbə"_s};
        QWidget window;
        // The row's style sheet selects by the object names screen and card. If either name
        // changed, the styled rows would go on running without styling anything.
        window.setObjectName(u"screen"_s);
        window.setStyleSheet(screenStyle);
        auto *card = new QWidget(&window);
        card->setObjectName(u"card"_s);
        card->setGeometry(0, 0, 300, 100);
        QComboBox *combo = nullptr;
        // The second kind reads its entries through a lambda that captures by reference. That
        // holds because entries is declared before window: locals are destroyed in reverse order,
        // so the box, a descendant of window, goes first.
        if (kind == u"shrinking"_s)
            combo = new ShrinkingComboBox(10, card);
        else
            combo = new ChoiceDropDown({nullptr, [&] { return entries; }, [] { return QString(); }, {}},
                                       ChoiceDropDown::Fit::Elide, ChoiceDropDown::Width::Full, card);
        // A box that already got its entries through the lambda is left alone; filling it again
        // would double the list.
        if (combo->count() == 0)
            combo->addItems(entries);
        // With the first entry current, the last row, whose background is sampled below, is not
        // the one drawn as selected.
        combo->setCurrentIndex(0);
        combo->setGeometry(10, 10, 220, 36);
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        combo->showPopup();
        QAbstractItemView *list = combo->view();
        // The view sits in a popup window of its own, so visibility is asked of that window and
        // retried until it appears.
        QWidget *popup = list->window();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::white));
        // The right end of the last entry: no text there, only the list's background.
        const QRect last = list->visualRect(list->model()->index(entries.size() - 1, 0));
        QVERIFY(!last.isEmpty());
        const QImage shot = list->viewport()->grab().toImage();
        // The row may be wider than the grabbed picture, so x is held to the last column and then
        // moved 3 pixels inwards. With right() at 230 and a picture 220 wide, that gives 219 - 3 =
        // 216.
        QCOMPARE(shot.pixelColor(qMin(last.right(), shot.width() - 1) - 3, last.center().y()),
                 QColor(0x0D, 0x19, 0x3E));
        // The pixel covers only the list's viewport; the palette check covers the window around
        // it.
        QCOMPARE(popup->palette().color(QPalette::Window), QColor(0x0D, 0x19, 0x3E));
        combo->hidePopup();
    }

    void searchFieldReportsEveryChange()
    {
        QStringList calls;
        // The field calls back with its whole text, and the list keeps the calls in order, so a
        // missing, doubled or late call fails the comparison.
        CustomerSearchTextField field([&](const QString &t) { calls << t; });
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QCOMPARE(field.placeholderText(), u"Axtar.."_s);
        field.setFocus();
        TestUtil::typeText(&field, u"Əli"_s);
        QCOMPARE(calls, (QStringList{u"Ə"_s, u"Əl"_s, u"Əli"_s}));
        calls.clear();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&field, Qt::Key_Backspace);
        // Three backspaces take Əli down to nothing. The last call carries the empty text, so
        // clearing the field is reported like any other change.
        QCOMPARE(calls, (QStringList{u"Əl"_s, u"Ə"_s, QString()}));
        calls.clear();
        QApplication::clipboard()->setText(u"Məhsul"_s);
        field.paste();
        // Pasted text arrives as one change, so six letters make one call, not six.
        QCOMPARE(calls, QStringList{u"Məhsul"_s});
    }

    void textFieldShowsHolderTextWithFocusAndIgnoresEnter()
    {
        QDialog dialog;
        TextEditingController holder(u"Məhsul"_s, nullptr);
        auto *field = new CustomerTextField(u"Ad:"_s, u"Məsələn: Məhsul"_s, &holder, false, &dialog);
        (new QVBoxLayout(&dialog))->addWidget(field);
        bool closed = false;
        connect(&dialog, &QDialog::finished, this, [&] { closed = true; });
        // open() shows the dialog and returns at once, where exec() would block the test in its
        // own event loop.
        dialog.open();
        // A widget has keyboard focus only while its window is active, so the focus check below
        // depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit *edit = field->lineEdit();
        QCOMPARE(edit->text(), u"Məhsul"_s);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->placeholderText(), u"Məsələn: Məhsul"_s);
        QCOMPARE(field->label()->text(), u"Ad:"_s);
        QCOMPARE(field->label()->font().weight(), QFont::Bold);
        // The buddy link ties the label to its edit, which lets assistive tools name the edit by
        // the label.
        QCOMPARE(field->label()->buddy(), edit);

        // Qt tells the main Return key from the Enter key of the number pad, so both are sent.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        QVERIFY(dialog.isVisible());
        QVERIFY(!closed);
        QCOMPARE(edit->text(), u"Məhsul"_s);

        TestUtil::typeText(edit, u" ğ"_s);
        // Reading the holder rather than the edit shows that typing flows back: Məhsul plus a
        // space and ğ gives Məhsul ğ.
        QCOMPARE(holder.text(), u"Məhsul ğ"_s);
    }

    void maskedFieldShowsBullets()
    {
        TextEditingController holder;
        CustomerTextField field(u"Şifrə:"_s, QString(), &holder, true);
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
        // The style is asked with the edit passed along, since a style may choose the masking
        // character per widget.
        QCOMPARE(field.lineEdit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field.lineEdit()),
                 0x2022);
        TestUtil::typeText(field.lineEdit(), u"gizli"_s);
        QCOMPARE(holder.text(), u"gizli"_s);
        // Five typed letters show as five bullets, while the holder above keeps the plain text.
        QCOMPARE(field.lineEdit()->displayText(), QString(5, QChar(0x2022)));
    }

    void columnRunsAddAndShowsBackOnlyAboveAnotherScreen()
    {
        QMainWindow window;
        auto *nav = new Navigator(&window);
        window.setCentralWidget(nav);
        int adds = 0;
        auto *table = new QTableView;
        auto *label = new QLabel(u"üst"_s);
        auto *home = new CustomerColumn(u"Ana"_s, [&] { ++adds; }, {label, table});
        nav->clearAndShow(home);
        window.resize(400, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // isVisible() is false for every child of a window not yet shown, so this check says
        // something only after the wait above.
        QVERIFY(!home->topBar()->backButton()->isVisible());
        QCOMPARE(home->topBar()->titleLabel()->text(), u"Ana"_s);
        home->addButton()->click();
        QCOMPARE(adds, 1);
        QVERIFY(!home->addButton()->accessibleName().isEmpty());
        // The expanding table takes the height the label leaves.
        QVERIFY(table->height() > 300);
        // Equal widths show that the column stretches the short label as far as the table.
        QCOMPARE(table->width(), label->width());

        // The empty braces pass no action for the add button.
        auto *second = new CustomerColumn(u"İkinci"_s, {}, {new QLabel(u"x"_s)});
        nav->push(second);
        QTRY_VERIFY(second->topBar()->backButton()->isVisible());
        QCOMPARE(second->topBar()->backButton()->accessibleName(), u"Geri"_s);
        second->addButton()->click(); // no action given: nothing happens
        QTest::mouseClick(second->topBar()->backButton(), Qt::LeftButton);
        // The push put a second screen on top of home; going back leaves one, and the next line
        // checks that it is the same home object.
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(nav->top(), home);
    }

    // The wheel over a drop-down scrolls the page around it, unless the user
    // has focused or opened the drop-down; the wheel alone focuses nothing.
    void wheelOverADropDownScrollsThePage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new report form") << u"shrinking"_s;
        QTest::newRow("settings pages") << u"choice"_s;
        QTest::newRow("report page") << u"plain"_s;
    }
    void wheelOverADropDownScrollsThePage()
    {
        QFETCH(QString, kind);
        QScrollArea scroll;
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *first = new QLineEdit; // the page's keyboard is elsewhere
        column->addWidget(first);
        // The gaps of 600 above and below make the page far taller than the 400 high scroll area.
        // The drop-down has to be scrolled to, and there is still room to scroll on past it.
        column->addSpacing(600);
        QStringList entries { u"1s"_s, u"2s"_s, u"3s"_s };
        QComboBox *combo = nullptr;
        if (kind == u"shrinking"_s) {
            combo = new ShrinkingComboBox(10);
        } else if (kind == u"choice"_s) {
            combo = new ChoiceDropDown(
                { nullptr, [entries] { return entries; }, [] { return u"1s"_s; }, [](const QString &) {} },
                ChoiceDropDown::Fit::Elide, ChoiceDropDown::Width::Full);
        } else {
            combo = new QComboBox;
            // A standard box gets the wheel behaviour by installing the guard here; the other two
            // kinds are expected to bring it themselves.
            WheelGuard::install(combo);
        }
        if (combo->count() == 0)
            combo->addItems(entries);
        column->addWidget(combo);
        column->addSpacing(600);
        // The scroll area takes ownership of the page, and the page's layout has made the line
        // edit and the drop-down its children, so none of them needs deleting.
        scroll.setWidget(page);
        scroll.resize(300, 400);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        first->setFocus();
        scroll.ensureWidgetVisible(combo);
        const int before = scroll.verticalScrollBar()->value();
        QVERIFY(before > 0);
        // A turn of the wheel as the window system hands it over, over the middle of the drop-down.
        const auto turn = [&scroll, combo] {
            // The position is worked out anew on each turn, because the first turn scrolls the
            // page and moves the drop-down.
            const QPoint at = combo->mapTo(&scroll, combo->rect().center());
            // Entering through the window system sends the event along Qt's normal route,
            // including the hand-over to parent widgets when the drop-down declines it. An angle
            // of -120 is one notch downwards. The event may be queued, hence processEvents().
            QWindowSystemInterface::handleWheelEvent(
                scroll.windowHandle(), at, scroll.mapToGlobal(at), QPoint(), QPoint(0, -120));
            QCoreApplication::processEvents();
        };
        turn();
        // An unfocused drop-down keeps its entry and takes no focus, and the same notch moves the
        // page instead.
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(!combo->hasFocus());
        QVERIFY(scroll.verticalScrollBar()->value() > before);

        scroll.activateWindow();
        combo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(combo->hasFocus());
        // Measured after the focus change, so any scrolling that focusing might cause is not
        // blamed on the wheel.
        const int focused = scroll.verticalScrollBar()->value();
        turn();
        // Now the notch goes to the drop-down: the entry steps from 0 to 1 and the page stays
        // where it was.
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(scroll.verticalScrollBar()->value(), focused);
    }

    // The date is typed as dd.MM.yyyy, with or without its dots, from an
    // empty field; what is no real date is told apart from no date at all.
    void dateFieldTakesTypedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("with dots") << u"15.02.2027"_s << QDate(2027, 2, 15) << false;
        QTest::newRow("digits only") << u"15022027"_s << QDate(2027, 2, 15) << false;
        QTest::newRow("first of January") << u"01.01.2030"_s << QDate(2030, 1, 1) << false;
        // An invalid date alone does not tell these rows from the empty one; the third column
        // does. 31.02.2027 and 15.02 leave text that is no date, while an empty field is simply
        // without one.
        QTest::newRow("no such day") << u"31.02.2027"_s << QDate() << true;
        QTest::newRow("half typed") << u"15.02"_s << QDate() << true;
        QTest::newRow("nothing") << QString() << QDate() << false;
    }
    void dateFieldTakesTypedDates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(bool, unreadable);
        DateField field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // The spy records only what is emitted after it is attached, so it has to come before the
        // typing.
        QSignalSpy changed(&field, &DateField::dateChanged);
        QVERIFY(!field.date().isValid());
        // The click lands near the right edge, away from where the text begins, and the typed date
        // must still come out whole.
        QTest::mouseClick(field.lineEdit(), Qt::LeftButton, {}, QPoint(field.lineEdit()->width() - 5, 5));
        QTest::keyClicks(field.lineEdit(), typed);
        QCOMPARE(field.date(), date);
        QCOMPARE(field.hasUnreadableText(), unreadable);
        // A valid date must be announced at least once, an impossible, unfinished or absent one
        // not at all.
        QCOMPARE(changed.isEmpty(), !date.isValid());
        // 15022027 typed without dots must read 15.02.2027 in the field.
        if (date.isValid())
            QCOMPARE(field.lineEdit()->text(), date.toString(u"dd.MM.yyyy"_s));
        // Setting an invalid date must also remove leftover text such as 31.02.2027, or the field
        // would still count as unreadable.
        field.setDate(QDate());
        QVERIFY(!field.hasUnreadableText());
        QVERIFY(!field.date().isValid());
    }

    // The calendar opens at the date shown, or at today without one, in the
    // field's language: Azerbaijani names, the week from Monday. A day picked
    // there is the field's date.
    void dateFieldCalendarOpensAtTodayInAzerbaijani()
    {
        QWidget window;
        // Child widgets inherit the locale of their parent, so the field gets its language from
        // the window and not from the machine running the test.
        window.setLocale(QLocale(QLocale::Azerbaijani, QLocale::LatinScript, QLocale::Azerbaijan));
        auto *field = new DateField(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(field->calendarButton(), Qt::LeftButton);
        QCalendarWidget *calendar = field->openCalendar();
        QVERIFY(calendar);
        auto *dialog = qobject_cast<QDialog *>(calendar->window());
        QVERIFY(dialog && dialog->isVisible()); // a dialog: among the windows a screen reader sees
        const QDate today = QDate::currentDate();
        QCOMPARE(calendar->yearShown(), today.year());
        QCOMPARE(calendar->monthShown(), today.month());
        QCOMPARE(calendar->locale().language(), QLocale::Azerbaijani);
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(calendar->locale().monthName(2), u"fevral"_s);
        // The month names the calendar's header shows are Azerbaijani.
        bool named = false;
        // The header's buttons are searched by text, and one match is enough. The standalone form
        // is the month name used without a day.
        for (auto *button : calendar->findChildren<QToolButton *>())
            named = named || button->text() == calendar->locale().standaloneMonthName(today.month());
        QVERIFY(named);
        // The first exists in every month and lies in the month on display.
        const QDate picked(today.year(), today.month(), 1);
        calendar->setSelectedDate(picked);
        // Selecting a date by code does not emit activated, so the signal is sent by hand to stand
        // for the user's confirming the day.
        Q_EMIT calendar->activated(picked);
        // The dialog may close a little later, hence the retry. From here on the calendar is
        // fetched from the field again and the old pointer is left alone.
        QTRY_VERIFY(!field->openCalendar());
        QCOMPARE(field->date(), picked);
        // Again: it opens at the date now shown.
        field->setDate(QDate(2027, 2, 15));
        field->openCalendarDialog();
        QCOMPARE(field->openCalendar()->monthShown(), 2);
        QCOMPARE(field->openCalendar()->yearShown(), 2027);
        field->openCalendar()->window()->close();
    }

    // The Qt dialogs the program opens speak Azerbaijani: the file dialog's
    // captions and buttons, the message boxes' standard buttons.
    void qtDialogsInAzerbaijani()
    {
        // Qt looks texts up when a dialog sets its captions, so the translations must be in place
        // before the dialogs below are built.
        QVERIFY(Translations::installQtDialogs(*QCoreApplication::instance()));
        QFileDialog files(nullptr, u"Rəsim seçin"_s);
        // A native dialog belongs to the platform and would offer no Qt labels or buttons to look
        // up.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        files.show();
        // These object names are Qt's own, from inside its file dialog, so a Qt release that
        // renamed them would break the lookup.
        QCOMPARE(files.findChild<QLabel *>(u"lookInLabel"_s)->text(), u"Qovluq:"_s);
        QCOMPARE(files.findChild<QLabel *>(u"fileNameLabel"_s)->text(), u"Faylın &adı:"_s);
        QCOMPARE(files.findChild<QLabel *>(u"fileTypeLabel"_s)->text(), u"Fayl növü:"_s);
        QStringList buttons;
        for (QPushButton *b : files.findChildren<QPushButton *>())
            buttons << b->text();
        // The comparison fixes both number and order: accept first, then cancel. The ampersand
        // marks the shortcut letter.
        QCOMPARE(buttons, (QStringList { u"&Saxla"_s, u"Ləğv et"_s }));
        files.setAcceptMode(QFileDialog::AcceptOpen);
        // Changing the mode must relabel the existing accept button, from &Saxla to &Aç.
        QVERIFY(files.findChildren<QPushButton *>().first()->text() == u"&Aç"_s);
        files.close();

        // The box is not shown, as its standard buttons get their texts when they are created.
        QMessageBox box(QMessageBox::Question, u"Qaralama"_s, u"?"_s,
            QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), u"Tamam"_s);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), u"Ləğv et"_s);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), u"&Bəli"_s);
        QCOMPARE(box.button(QMessageBox::No)->text(), u"&Xeyir"_s);
    }
};

// The macro creates the QApplication before the test object, so the TestEnv member is built with
// the application already there. The moc include after it is needed because the Q_OBJECT class is
// defined in a source file, not a header.
QTEST_MAIN(TestCustomerWidgets)
#include "tst_customerwidgets.moc"
