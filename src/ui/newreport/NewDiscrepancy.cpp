/*
 * Builds the form for a new report and keeps it in step with NewDiscrepancyController. The build
 * methods create fixed cards with empty hosts, and the rebuild methods fill those hosts from the
 * controller, once in the constructor and again on each update it emits. The three typed texts
 * live in their own holders, and currentDraft() joins them with the controller's state for
 * autosaving and sending. Sending runs the check, flushes the draft and passes a copy to
 * ReportSendController, whose signals drive the status line and empty the form once the report is
 * queued. Clearing and restoring set m_restoring so that autosave ignores those changes.
 */
#include "ui/newreport/NewDiscrepancy.h"

#include "core/catalogue/SectionController.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/newreport/NewDiscrepancyController.h"
#include "core/newreport/OrgReportSource.h"
#include "core/newreport/ReportFormCheck.h"
#include "core/newreport/ReportSendController.h"
#include "core/outbox/DraftAutosave.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/org/WorkersController.h"
#include "ui/common/AppBarSection.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/FlowLayout.h"
#include "ui/common/Icons.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/TextButton.h"
#include "ui/common/TextEditingController.h"
#include "ui/common/WindowResizeHook.h"
#include "ui/newreport/AddPersonDialog.h"
#include "ui/newreport/PictureTile.h"
#include "ui/newreport/ShrinkingComboBox.h"
#include "ui/newreport/TilePictureLoader.h"
#include "ui/newreport/elements/CustomerCard.h"
#include "ui/newreport/elements/CustomerCenterText.h"
#include "ui/newreport/elements/CustomerChip.h"
#include "ui/newreport/elements/CustomerRadioButton1.h"
#include "ui/newreport/elements/CustomertextFormField.h"

#include <QAccessible>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr auto kAddCircle = static_cast<Icons::Glyph>(0xe147); // plus in a circle
constexpr int kDropdownCardWidth = 240;
constexpr int kTileSize = 100;

// The style is tied to the object name, so the white background and the rounding stay on the card
// and do not spread to the widgets inside it. The name therefore has to be usable as a style sheet
// id.
QFrame *whiteCard(QWidget *parent, const QString &objectName)
{
    auto *card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 4px; }").arg(objectName));
    return card;
}

QLabel *headingBar(const QString &text, QWidget *parent)
{
    auto *bar = new QLabel(text, parent);
    bar->setObjectName(QStringLiteral("headingBar"));
    bar->setAlignment(Qt::AlignCenter);
    bar->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; padding: 8px;")
                           .arg(AppConstantsColor::canvas().name()));
    return bar;
}

// Takes a widget out of the form at once and deletes it once control is back
// in the event loop (it may be the widget whose signal started the redraw).
void discard(QWidget *w)
{
    // Null comes from layout items without a widget, such as the stretch that rebuildRootRadios()
    // adds.
    if (!w)
        return;
    w->hide();
    // Without a parent the old widget is no longer met by findChildren() on its host, so a redraw
    // that comes before the deletion does not count it among the current ones.
    w->setParent(nullptr);
    w->deleteLater();
}

// Empties the layout but leaves it installed on its host, ready to be filled again. It discards
// widgets held directly; widgets inside a nested layout would not be reached.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        discard(item->widget());
        delete item;
    }
}

// Brings one combo box in line with the controller. The entries are refilled when the texts or
// their order differ, because this runs on each controller update, including those that leave the
// lists alone. `box` must not be null.
void setEntries(ShrinkingComboBox *box, const QStringList &entries, const QString &current)
{
    const QSignalBlocker block(box);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    if (shown != entries) {
        box->clear();
        box->addItems(entries);
    }
    // A value that is not among the entries gives index -1, which leaves the box with nothing
    // selected: with entries A and B, the value B selects index 1 and the value C selects none.
    box->setCurrentIndex(static_cast<int>(entries.indexOf(current)));
    box->update();
}
} // namespace

// The order of the steps matters here. The cards are built first because the rebuild methods write
// into their hosts, the first fill follows, and the controller's updates are connected after that,
// when m_autosave exists for the handler to use. The controller is looked up in the registry and
// held by reference, so it has to outlive the form.
NewDiscrepancy::NewDiscrepancy(QWidget *parent)
    : QWidget(parent)
    , titleController(new TextEditingController(this))
    , descriptionController(new TextEditingController(this))
    , standardController(new TextEditingController(this))
    , m_controller(Get::find<NewDiscrepancyController>())
{
    // Signed in through the server the form offers the organisation's
    // workers, sections and under-sections, and names the signed-in person.
    if (ProjectNetworkManager::exists() && ProjectNetworkManager::instance().session()->throughServer())
        OrgReportSource::attach(m_controller, Get::find<WorkersController>(), Get::find<SectionController>(),
            Get::find<UnderSectionsController>(), *ProjectNetworkManager::instance().session(), this);
    setObjectName(QStringLiteral("newDiscrepancy"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#newDiscrepancy { background: %1; }").arg(AppConstantsColor::brandNavy().name()));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBarSection(AppBarWidget::PageKind::Inner));

    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("formScrollArea"));
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column->addWidget(m_body, 1);

    // Built without a parent; m_body takes ownership in setWidget() below, once the form is
    // filled.
    m_form = new QWidget;
    m_form->setObjectName(formKey);
    m_form->setAttribute(Qt::WA_StyledBackground, true);
    m_form->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(formKey, AppConstantsColor::brandNavy().name()));
    m_formLayout = new QVBoxLayout(m_form);
    m_formLayout->setSpacing(8);

    // Makes one validated text field over a holder owned by this class. The object name is more
    // than a label: showProblems() finds the fields again by these names.
    auto field = [this](const QString &label, TextEditingController *holder, const QString &name) {
        auto *f = new CustomertextFormField(
            label, AutovalidateMode::OnUserInteraction, &ReportFormCheck::minimumLength, holder, m_form);
        f->setObjectName(name);
        return f;
    };

    m_formLayout->addWidget(dateAndWho()); // 1
    m_formLayout->addWidget(divider()); // 2
    m_formLayout->addWidget(personsCard()); // 3
    m_formLayout->addWidget(divider()); // 4
    m_formLayout->addWidget(buildDropdownButton()); // 5
    m_formLayout->addWidget(divider()); // 6
    m_formLayout->addWidget(field(QStringLiteral("Xəta başlığı"), titleController, QStringLiteral("titleField"))); // 7
    m_formLayout->addWidget(divider()); // 8
    m_formLayout->addWidget(new CustomerCenterText(QStringLiteral("TAPINTININ AÇIQLAMASI"), m_form)); // 9
    // The two text fields go into the finding card below the radio group. The group has a host of
    // its own, so rebuilding the choices does not touch the fields.
    auto *finding = buildDescriptionOfFinding(); // 10
    finding->layout()->addWidget(
        field(QStringLiteral("Açıqlama"), descriptionController, QStringLiteral("descriptionField")));
    finding->layout()->addWidget(
        field(QStringLiteral("Standart və Maddə №"), standardController, QStringLiteral("standardField")));
    m_formLayout->addWidget(finding);
    m_formLayout->addWidget(divider()); // 11
    m_formLayout->addWidget(new CustomerCenterText(QStringLiteral("KÖK SƏBƏB ANALİZİ"), m_form)); // 12
    m_formLayout->addWidget(buildRoot()); // 13
    m_formLayout->addWidget(divider()); // 14
    m_formLayout->addWidget(buildLoadingImages()); // 15
    m_formLayout->addWidget(buildSendAndCancellBUtton()); // 16
    m_formLayout->addStretch();
    m_body->setWidget(m_form);

    // The first fill, done by hand since no update has been received yet.
    rebuildChips();
    rebuildDropdowns();
    rebuildFindingRadios();
    rebuildRootRadios();
    rebuildPictures();
    m_autosave = new DraftAutosave(
        &LocalReports::instance().store(), [this] { return currentDraft(); }, this);
    // The one place where a change in the controller reaches the screen. Once a send has been
    // tried, m_checked keeps the problem messages current with each change; before that the form
    // does not complain about choices not made yet. Changes made while clearing or restoring are
    // drawn too, but do not count as edits to save.
    connect(&m_controller, &Controller::update, this, [this] {
        rebuildChips();
        rebuildDropdowns();
        rebuildFindingRadios();
        rebuildRootRadios();
        rebuildPictures();
        if (m_checked)
            showProblems();
        if (!m_restoring)
            m_autosave->touch();
    });
    // The typed texts do not pass through the controller, so its update signal says nothing about
    // them and they have to wake the autosave themselves.
    for (TextEditingController *holder : { titleController, descriptionController, standardController })
        connect(holder, &TextEditingController::textChanged, this, [this] {
            if (!m_restoring)
                m_autosave->touch();
        });
    m_sending = new ReportSendController(LocalReports::instance().outbox(), this);
    connect(m_sending, &ReportSendController::changed, this, &NewDiscrepancy::showSending);
    // The report is safe in the outbox: the form is free for the next one.
    connect(m_sending, &ReportSendController::queued, this, &NewDiscrepancy::clearForm);
    // The form's padding, card widths and picture strip follow the window.
    new WindowResizeHook(this, [this] { applyWindowSize(); });
    // Asked once the form is on screen, so the question has a window to stand over.
    QTimer::singleShot(0, this, &NewDiscrepancy::offerSavedDraft);
}

// The flush reads the draft through currentDraft(). That works here because the text holders are
// child objects, which are destroyed in the base class destructor, after this body has run.
NewDiscrepancy::~NewDiscrepancy()
{
    // Closing the form keeps what was typed in the last moment too.
    m_autosave->flush();
}

// The texts come from the holders and the rest from the controller. send() sets the date and the
// account on the copy it gets from here.
ReportDraft NewDiscrepancy::currentDraft() const
{
    return m_controller.snapshot(titleController->text(), descriptionController->text(), standardController->text());
}

// Starts hidden; showProblems() shows it when there is a message. Callers that place it on a white
// card set a new style sheet, which replaces this one whole, the padding included.
QLabel *NewDiscrepancy::problemLabel(QWidget *parent, const QString &objectName)
{
    // The same look as the message under a text field.
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setStyleSheet(
        QStringLiteral("color: %1; padding: 2px 5px 0 5px;").arg(AppConstantsColor::errorOnNavy().name()));
    label->hide();
    return label;
}

QWidget *NewDiscrepancy::divider()
{
    auto *line = new QFrame(m_form);
    line->setObjectName(QStringLiteral("whiteDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: white;"));
    return line;
}

// The initiator's name is written again on each controller update. The card is the context object
// of that connection, so the connection ends with the card, and the lambda refers to the
// controller itself, not to this form.
QWidget *NewDiscrepancy::dateAndWho()
{
    auto *box = new QWidget(m_form);
    box->setObjectName(QStringLiteral("dateAndWho"));
    auto *flow = new FlowLayout(box, 8, 8);
    auto *date = new CustomerCard(
        QStringLiteral("Tarix/Date"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), box);
    date->setObjectName(QStringLiteral("dateCard"));
    auto *who = new CustomerCard(QStringLiteral("Aşkralayan/Initiator"), m_controller.initiatorName(), box);
    who->setObjectName(QStringLiteral("initiatorCard"));
    // Signed in through the server the initiator is the person signed in.
    connect(&m_controller, &Controller::update, who,
        [who, &controller = m_controller] { who->valueLabel()->setText(controller.initiatorName()); });
    flow->addWidget(date);
    flow->addWidget(who);
    return box;
}

// The card is also the host of the chips: m_chipsHost points to it, and the chips flow in the same
// layout after the plus button and the problem label. Clearing the whole layout would therefore
// take away the button and the label too.
QWidget *NewDiscrepancy::personsCard()
{
    QFrame *card = whiteCard(m_form, QStringLiteral("personsCard"));
    auto *flow = new FlowLayout(card, 8, 8);
    flow->setContentsMargins(10, 10, 10, 10);
    flow->setLineAlignment(Qt::AlignVCenter);

    auto *who = new QWidget(card);
    who->setObjectName(QStringLiteral("whoColumn"));
    auto *col = new QVBoxLayout(who);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto *kim = new QLabel(QStringLiteral("Kim: "), who);
    QFont bold = kim->font();
    bold.setBold(true);
    kim->setFont(bold);
    col->addWidget(kim);
    auto *add = new QToolButton(who);
    add->setObjectName(QStringLiteral("addPersonButton"));
    add->setIcon(Icons::icon(kAddCircle, AppConstantsColor::brandNavy(), 48));
    add->setIconSize(QSize(28, 28));
    add->setAutoRaise(true);
    add->setToolTip(QStringLiteral("Əlavə et"));
    add->setAccessibleName(QStringLiteral("Əlavə et"));
    add->setCursor(Qt::PointingHandCursor);
    col->addWidget(add);
    flow->addWidget(who);
    // Beside the plus button, in the dark red the white cards use.
    m_personsProblem = problemLabel(card, QStringLiteral("personsProblem"));
    m_personsProblem->setStyleSheet(QStringLiteral("color: %1;").arg(AppConstantsColor::darkRed().name()));
    flow->addWidget(m_personsProblem);
    // The filter runs without a search text before the dialog is built, because the dialog's
    // constructor reads filteredUsers() to choose its layout. A list still narrowed to nothing by
    // an earlier search would otherwise bring up the exhausted text.
    connect(add, &QToolButton::clicked, this, [this] {
        m_controller.runFilter();
        buidlAddPersonDialog();
    });
    m_chipsHost = card;
    return card;
}

// Replaces the chips and leaves the other children of the card in place. A chip's own delete
// button can lead back here through the controller, so the old chips are discarded and not deleted
// on the spot.
void NewDiscrepancy::rebuildChips()
{
    const auto old = m_chipsHost->findChildren<CustomerChip *>(Qt::FindDirectChildrenOnly);
    for (CustomerChip *chip : old)
        discard(chip);
    // Each chip keeps its own copy of the person, since its callback runs long after this loop,
    // when the selected list may have changed.
    for (const UserRef &person : m_controller.selectedUsers()) {
        auto *chip = new CustomerChip(
            person->name, [this, person] { m_controller.deleteUser(person); }, m_chipsHost);
        m_chipsHost->layout()->addWidget(chip);
        // A child created under a parent that is already on screen starts hidden.
        chip->show();
    }
}

// Returns while the dialog is still open, since show() does not wait. The dialog deletes itself
// when closed, so the returned pointer is good until then and must not be stored.
AddPersonDialog *NewDiscrepancy::buidlAddPersonDialog()
{
    auto *dialog = new AddPersonDialog(m_controller, this);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

// Builds the three choice cards from one table, so they differ in caption, name, smallest size and
// the setter that receives the pick. The boxes stay empty here; rebuildDropdowns() fills them and
// finds them by the names in this table.
QWidget *NewDiscrepancy::buildDropdownButton()
{
    auto *box = new QWidget(m_form);
    box->setObjectName(QStringLiteral("dropdowns"));
    auto *flow = new FlowLayout(box, 10, 10);

    struct DropDownRow
    {
        QString caption;
        QString name;
        int smallest;
        // The controller's setter for the picked text. It also tells which cards get a problem
        // label: section and area do, raised does not.
        void (NewDiscrepancyController::*set)(const QString &);
    };
    const DropDownRow dropDownRows[] = {
        { QStringLiteral("Adiyyatı"), QStringLiteral("raisedComboBox"), 8, &NewDiscrepancyController::setRaised },
        { QStringLiteral("Bölmə"), QStringLiteral("sectionComboBox"), 10, &NewDiscrepancyController::setSection },
        { QStringLiteral("Sahə"), QStringLiteral("areaComboBox"), 10, &NewDiscrepancyController::setArea },
    };
    for (const DropDownRow &row : dropDownRows) {
        QFrame *card = whiteCard(box, row.name + QStringLiteral("Card"));
        card->setProperty("dropdownCard", true);
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(10, 8, 10, 10);
        col->setSpacing(4);
        auto *caption = new QLabel(row.caption, card);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        col->addWidget(caption);
        auto *combo = new ShrinkingComboBox(row.smallest, card);
        combo->setObjectName(row.name);
        combo->setAccessibleName(row.caption);
        caption->setBuddy(combo);
        col->addWidget(combo);
        if (row.set == &NewDiscrepancyController::setSection || row.set == &NewDiscrepancyController::setArea) {
            // On the white card the problem needs the darker red to be read.
            QLabel *problem = problemLabel(card,
                row.name == QStringLiteral("sectionComboBox") ? QStringLiteral("sectionProblem")
                                                              : QStringLiteral("areaProblem"));
            problem->setStyleSheet(QStringLiteral("color: %1;").arg(AppConstantsColor::darkRed().name()));
            col->addWidget(problem);
            (row.name == QStringLiteral("sectionComboBox") ? m_sectionProblem : m_areaProblem) = problem;
        }
        // Copied out of the row because the table is a local array and is gone by the time the
        // user picks something.
        const auto set = row.set;
        // activated fires for a pick by the user, not for setCurrentIndex(), so refreshing a box
        // from the controller does not call the setter back.
        connect(combo, &QComboBox::activated, this,
            [&controller = m_controller, combo, set](int index) { (controller.*set)(combo->itemText(index)); });
        flow->addWidget(card);
    }
    m_dropdownHost = box;
    return box;
}

// Refreshes the three boxes together, whichever value changed. The names must match those in
// buildDropdownButton(): findChild() returns null for an unknown name, and setEntries() uses the
// pointer at once.
void NewDiscrepancy::rebuildDropdowns()
{
    setEntries(m_dropdownHost->findChild<ShrinkingComboBox *>(QStringLiteral("raisedComboBox")),
        m_controller.raisedList(), m_controller.raisedValue());
    setEntries(m_dropdownHost->findChild<ShrinkingComboBox *>(QStringLiteral("sectionComboBox")),
        m_controller.sectionList(), m_controller.sectionValue());
    setEntries(m_dropdownHost->findChild<ShrinkingComboBox *>(QStringLiteral("areaComboBox")), m_controller.areaList(),
        m_controller.areaValue());
}

QWidget *NewDiscrepancy::buildDescriptionOfFinding()
{
    QFrame *card = whiteCard(m_form, QStringLiteral("findingCard"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(8);
    m_findingHost = new QWidget(card);
    m_findingHost->setObjectName(QStringLiteral("findingTypeGroup"));
    new FlowLayout(m_findingHost, 0, 4);
    col->addWidget(m_findingHost);
    return card;
}

namespace {
// The choices stay the same widgets while their values do, so the one just
// picked keeps the keyboard and the page does not move; only the marker
// follows the group value. True when `host` held exactly `values`.
bool followGroupValue(QWidget *host, const QStringList &values, const QString &groupValue)
{
    // Children are found in the order they were created, which is the order of the values they
    // were built from. A host with A and B matches the values A, B; it does not match B, A or A,
    // B, C, and the caller then builds the choices anew.
    const auto choices = host->findChildren<CustomerRadioButton1 *>(Qt::FindDirectChildrenOnly);
    if (choices.size() != values.size())
        return false;
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (choices[i]->value() != values[i])
            return false;
    // Reached after the whole comparison, so a mismatch leaves the old markers untouched.
    for (CustomerRadioButton1 *choice : choices)
        choice->setGroupValue(groupValue);
    return true;
}
} // namespace

// On the first call the host is empty, so the comparison fails as soon as the controller offers a
// type, and the choices are built. Later calls with the same types stop after moving the marker.
void NewDiscrepancy::rebuildFindingRadios()
{
    const QString value = m_controller.findingValue();
    if (followGroupValue(m_findingHost, m_controller.findingTypes(), value))
        return;
    clearLayout(m_findingHost->layout());
    for (const QString &type : m_controller.findingTypes()) {
        auto *radio = new CustomerRadioButton1(
            250, type, value, [this](const QString &v) { m_controller.onClickRadioButtonFinding(v); }, m_findingHost);
        m_findingHost->layout()->addWidget(radio);
        radio->show();
    }
}

// Creates the card and an empty row for the answers. rebuildRootRadios() relies on that row being
// a QHBoxLayout when it casts the host's layout.
QWidget *NewDiscrepancy::buildRoot()
{
    QFrame *card = whiteCard(m_form, QStringLiteral("rootCard"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(8);
    col->addWidget(headingBar(QStringLiteral("Tələb olunur?"), card));
    m_rootHost = new QWidget(card);
    m_rootHost->setObjectName(QStringLiteral("rootGroup"));
    auto *row = new QHBoxLayout(m_rootHost);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(10);
    col->addWidget(m_rootHost);
    return card;
}

void NewDiscrepancy::rebuildRootRadios()
{
    const QString value = m_controller.rootValue();
    if (followGroupValue(m_rootHost, m_controller.rootOptions(), value))
        return;
    clearLayout(m_rootHost->layout());
    auto *row = static_cast<QHBoxLayout *>(m_rootHost->layout());
    for (const QString &answer : m_controller.rootOptions()) {
        auto *radio = new CustomerRadioButton1(
            120, answer, value, [this](const QString &v) { m_controller.onClickRadioButtonRoot(v); }, m_rootHost);
        row->addWidget(radio);
        radio->show();
    }
    // Pushes the answers to the left. It is added last and goes with the rest in clearLayout(), so
    // the stretches do not pile up from one rebuild to the next.
    row->addStretch();
}

QWidget *NewDiscrepancy::buildLoadingImages()
{
    QFrame *card = whiteCard(m_form, QStringLiteral("picturesCard"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(8);
    col->addWidget(headingBar(QStringLiteral("Rəsimləri yüklə"), card));
    m_picturesHost = new QWidget(card);
    m_picturesHost->setObjectName(QStringLiteral("picturesRegion"));
    auto *inner = new QVBoxLayout(m_picturesHost);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(6);
    col->addWidget(m_picturesHost);
    return card;
}

// Draws the region anew on each controller update: the upload button alone when there are no
// pictures, otherwise the strip with the button below it. The upload button is replaced as well,
// which is possible during its own click because clearLayout() puts the deletion off.
void NewDiscrepancy::rebuildPictures()
{
    auto *inner = static_cast<QVBoxLayout *>(m_picturesHost->layout());
    clearLayout(inner);
    // The old strip is waiting for deletion. Both pointers are reset at once, and a null
    // m_stripArea tells applyWindowSize() that there is no strip to size.
    m_strip = nullptr;
    m_stripArea = nullptr;

    auto *upload = textButton(QStringLiteral("Rəsimi Yüklə"),
        { AppConstantsColor::brandNavy(), AppConstantsColor::brandNavyTint(), 6, 700 },
        QStringLiteral("uploadImageButton"), m_picturesHost);
    connect(upload, &QPushButton::clicked, this, &NewDiscrepancy::upload);

    const QList<MyImage> &images = m_controller.images();
    if (images.isEmpty()) {
        inner->addWidget(upload, 0, Qt::AlignHCenter);
        upload->show();
        return;
    }

    m_stripArea = new QScrollArea(m_picturesHost);
    m_stripArea->setObjectName(QStringLiteral("pictureStrip"));
    m_stripArea->setFrameShape(QFrame::NoFrame);
    m_stripArea->setWidgetResizable(true);
    m_stripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent and filled first; m_stripArea becomes its owner in setWidget(), so
    // both are deleted together.
    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("pictureStripContent"));
    auto *row = new QHBoxLayout(m_strip);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(10);
    for (int i = 0; i < images.size(); ++i) {
        auto *cell = new QWidget(m_strip);
        cell->setObjectName(QStringLiteral("pictureCell"));
        auto *cellCol = new QVBoxLayout(cell);
        cellCol->setContentsMargins(0, 0, 0, 0);
        cellCol->setSpacing(4);
        cellCol->addWidget(new PictureTile(images.at(i).path, QSize(kTileSize, kTileSize), cell), 0, Qt::AlignHCenter);
        auto *del = new QPushButton(QStringLiteral("Sil"), cell);
        del->setObjectName(QStringLiteral("deleteImageButton"));
        // Spoken numbers start at 1, so the picture with index 0 is announced as "Sil: rəsim 1".
        del->setAccessibleName(QStringLiteral("Sil: rəsim %1").arg(i + 1));
        del->setFixedWidth(50);
        del->setCursor(Qt::PointingHandCursor);
        del->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %1; color: white; border: none; border-radius: 3px; padding: 4px; }"
                "QPushButton:focus { border: 2px solid %2; }")
                .arg(AppConstantsColor::cancelButtonRed().name(), AppConstantsColor::brandNavy().name()));
        // The index is good for as long as the strip mirrors images(). The redraw on the
        // controller's update numbers the cells anew: with three pictures, once index 1 is gone,
        // the former index 2 gets a button that deletes index 1.
        connect(del, &QPushButton::clicked, this, [this, i] { m_controller.deleteImage(i); });
        cellCol->addWidget(del, 0, Qt::AlignHCenter);
        cellCol->addStretch();
        row->addWidget(cell);
    }
    row->addStretch();
    m_stripArea->setWidget(m_strip);
    inner->addWidget(m_stripArea);
    inner->addWidget(upload, 0, Qt::AlignHCenter);
    m_stripArea->show();
    upload->show();
    // The new strip area has no fixed height yet; waiting for the next resize of the window would
    // leave it at its default size.
    applyWindowSize();
}

// Builds the button row, and below it the progress bar and the status line, both hidden.
// showSending() later fills them from the state of ReportSendController.
QWidget *NewDiscrepancy::buildSendAndCancellBUtton()
{
    auto *box = new QWidget(m_form);
    box->setObjectName(QStringLiteral("sendAndCancel"));
    auto *row = new QWidget(box);
    row->setObjectName(QStringLiteral("sendAndCancelRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The local variable hides the method of the same name, so the lambda has to call it through
    // this; the cancel button below needs the same.
    auto *send = new CustomerButton(
        QStringLiteral("Göndər"), AppConstantsColor::confirmButtonGreen(), [this] { this->send(); }, row);
    send->setObjectName(QStringLiteral("sendButton"));
    auto *cancel = new CustomerButton(
        QStringLiteral("Ləğv et"), AppConstantsColor::cancelButtonRed(), [this] { this->cancel(); }, row);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(send);
    layout->addWidget(cancel);
    m_send = send;
    m_cancel = cancel;

    // Under the buttons: the upload's progress and what became of the report.
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(row);
    m_progress = new QProgressBar(box);
    m_progress->setObjectName(QStringLiteral("sendProgress"));
    m_progress->setAccessibleName(QStringLiteral("Göndərilmə gedişi"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(true);
    m_progress->setFormat(QStringLiteral("%p%"));
    m_progress->setFixedHeight(18);
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: white; border: none; border-radius: 3px;"
                       " color: %1; text-align: center; margin: 0 8px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(AppConstantsColor::brandNavy().name(), AppConstantsColor::confirmButtonGreen().name()));
    m_progress->hide();
    col->addWidget(m_progress);
    m_status = new QLabel(box);
    m_status->setObjectName(QStringLiteral("sendStatus"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->hide();
    col->addWidget(m_status);
    return box;
}

// The caches are emptied before the controller gets the paths, so tiles drawn afterwards do not
// show a stale picture for a file that changed under the same path. An empty choice leaves the
// caches alone but is still passed to the controller.
void NewDiscrepancy::upload()
{
    FileDialogs::openImages(this, this, [this](const QStringList &paths) {
        if (!paths.isEmpty()) {
            // Every picture on the form is read again from its file when next drawn.
            QPixmapCache::clear();
            TilePictureLoader::instance().clear();
        }
        m_controller.uploadImage(paths);
    });
}

// Derives the lengths from the window size. At 1000 x 700 the padding is 14, the cards get their
// full 240 and the strip is 154 high. At 250 x 500, with a scroll bar 16 wide, the padding is 10,
// the content is 250 - 20 - 16 = 214, which the cards take as their width, and the strip is kept
// at its minimum of 140. Needs the dropdown host and the form layout to exist.
void NewDiscrepancy::applyWindowSize()
{
    const QSizeF ws = ResponsiveLayout::windowSize(this);
    // On a window tiny in width the form shows no body at all.
    m_body->setVisible(!ResponsiveLayout::isTinyLimit(ws));
    const int pad = static_cast<int>(ws.height() * 0.02);
    m_formLayout->setContentsMargins(pad, pad, pad, pad);
    // The scroll bar's width is taken off whether or not the bar is showing, so the cards do not
    // change width when it appears. Very narrow windows end at 0 here and at a card width of 1,
    // never below.
    const int content
        = std::max(0, static_cast<int>(ws.width()) - 2 * pad - m_body->verticalScrollBar()->sizeHint().width());
    const int cardWidth = std::max(1, std::min(kDropdownCardWidth, content));
    // Direct children only: QLabel is a QFrame too, so a deep search would also fix the width of
    // the captions and problem labels inside the cards.
    for (QWidget *card : m_dropdownHost->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
        card->setFixedWidth(cardWidth);
    if (m_stripArea)
        m_stripArea->setFixedHeight(std::max(kTileSize + 40, static_cast<int>(ws.height() * 0.22)));
}

// Checks the form as it stands, puts each message beside its field and returns true when nothing
// is wrong. It runs on send, and after that on each controller update, so it must be able to take
// messages away as well as show them.
bool NewDiscrepancy::showProblems()
{
    ReportFormCheck::Input input;
    input.title = titleController->text();
    input.description = descriptionController->text();
    input.standard = standardController->text();
    input.personCount = static_cast<int>(m_controller.selectedUsers().size());
    input.section = m_controller.sectionValue();
    input.sectionList = m_controller.sectionList();
    input.area = m_controller.areaValue();
    input.areaList = m_controller.areaList();
    const QList<ReportFormCheck::Problem> problems = ReportFormCheck::check(input);

    // Gives the first message found for a field, or an empty text when the check has nothing
    // against it.
    auto messageFor = [&problems](ReportFormCheck::Field field) {
        for (const auto &p : problems)
            if (p.field == field)
                return p.message;
        return QString();
    };
    // An empty message hides the label, so a problem the user has solved disappears on the next
    // run.
    auto show = [](QLabel *label, const QString &message) {
        label->setText(message);
        label->setVisible(!message.isEmpty());
    };
    show(m_personsProblem, messageFor(ReportFormCheck::Field::Persons));
    show(m_sectionProblem, messageFor(ReportFormCheck::Field::Section));
    show(m_areaProblem, messageFor(ReportFormCheck::Field::Area));
    auto *title = m_form->findChild<CustomertextFormField *>(QStringLiteral("titleField"));
    auto *description = m_form->findChild<CustomertextFormField *>(QStringLiteral("descriptionField"));
    // The text fields keep the message their own rule shows while typing,
    // unless the check found a problem there.
    const QString titleMessage = messageFor(ReportFormCheck::Field::Title);
    if (!titleMessage.isEmpty())
        title->showMessage(titleMessage);
    const QString descriptionMessage = messageFor(ReportFormCheck::Field::Description);
    if (!descriptionMessage.isEmpty())
        description->showMessage(descriptionMessage);
    const QString standardMessage = messageFor(ReportFormCheck::Field::Standard);
    if (!standardMessage.isEmpty())
        m_form->findChild<CustomertextFormField *>(QStringLiteral("standardField"))->showMessage(standardMessage);
    return problems.isEmpty();
}

// Files the report if the check passes; otherwise scrolls to a problem and leaves the form as it
// is. The three choice labels are tried from top to bottom, and when none of them is showing, the
// problem lies in the text fields and the page goes to the title.
void NewDiscrepancy::send()
{
    if (m_sending->isSending())
        return; // one report at a time from the form
    // Set before the check and kept after a failure, so that later corrections update the messages
    // without another press.
    m_checked = true;
    if (!showProblems()) {
        // Bring the first problem into view.
        for (QWidget *w : { static_cast<QWidget *>(m_personsProblem), static_cast<QWidget *>(m_sectionProblem),
                 static_cast<QWidget *>(m_areaProblem) })
            if (w->isVisibleTo(m_form)) {
                m_body->ensureWidgetVisible(w);
                return;
            }
        if (auto *title = m_form->findChild<CustomertextFormField *>(QStringLiteral("titleField")))
            m_body->ensureWidgetVisible(title);
        return;
    }
    ReportDraft draft = currentDraft();
    // Stored in ISO form, year first, unlike the dd.MM.yyyy shown on the date card.
    draft.date = QDate::currentDate().toString(Qt::ISODate); // the form's "Tarix/Date" when filed
    // Who queued it at this desk: their own page shows it until the server has it.
    if (ProjectNetworkManager::exists())
        draft.account = ProjectNetworkManager::instance().session()->mail();
    m_autosave->flush(); // the draft on disk matches what is filed until the outbox has it
    // Sends a copy: the queued signal empties the form through clearForm(), and this draft is not
    // affected by it.
    m_sending->send(draft);
}

// Redraws the button, the progress bar and the status line from ReportSendController whenever it
// reports a change. The send button is off while a report is on its way, matching the test at the
// start of send().
void NewDiscrepancy::showSending()
{
    QPushButton *button = m_send->button();
    const bool sending = m_sending->isSending();
    button->setEnabled(!sending);
    button->setCursor(sending ? Qt::ArrowCursor : Qt::PointingHandCursor);
    button->setText(m_sending->buttonText());
    button->setAccessibleName(button->text());
    m_progress->setValue(m_sending->progressPercent());
    m_progress->setVisible(m_sending->progressVisible());
    const QColor background
        = m_sending->statusGood() ? AppConstantsColor::confirmGreen() : AppConstantsColor::pendingAmber();
    // Has to be worked out before the label gets its new text, as it compares the two. Progress
    // steps that leave the text the same are not news, so they neither scroll the page nor raise
    // an alert; nor does an emptied status.
    const bool news = m_sending->statusText() != m_status->text() && !m_sending->statusText().isEmpty();
    m_status->setText(m_sending->statusText());
    m_status->setAccessibleName(m_status->text());
    m_status->setStyleSheet(
        QStringLiteral("color: white; background: %1; border-radius: 4px; padding: 6px;").arg(background.name()));
    m_status->setVisible(!m_sending->statusText().isEmpty());
    if (news) {
        // What became of the report is seen, and heard: the page scrolls to
        // it once the form has its new height.
        QTimer::singleShot(0, this, [this] {
            // The status may have been cleared again before this runs.
            if (m_status->isVisible())
                m_body->ensureWidgetVisible(m_status, 0, 24);
        });
        QAccessibleEvent alert(m_status, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

// Empties the form without touching the stored draft; cancel() and offerSavedDraft() discard that
// themselves right after. The pending autosave is cancelled and m_restoring is raised first, as
// otherwise emptying the holders would count as editing and schedule a save of the blank form.
void NewDiscrepancy::clearForm()
{
    m_restoring = true;
    m_autosave->cancel();
    titleController->clear();
    descriptionController->clear();
    standardController->clear();
    m_controller.clearDraft();
    m_restoring = false;
    // Lowered before the messages are hidden. Clearing the controller above may still have run
    // showProblems() through its update, so the labels and field messages are wiped last.
    m_checked = false;
    for (QLabel *l : { m_personsProblem, m_sectionProblem, m_areaProblem })
        l->hide();
    for (auto *f : m_form->findChildren<CustomertextFormField *>())
        f->showMessage(QString());
}

// Clears the form, the stored draft and the status of the last sending. It asks first when
// discardAsksFirst() says that the current draft calls for it.
void NewDiscrepancy::cancel()
{
    auto discard = [this] {
        clearForm();
        LocalReports::instance().store().discardDraft();
        m_sending->clearStatus();
    };
    if (!ReportSendController::discardAsksFirst(currentDraft())) {
        discard();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Qaralama"), QStringLiteral("Qaralama silinsin?"),
        QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("discardDraftBox"));
    box->setInformativeText(QStringLiteral("Daxil etdiyiniz bütün məlumatlar silinəcək."));
    QPushButton *yes = box->addButton(QStringLiteral("Sil"), QMessageBox::DestructiveRole);
    yes->setObjectName(QStringLiteral("confirmDiscardButton"));
    QPushButton *no = box->addButton(QStringLiteral("Saxla"), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("keepDraftButton"));
    // Enter keeps the draft, and so does Escape, since Qt takes the single button with the reject
    // role as the escape button.
    box->setDefaultButton(no);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the answer is handled here. The box is still alive at this point
    // because deletion on close waits for the event loop, and the clearing step is copied into the
    // lambda since cancel() has long returned.
    connect(box, &QMessageBox::finished, this, [box, yes, discard] {
        if (box->clickedButton() == yes)
            discard();
    });
    box->open();
}

// Decides what to show on opening: nothing, a notice from the store, or the question about a saved
// draft. A notice takes precedence, and the draft is then not even loaded.
void NewDiscrepancy::offerSavedDraft()
{
    LocalReports &local = LocalReports::instance();
    const QString notice = local.takeNotice();
    const std::optional<ReportDraft> saved = notice.isEmpty() ? local.store().loadDraft() : std::nullopt;
    // Past this switch the saved draft is dereferenced without a test, so SavedDraft may be
    // answered only when `saved` holds a value.
    switch (ReportSendController::offerOnOpening(notice, saved, m_controller.draftKey())) {
    case ReportSendController::Offer::Nothing:
        return;
    case ReportSendController::Offer::StoreNotice: {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Qaralamalar"), notice, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("storeNoticeBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    case ReportSendController::Offer::SavedDraft:
        break;
    }
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Qaralama"),
        QStringLiteral("Qaralama bərpa edilsin?"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("restoreDraftBox"));
    box->setInformativeText(ReportSendController::savedDraftSentence(*saved));
    QPushButton *restore = box->addButton(QStringLiteral("Bərpa et"), QMessageBox::AcceptRole);
    restore->setObjectName(QStringLiteral("restoreDraftButton"));
    QPushButton *drop = box->addButton(QStringLiteral("Sil"), QMessageBox::DestructiveRole);
    drop->setObjectName(QStringLiteral("dropDraftButton"));
    box->setDefaultButton(restore);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The answer comes after this method has returned, so the lambda needs its own copy of the
    // draft.
    const ReportDraft draft = *saved;
    connect(box, &QMessageBox::finished, this, [this, box, restore, drop, draft] {
        if (box->clickedButton() == restore) {
            // Covers the controller and the three texts together. Without it the first restored
            // part would wake the autosave while the other fields are still empty, and a
            // half-filled form could replace the saved draft.
            m_restoring = true;
            m_controller.restore(draft);
            titleController->setText(draft.title);
            descriptionController->setText(draft.description);
            standardController->setText(draft.standard);
            m_restoring = false;
        } else if (box->clickedButton() == drop) {
            clearForm();
            LocalReports::instance().store().discardDraft();
        }
        // Closed without an answer: the saved draft stays for the next opening.
    });
    box->open();
}
