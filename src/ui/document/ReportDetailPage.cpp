/*
 * Builds the page for one report: a notice and state line, four folding panels, the step buttons,
 * the export row and the history, stacked in a scroll area. The constructor creates all fixed
 * widgets first, then connects the controller, draws once and starts loading. From then on the
 * controller's update signal runs redraw(), which throws away the read-only rows and builds them
 * anew from the controller's report, while editorsReset refills the editors. Typed text lives only
 * in the editor widgets until editedFields() merges it into a copy of the saved office fields for
 * saving or submitting. Approve, return and cancel go through a signature dialog first, and what
 * was typed there is kept in the page for another try.
 */
#include "ui/document/ReportDetailPage.h"

#include "core/catalogue/CatalogueControllerBase.h"
#include "core/catalogue/CatalogueRecord.h"
#include "core/catalogue/CausesController.h"
#include "core/catalogue/SectionController.h"
#include "core/registry/ControllerRegistry.h"
#include "core/reports/ReportDetailController.h"
#include "core/reports/ReportsClient.h"
#include "core/reports/WhyChain.h"
#include "export/ReportFormExport.h"
#include "ui/common/AppBarSection.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/DateField.h"
#include "ui/common/FlowLayout.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WheelGuard.h"
#include "ui/common/WindowResizeHook.h"
#include "ui/common/WorkerCompleter.h"
#include "ui/document/Applies.h"
#include "ui/document/CardText.h"
#include "ui/document/CustomerImage.h"
#include "ui/document/ExpandablePanel.h"
#include "ui/document/HeaderLeftLogo.h"
#include "ui/document/HeaderRightInfo.h"
#include "ui/document/HeaderTimeAndName.h"
#include "ui/document/HeaderTitle.h"
#include "ui/document/HeaderWhom.h"
#include "ui/document/ImageLoader.h"
#include "ui/document/ReportText.h"
#include "ui/document/SignatureDialog.h"
#include "ui/document/TwoStringWithRowAndExpanded.h"
#include "ui/export/ReportExportAction.h"

#include <QAccessible>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A field under its caption; the caption names the field for screen readers too.
void addLabelled(QVBoxLayout *layout, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption, layout->parentWidget());
    // The label's parent is the widget that owns the layout, so the layout must already be
    // installed on its widget when this is called.
    label->setWordWrap(true); // long captions wrap on a narrow window instead of widening the page
    label->setBuddy(field);
    field->setAccessibleName(caption);
    layout->addWidget(label);
    layout->addWidget(field);
}

// Empties a layout for refilling and deletes the widgets at once, not later. Pointers kept
// elsewhere to widgets in the layout dangle afterwards, which is why redrawHeader() also empties
// m_wideBoxes.
void clear(QLayout *layout)
{
    // takeAt() hands over ownership of the item but not of its widget, so both are deleted here.
    // Taking index 0 until nothing is left avoids skipping items as the rest move up.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *inner = item->layout())
            clear(inner);
        // For a nested layout the item is the layout itself, so this deletes it after its contents
        // are gone. A spacer has neither widget nor layout and is simply deleted.
        delete item;
    }
}

// Turns a stored moment into the reader's local time; an invalid one gives an empty text. At
// UTC+4, 21:30 UTC reads as 01:30 of the next day.
QString stampText(const QDateTime &utc)
{
    return utc.isValid() ? utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
}
} // namespace

// Uses the cause and section catalogues from the registry and leaves the rest to the constructor
// below.
ReportDetailPage::ReportDetailPage(ReportsClient &client, int reportId, bool officeActions, QWidget *parent)
    : ReportDetailPage(client, reportId, officeActions, Get::find<CausesController>(), Get::find<SectionController>(),
                       parent)
{
}

// Takes the catalogues from the caller. The client and both catalogues are held by reference, so
// they must outlive the page.
ReportDetailPage::ReportDetailPage(ReportsClient &client, int reportId, bool officeActions,
                                   CatalogueControllerBase &causes, CatalogueControllerBase &sections, QWidget *parent)
    : QWidget(parent)
    , m_client(client)
    , m_controller(new ReportDetailController(client, reportId, officeActions, this))
    , m_causes(causes)
    , m_sections(sections)
    , m_officeActions(officeActions)
{
    setObjectName(QStringLiteral("reportDetailPage"));
    // The photos of this server come with the session's Authorization.
    ImageLoader::instance().setHeaderProvider([c = QPointer<ReportsClient>(&client)](const QUrl &url) {
        // The image loader is a single shared object and may still call this after the client is
        // gone. The QPointer is null by then, and the answer is an empty header list.
        return c ? c->pictureHeaders(url) : QList<QPair<QByteArray, QByteArray>>();
    });

    auto *page = column(this, 0);
    page->addWidget(new AppBarSection(AppBarWidget::PageKind::Inner));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reportDetailScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget() below gives it to the scroll area. The build functions
    // already use it as the parent of their widgets, so it must exist before them.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("reportDetailBody"));
    auto *panels = column(m_body, 10);
    // The order of these calls is the order on the page from top to bottom.
    buildNotices(panels);
    buildPanels(panels);
    buildActionsBox(panels);
    buildExport(panels);
    buildHistory(panels);
    // Takes up the spare height, so that closed panels stay together at the top instead of
    // spreading out.
    panels->addStretch(1);
    scroll->setWidget(m_body);
    page->addWidget(scroll, 1);

    // Connected before load(), so that no signal of the loading is missed, and after the build
    // functions, since the slots use the widgets made there.
    connectController();
    new WindowResizeHook(this, [this] { relayout(); });
    // Puts the page into its state without a report, with panels and export hidden, before the
    // first answer comes.
    redraw();
    m_controller->load();
    // Only the office editors offer the catalogues, so other readers do not request them. A
    // catalogue that already holds records is used as it is; an empty one is read again.
    if (officeActions) {
        if (m_causes.allCount() == 0)
            m_causes.read();
        if (m_sections.allCount() == 0)
            m_sections.read();
    }
}

void ReportDetailPage::buildNotices(QVBoxLayout *panels)
{
    m_notice = new QLabel(m_body);
    m_notice->setObjectName(QStringLiteral("reportNoticeLabel"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("QLabel { background: #FFF3CD; color: #5A4300; padding: 8px; border-radius: 4px; }"));
    // Hidden until redraw() finds a notice text in the controller.
    m_notice->hide();
    panels->addWidget(m_notice);

    m_stateLabel = boldText(QString(), m_body);
    m_stateLabel->setObjectName(QStringLiteral("reportStateLabel"));
    // Navy on the page's light background, readable (white was not).
    m_stateLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 16px; padding: 2px 0px; }")
                                    .arg(AppConstantsColor::brandNavy().name()));
    panels->addWidget(m_stateLabel);
}

// Builds the four panels with empty row boxes; the redraw functions fill them once there is a
// report. Their order here fixes the indexes that panel() takes.
void ReportDetailPage::buildPanels(QVBoxLayout *panels)
{
    // Makes one panel and hands back, through rows, the layout that its redraw function clears and
    // refills. The editor is placed below the row box and not inside it, so clearing the rows
    // never deletes the editor or what is typed in it.
    const auto makePanel = [&](const QString &title, const QString &name, QVBoxLayout **rows, QWidget *editor,
                               bool open) {
        auto *content = new QWidget;
        auto *layout = column(content);
        auto *rowBox = new QWidget(content);
        *rows = column(rowBox);
        layout->addWidget(rowBox);
        if (editor)
            layout->addWidget(editor);
        // The header's title line is empty while open and names the form while closed.
        QWidget *titleWidget = title.isEmpty() ? new QWidget : boldText(title);
        titleWidget->setObjectName(title.isEmpty() ? QStringLiteral("emptyHeaderTitle") : QStringLiteral("panelTitleLabel"));
        auto *panel = new ExpandablePanel(titleWidget, content, open, m_body);
        panel->setObjectName(name);
        // Adding to the list gives the panel its index and lets redraw() show or hide it with the
        // others.
        m_panels << panel;
        panels->addWidget(panel);
        return panel;
    };
    ExpandablePanel *header = makePanel(QString(), QStringLiteral("headerPanel"), &m_headerRows, nullptr, true);
    // The header panel has no fixed title: opening it puts an empty widget there, since the form's
    // title is already among its rows, and closing it puts a new HeaderTitle there.
    connect(header, &ExpandablePanel::toggled, this, [header](bool open) {
        QWidget *title = open ? new QWidget : static_cast<QWidget *>(new HeaderTitle);
        if (open)
            title->setObjectName(QStringLiteral("emptyHeaderTitle"));
        header->setTitle(title);
    });
    makePanel(QStringLiteral("TAPINTININ AÇIQLAMASI"), QStringLiteral("findingPanel"), &m_findingRows, nullptr, false);
    // The editor must exist before its panel, which takes it in. For office users this panel and
    // the next start open, for others closed.
    m_rootEditor = buildRootCauseEditor();
    makePanel(QStringLiteral("KÖK SƏBƏB ANALİZİ / ROOT CAUSE ANALYSIS (RCA)"), QStringLiteral("rootCausePanel"),
        &m_rootRows, m_rootEditor, m_officeActions);
    m_correctionEditor = buildCorrectionEditor();
    makePanel(QStringLiteral("DÜZƏLTMƏ / DÜZƏLDİCİ TƏDBİR / CORRECTION / CORRECTIVE  ACTION"),
        QStringLiteral("correctionPanel"), &m_correctionRows, m_correctionEditor, m_officeActions);
}

void ReportDetailPage::buildActionsBox(QVBoxLayout *panels)
{
    m_actionsBox = new QWidget(m_body);
    m_actionsBox->setObjectName(QStringLiteral("reportActionsBox"));
    // redrawActions() empties and refills this layout, so nothing lasting may be put in it.
    new FlowLayout(m_actionsBox, 8, 8);
    panels->addWidget(m_actionsBox);
    m_missingLabel = new QLabel(m_body);
    m_missingLabel->setObjectName(QStringLiteral("actionsMissingLabel"));
    m_missingLabel->setWordWrap(true);
    m_missingLabel->hide();
    panels->addWidget(m_missingLabel);
}

void ReportDetailPage::buildExport(QVBoxLayout *panels)
{
    // The report in the plant's form, for every reader of the page.
    m_exportAction = new ReportExportAction(this);
    // Fetches the report's current values and photos; the export action then writes the file from
    // them. exportForm() runs the two one after the other.
    m_formExport = new ReportFormExport(m_client.http(), this);
    m_exportButton = new QPushButton(m_exportAction->text(), m_body);
    m_exportButton->setObjectName(QStringLiteral("exportExcelButton"));
    m_exportButton->setToolTip(m_exportAction->toolTip());
    m_exportButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(
        m_exportButton, &QPushButton::clicked, this, [this] { exportForm(int(ReportExportAction::Format::Workbook)); });
    // The same form as a PDF, offered plainly beside it.
    m_exportPdfButton = new QPushButton(QStringLiteral("PDF-ə çıxar"), m_body);
    m_exportPdfButton->setObjectName(QStringLiteral("exportPdfButton"));
    m_exportPdfButton->setToolTip(QStringLiteral("Hesabatı zavodun formasında PDF faylına çıxar"));
    m_exportPdfButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(
        m_exportPdfButton, &QPushButton::clicked, this, [this] { exportForm(int(ReportExportAction::Format::Pdf)); });
    // Runs when the export action changes, for example its text during an export. The button of
    // the format being written shows the action's text while the other keeps its own caption.
    connect(m_exportAction, &QAction::changed, this, [this] {
        // Fetching counts as busy too, because it comes before the action runs; without it a
        // change of the action in that time would enable the buttons again.
        const bool free = !m_exportAction->isRunning() && !m_formExport->isFetching();
        const bool pdf = m_exportAction->format() == ReportExportAction::Format::Pdf;
        m_exportButton->setText(
            m_exportAction->isRunning() && !pdf ? m_exportAction->text() : QStringLiteral("Excelə çıxar"));
        m_exportPdfButton->setText(
            m_exportAction->isRunning() && pdf ? m_exportAction->text() : QStringLiteral("PDF-ə çıxar"));
        m_exportButton->setEnabled(free);
        m_exportPdfButton->setEnabled(free);
    });
    // Both buttons share this row as their parent, and redraw() hides the row through the button's
    // parentWidget(). Moving a button elsewhere would change what is hidden.
    auto *exportRow = new QWidget(m_body);
    exportRow->setObjectName(QStringLiteral("exportRow"));
    auto *exportLayout = new QHBoxLayout(exportRow);
    exportLayout->setContentsMargins(0, 0, 0, 0);
    exportLayout->addWidget(m_exportButton);
    exportLayout->addWidget(m_exportPdfButton);
    exportLayout->addStretch(1);
    panels->addWidget(exportRow);
    // Where the form was saved, with the way to open it and its folder.
    m_exportedBox = new QWidget(m_body);
    m_exportedBox->setObjectName(QStringLiteral("exportedBox"));
    auto *exportedLayout = new QHBoxLayout(m_exportedBox);
    exportedLayout->setContentsMargins(0, 0, 0, 0);
    m_exportedLabel = new QLabel(m_exportedBox);
    m_exportedLabel->setObjectName(QStringLiteral("exportedLabel"));
    m_exportedLabel->setWordWrap(true);
    // Lets the reader select and copy the path.
    m_exportedLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    exportedLayout->addWidget(m_exportedLabel, 1);
    auto *openFile = new QPushButton(QStringLiteral("Faylı aç"), m_exportedBox);
    openFile->setObjectName(QStringLiteral("openExportedFileButton"));
    auto *openFolder = new QPushButton(QStringLiteral("Qovluğu aç"), m_exportedBox);
    openFolder->setObjectName(QStringLiteral("openExportedFolderButton"));
    exportedLayout->addWidget(openFile);
    exportedLayout->addWidget(openFolder);
    // The path is read at the click and not when connecting, so both buttons follow the latest
    // export.
    connect(openFile, &QPushButton::clicked, this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_exportedPath)); });
    connect(openFolder, &QPushButton::clicked, this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_exportedPath).absolutePath())); });
    m_exportedBox->hide();
    panels->addWidget(m_exportedBox);
    connect(m_exportAction, &ReportExportAction::exported, this, &ReportDetailPage::showExported);
    m_exportError = new QLabel(m_body);
    m_exportError->setObjectName(QStringLiteral("exportErrorLabel"));
    m_exportError->setWordWrap(true);
    m_exportError->hide();
    panels->addWidget(m_exportError);
}

void ReportDetailPage::buildHistory(QVBoxLayout *panels)
{
    auto *history = new QFrame(m_body);
    history->setObjectName(QStringLiteral("historyBox"));
    // A plain widget does not paint its palette's window colour by itself; this turns it on so
    // that the white set below is seen.
    history->setAutoFillBackground(true);
    QPalette white = history->palette();
    white.setColor(QPalette::Window, Qt::white);
    history->setPalette(white);
    auto *historyLayout = new QVBoxLayout(history);
    historyLayout->addWidget(boldText(QStringLiteral("TARİXÇƏ / HISTORY"), history));
    // The rows have a box of their own, so clearing them in redrawHistory() leaves the heading
    // above in place.
    auto *historyRows = new QWidget(history);
    m_historyRows = column(historyRows, 6);
    historyLayout->addWidget(historyRows);
    panels->addWidget(history);
}

void ReportDetailPage::connectController()
{
    connect(m_controller, &ReportDetailController::update, this, &ReportDetailPage::redraw);
    connect(m_controller, &ReportDetailController::editorsReset, this, &ReportDetailPage::resetEditors);
    connect(m_controller, &ReportDetailController::reportChanged, this, &ReportDetailPage::reportChanged);
    // Compares the state with the one last shown. After a save that leaves the state alone, the
    // comments typed in a signature dialog survive; after a step that changes it they are dropped.
    connect(m_controller, &ReportDetailController::reportChanged, this, [this](const ReportDetail &r) {
        // The report moved on: what was typed for a signed step is done with.
        if (r.state != m_shownState) {
            m_typedComments.clear();
            m_typedEffectiveness.clear();
        }
        m_shownState = r.state;
    });
    // A reset also takes over the report's state, so that the next reportChanged is compared with
    // the report the editors were filled from.
    connect(m_controller, &ReportDetailController::editorsReset, this,
            [this] { m_shownState = m_controller->report().state; });
    // The catalogue may arrive after the report or change while the page is open. A cause already
    // chosen in the box is kept through the refill; with none chosen, the report's saved cause is
    // selected.
    connect(&m_causes, &Controller::update, this, [this] {
        const RootCause &rc = m_controller->report().office.rootCause;
        fillCatalogue(m_causeBox, m_causes,
            m_causeBox->currentData().toString().isEmpty() ? rc.causeId : m_causeBox->currentData().toString(),
            rc.causeName);
        redrawCausesEmpty();
    });
    // Works for the sections as the handler above does for the causes.
    connect(&m_sections, &Controller::update, this, [this] {
        const RootCause &rc = m_controller->report().office.rootCause;
        fillCatalogue(m_sectionBox, m_sections,
                      m_sectionBox->currentData().toString().isEmpty() ? rc.sectionId
                                                                        : m_sectionBox->currentData().toString(),
                      rc.sectionName);
    });
}

ReportDetailPage::~ReportDetailPage() = default;

ExpandablePanel *ReportDetailPage::panel(int index) const
{
    // Gives a null pointer for an index outside 0 to 3.
    return m_panels.value(index);
}

// Builds the office's input for the analysis, without values. resetEditors() fills it, and
// redraw() shows it only while the controller allows editing.
QWidget *ReportDetailPage::buildRootCauseEditor()
{
    auto *editor = new QWidget;
    editor->setObjectName(QStringLiteral("rootCauseEditor"));
    auto *layout = column(editor, 4);
    layout->addWidget(rule());
    const auto labelled = [&](const QString &caption, QWidget *field) { addLabelled(layout, caption, field); };
    m_causeBox = new QComboBox(editor);
    m_causeBox->setObjectName(QStringLiteral("causeComboBox"));
    labelled(QStringLiteral("Səbəb / Cause"), m_causeBox);
    m_causesEmpty = new QLabel(
        QStringLiteral("Səbəblər kataloqu boşdur: səbəbləri Menu → Səbəb səhifəsində əlavə edin."), editor);
    m_causesEmpty->setObjectName(QStringLiteral("causesEmptyLabel"));
    m_causesEmpty->setWordWrap(true);
    // redrawCausesEmpty() shows this once the catalogue has been read and turns out to be empty.
    m_causesEmpty->hide();
    layout->addWidget(m_causesEmpty);
    m_sectionBox = new QComboBox(editor);
    m_sectionBox->setObjectName(QStringLiteral("sectionComboBox"));
    labelled(QStringLiteral("Bölmə / Section"), m_sectionBox);
    // The drop-downs take the width they are given, not that of their longest record.
    for (QComboBox *box : {m_causeBox, m_sectionBox}) {
        WheelGuard::install(box);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(6);
    }
    for (int i = 0; i < RootCause::maxWhys; ++i) {
        auto *why = new QLineEdit(editor);
        why->setObjectName(QStringLiteral("whyLineEdit%1").arg(i + 1));
        why->setPlaceholderText(i == 0 ? QStringLiteral("Niyə baş verdi?") : QStringLiteral("Bəs bu niyə baş verdi?"));
        labelled(QStringLiteral("%1. Niyə?").arg(i + 1), why);
        // Each change can open or close the later why fields, and can also make the submit button
        // available, so both are brought up to date.
        connect(why, &QLineEdit::textChanged, this, [this] {
            followWhys();
            redrawActions();
        });
        m_whys << why;
    }
    // fillCatalogue() blocks this signal, so refilling a box does not rebuild the buttons by
    // itself.
    for (QComboBox *box : { m_causeBox, m_sectionBox })
        connect(box, &QComboBox::currentIndexChanged, this, [this] { redrawActions(); });
    return editor;
}

// Builds the input for the corrective action, the assigned person and the target date, filled and
// shown in the same way as the root cause editor.
QWidget *ReportDetailPage::buildCorrectionEditor()
{
    auto *editor = new QWidget;
    editor->setObjectName(QStringLiteral("correctionEditor"));
    auto *layout = column(editor, 4);
    layout->addWidget(rule());
    const auto labelled = [&](const QString &caption, QWidget *field) { addLabelled(layout, caption, field); };
    m_correctiveAction = new QPlainTextEdit(editor);
    m_correctiveAction->setObjectName(QStringLiteral("correctiveActionEdit"));
    // Tab moves on to the next field instead of typing a tab character, so the form can be worked
    // through by keyboard.
    m_correctiveAction->setTabChangesFocus(true);
    m_correctiveAction->setMaximumHeight(100);
    labelled(QStringLiteral("Düzəldici tədbir / Corrective action"), m_correctiveAction);
    m_responsible = new QLineEdit(editor);
    m_responsible->setObjectName(QStringLiteral("responsiblePersonLineEdit"));
    WorkerCompleter::attach(m_responsible);
    labelled(QStringLiteral("TƏYİN OLUNAN ŞƏXS / ASSIGNED PERSON"), m_responsible);
    m_dueDate = new DateField(editor);
    m_dueDate->setObjectName(QStringLiteral("dueDateEdit"));
    labelled(QStringLiteral("HƏDƏF BİTMƏ TARİXİ / TARGET COMP. DATE"), m_dueDate);
    // addLabelled() named only the date field as a whole. Its inner line edit gets the same name
    // here, so this must come after the labelled() call.
    m_dueDate->lineEdit()->setAccessibleName(m_dueDate->accessibleName());
    connect(m_dueDate, &DateField::dateChanged, this, [this] { redrawActions(); });
    connect(m_correctiveAction, &QPlainTextEdit::textChanged, this, [this] { redrawActions(); });
    connect(m_responsible, &QLineEdit::textChanged, this, [this] { redrawActions(); });
    return editor;
}

// Gives one text per why field, empty ones included, so that position i in the list is field i.
// followWhys() relies on this match.
QStringList ReportDetailPage::typedWhys() const
{
    QStringList typed;
    for (const QLineEdit *why : m_whys)
        typed << why->text();
    return typed;
}

// Gives the saved office fields with the editors' contents put over them, and changes nothing
// itself. Call it only once the editors are filled; before that, empty boxes would pass for
// cleared fields.
ReportOfficeFields ReportDetailPage::editedFields() const
{
    // Starting from the saved values keeps those without an editor here, such as the effectiveness
    // check, so that saving does not wipe them and editorsChanged() sees no difference in them.
    ReportOfficeFields f = m_controller->report().office;
    f.rootCause.causeId = m_causeBox->currentData().toString();
    f.rootCause.sectionId = m_sectionBox->currentData().toString();
    f.rootCause.whys = WhyChain::answers(typedWhys());
    f.correctiveAction = m_correctiveAction->toPlainText().trimmed();
    f.responsiblePerson = m_responsible->text().trimmed();
    // A name chosen from the workers names that worker; another text is a
    // typed name; the name as it was keeps its worker.
    if (const QString worker = WorkerCompleter::workerIdOf(f.responsiblePerson); !worker.isEmpty())
        f.responsibleWorkerId = worker;
    else if (f.responsiblePerson != m_controller->report().office.responsiblePerson)
        f.responsibleWorkerId.clear();
    // A date half typed or not a real one leaves the saved one as it was.
    if (!m_dueDate->hasUnreadableText())
        f.actionDueDate = m_dueDate->date().isValid() ? m_dueDate->date().toString(Qt::ISODate) : QString();
    return f;
}

// Refills a drop-down from the catalogue's shown records and selects chosenId. The name goes into
// the visible text and the id into the item data, which is what editedFields() reads.
void ReportDetailPage::fillCatalogue(QComboBox *box, CatalogueControllerBase &catalogue, const QString &chosenId,
                                     const QString &chosenName)
{
    // Clearing and adding items moves the current index; unblocked, each move would rebuild the
    // action buttons.
    const QSignalBlocker block(box);
    box->clear();
    // The first entry has an empty id and stands for no choice; editedFields() then gives an empty
    // cause or section.
    box->addItem(QStringLiteral("—"), QString());
    bool found = chosenId.isEmpty();
    for (qsizetype i = 0; i < catalogue.shownCount(); ++i) {
        const CatalogueFields &record = catalogue.shownAt(i);
        // A record without an id could not be told from the empty choice, so it is left out.
        const QString id = record.id.value_or(QString());
        if (id.isEmpty())
            continue;
        box->addItem(record.name.value_or(QString()), id);
        if (id == chosenId)
            found = true;
    }
    // Suppose the report holds id 7 and the catalogue shows only 3 and 5: an entry for 7 is added
    // at the end, so opening and saving the report does not lose it. Without a name the id itself
    // is shown.
    if (!found) // a record since hidden keeps the name it was chosen with
        box->addItem(chosenName.isEmpty() ? chosenId : chosenName, chosenId);
    // findData() gives -1 when nothing matches; qMax turns that into the empty entry at 0.
    box->setCurrentIndex(qMax(0, box->findData(chosenId)));
}

// Overwrites the editors with the report's saved office fields, so text typed but not saved is
// lost. It runs when the controller sends editorsReset, not on an ordinary redraw.
void ReportDetailPage::resetEditors()
{
    const ReportOfficeFields &f = m_controller->report().office;
    fillCatalogue(m_causeBox, m_causes, f.rootCause.causeId, f.rootCause.causeName);
    fillCatalogue(m_sectionBox, m_sections, f.rootCause.sectionId, f.rootCause.sectionName);
    for (int i = 0; i < m_whys.size(); ++i) {
        // Unblocked, each setText() would work out the open fields from a chain that is only
        // partly filled; followWhys() below does it once for all.
        const QSignalBlocker block(m_whys[i]);
        // value() gives an empty text past the end: with two saved answers, the third field and
        // those after it are emptied.
        m_whys[i]->setText(f.rootCause.whys.value(i));
    }
    {
        const QSignalBlocker block(m_correctiveAction);
        m_correctiveAction->setPlainText(f.correctiveAction);
    }
    m_responsible->setText(f.responsiblePerson);
    // An empty or unreadable saved date becomes an invalid QDate here.
    const QDate due = QDate::fromString(f.actionDueDate, Qt::ISODate);
    m_dueDate->setDate(due);
    // Must be set before redrawActions(), since editorsChanged() answers false until then.
    m_editorsFilled = true;
    followWhys();
    redrawCausesEmpty();
    redrawActions();
}

void ReportDetailPage::redrawCausesEmpty()
{
    // While the catalogue is still loading, or after a failed read, nothing is known about it, so
    // the message stays away.
    const bool read = m_causes.loading() == Loading::DONE || m_causes.loading() == Loading::EMPTY;
    m_causesEmpty->setVisible(read && m_causes.shownCount() == 0);
}

// Tells whether the editors differ from the saved fields. Before the first fill it is false, since
// empty editors would otherwise look like edits.
bool ReportDetailPage::editorsChanged() const
{
    return m_editorsFilled && editedFields() != m_controller->report().office;
}

// Enables the why fields that WhyChain finds open for the texts typed so far. A field without an
// entry in its answer is disabled, as value() then gives false.
void ReportDetailPage::followWhys()
{
    const QList<bool> open = WhyChain::open(typedWhys());
    for (qsizetype i = 0; i < m_whys.size(); ++i)
        m_whys[i]->setEnabled(open.value(i));
}

// Brings the whole page in line with the controller's report. It may run at any update: the
// editors are only shown or hidden here, so typed text stays.
void ReportDetailPage::redraw()
{
    const ReportDetail &r = m_controller->report();
    m_notice->setText(m_controller->notice());
    m_notice->setVisible(!m_controller->notice().isEmpty());
    // Without a valid report there is nothing to draw. The state line then tells loading from a
    // failed connection, and redrawActions() still runs to take away old buttons.
    if (!r.isValid()) {
        m_stateLabel->setText(m_controller->loading() == Loading::LOADING ? QStringLiteral("Yüklənir…")
                                                                          : QStringLiteral("Əlaqə qurulmadı"));
        for (ExpandablePanel *p : std::as_const(m_panels))
            p->setVisible(false);
        m_rootEditor->setVisible(false);
        m_correctionEditor->setVisible(false);
        m_exportButton->parentWidget()->setVisible(false); // the row of both export buttons
        redrawActions();
        return;
    }
    for (ExpandablePanel *p : std::as_const(m_panels))
        p->setVisible(true);
    m_exportButton->parentWidget()->setVisible(true);
    m_stateLabel->setText(QStringLiteral("№ %1 · %2").arg(r.id).arg(ReportStates::name(r.state)));
    // The header comes before the correction: redrawHeader() empties m_wideBoxes, and
    // redrawCorrection() adds its box to it again. The other way round the correction box would
    // drop out of the list.
    redrawHeader();
    redrawFinding();
    redrawRootCause();
    redrawCorrection();
    redrawHistory();
    // Whoever may not edit now still sees the saved values in the rows above the editors.
    const bool editing = m_controller->allows(ReportAction::EditOffice);
    m_rootEditor->setVisible(editing);
    m_correctionEditor->setVisible(editing);
    redrawActions();
    // Comes last, because the header and correction boxes are new and have no width yet.
    relayout();
}

void ReportDetailPage::redrawHeader()
{
    const ReportDetail &r = m_controller->report();
    clear(m_headerRows);
    // The list still points to the header box just deleted and to the correction box about to be
    // replaced; relayout() must not meet either.
    m_wideBoxes.clear();
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("headerBox"));
    auto *flow = new FlowLayout(box, 12, 8);
    flow->setSpread(FlowLayout::Spread::SpaceBetween);
    flow->setLineAlignment(Qt::AlignVCenter);
    flow->addWidget(new HeaderLeftLogo(box));
    flow->addWidget(new HeaderTitle(box));
    flow->addWidget(new HeaderRightInfo(box));
    m_wideBoxes << box;
    m_headerRows->addWidget(box);
    m_headerRows->addWidget(rule(2, AppConstantsColor::brandNavy()));
    auto *rowBox = new QWidget;
    auto *row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The three parts have the same stretch factor, so they share the width evenly as far as their
    // minimum sizes allow.
    row->addWidget(new HeaderTimeAndName(r.initiator, ReportWords::day(r.date), r.area), 1);
    // Until somebody has accepted the report, a waiting text stands in place of the name.
    row->addWidget(new HeaderWhom(r.acceptedBy ? r.acceptedBy->name : QStringLiteral("waiting.."), r.raisedTo), 1);
    row->addWidget(new Applies(r.appliesTo), 1);
    m_headerRows->addWidget(rowBox);
}

void ReportDetailPage::redrawFinding()
{
    const ReportDetail &r = m_controller->report();
    clear(m_findingRows);
    m_findingRows->addWidget(
        new TwoStringWithRowAndExpanded(QStringLiteral("Tapıntının növü/Type of discovery"), r.findingType, 4));
    m_findingRows->addWidget(rule());
    m_findingRows->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Xəta başlığı / Title"), r.title, 4));
    m_findingRows->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Bölmə / Section"), r.section, 4));
    m_findingRows->addWidget(
        new TwoStringWithRowAndExpanded(QStringLiteral("Kim / Persons"), r.persons.join(QStringLiteral(", ")), 4));
    m_findingRows->addWidget(rule());
    m_findingRows->addWidget(
        new TwoStringWithRowAndExpanded(QStringLiteral("Əlavə açıqlama/Additional disclosure"), r.description, 4));
    m_findingRows->addWidget(rule());
    m_findingRows->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Standart və Maddə № \n Standard & Clause#"),
                                                             r.standardClause, 4));
    auto *pictures = new QWidget;
    pictures->setObjectName(QStringLiteral("picturesBox"));
    auto *flow = new FlowLayout(pictures, 20, 10);
    flow->setLineAlignment(Qt::AlignVCenter);
    flow->setContentsMargins(9, 9, 9, 9);
    // The tile shows the photo's smaller picture, and its dialog gets the address of the photo
    // itself. Both are made absolute through the client before use.
    for (const ReportPhotoRef &photo : r.photos) {
        auto *tile = new CustomerImage(MyImage{m_client.absoluteUrl(photo.tileUrl).toString()}, pictures);
        tile->setDialogUrl(m_client.absoluteUrl(photo.url).toString());
        flow->addWidget(tile);
    }
    m_findingRows->addWidget(pictures);
}

void ReportDetailPage::redrawRootCause()
{
    const ReportDetail &r = m_controller->report();
    const RootCause &rc = r.office.rootCause;
    clear(m_rootRows);
    m_rootRows->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Tələb olunur? \nRequired?"),
        r.rcaRequired ? QStringLiteral("Bəli") : QStringLiteral("Xeyir"), 4));
    m_rootRows->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Səbəblər/Causes"), rc.causeName, 4));
    m_rootRows->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("Bölmə / Section"), rc.sectionName, 4));
    m_rootRows->addWidget(rule());
    // Only the stored answers get a row, numbered from 1; without answers no row follows the line.
    for (int i = 0; i < rc.whys.size(); ++i) {
        auto *why = new TwoStringWithRowAndExpanded(QStringLiteral("%1. Niyə?").arg(i + 1), rc.whys[i], 4);
        why->setObjectName(QStringLiteral("whyRow"));
        m_rootRows->addWidget(why);
    }
}

void ReportDetailPage::redrawCorrection()
{
    const ReportDetail &r = m_controller->report();
    clear(m_correctionRows);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("correctionBox"));
    auto *flow = new FlowLayout(box, 8, 8);
    flow->setLineAlignment(Qt::AlignVCenter);
    flow->addWidget(new CardText(QStringLiteral("Növü / Type"), QStringLiteral("DÜZƏLDİCİ TƏDBİR / CORRECTIVE ACTION"), true, box));
    flow->addWidget(new CardText(QStringLiteral("TƏYİN OLUNAN ŞƏXS\nASSIGNED PERSON"), r.office.responsiblePerson, true, box));
    flow->addWidget(new CardText(
        QStringLiteral("HƏDƏF BİTMƏ TARİXİ\nTARGET COMP. DATE"), ReportWords::day(r.office.actionDueDate), true, box));
    // Registered for relayout(), which sets its width. The pointer holds until the next
    // redrawHeader() empties the list.
    m_wideBoxes << box;
    m_correctionRows->addWidget(box);
    m_correctionRows->addWidget(rule());
    m_correctionRows->addWidget(new TwoStringWithRowAndExpanded(
        QStringLiteral("(ƏGƏR KÖK SƏBƏB ANALİZİ TƏLƏB OLUNURSA / IF RCA REQUIRED)"), r.office.correctiveAction, 4));
    m_correctionRows->addWidget(new TwoStringWithRowAndExpanded(QStringLiteral("DT Qəbul olundu\nCA Accepted:"),
                                                                r.office.effectivenessCheck, 4));
}

void ReportDetailPage::redrawHistory()
{
    clear(m_historyRows);
    const QList<HistoryEntry> rows = m_controller->historyNewestFirst();
    for (const HistoryEntry &e : rows) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("historyRow"));
        auto *layout = column(row, 2);
        auto *head = boldText(stampText(e.at) + QStringLiteral(" · ") + e.actor.name, row);
        head->setObjectName(QStringLiteral("historyWhoWhen"));
        layout->addWidget(head);
        auto *whatLabel = new QLabel(ReportWords::historyWhat(e), row);
        whatLabel->setObjectName(QStringLiteral("historyWhat"));
        whatLabel->setWordWrap(true);
        layout->addWidget(whatLabel);
        if (!e.comment.isEmpty()) {
            auto *comment = new QLabel(QStringLiteral("Şərh: ") + e.comment, row);
            comment->setObjectName(QStringLiteral("historyComment"));
            comment->setWordWrap(true);
            layout->addWidget(comment);
        }
        // Only a signed step has a signer; its row then also names the signer and the meaning of
        // the signature.
        if (e.signer) {
            auto *sig = new QLabel(QStringLiteral("Elektron imza: %1 (%2)").arg(e.signer->name, e.signatureMeaning), row);
            sig->setObjectName(QStringLiteral("historySignature"));
            sig->setWordWrap(true);
            layout->addWidget(sig);
        }
        layout->addWidget(rule());
        m_historyRows->addWidget(row);
    }
}

// Rebuilds the step buttons and the list of what is still missing. It runs on each edit as well as
// on each redraw, as an edit alone can open the submit button.
void ReportDetailPage::redrawActions()
{
    clear(m_actionsBox->layout());
    m_missingLabel->hide();
    const ReportDetail &r = m_controller->report();
    // Readers without office actions get no buttons; the old ones are already cleared at this
    // point.
    if (!r.isValid() || !m_officeActions)
        return;
    QStringList waiting;
    // Example: submitting is not allowed because the saved report lacks a cause, and the office
    // has just picked one. The editors now differ from the saved fields, so the button opens
    // although the controller still reports the cause as missing.
    for (ReportAction action : m_controller->actions()) {
        auto *button = new QPushButton(ReportActions::label(action), m_actionsBox);
        button->setObjectName(ReportActions::objectName(action));
        // Sending for approval saves what was typed first; the server then
        // says whether the saved report may go.
        const bool savesFirst
            = action == ReportAction::Submit && m_controller->allows(ReportAction::EditOffice) && editorsChanged();
        const bool open = m_controller->allows(action) || savesFirst;
        // A running request disables the button without listing a reason, since nothing is missing
        // then.
        button->setEnabled(open && !m_controller->busy());
        if (!open) {
            const QString missing = m_controller->missing(action).join(QStringLiteral(", "));
            // The reason is given three times: in the line below the buttons, as tooltip, and as
            // description for screen readers.
            waiting << QStringLiteral("%1: %2.").arg(ReportActions::label(action), missing);
            button->setToolTip(missing);
            button->setAccessibleDescription(missing);
        }
        const QColor background
            = ReportActions::isDanger(action) ? AppConstantsColor::darkRed() : AppConstantsColor::confirmGreen();
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 8px 14px; }"
                                             "QPushButton:disabled { background: #9E9E9E; color: #F5F5F5; }")
                                  .arg(background.name()));
        connect(button, &QPushButton::clicked, this, [this, action] { act(int(action)); });
        m_actionsBox->layout()->addWidget(button);
    }
    m_missingLabel->setText(waiting.join(QLatin1Char('\n')));
    m_missingLabel->setVisible(!waiting.isEmpty());
}

// Runs after a finished export; the path is kept for the two open buttons.
void ReportDetailPage::showExported(const QString &path)
{
    m_exportedPath = path;
    m_exportedLabel->setText(QStringLiteral("Saxlanıldı: %1").arg(QDir::toNativeSeparators(path)));
    m_exportedLabel->setAccessibleName(m_exportedLabel->text());
    m_exportedBox->show();
    // Tells screen readers about the saved file at once, as the focus does not move to the label.
    // It is sent after show(), when the label can be seen.
    QAccessibleEvent alert(m_exportedLabel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// Starts an export in two stages: fetch the report, then let the action write it. A call without a
// valid report or during a running export does nothing.
void ReportDetailPage::exportForm(int format)
{
    const ReportDetail &r = m_controller->report();
    if (!r.isValid() || m_formExport->isFetching() || m_exportAction->isRunning())
        return;
    // The form is written from the report as the server holds it now, with its photos.
    m_exportAction->setFormat(static_cast<ReportExportAction::Format>(format));
    m_exportError->hide();
    m_exportedBox->hide();
    // Disabled by hand, because the export action is not running yet while the report is fetched.
    m_exportButton->setEnabled(false);
    m_exportPdfButton->setEnabled(false);
    // Copied, because r refers to the controller's report, which may change before the answer
    // comes.
    const int id = r.id;
    m_formExport->fetch(id, m_client.token(), [this, id](const ReportFormExport::Fetched &fetched) {
        m_exportButton->setEnabled(true);
        m_exportPdfButton->setEnabled(true);
        // A failed fetch ends here with the error shown and the buttons enabled, ready for another
        // try; the export action is not started.
        if (!fetched.ok()) {
            m_exportError->setText(QStringLiteral("Hesabat çıxarıla bilmədi: ") + fetched.error());
            m_exportError->show();
            return;
        }
        // The values must be set before trigger(). Report 42 gets the name hesabat-42.
        m_exportAction->setReport(fetched.values, QStringLiteral("hesabat-%1").arg(id));
        m_exportAction->trigger();
    });
}

// Carries out the step of a clicked button. Accepting, saving and submitting go straight to the
// controller; approving, returning and cancelling need a signature and continue below the switch.
void ReportDetailPage::act(int which)
{
    const auto action = static_cast<ReportAction>(which);
    switch (action) {
    case ReportAction::Accept:
        m_controller->accept();
        return;
    case ReportAction::EditOffice:
        m_controller->saveOffice(editedFields());
        return;
    case ReportAction::Submit:
        // Unfilled editors (the report not read yet) hold nothing to save.
        m_controller->submitWith(m_editorsFilled ? editedFields() : m_controller->report().office);
        return;
    case ReportAction::Approve:
    case ReportAction::Return:
    case ReportAction::Cancel:
        break;
    }
    // One dialog at a time: a further click does nothing until the open one is destroyed.
    if (m_dialog)
        return;
    // A refused signature (wrong password, a conflict) keeps what was typed for the next try.
    const QString effectiveness = m_typedEffectiveness.isEmpty() ? m_controller->report().office.effectivenessCheck
                                                                 : m_typedEffectiveness;
    m_dialog = new SignatureDialog(action, effectiveness, this);
    // Comments are kept per action, so a reason typed for a return does not turn up when
    // cancelling.
    m_dialog->setComment(m_typedComments.value(which));
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog stays open while the signature is checked; a refusal shows
    // in it for another try, anything else closes it.
    connect(m_dialog, &SignatureDialog::signRequested, this, [this, action] {
        // The password is taken into a local variable and the dialog's field emptied before
        // anything is sent, so it has to be typed again for another try. Unlike the comment, it is
        // not kept in the page.
        const QString password = m_dialog->password();
        m_dialog->clearPassword();
        // An empty reason removes the refusal left from the try before.
        m_dialog->showRefusal(QString());
        m_dialog->setWaiting(true);
        // Stored before sending, so the text is there again even if the dialog is closed and
        // reopened after a refusal.
        m_typedComments.insert(int(action), m_dialog->comment());
        if (action == ReportAction::Approve)
            m_typedEffectiveness = m_dialog->effectivenessCheck();
        if (action == ReportAction::Approve)
            m_controller->approve(m_dialog->effectivenessCheck(), password);
        else if (action == ReportAction::Return)
            m_controller->returnReport(m_dialog->comment(), password);
        else
            m_controller->cancel(m_dialog->comment(), password);
        // Without this a step that was never sent would leave the dialog waiting for an answer
        // that does not come.
        if (!m_controller->busy()) // not sent (the step is no longer open): nothing to wait for
            m_dialog->setWaiting(false);
    });
    // The dialog is the receiver, so the connection ends with it and a late answer does not reach
    // a deleted dialog.
    connect(m_controller, &ReportDetailController::signedStepAnswered, m_dialog,
        [this](bool refused, const QString &reason) {
            m_dialog->setWaiting(false);
            if (refused)
                m_dialog->showRefusal(reason);
            else
                m_dialog->accept();
        });
    // Clearing the pointer lets the check above open the next dialog.
    connect(m_dialog, &QObject::destroyed, this, [this] { m_dialog = nullptr; });
    m_dialog->open();
}

// Sets the page margins to 2 percent of the window's height and the wide boxes to 95 percent of
// its width, as far as the page has room. It must run after each rebuild of those boxes and on
// resizing.
void ReportDetailPage::relayout()
{
    const QSizeF window = ResponsiveLayout::windowSize(this);
    const int margin = qRound(window.height() * 0.02);
    m_body->layout()->setContentsMargins(margin, margin, margin, margin);
    // In a window and page 1000 wide with a height of 800, the margin is 16 and 1000 - 32 - 32 -
    // 16 = 920 is available, so the boxes get 920 and not 950. The floor of 50 keeps the width
    // positive on a tiny page.
    const int available = qMax(50, width() - 2 * margin - 32 - 16);
    const int boxWidth = qMin(qRound(window.width() * 0.95), available);
    for (QWidget *box : std::as_const(m_wideBoxes))
        box->setFixedWidth(boxWidth);
}
