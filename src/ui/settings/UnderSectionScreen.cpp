/*
 * Lists the under-sections and opens the dialog to add or change one, in one of two modes that
 * m_live fixes at construction. Live, the rows, the search and the changes all go through
 * UnderSectionsController, and a row number is a position in its shown list. Otherwise the rows
 * come from SectionList and the dialog saves nothing. The typed name and the chosen section are
 * kept outside the dialog, in m_nameController and m_upperSectionId, so both are set before a
 * dialog opens and are still there after it closes.
 */
#include "ui/settings/UnderSectionScreen.h"

#include "core/catalogue/SectionController.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/org/OrgChoices.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/undersection/SectionList.h"
#include "core/settingspages/undersection/UnderSectionController.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/ChoiceDropDown.h"
#include "ui/settings/LiveSettings.h"
#include "ui/settings/SettingsDialog.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A controller passed in stays with its owner and is watched through a QPointer; one made here is
// a child of the screen. m_live is set before the body because buildPage calls rows(), which reads
// it.
UnderSectionScreen::UnderSectionScreen(TextEditingController *nameController, QWidget *parent)
    : SettingsPage(u"Alt bölmə"_s, u"underSectionScreen"_s, parent)
    , m_nameController(nameController ? nameController : new TextEditingController(this))
    , m_live(LiveSettings::active())
{
    buildPage();
    if (m_live) {
        auto &sections = Get::find<SectionController>();
        // Connected before the fetch, so an update sent during it is not missed. The sections
        // matter to the table because rows() may look up the upper section's name in them.
        connect(&sections, &Controller::update, this, [this] { reloadTable(); });
        sections.fetchAllSection();
        LiveSettings::bind(this, Get::find<UnderSectionsController>());
    }
}

QStringList UnderSectionScreen::columns() const
{
    // "No" has to stay the first heading as written: the model's rowName skips a column of that
    // name, so the buttons are named after "Ad" and not after the number.
    return {u"No"_s, u"Ad"_s, u"Üst Bölmə"_s};
}

QList<QStringList> UnderSectionScreen::rows() const
{
    QList<QStringList> out;
    if (m_live) {
        const auto &list = Get::find<UnderSectionsController>();
        const auto &catalogue = Get::find<SectionController>().allList();
        for (qsizetype i = 0; i < list.shownCount(); ++i) {
            const UnderSectionRecord &u = list.shownAt(i);
            // The section name in the record comes first; without one it is looked up by id in the
            // catalogue.
            const QString upper
                = !u.sectionName.isEmpty() ? u.sectionName : OrgChoices::sectionName(catalogue, u.sectionId);
            // The number is the position in the shown list, not an id: after a search the first
            // match is 1 again.
            out.append({ QString::number(i + 1), u.name, upper });
        }
        return out;
    }
    for (const UnderSection::Section &s : UnderSection::SectionList::list())
        out.append({QString::number(s.number), s.name, s.upperSection});
    return out;
}

void UnderSectionScreen::searchChanged(const QString &text)
{
    if (m_live)
        Get::find<UnderSectionsController>().search(text);
}

// Fills the name and the section before opening the dialog, because showLiveDialog reads both. A
// row outside the shown list is ignored.
void UnderSectionScreen::editRow(int row)
{
    const auto &list = Get::find<UnderSectionsController>();
    if (!m_live || row < 0 || row >= list.shownCount())
        return;
    const UnderSectionRecord record = list.shownAt(row);
    m_nameController->setText(record.name);
    m_upperSectionId = record.sectionId;
    showLiveDialog(record.id);
}

void UnderSectionScreen::deleteRow(int row)
{
    auto &list = Get::find<UnderSectionsController>();
    if (!m_live || row < 0 || row >= list.shownCount())
        return;
    const UnderSectionRecord record = list.shownAt(row);
    // Keeps the record's id rather than its row, since the row may stand for another record by the
    // time the question is answered.
    askToHide(record.name, [this, id = record.id] { Get::find<UnderSectionsController>().hide(id, this, {}); });
}

// Without a session the drop-down reads and writes its choice through UnderSectionController, and
// both buttons just close the dialog.
void UnderSectionScreen::_showMyDialog()
{
    if (m_live) {
        showLiveDialog({});
        return;
    }
    auto &controller = Get::find<UnderSectionController>();
    SettingsDialog *dialog = newDialog(u"Yeni bölmə əlavə et"_s);
    dialog->content()->addWidget(
        new CustomerTextField(u"Ad:"_s, u"Məsələn: Keyfiyyətə Nəzarət"_s, m_nameController.data()));
    dialog->addDivider();
    dialog->addCaption(u"Üst bölmə"_s);
    auto *upper = ChoiceDropDown::bound(controller, &UnderSectionController::upperSectionList,
        &UnderSectionController::upperSection, &UnderSectionController::setUser, ChoiceDropDown::Fit::Shrink,
        ChoiceDropDown::Width::Full, u"upperSectionDropDown"_s, u"Üst bölmə"_s);
    dialog->content()->addWidget(upper);
    dialog->content()->addStretch(1);
    buildDialogButtons(dialog);
    presentDialog(dialog);
}

// Serves both add and change: an empty `id` adds a record, any other changes the record of that
// id. The id decides the confirm button's text, the request sent and whether the name is cleared
// at the end.
void UnderSectionScreen::showLiveDialog(const QString &id)
{
    // An add after a change starts empty; what was typed for an add stays.
    auto &sections = Get::find<SectionController>();
    SettingsDialog *dialog = newDialog(u"Yeni bölmə əlavə et"_s);
    dialog->content()->addWidget(
        new CustomerTextField(u"Ad:"_s, u"Məsələn: Keyfiyyətə Nəzarət"_s, m_nameController.data()));
    dialog->addDivider();
    dialog->addCaption(u"Üst bölmə"_s);
    // Builds the list anew on each call, so sections that arrive while the dialog is open are
    // taken in. The captured reference stays bound to the registry's controller after this method
    // returns.
    const auto choices = [&sections] { return OrgChoices::sections(sections.allList()); };
    // A choice that is not on offer falls back to the first one. With the ids 3 and 7 on offer, a
    // stored 5 becomes 3 and a stored 7 stays; with no sections the id becomes empty.
    if (m_upperSectionId.isEmpty() || !OrgChoices::bySection(choices(), m_upperSectionId)) {
        const QList<OrgChoice> all = choices();
        m_upperSectionId = all.isEmpty() ? QString() : all.first().sectionId;
    }
    auto *upper = new ChoiceDropDown({ &sections, [choices] { return OrgChoices::texts(choices()); },
                                         [this, choices] {
                                             // bySection returns a pointer, so the list is held in
                                             // a local until the text has been read from the
                                             // entry.
                                             const QList<OrgChoice> all = choices();
                                             const OrgChoice *c = OrgChoices::bySection(all, m_upperSectionId);
                                             return c ? c->text : QString();
                                         },
                                         [this, choices](const QString &text) {
                                             // The drop-down deals in texts, the record in ids. A
                                             // text that matches no choice leaves the earlier id
                                             // in place.
                                             const QList<OrgChoice> all = choices();
                                             if (const OrgChoice *c = OrgChoices::byText(all, text))
                                                 m_upperSectionId = c->sectionId;
                                         } },
        ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Full);
    upper->setObjectName(u"upperSectionDropDown"_s);
    upper->setAccessibleName(u"Üst bölmə"_s);
    dialog->content()->addWidget(upper);
    dialog->content()->addStretch(1);
    addSaveButton(dialog, id.isEmpty() ? u"Əlavə et"_s : u"Dəyiş"_s, AppConstantsColor::confirmGreen(),
        [this, id](SaveDone done) {
            // Put together at the click, so it carries the name and section as they are then, not
            // as they were when the dialog opened.
            UnderSectionRecord record;
            record.name = m_nameController->text();
            record.sectionId = m_upperSectionId;
            auto &list = Get::find<UnderSectionsController>();
            auto finished = [this, done](const OrgChange &change) {
                // The name is cleared when the change was taken; after a refusal it stays in the
                // field, to be corrected and sent again.
                if (change.ok)
                    m_nameController->clear();
                LiveSettings::report(change, done);
            };
            if (id.isEmpty())
                list.add(record.toJson(), this, finished);
            else
                list.change(id, record.toJson(), this, finished);
        });
    dialog->addButton(u"Ləğv et"_s, AppConstantsColor::cancelRed(), u"cancelDialogButton"_s);
    // However a change dialog ends, cancelling included, the record's name must not turn up in the
    // next add. An add dialog has no such step, which is why a cancelled name is still there next
    // time.
    if (!id.isEmpty())
        connect(dialog, &QDialog::finished, this, [this] { m_nameController->clear(); });
    presentDialog(dialog);
}

// The returned buttons are left unconnected, so a press closes the dialog and does no more.
void UnderSectionScreen::buildDialogButtons(SettingsDialog *dialog)
{
    dialog->addButton(u"Əlavə et"_s, AppConstantsColor::confirmGreen(), u"confirmDialogButton"_s);
    dialog->addButton(u"Ləğv et"_s, AppConstantsColor::cancelRed(), u"cancelDialogButton"_s);
}
