/*
 * Drives the new-report form in a real window with simulated keys, clicks and accessibility
 * actions, then checks both what the widgets show and what the controller holds. Choices, persons
 * and pictures live in a controller taken from a registry, while the typed texts live in the form
 * itself, so many tests compare the two sides. A test normally calls open() first, which builds
 * window, navigator and form. The sending and draft tests must prepare server address or stored
 * draft before that call, because the form meets them on opening. init() and cleanup() give the
 * next test a fresh registry and no leftover windows.
 */
#include "app/AppRoutes.h"
#include "core/newreport/NewDiscrepancyController.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "support/ScriptedServer.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "ui/common/AccessibleComboBox.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/Navigator.h"
#include "ui/common/TextEditingController.h"
#include "ui/common/Theme.h"
#include "ui/newreport/AddPersonDialog.h"
#include "ui/newreport/NewDiscrepancy.h"
#include "ui/newreport/PictureTile.h"
#include "ui/newreport/ShrinkingComboBox.h"
#include "ui/newreport/elements/CustomerCard.h"
#include "ui/newreport/elements/CustomerChip.h"
#include "ui/newreport/elements/CustomerRadioButton1.h"
#include "ui/newreport/elements/CustomertextFormField.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Collects the descendants of root, at whatever depth, that are not hidden below it. isVisibleTo()
// asks whether a widget would show if root did, so the result does not depend on root itself being
// on screen. A null name matches any object name. root must not be null.
template <typename T> QList<T *> visibleChildren(QWidget *root, const QString &name = QString())
{
    QList<T *> out;
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisibleTo(root))
            out << w;
    return out;
}
} // namespace

// Qt Test runs the private slots as tests in the order they are declared, and a slot ending in
// _data feeds rows to the test of the same name. Helpers therefore stay outside the slots section,
// otherwise they would be run as tests too.
class TestNewDiscrepancy : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Owns the whole widget tree: nav and form are plain pointers into it and dangle once it is
    // reset.
    std::unique_ptr<QMainWindow> window;
    Navigator *nav = nullptr;
    NewDiscrepancy *form = nullptr;

    // Looked up anew on each call and not kept, because init() renews the registry before every
    // test and a stored reference would point at the previous test's controller.
    NewDiscrepancyController &controller() { return Get::find<NewDiscrepancyController>(); }

    // Shows the form as the second page, on top of an empty one, so there is something to go back
    // to: the depth is 2 here and 1 after the back arrow. Size is applied before show(), so the
    // first layout already happens at the wanted size. The wait at the end matters because clicks
    // and visibility checks need an exposed window.
    void open(QSize size = QSize(900, 800))
    {
        window = std::make_unique<QMainWindow>();
        nav = new Navigator(window.get());
        window->setCentralWidget(nav);
        nav->clearAndShow(new QWidget);
        form = new NewDiscrepancy;
        nav->push(form);
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Gives null when the form has no such field; most callers use the result directly, so the
    // name must exist.
    CustomertextFormField *field(const char *name)
    {
        return form->findChild<CustomertextFormField *>(QLatin1String(name));
    }

    // The persons the dialog's list offers, in order.
    static int offered(AddPersonDialog *dialog)
    {
        // A missing or hidden list counts as 0 rows, the same as an empty one. A test that must
        // tell these apart reads the model itself, as searchMatchingNobodyLeavesListEmpty does.
        QListView *list = dialog->personList();
        return list && list->isVisible() ? list->model()->rowCount() : 0;
    }
    // Presses the person in `row` of the dialog's list.
    static void pressPerson(AddPersonDialog *dialog, int row)
    {
        QListView *list = dialog->personList();
        const QModelIndex index = list->model()->index(row, 0);
        // Scrolling comes before visualRect(): a row outside the visible part has a rectangle
        // outside the viewport, and the click would miss it. The click goes to the viewport
        // because that is the widget whose coordinates visualRect() uses.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    // Clicks the plus button and polls until the dialog, a child of the form, is visible. Returns
    // null if the button is missing or the dialog does not appear within the default wait, so
    // callers check the result before using it.
    AddPersonDialog *openPersonDialog()
    {
        auto *plus = form->findChild<QToolButton *>(QStringLiteral("addPersonButton"));
        if (!plus)
            return nullptr;
        QTest::mouseClick(plus, Qt::LeftButton);
        AddPersonDialog *dialog = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            dialog = form->findChild<AddPersonDialog *>();
            return dialog && dialog->isVisible();
        });
        return shown ? dialog : nullptr;
    }

    // Writes a real 300 by 200 picture into the test environment and returns its path. QImage
    // picks the format from the suffix, so the name decides whether a PNG or a JPEG is written.
    QString picture(const QString &name)
    {
        QImage img(300, 200, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString path = env.path(name);
        img.save(path);
        return path;
    }

    // Lists only the file names of the shown tiles, in order, so that expectations do not depend
    // on where the test environment keeps its files.
    QStringList tilePaths()
    {
        QStringList out;
        for (PictureTile *t : visibleChildren<PictureTile>(form))
            out << QFileInfo(t->path()).fileName();
        return out;
    }

private Q_SLOTS:
    // Runs once before the first test, so the sizes and colours checked later are measured with
    // the application's own theme.
    void initTestCase() { Theme::apply(*qApp); }

    void init()
    {
        TestEnv::freshRegistry();
        // Called only to drop the count left by an earlier test; picturesAttachDeleteAndCancel
        // later expects exactly its own two openings.
        FileDialogs::takeOpenCount();
    }

    void cleanup()
    {
        // Dialogs are windows of their own, so any still open are closed before the main window
        // goes. The main window is skipped here because the reset below destroys it together with
        // the form and navigator, whose pointers are cleared first.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible())
                w->close();
        form = nullptr;
        nav = nullptr;
        window.reset();
    }

    // The rows pin the width bound from both sides: 234 hides the body and 235 shows it. The 900
    // by 280 row shows that a low window alone does not hide it.
    void tinyWindowShowsNoBody_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("body");
        QTest::newRow("200 wide") << QSize(200, 800) << false;
        QTest::newRow("234 wide") << QSize(234, 800) << false;
        QTest::newRow("235 wide") << QSize(235, 800) << true;
        QTest::newRow("low but wide") << QSize(900, 280) << true;
        QTest::newRow("computer") << QSize(1200, 800) << true;
    }

    void tinyWindowShowsNoBody()
    {
        QFETCH(QSize, size);
        QFETCH(bool, body);
        open(size);
        auto *scroll = form->findChild<QScrollArea *>(QStringLiteral("formScrollArea"));
        QVERIFY(scroll);
        // Retried because the resize reaches the form through the event loop. The test then
        // crosses the bound in the other direction: a shown body goes to width 220 and must
        // vanish, a hidden one goes to 600 and must appear, with the height unchanged.
        QTRY_COMPARE(scroll->isVisible(), body);
        // Crossing the bound while open switches at once.
        window->resize(body ? QSize(220, size.height()) : QSize(600, size.height()));
        QTRY_COMPARE(scroll->isVisible(), !body);
    }

    void sixteenItemsInOrder()
    {
        open();
        // The form container is found by the object name the form publishes as formKey.
        auto *formWidget = form->findChild<QWidget *>(form->formKey);
        QVERIFY(formWidget);
        // children() holds direct children only, in the order they were added, and it also holds
        // the layout, which the cast to QWidget skips. Dividers and centred captions repeat their
        // names, so the comparison covers position as well as presence.
        QStringList order;
        for (QObject *o : formWidget->children())
            if (auto *w = qobject_cast<QWidget *>(o))
                order << w->objectName();
        QCOMPARE(order,
            (QStringList { QStringLiteral("dateAndWho"), QStringLiteral("whiteDivider"), QStringLiteral("personsCard"),
                QStringLiteral("whiteDivider"), QStringLiteral("dropdowns"), QStringLiteral("whiteDivider"),
                QStringLiteral("titleField"), QStringLiteral("whiteDivider"), QStringLiteral("centerText"),
                QStringLiteral("findingCard"), QStringLiteral("whiteDivider"), QStringLiteral("centerText"),
                QStringLiteral("rootCard"), QStringLiteral("whiteDivider"), QStringLiteral("picturesCard"),
                QStringLiteral("sendAndCancel") }));
        auto *date = form->findChild<CustomerCard *>(QStringLiteral("dateCard"));
        QCOMPARE(date->valueLabel()->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(form->findChild<CustomerCard *>(QStringLiteral("initiatorCard"))->valueLabel()->text(),
            QStringLiteral("Rovan Dalbeyov"));
        QCOMPARE(visibleChildren<CustomerRadioButton1>(form->findChild<QWidget *>(QStringLiteral("findingTypeGroup")))
                     .size(),
            5);
        // Every control of the form is enabled.
        for (QWidget *w : formWidget->findChildren<QWidget *>())
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }

    // The rule counts characters as typed. A digit between two spaces makes 3 and passes, so
    // spaces are not trimmed. The two Azerbaijani letters take four bytes in UTF-8 but count as 2
    // and fail, which a byte count would let through.
    void lengthRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString msg = QStringLiteral("Ən az 3 hərf olmalıdır");
        QTest::newRow("two letters") << QStringLiteral("ab") << msg;
        QTest::newRow("three letters") << QStringLiteral("abc") << QString();
        QTest::newRow("spaces and digits count") << QStringLiteral(" 1 ") << QString();
        QTest::newRow("two Azerbaijani letters") << QStringLiteral("əğ") << msg;
    }

    void lengthRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open();
        // The same three-character rule is checked on each of the three text fields. The message
        // has to be absent before typing, so an untouched form does not greet the user with
        // errors.
        for (const char *name : { "titleField", "descriptionField", "standardField" }) {
            CustomertextFormField *f = field(name);
            QVERIFY(f);
            QVERIFY(f->errorText().isEmpty()); // untouched: no message
            f->editor()->setFocus();
            TestUtil::typeText(f->editor(), typed);
            QCOMPARE(f->errorText(), message);
        }
        // What is typed in the editor also arrives in the text controller, which the form reads
        // from.
        QCOMPARE(form->titleController->text(), typed);
    }

    // Types into two fields one after the other and re-checks the first after the second, so a
    // controller shared by mistake between description and standard would show up.
    void fieldsKeepTheirOwnTexts()
    {
        open();
        TestUtil::typeText(field("descriptionField")->editor(), QStringLiteral("Qüsur"));
        QCOMPARE(form->descriptionController->text(), QStringLiteral("Qüsur"));
        QVERIFY(form->standardController->text().isEmpty());
        TestUtil::typeText(field("standardField")->editor(), QStringLiteral("ISO 9001"));
        QCOMPARE(form->descriptionController->text(), QStringLiteral("Qüsur"));
        QCOMPARE(form->standardController->text(), QStringLiteral("ISO 9001"));
    }

    // Pops the form and pushes a new one on the same controller. The root answer survives because
    // it is held by the controller; the title does not, because its text controller belongs to the
    // form that was closed.
    void reopeningKeepsDraftButNotTexts()
    {
        open();
        TestUtil::typeText(field("titleField")->editor(), QStringLiteral("Çat"));
        controller().onClickRadioButtonRoot(QStringLiteral("Bəli"));
        nav->pop();
        form = new NewDiscrepancy;
        nav->push(form);
        QVERIFY(form->titleController->text().isEmpty());
        QVERIFY(field("titleField")->editor()->toPlainText().isEmpty());
        // Exactly the radio button whose value is the stored answer may appear chosen in the new
        // form, and the other one must not.
        for (CustomerRadioButton1 *r :
            visibleChildren<CustomerRadioButton1>(form->findChild<QWidget *>(QStringLiteral("rootGroup"))))
            QCOMPARE(r->isChosen(), r->value() == QStringLiteral("Bəli"));
    }

    // Changing the section must swap the area list and reset the chosen area to its first entry.
    // From the first section with 7 areas, two presses of Down lead to the section with 4 areas,
    // where "1p" is selected; one more Down in the area box gives "2p". Keys are used so the path
    // from widget to controller is covered.
    void sectionChoiceReplacesAreas()
    {
        open();
        auto *section = form->findChild<ShrinkingComboBox *>(QStringLiteral("sectionComboBox"));
        auto *area = form->findChild<ShrinkingComboBox *>(QStringLiteral("areaComboBox"));
        QCOMPARE(section->currentText(), QStringLiteral("KEYFIYYƏT"));
        QCOMPARE(area->count(), 7);
        section->setFocus();
        QTest::keyClick(section, Qt::Key_Down);
        QTest::keyClick(section, Qt::Key_Down);
        QCOMPARE(controller().sectionValue(), QStringLiteral("PORTAL"));
        QCOMPARE(section->currentText(), QStringLiteral("PORTAL"));
        // The entries are compared one by one, since a count of 4 would not reveal areas left over
        // from the previous section.
        QStringList areas;
        for (int i = 0; i < area->count(); ++i)
            areas << area->itemText(i);
        QCOMPARE(areas,
            (QStringList { QStringLiteral("1p"), QStringLiteral("2p"), QStringLiteral("3p"), QStringLiteral("4p") }));
        QCOMPARE(area->currentText(), QStringLiteral("1p"));
        area->setFocus();
        QTest::keyClick(area, Qt::Key_Down);
        QCOMPARE(controller().areaValue(), QStringLiteral("2p"));

        auto *raised = form->findChild<ShrinkingComboBox *>(QStringLiteral("raisedComboBox"));
        // The boxes have different lower limits for their text size, 8 for the first and 10 for
        // the section, matching the limits tried in shrinkingEntriesStopAtSmallestSize.
        QCOMPARE(raised->smallestPixelSize(), 8);
        QCOMPARE(section->smallestPixelSize(), 10);
        raised->setFocus();
        // End jumps to the last entry, so this also fixes which choice stands last.
        QTest::keyClick(raised, Qt::Key_End);
        QCOMPARE(controller().raisedValue(), QStringLiteral("Tədarükçü"));
    }

    // Starting from 14 pixels, a width of 1000 leaves the size alone, a width of 70 shrinks it to
    // somewhere from 10 to 13, and a width of 5, which no size can fit, stops at the given minimum
    // of 10 or 8. The font is never made smaller than that minimum, even if the text then does not
    // fit.
    void shrinkingEntriesStopAtSmallestSize()
    {
        QFont base;
        base.setPixelSize(14);
        const QString text = QStringLiteral("KAPLAMA/\nQUMALAMA");
        QCOMPARE(ShrinkingComboBox::fittingFont(base, text, 1000, 10).pixelSize(), 14);
        const QFont fitted = ShrinkingComboBox::fittingFont(base, text, 70, 10);
        QVERIFY(fitted.pixelSize() < 14 && fitted.pixelSize() >= 10);
        QCOMPARE(ShrinkingComboBox::fittingFont(base, text, 5, 10).pixelSize(), 10);
        QCOMPARE(ShrinkingComboBox::fittingFont(base, QStringLiteral("Subpodratçı"), 5, 8).pixelSize(), 8);
    }

    void openedListIsAtMost120High()
    {
        open();
        // Sets the section with seven areas explicitly, because the scrolling check below needs
        // more entries than fit in the limited height.
        controller().setSection(QStringLiteral("KEYFIYYƏT"));
        auto *area = form->findChild<ShrinkingComboBox *>(QStringLiteral("areaComboBox"));
        area->showPopup();
        // The list view sits inside a popup window of its own, and it is that window's height that
        // is limited.
        QWidget *popup = area->view()->window();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(popup->height() <= ShrinkingComboBox::kMaxPopupHeight);
        // A scroll range above zero shows that the limit really cut the list; without it the
        // height check would also pass for a short list.
        QVERIFY(area->view()->verticalScrollBar()->maximum() > 0); // seven entries scroll
        area->hidePopup();
    }

    // Clicks go to the inner radio button, and the result is read back twice: from the controller
    // and from isChosen() on the group's buttons. Counting the chosen ones and expecting 1 catches
    // an earlier choice that stays marked.
    void radioGroupsFollowTheController()
    {
        open();
        auto *group = form->findChild<QWidget *>(QStringLiteral("findingTypeGroup"));
        CustomerRadioButton1 *observation = nullptr;
        for (CustomerRadioButton1 *r : visibleChildren<CustomerRadioButton1>(group)) {
            QCOMPARE(r->width(), 250);
            if (r->value() == QStringLiteral("MÜŞAHİDƏ"))
                observation = r;
        }
        QVERIFY(observation);
        QTest::mouseClick(observation->radio(), Qt::LeftButton);
        QCOMPARE(controller().findingValue(), QStringLiteral("MÜŞAHİDƏ"));
        int chosen = 0;
        for (CustomerRadioButton1 *r : visibleChildren<CustomerRadioButton1>(group))
            if (r->isChosen()) {
                ++chosen;
                QCOMPARE(r->value(), QStringLiteral("MÜŞAHİDƏ"));
            }
        QCOMPARE(chosen, 1);

        auto *root = form->findChild<QWidget *>(QStringLiteral("rootGroup"));
        const auto answers = visibleChildren<CustomerRadioButton1>(root);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers[0]->width(), 120);
        QTest::mouseClick(answers[0]->radio(), Qt::LeftButton);
        QCOMPARE(controller().rootValue(), QStringLiteral("Bəli"));
    }

    // Choices made through a screen reader's toggle are the ones kept: one
    // finding type at a time, the root cause answer, both in what is filed.
    void accessibleTogglesChooseWhatIsFiled()
    {
        open();
        // Performs the toggle action through the accessibility interface, the route a screen
        // reader takes, so no mouse or key event is involved.
        const auto toggle = [](CustomerRadioButton1 *choice) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(choice->radio());
            QVERIFY(iface && iface->actionInterface());
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        const auto choice = [this](const char *group, const QString &value) -> CustomerRadioButton1 * {
            for (CustomerRadioButton1 *r :
                visibleChildren<CustomerRadioButton1>(form->findChild<QWidget *>(QLatin1String(group))))
                if (r->value() == value)
                    return r;
            return nullptr;
        };
        // Reads the inner radio button's own checked state and not isChosen(), because that state
        // is what a screen reader reports and it could drift away from the controller.
        const auto checked = [this](const char *group) {
            QStringList values;
            for (CustomerRadioButton1 *r :
                visibleChildren<CustomerRadioButton1>(form->findChild<QWidget *>(QLatin1String(group))))
                if (r->radio()->isChecked())
                    values << r->value();
            return values;
        };
        toggle(choice("findingTypeGroup", QStringLiteral("MÜŞAHİDƏ")));
        QCOMPARE(controller().findingValue(), QStringLiteral("MÜŞAHİDƏ"));
        QCOMPARE(checked("findingTypeGroup"), QStringList { QStringLiteral("MÜŞAHİDƏ") });
        toggle(choice("findingTypeGroup", QStringLiteral("ÇOX ƏHƏMİYYƏTLİ")));
        QCOMPARE(checked("findingTypeGroup"), QStringList { QStringLiteral("ÇOX ƏHƏMİYYƏTLİ") });
        // Toggling the button that is already on must not leave the group without an answer, since
        // one finding type has to be filed.
        toggle(choice("findingTypeGroup", QStringLiteral("ÇOX ƏHƏMİYYƏTLİ"))); // toggled off: stays the choice
        QCOMPARE(checked("findingTypeGroup"), QStringList { QStringLiteral("ÇOX ƏHƏMİYYƏTLİ") });
        toggle(choice("rootGroup", QStringLiteral("Bəli")));
        QCOMPARE(checked("rootGroup"), QStringList { QStringLiteral("Bəli") });
        // The snapshot is the draft built from the controller's choices plus the three texts
        // passed in, so this checks that the toggles reached the report and not just the screen.
        const ReportDraft draft = controller().snapshot(u"Başlıq"_s, {}, {});
        QCOMPARE(draft.finding, QStringLiteral("ÇOX ƏHƏMİYYƏTLİ"));
        QCOMPARE(draft.root, QStringLiteral("Bəli"));
    }

    // Picking a choice low on a long page leaves the page where it is: the
    // choice stays the same widget and keeps the keyboard.
    void clickingAChoiceDoesNotScrollThePage()
    {
        // A small window makes the page taller than its viewport; without a scroll range there
        // would be no position to lose.
        open(QSize(700, 500));
        auto *scroll = form->findChild<QScrollArea *>();
        QVERIFY(scroll);
        auto *root = form->findChild<QWidget *>(QStringLiteral("rootGroup"));
        scroll->ensureWidgetVisible(root);
        QTRY_VERIFY(scroll->verticalScrollBar()->value() > 0);
        const int before = scroll->verticalScrollBar()->value();
        // QPointer turns null when its widget is destroyed, so the check after the click notices
        // if the group was rebuilt. value(0) gives null for an empty group instead of failing on
        // the index.
        QPointer<CustomerRadioButton1> yes = visibleChildren<CustomerRadioButton1>(root).value(0);
        QVERIFY(yes);
        QTest::mouseClick(yes->radio(), Qt::LeftButton);
        QCOMPARE(controller().rootValue(), QStringLiteral("Bəli"));
        // Lets queued events run first, because a jump of the page could come only after the click
        // has returned.
        QApplication::processEvents();
        QVERIFY(yes); // the same choice, not one built anew
        QVERIFY(yes->isChosen());
        QCOMPARE(scroll->verticalScrollBar()->value(), before);
        // The same is repeated for the upper group with its third choice, since it has its own
        // position on the page.
        auto *finding = form->findChild<QWidget *>(QStringLiteral("findingTypeGroup"));
        scroll->ensureWidgetVisible(finding);
        const int atFinding = scroll->verticalScrollBar()->value();
        QTest::mouseClick(visibleChildren<CustomerRadioButton1>(finding).value(2)->radio(), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(scroll->verticalScrollBar()->value(), atFinding);
    }

    // A screen reader hears each drop-down by its caption with its entry as
    // the value, and reaches the "Kim" picker: a window of the application.
    void screenReaderHearsCaptionsAndReachesThePicker()
    {
        // Done before the form opens and before the first accessibility query, because Qt keeps
        // the interface it once created for an object and would go on using it.
        AccessibleComboBox::install();
        open();
        const QList<QPair<QString, QString>> boxes { { u"raisedComboBox"_s, u"Adiyyatı"_s },
            { u"sectionComboBox"_s, u"Bölmə"_s }, { u"areaComboBox"_s, u"Sahə"_s } };
        // Caption and entry have to arrive separately, the caption as the name and the current
        // entry as the value. The show-menu action must be offered too, so the list can be opened
        // without a mouse.
        for (const auto &[name, caption] : boxes) {
            auto *box = form->findChild<QComboBox *>(name);
            QVERIFY2(box, qPrintable(name));
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::ComboBox);
            QCOMPARE(iface->text(QAccessible::Name), caption);
            QCOMPARE(iface->text(QAccessible::Value), box->currentText());
            QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        }
        AddPersonDialog *dialog = openPersonDialog();
        QVERIFY(dialog);
        QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
        bool listed = false;
        // The application's accessible children are its top-level windows. An entry may be null,
        // so it is tested before its object is compared with the dialog.
        for (int i = 0; i < app->childCount(); ++i)
            listed = listed || (app->child(i) && app->child(i)->object() == dialog);
        QVERIFY2(listed, "the picker is among the windows a screen reader sees");
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Name), u"Əlavə et"_s);
        dialog->close();
    }

    // Follows one pool of 31 persons through search, picking and removal. Picking takes a person
    // out of the pool, so the next dialog offers 31 - 1 = 30, and removing a chip puts the person
    // back at the end. Two of the persons share a name, which shows that records are told apart by
    // identity and not by name.
    void plusButtonOffersWholePoolAndAddsTheOnePressed()
    {
        open();
        AddPersonDialog *dialog = openPersonDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->isExhaustedLayout());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Əlavə et"));
        QCOMPARE(offered(dialog), 31);
        QCOMPARE(dialog->personList()->model()->index(0, 0).data().toString(), QStringLiteral("Rovan Dalbeyov"));
        auto *search = dialog->findChild<QLineEdit *>();
        QVERIFY(search && search->text().isEmpty());
        // Typed in capitals although the names are not, so the search has to ignore case; 16 of
        // the 31 remain.
        TestUtil::typeText(search, QStringLiteral("AQIL"));
        QCOMPARE(offered(dialog), 16);
        // Rows of the dialog's list match filteredUsers() while the search is active, so row 1 is
        // entry 1. It is read before the press, since picking changes the pool.
        const UserRef second = controller().filteredUsers().at(1);
        pressPerson(dialog, 1);
        // Waits until the dialog object is gone, not just hidden; otherwise openPersonDialog()
        // could find the old one next time.
        QTRY_VERIFY(!form->findChild<AddPersonDialog *>());
        QCOMPARE(controller().selectedUsers(), QList<UserRef> { second });

        // Next time the whole pool is offered again, whatever was searched before.
        dialog = openPersonDialog();
        QVERIFY(dialog);
        QCOMPARE(offered(dialog), 30);
        // Take another "Aqil Vemsurov": two chips with the same name.
        const qsizetype at = controller().filteredUsers().indexOf(named(QStringLiteral("Aqil Vemsurov")));
        const UserRef other = controller().filteredUsers().at(at);
        pressPerson(dialog, static_cast<int>(at));
        QTRY_VERIFY(!form->findChild<AddPersonDialog *>());

        auto chips = visibleChildren<CustomerChip>(form);
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips[0]->label(), QStringLiteral("Aqil Vemsurov"));
        QCOMPARE(chips[1]->label(), QStringLiteral("Aqil Vemsurov"));
        // Removing the first chip removes only that record.
        QTest::mouseClick(chips[0]->removeButton(), Qt::LeftButton);
        // The other record with the same name must remain, and the removed one must be last in the
        // pool again.
        QTRY_COMPARE(visibleChildren<CustomerChip>(form).size(), 1);
        QCOMPARE(controller().selectedUsers(), QList<UserRef> { other });
        QCOMPARE(controller().allUsers().last(), second);
    }

    // With the whole pool chosen the dialog has nobody to offer and shows a plain sentence
    // instead, without title or search field.
    void everyoneChosenShowsExhaustedDialog()
    {
        open();
        // Keeps a list of its own to walk through, because addUser() takes persons out of the pool
        // meanwhile.
        const QList<UserRef> everyone = controller().allUsers();
        for (const UserRef &u : everyone)
            controller().addUser(u);
        QCOMPARE(visibleChildren<CustomerChip>(form).size(), 31);
        AddPersonDialog *dialog = openPersonDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isExhaustedLayout());
        QVERIFY(dialog->windowTitle().isEmpty());
        QVERIFY(!dialog->findChild<QLineEdit *>());
        auto *text = dialog->findChild<QLabel *>(QStringLiteral("exhaustedText"));
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("Daxil edəcəyiniz istifadəçilər bitmişdir"));
        // A window of its own for screen readers, not a popup; a press outside closes it.
        QCOMPARE(dialog->windowType(), Qt::Dialog);
        // The point (2, 2) is in the form's corner, well away from the dialog.
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!form->findChild<AddPersonDialog *>());
    }

    void searchMatchingNobodyLeavesListEmpty()
    {
        open();
        AddPersonDialog *dialog = openPersonDialog();
        QVERIFY(dialog);
        auto *list = dialog->findChild<QListView *>(QStringLiteral("personListArea"));
        QVERIFY(list);
        // The list takes a fifth of the window's height, rounded down: a window 800 high gives
        // 160.
        QCOMPARE(list->height(), static_cast<int>(window->height() * 0.2));
        TestUtil::typeText(dialog->findChild<QLineEdit *>(), QStringLiteral("zzz"));
        // The row count and the visibility are checked apart, because offered() would answer 0 for
        // a hidden list as well.
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(list->isVisible());
    }

    // Walks the pictures region through a cancelled choice, three attached files and their
    // removal. The strip exists only while there are pictures, and the upload button has to be
    // there in each state.
    void picturesAttachDeleteAndCancel()
    {
        open();
        auto *region = form->findChild<QWidget *>(QStringLiteral("picturesRegion"));
        QVERIFY(!form->findChild<QScrollArea *>(QStringLiteral("pictureStrip")));
        // Looked up again for each use, because the region may be rebuilt when the pictures
        // change. It returns null unless exactly one upload button is visible, so a doubled button
        // fails as well.
        auto uploadButton = [&] {
            const auto b = visibleChildren<QPushButton>(region, QStringLiteral("uploadImageButton"));
            return b.size() == 1 ? b.first() : nullptr;
        };
        QVERIFY(uploadButton());

        // Cancelled: nothing attached, still redrawn.
        QSignalSpy updates(&controller(), &Controller::update);
        // The answer of the file dialog is laid down before the click, so no real dialog has to be
        // operated. An empty list stands for cancelling.
        FileDialogs::setNextFiles({});
        QTest::mouseClick(uploadButton(), Qt::LeftButton);
        QTRY_COMPARE(updates.count(), 1);
        QVERIFY(controller().images().isEmpty());
        QVERIFY(uploadButton());

        // Three marked files, one of them no picture at all.
        QFile notPicture(env.path(QStringLiteral("b.jpg")));
        QVERIFY(notPicture.open(QIODevice::WriteOnly));
        notPicture.write("text");
        // Closed before it is attached, so that the text is on disk when its tile tries to read
        // it.
        notPicture.close();
        FileDialogs::setNextFiles(
            { picture(QStringLiteral("a.png")), notPicture.fileName(), picture(QStringLiteral("c.jpeg")) });
        QTest::mouseClick(uploadButton(), Qt::LeftButton);
        QTRY_COMPARE(
            tilePaths(), (QStringList { QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("c.jpeg") }));
        // Two openings: the cancelled one and this one. Reading the number also clears it.
        QCOMPARE(FileDialogs::takeOpenCount(), 2);
        auto *strip = form->findChild<QScrollArea *>(QStringLiteral("pictureStrip"));
        QVERIFY(strip && strip->isVisible());
        // The strip takes 22 percent of the window's height, rounded down: a window 800 high gives
        // 176.
        QCOMPARE(strip->height(), static_cast<int>(window->height() * 0.22));
        const auto tiles = visibleChildren<PictureTile>(form);
        QTRY_COMPARE(tiles[0]->state(), PictureTile::State::Ready);
        // A file that cannot be read as a picture stays attached and is marked broken, without
        // disturbing its neighbours. Both states are awaited because a tile may not have loaded
        // yet when it appears.
        QTRY_COMPARE(tiles[1]->state(), PictureTile::State::Broken);
        QCOMPARE(tiles[0]->size(), QSize(100, 100));
        QVERIFY(uploadButton());

        // "Sil" on the second leaves the first and the third, in order.
        auto dels = visibleChildren<QPushButton>(form, QStringLiteral("deleteImageButton"));
        QCOMPARE(dels.size(), 3);
        QCOMPARE(dels[1]->width(), 50);
        QTest::mouseClick(dels[1], Qt::LeftButton);
        QTRY_COMPARE(tilePaths(), (QStringList { QStringLiteral("a.png"), QStringLiteral("c.jpeg") }));
        for (int i = 0; i < 2; ++i) {
            // The buttons are fetched anew on each round, since a deletion changes the tiles and
            // the old list may hold buttons that are gone.
            dels = visibleChildren<QPushButton>(form, QStringLiteral("deleteImageButton"));
            QTest::mouseClick(dels.first(), Qt::LeftButton);
        }
        QTRY_VERIFY(tilePaths().isEmpty());
        QVERIFY(!form->findChild<QScrollArea *>(QStringLiteral("pictureStrip")));
        QVERIFY(uploadButton());
    }

    // Each row leaves out one thing, named in the first column, and gives the widget and the
    // message expected for it.
    void sendShowsEachProblemAtItsField_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        QTest::newRow("title") << QStringLiteral("title") << QStringLiteral("titleField")
                               << QStringLiteral("Ən az 3 hərf olmalıdır");
        QTest::newRow("person") << QStringLiteral("person") << QStringLiteral("personsProblem")
                                << QStringLiteral("Ən az bir nəfər seçin");
        QTest::newRow("description") << QStringLiteral("description") << QStringLiteral("descriptionField")
                                     << QStringLiteral("Açıqlama boş ola bilməz");
        QTest::newRow("section") << QStringLiteral("section") << QStringLiteral("sectionProblem")
                                 << QStringLiteral("Bölmə seçin");
        QTest::newRow("area") << QStringLiteral("area") << QStringLiteral("areaProblem")
                              << QStringLiteral("Sahə seçin");
    }
    // Fills in everything except the missing part, presses send and gathers the visible messages
    // as "name=message" strings. One comparison of the whole list then checks the right place, the
    // right words and the absence of other messages. The standard is left empty in each row and no
    // message is expected for it, so it is optional.
    void sendShowsEachProblemAtItsField()
    {
        QFETCH(QString, missing);
        QFETCH(QString, where);
        QFETCH(QString, message);
        open();
        if (missing != QStringLiteral("title"))
            TestUtil::typeText(field("titleField")->editor(), QStringLiteral("Çat var"));
        if (missing != QStringLiteral("description"))
            TestUtil::typeText(field("descriptionField")->editor(), QStringLiteral("Tikiş"));
        if (missing != QStringLiteral("person"))
            controller().addUser(controller().allUsers().first());
        if (missing == QStringLiteral("section"))
            controller().setSection(QString());
        if (missing == QStringLiteral("area"))
            controller().setArea(QString());
        auto *send = form->findChild<CustomerButton *>(QStringLiteral("sendButton"));
        QTest::mouseClick(send->button(), Qt::LeftButton);

        QStringList shown;
        for (const char *name : { "titleField", "descriptionField", "standardField" })
            if (!field(name)->errorText().isEmpty())
                shown << QLatin1String(name) + QLatin1Char('=') + field(name)->errorText();
        // These problems have labels of their own beside the choice, whereas the text fields carry
        // their message themselves. A label with nothing to say is hidden, so visibility decides
        // whether it counts.
        for (const char *name : { "personsProblem", "sectionProblem", "areaProblem" }) {
            auto *label = form->findChild<QLabel *>(QLatin1String(name));
            QVERIFY(label);
            if (label->isVisibleTo(form))
                shown << QLatin1String(name) + QLatin1Char('=') + label->text();
        }
        const QStringList expected { where + QLatin1Char('=') + message };
        if (missing == QStringLiteral("section")) // an unknown section offers no area either
            QCOMPARE(shown, (QStringList { expected.first(), QStringLiteral("areaProblem=Sahə seçin") }));
        else
            QCOMPARE(shown, expected);
        // Nothing was filed and the form stays as it was.
        QCOMPARE(LocalReports::instance().outbox().count(), 0);
        QCOMPARE(send->button()->text(), QStringLiteral("Göndər"));
        QVERIFY(send->button()->isEnabled());
        QCOMPARE(nav->top(), form);

        // Fixing a choice takes its message away at once.
        if (missing == QStringLiteral("person")) {
            // Checked without waiting, because the message has to disappear within the same call
            // that adds the person.
            controller().addUser(controller().allUsers().first());
            QVERIFY(!form->findChild<QLabel *>(QStringLiteral("personsProblem"))->isVisibleTo(form));
        }
    }

    // While the report goes, "Göndər" is disabled, says how far the upload is
    // and cannot file twice; a large picture also shows the progress bar.
    // The server's answer brings the short confirmation and clears the form.
    void sending_disablesTheButtonWithProgress_thenConfirms()
    {
        ScriptedServer server;
        auto answer = ScriptedServer::filedReport(15);
        // The answer is held back for 1500 ms. This leaves a span in which the upload has reached
        // 100% but the report is not confirmed, and the disabled state can be observed there.
        answer.delayMs = 1500;
        server.setDefaultAnswer(answer);
        // The address is set before LocalReports is reset and the form is opened, so the sending
        // done from here on goes to the scripted server. The end of the test undoes both.
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server.baseUrl());
        LocalReports::resetForTests();
        open();

        // 900 * 1024 gives 921600 bytes. The buffer starts uninitialised and the loop below fills
        // every byte; the fixed seed makes the content the same on each run.
        QByteArray noise(900 * 1024, Qt::Uninitialized); // above the progress bar's threshold
        QRandomGenerator random(5);
        for (char &c : noise)
            c = static_cast<char>(random.generate());
        const QString photo = env.path(QStringLiteral("böyük.jpg"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(noise) == noise.size());
        file.close();
        TestUtil::typeText(field("titleField")->editor(), QStringLiteral("Çat var"));
        TestUtil::typeText(field("descriptionField")->editor(), QStringLiteral("Tikiş"));
        controller().addUser(controller().allUsers().first());
        // Hands the path straight to the controller, as the file dialog is not the subject here.
        controller().uploadImage({ photo });

        auto *send = form->findChild<CustomerButton *>(QStringLiteral("sendButton"));
        auto *progress = form->findChild<QProgressBar *>(QStringLiteral("sendProgress"));
        auto *status = form->findChild<QLabel *>(QStringLiteral("sendStatus"));
        QVERIFY(send && progress && status);
        QTest::mouseClick(send->button(), Qt::LeftButton);
        QVERIFY(!send->button()->isEnabled());
        QVERIFY(send->button()->text().startsWith(QStringLiteral("Göndərilir…")));
        QVERIFY(progress->isVisibleTo(form));
        send->button()->click(); // a disabled button does nothing…
        // Emits the signal directly, which gets past the button's disabled state, so the form
        // itself has to ignore it. The single request counted at the server near the end proves
        // that it did.
        QMetaObject::invokeMethod(send->button(), "clicked"); // …nor does the form file twice
        // Reaching 100% means the data has gone out, not that the report is accepted, so the
        // button must still be disabled.
        QTRY_COMPARE(send->button()->text(), QStringLiteral("Göndərilir… 100%"));
        QCOMPARE(send->button()->accessibleName(), send->button()->text());
        QCOMPARE(progress->value(), 100);
        QVERIFY(!send->button()->isEnabled());
        // Disabled in the form's green, washed out.
        const QImage shot = send->button()->grab().toImage();
        // Samples the button's face 6 pixels from the left at half height. The colour must differ
        // from the enabled green but still have green as its strongest part, so a plain grey would
        // fail.
        const QColor face = shot.pixelColor(6, shot.height() / 2);
        QVERIFY2(face != QColor(0x4C, 0xAF, 0x50) && face.green() > face.red() && face.green() > face.blue(),
            qPrintable(face.name()));

        QTRY_VERIFY_WITH_TIMEOUT(status->isVisibleTo(form), 10000);
        QVERIFY(status->text().startsWith(QStringLiteral("Göndərildi.")));
        QVERIFY(send->button()->isEnabled());
        QCOMPARE(send->button()->text(), QStringLiteral("Göndər"));
        QVERIFY(!progress->isVisibleTo(form));
        QCOMPARE(field("titleField")->editor()->toPlainText(), QString());
        // Exactly one request arrived despite the extra clicks, and nothing is left in the outbox
        // to be sent later.
        QCOMPARE(server.requestsTo("/brenmor/reports").size(), 1);
        QCOMPARE(LocalReports::instance().outbox().count(), 0);
        LocalReports::resetForTests();
        AppSettings::instance().clearOverrides();
    }

    // The first try finds the server busy; the outbox tries again and the
    // report arrives: the sentence under the buttons changes from "not sent
    // yet" to sent, naming the report's number, and stays in view.
    void aReportArrivingLater_isSaidSentWithItsNumber()
    {
        ScriptedServer server;
        // The queued answer is used up by the first request; later requests get the default one.
        // The first try therefore fails with 503 and the second is filed as number 27.
        server.queue(ScriptedServer::json(R"({"error":"busy"})", 503));
        server.setDefaultAnswer(ScriptedServer::filedReport(27));
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, server.baseUrl());
        LocalReports::resetForTests();
        // Set after the reset and before sending, so that it applies to the outbox this report
        // goes through and the retry comes within the test's waiting time.
        LocalReports::instance().outbox().setTiming(300, 300, 5000);
        open(QSize(700, 500));
        TestUtil::typeText(field("titleField")->editor(), QStringLiteral("Çat var"));
        TestUtil::typeText(field("descriptionField")->editor(), QStringLiteral("Tikiş"));
        controller().addUser(controller().allUsers().first());
        auto *send = form->findChild<CustomerButton *>(QStringLiteral("sendButton"));
        auto *status = form->findChild<QLabel *>(QStringLiteral("sendStatus"));
        auto *scroll = form->findChild<QScrollArea *>(QStringLiteral("formScrollArea"));
        QVERIFY(send && status && scroll);
        // Starts at the top of a page too long for the window, so the final check cannot pass
        // merely because the status line happened to be in view.
        scroll->verticalScrollBar()->setValue(0);
        QTest::mouseClick(send->button(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Hələ göndərilməyib")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            status->text(), QStringLiteral("Göndərildi. Hesabat № 27 serverdə \"Gözləyən\" vəziyyətindədir."), 10000);
        // One refused try and one accepted, with no further sending after the success.
        QCOMPARE(server.requestsTo("/brenmor/reports").size(), 2);
        // In view: the whole sentence lies inside the page's visible part.
        QTRY_VERIFY(scroll->viewport()->rect().contains(
            QRect(status->mapTo(scroll->viewport(), QPoint(0, 0)), status->size())));
        LocalReports::resetForTests();
        AppSettings::instance().clearOverrides();
    }

    void sendAndCancelShareTheRowInGreenAndRed()
    {
        open();
        auto *send = form->findChild<CustomerButton *>(QStringLiteral("sendButton"));
        auto *cancel = form->findChild<CustomerButton *>(QStringLiteral("cancelButton"));
        // One pixel of difference is allowed, because a row of odd width cannot be divided into
        // two equal halves.
        QVERIFY(std::abs(send->width() - cancel->width()) <= 1);
        // The confirming green and cancelling red the profile page shares.
        const QImage sendShot = send->button()->grab().toImage();
        const QImage cancelShot = cancel->button()->grab().toImage();
        QCOMPARE(sendShot.pixelColor(6, sendShot.height() / 2), QColor(0x4C, 0xAF, 0x50));
        QCOMPARE(cancelShot.pixelColor(6, cancelShot.height() / 2), QColor(0xF4, 0x43, 0x36));
    }

    // Goes through the three outcomes of cancel: reset without a question, kept after the
    // question, and discarded after it.
    void cancelDiscardsAfterConfirmation()
    {
        open();
        // Nothing entered: discarded without a question.
        auto *cancel = form->findChild<CustomerButton *>(QStringLiteral("cancelButton"));
        // A changed section alone does not count as something entered, so cancel puts the first
        // section back without asking.
        controller().setSection(QStringLiteral("PORTAL"));
        QTest::mouseClick(cancel->button(), Qt::LeftButton);
        QVERIFY(!form->findChild<QMessageBox *>(QStringLiteral("discardDraftBox")));
        QCOMPARE(controller().sectionValue(), QStringLiteral("KEYFIYYƏT"));

        TestUtil::typeText(field("titleField")->editor(), QStringLiteral("Qaralama"));
        controller().addUser(controller().allUsers().first());
        // "Saxla" keeps everything.
        QTest::mouseClick(cancel->button(), Qt::LeftButton);
        QMessageBox *box = nullptr;
        // The assignment inside the condition is repeated on each retry, so box ends up pointing
        // at the dialog that finally appeared. It must not be used after the dialog has closed and
        // is looked up again below.
        QTRY_VERIFY((box = form->findChild<QMessageBox *>(QStringLiteral("discardDraftBox"))) && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Qaralama silinsin?"));
        box->findChild<QPushButton *>(QStringLiteral("keepDraftButton"))->click();
        QTRY_VERIFY(!form->findChild<QMessageBox *>(QStringLiteral("discardDraftBox")));
        QCOMPARE(form->titleController->text(), QStringLiteral("Qaralama"));
        QCOMPARE(controller().selectedUsers().size(), 1);

        // "Sil" empties the form and the saved draft.
        QTRY_VERIFY(LocalReports::instance().store().loadDraft().has_value());
        const QString oldKey = controller().draftKey();
        QTest::mouseClick(cancel->button(), Qt::LeftButton);
        QTRY_VERIFY((box = form->findChild<QMessageBox *>(QStringLiteral("discardDraftBox"))) && box->isVisible());
        box->findChild<QPushButton *>(QStringLiteral("confirmDiscardButton"))->click();
        QTRY_VERIFY(form->titleController->text().isEmpty());
        QVERIFY(controller().selectedUsers().isEmpty());
        QCOMPARE(controller().allUsers().size(), 31);
        // A discarded draft must not pass its key on, so the next report starts under a new one.
        QVERIFY(controller().draftKey() != oldKey);
        QVERIFY(!LocalReports::instance().store().loadDraft());
        QCOMPARE(nav->top(), form);
    }

    // Stores a draft before the form opens, accepts the offer to restore it and expects texts,
    // persons, choices and picture back.
    void draftOfAnEarlierRunIsOfferedBack()
    {
        ReportDraft saved = ReportDraft::create();
        saved.initiator = NewDiscrepancyController::initiator();
        saved.title = QStringLiteral("Yarımçıq hesabat");
        saved.description = QStringLiteral("Açıqlamanın yarısı");
        saved.persons = { QStringLiteral("Nidar Kelbinov") };
        saved.raised = QStringLiteral("Tədarükçü");
        // The area list follows the section, so the two are saved as a matching pair.
        saved.section = QStringLiteral("SİPRAL");
        saved.area = QStringLiteral("3s");
        saved.finding = QStringLiteral("MÜŞAHİDƏ");
        saved.root = QStringLiteral("Bəli");
        saved.photoPaths = { picture(QStringLiteral("saved.png")) };
        QVERIFY(LocalReports::instance().store().saveDraft(saved));

        open();
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = form->findChild<QMessageBox *>(QStringLiteral("restoreDraftBox"))) && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Qaralama bərpa edilsin?"));
        box->findChild<QPushButton *>(QStringLiteral("restoreDraftButton"))->click();
        QTRY_COMPARE(form->titleController->text(), saved.title);
        QCOMPARE(field("titleField")->editor()->toPlainText(), saved.title);
        QCOMPARE(form->descriptionController->text(), saved.description);
        // Compares the restored state with the saved draft as a whole. The texts are passed in
        // because the controller does not hold them; the form's own copies are checked just above.
        QCOMPARE(controller().snapshot(saved.title, saved.description, QString()), saved);
        QCOMPARE(form->findChild<QComboBox *>(QStringLiteral("areaComboBox"))->currentText(), QStringLiteral("3s"));
        QTRY_COMPARE(tilePaths(), QStringList { QStringLiteral("saved.png") });
    }
    void adminShellOpensTheForm()
    {
        // The screen is never shown or given a parent here, so the test deletes it itself.
        QWidget *screen = appRoutes().make(Route::NewReport);
        QVERIFY(qobject_cast<NewDiscrepancy *>(screen));
        delete screen;
    }

    void backArrowClosesTheForm()
    {
        open(QSize(700, 800));
        auto *bar = form->findChild<QWidget *>(QStringLiteral("appBarSection"));
        QVERIFY(bar);
        // The window is high enough for the bar, in contrast to
        // tinyHeightHidesTheBarButKeepsTheBody. The button for a new report is hidden, as the user
        // is already on that page.
        QCOMPARE(bar->height(), 100);
        QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("newReportButton"))->isVisible());
        auto *back = form->findChild<QToolButton *>(QStringLiteral("backButton"));
        QTRY_VERIFY(back && back->isVisible());
        QCOMPARE(nav->depth(), 2);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(nav->depth(), 1);
        // The page has left the navigator, so the pointer is dropped.
        form = nullptr;
    }

    // At 280 high the title bar gives way so that the body keeps the room. The back button may be
    // absent or merely hidden; either is accepted.
    void tinyHeightHidesTheBarButKeepsTheBody()
    {
        open(QSize(700, 280));
        auto *back = form->findChild<QToolButton *>(QStringLiteral("backButton"));
        QTRY_VERIFY(!back || !back->isVisible());
        QVERIFY(form->findChild<QScrollArea *>(QStringLiteral("formScrollArea"))->isVisible());
    }

private:
    // Returns the first person with this name among those currently offered, or an empty reference
    // if there is none. With duplicates it is the list order that decides.
    UserRef named(const QString &name)
    {
        for (const UserRef &u : controller().filteredUsers())
            if (u->name == name)
                return u;
        return {};
    }
};

// Provides main() with a QApplication, which the widgets need, and runs the class's slots. The moc
// output is included after it because the Q_OBJECT class is declared in this source and not in a
// header.
QTEST_MAIN(TestNewDiscrepancy)
#include "tst_newdiscrepancy.moc"
