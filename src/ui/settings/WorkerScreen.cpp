/*
 * Lists the workers and opens the dialog to add or change one, live or not as m_live decides at
 * construction. Live, the table asks WorkersController for each cell by its position in the shown
 * list, and search, save and hide go to the same controller. Otherwise the rows come from
 * WorkerList and the dialog saves nothing. The four typed texts are kept in Holders, the position
 * and the two section ids in members; a dialog reads them when it opens and the save reads them
 * again at the click.
 */
#include "ui/settings/WorkerScreen.h"

#include "core/catalogue/SectionController.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/org/OrgChoices.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/org/WorkersController.h"
#include "core/settingspages/worker/WorkerController.h"
#include "core/settingspages/worker/WorkerList.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/ChoiceDropDown.h"
#include "ui/settings/LiveSettings.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/settings/SettingsTable.h"
#include "ui/settings/SettingsTableModel.h"

#include <QHeaderView>
#include <QSet>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The text controllers are children of this object, so they live as long as it does and not as
// long as a dialog.
WorkerScreen::Holders::Holders(QObject *parent)
    : QObject(parent)
    , nameController(new TextEditingController(this))
    , surnameController(new TextEditingController(this))
    , phoneController(new TextEditingController(this))
    , mailController(new TextEditingController(this))
{
}

// Holders passed in let the typed texts outlive the screen; without them the screen makes its own,
// which go with it. m_live has to be set before buildPage, which calls rows().
WorkerScreen::WorkerScreen(Holders *holders, QWidget *parent)
    : SettingsPage(u"İşçilər"_s, u"workerScreen"_s, parent)
    , m_holders(holders ? holders : new Holders(this))
    , m_live(LiveSettings::active())
{
    buildPage();
    if (m_live) {
        // The "Bölmə" list of the dialog offers the sections and their under-sections.
        Get::find<SectionController>().fetchAllSection();
        Get::find<UnderSectionsController>().read();
        LiveSettings::bind(this, Get::find<WorkersController>());
    }
}

// Two fixed positions come first, then those of the workers in the order they first appear, each
// once and without empty ones. Workers with "Mühəndis", "", "Texnik", "Texnik" give "İnspector",
// "Mühəndis", "Texnik".
QStringList WorkerScreen::positionsOf(const QList<WorkerRecord> &workers)
{
    QStringList out { u"İnspector"_s, u"Mühəndis"_s };
    // The set answers whether a position is already listed without a walk through the list for
    // each worker.
    QSet<QString> seen(out.cbegin(), out.cend());
    for (const WorkerRecord &w : workers)
        if (!w.position.isEmpty() && !seen.contains(w.position)) {
            seen.insert(w.position);
            out.append(w.position);
        }
    return out;
}

// Runs on reloadTable. The very first rows were put in by buildTable, from rows().
void WorkerScreen::fillModel(SettingsTableModel *model)
{
    if (!m_live) {
        SettingsPage::fillModel(model);
        return;
    }
    // Thousands of workers: the cells are read from the controller as drawn,
    // and the columns take the width of the rows in view (and some beyond)
    // rather than of every row.
    table()->horizontalHeader()->setResizeContentsPrecision(kWidthSample);
    const auto &list = Get::find<WorkersController>();
    // The captured reference is bound to the registry's controller, not to a local. The row count,
    // however, is the one of this moment.
    model->setCells(static_cast<int>(list.shownCount()), [&list](int row, int column) -> QString {
        // The shown list can become shorter before the next reload resets the count, for example
        // from 50 to 3; a request for row 10 then gives an empty text instead of reading past the
        // end.
        if (row < 0 || row >= list.shownCount())
            return {};
        const WorkerRecord &w = list.shownAt(row);
        // The order has to match columns(): five headings, cases 0 to 4. The actions column does
        // not get here, as the model answers for it.
        switch (column) {
        case 0:
            return w.fullName();
        case 1:
            return w.position;
        case 2:
            return w.phone;
        case 3:
            return w.mail;
        case 4:
            return w.structure();
        default:
            return {};
        }
    });
}

void WorkerScreen::searchChanged(const QString &text)
{
    if (m_live)
        Get::find<WorkersController>().search(text);
}

// Copies the whole record into the shared texts and members first, because showLiveDialog takes
// its starting values from them. The position and both ids have to be set as well, or the dialog
// would show those of an earlier one.
void WorkerScreen::editRow(int row)
{
    const auto &list = Get::find<WorkersController>();
    if (!m_live || row < 0 || row >= list.shownCount())
        return;
    const WorkerRecord w = list.shownAt(row);
    m_holders->nameController->setText(w.name);
    m_holders->surnameController->setText(w.surname);
    m_holders->phoneController->setText(w.phone);
    m_holders->mailController->setText(w.mail);
    m_position = w.position;
    m_sectionId = w.sectionId;
    m_underSectionId = w.underSectionId;
    showLiveDialog(w.id);
}

void WorkerScreen::deleteRow(int row)
{
    const auto &list = Get::find<WorkersController>();
    if (!m_live || row < 0 || row >= list.shownCount())
        return;
    const WorkerRecord w = list.shownAt(row);
    // The id is kept, not the row, because a search or a new answer may move the rows while the
    // question is open.
    askToHide(w.fullName(), [this, id = w.id] { Get::find<WorkersController>().hide(id, this, {}); });
}

QStringList WorkerScreen::columns() const
{
    return {u"Ad soyad"_s, u"Vəzifə"_s, u"Telefon"_s, u"Mail"_s, u"Struktur"_s};
}

// Live, this copies the shown workers once, when the table is built; later reloads go through
// fillModel, which reads cell by cell. The cell order is that of columns() and of the switch in
// fillModel.
QList<QStringList> WorkerScreen::rows() const
{
    QList<QStringList> out;
    if (m_live) {
        const auto &list = Get::find<WorkersController>();
        out.reserve(list.shownCount());
        for (qsizetype i = 0; i < list.shownCount(); ++i) {
            const WorkerRecord &w = list.shownAt(i);
            out.append({ w.fullName(), w.position, w.phone, w.mail, w.structure() });
        }
        return out;
    }
    for (const Worker &w : WorkerList::getList())
        out.append({w.name, w.position, w.phone, w.mail, w.structure});
    return out;
}

// One dialog for both uses: an empty `id` adds a worker, any other id changes that one. The fields
// work on the controllers in m_holders, so what they hold at this point is what the dialog shows.
void WorkerScreen::showLiveDialog(const QString &id)
{
    auto &sections = Get::find<SectionController>();
    SettingsDialog *dialog = newDialog(u"Yeni işçi əlavə et"_s);
    QVBoxLayout *content = dialog->content();
    content->addWidget(new CustomerTextField(u"Ad:"_s, u"Məsələn: Rovan"_s, m_holders->nameController));
    content->addWidget(new CustomerTextField(u"Soyad:"_s, u"Məsələn: Dalbeyov"_s, m_holders->surnameController));
    content->addWidget(
        new CustomerTextField(u"Telefon:"_s, u"Məsələn: +994 50 123 45 67"_s, m_holders->phoneController));
    content->addWidget(new CustomerTextField(u"Mail"_s, u"Məsələn: rovan@example.com"_s, m_holders->mailController));

    auto &workers = Get::find<WorkersController>();
    // An empty position starts as the first entry of positionsOf.
    if (m_position.isEmpty())
        m_position = u"İnspector"_s;
    dialog->addCaption(u"Vəzifə"_s);
    auto *position
        = new ChoiceDropDown({ &workers, [&workers] { return positionsOf(workers.all()); },
                                 [this] { return m_position; }, [this](const QString &text) { m_position = text; } },
            ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Widest);
    position->setObjectName(u"positionDropDown"_s);
    position->setAccessibleName(u"Vəzifə"_s);
    position->takeTypedText();
    content->addWidget(position, 0, Qt::AlignLeft);
    dialog->addGap(5);

    dialog->addCaption(u"Bölmə"_s);
    // Sections and under-sections are offered in one list, so a choice is told apart by a pair of
    // ids. The list is built again at each call and takes in records that arrive while the dialog
    // is open.
    const auto choices = [&sections] {
        return OrgChoices::structures(sections.allList(), Get::find<UnderSectionsController>().all());
    };
    // When the stored pair is not on offer, the first choice's section replaces it. The
    // under-section is cleared along with it, or the old one would be left paired with a section
    // it may not belong to.
    if (!OrgChoices::bySection(choices(), m_sectionId, m_underSectionId)) {
        const QList<OrgChoice> all = choices();
        m_sectionId = all.isEmpty() ? QString() : all.first().sectionId;
        m_underSectionId.clear();
    }
    auto *section = new ChoiceDropDown({ &sections, [choices] { return OrgChoices::texts(choices()); },
                                           [this, choices] {
                                               // The entry found is reached through a pointer, so
                                               // the list stays in a local for as long as the entry
                                               // is used.
                                               const QList<OrgChoice> all = choices();
                                               const OrgChoice *c
                                                   = OrgChoices::bySection(all, m_sectionId, m_underSectionId);
                                               return c ? c->text : QString();
                                           },
                                           [this, choices](const QString &text) {
                                               const QList<OrgChoice> all = choices();
                                               // Both ids change together, so the pair stays that
                                               // of one choice. An unknown text changes neither.
                                               if (const OrgChoice *c = OrgChoices::byText(all, text)) {
                                                   m_sectionId = c->sectionId;
                                                   m_underSectionId = c->underSectionId;
                                               }
                                           } },
        ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Widest);
    section->setObjectName(u"sectionDropDown"_s);
    section->setAccessibleName(u"Bölmə"_s);
    content->addWidget(section, 0, Qt::AlignLeft);
    content->addStretch(1);

    addSaveButton(dialog, id.isEmpty() ? u"Əlavə et"_s : u"Dəyiş"_s, {}, [this, id](SaveDone done) {
        // Filled at the click with the texts and choices of that moment, then sent whole as JSON
        // for an add as well as for a change.
        WorkerRecord w;
        w.name = m_holders->nameController->text();
        w.surname = m_holders->surnameController->text();
        w.phone = m_holders->phoneController->text();
        w.mail = m_holders->mailController->text();
        w.position = m_position;
        w.sectionId = m_sectionId;
        w.underSectionId = m_underSectionId;
        auto &list = Get::find<WorkersController>();
        auto finished = [this, done](const OrgChange &change) {
            // A refused save leaves the texts in the fields for another try. The answer then goes
            // on with `done`, which closes the dialog or shows the reason.
            if (change.ok) {
                m_holders->nameController->clear();
                m_holders->surnameController->clear();
                m_holders->phoneController->clear();
                m_holders->mailController->clear();
            }
            LiveSettings::report(change, done);
        };
        if (id.isEmpty())
            list.add(w.toJson(), this, finished);
        else
            list.change(id, w.toJson(), this, finished);
    });
    dialog->addButton(u"Ləğv et"_s, {}, u"cancelDialogButton"_s);
    // Tied to finished, which is sent for a save and for a cancel alike. An add dialog is left
    // out, so the texts of a cancelled add are there when it is opened again.
    if (!id.isEmpty())
        connect(dialog, &QDialog::finished, this, [this] {
            // What a change dialog showed is the record's, not a new worker's.
            m_holders->nameController->clear();
            m_holders->surnameController->clear();
            m_holders->phoneController->clear();
            m_holders->mailController->clear();
        });
    presentDialog(dialog);
}

void WorkerScreen::_showMyDialog()
{
    if (m_live) {
        showLiveDialog({});
        return;
    }
    // Without a session the choices are held by WorkerController instead of this screen's members,
    // while the typed texts are in the same holders as in the live dialog.
    auto &controller = Get::find<WorkerController>();
    SettingsDialog *dialog = newDialog(u"Yeni işçi əlavə et"_s);
    QVBoxLayout *content = dialog->content();
    content->addWidget(new CustomerTextField(u"Ad:"_s, u"Məsələn: Rovan"_s, m_holders->nameController));
    content->addWidget(new CustomerTextField(u"Soyad:"_s, u"Məsələn: Dalbeyov"_s, m_holders->surnameController));
    content->addWidget(
        new CustomerTextField(u"Telefon:"_s, u"Məsələn: +994 50 123 45 67"_s, m_holders->phoneController));
    content->addWidget(new CustomerTextField(u"Mail"_s, u"Məsələn: rovan@example.com"_s, m_holders->mailController));

    dialog->addCaption(u"Vəzifə"_s);
    auto *position = ChoiceDropDown::bound(controller, &WorkerController::positionList, &WorkerController::position,
        &WorkerController::setApplies, ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Widest,
        u"positionDropDown"_s, u"Vəzifə"_s);
    content->addWidget(position, 0, Qt::AlignLeft);
    dialog->addGap(5);
    dialog->addCaption(u"Bölmə"_s);
    auto *section = ChoiceDropDown::bound(controller, &WorkerController::sectionList, &WorkerController::section,
        &WorkerController::setBolme, ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Widest, u"sectionDropDown"_s,
        u"Bölmə"_s);
    content->addWidget(section, 0, Qt::AlignLeft);
    content->addStretch(1);
    // Added before presentDialog, which measures the dialog with its buttons.
    buildDialogButtons(dialog);
    presentDialog(dialog);
}

// Both buttons close the dialog and nothing else is connected to them; the invalid colour leaves
// their text in the default one.
void WorkerScreen::buildDialogButtons(SettingsDialog *dialog)
{
    dialog->addButton(u"Əlavə et"_s, {}, u"confirmDialogButton"_s);
    dialog->addButton(u"Ləğv et"_s, {}, u"cancelDialogButton"_s);
}
