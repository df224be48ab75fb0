/*
 * Lists corrective entries as numbered rows and opens the dialogs that add, change or hide them. A
 * flag read at construction picks the source: the registered CorrectiveActionsController when live
 * settings are active, otherwise the list from Corrective::SectionList. Rows are addressed by
 * position, so rows(), editRow() and deleteRow() must all index the same list in the same order.
 * Adding and changing share _showMyDialog, which prepares a text holder before buildDialogButtons
 * ties the save action to it.
 */
#include "ui/settings/CorrectiveScreen.h"

#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/corrective/SectionList.h"
#include "core/settingspages/org/CorrectiveActionsController.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/LiveSettings.h"
#include "ui/settings/SettingsDialog.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CorrectiveScreen::CorrectiveScreen(TextEditingController *nameController, QWidget *parent)
    : SettingsPage(u"Tədbir"_s, u"correctiveScreen"_s, parent)
    , m_nameController(nameController ? nameController : new TextEditingController(this))
    , m_live(LiveSettings::active())
{
    buildPage();
    if (m_live)
        LiveSettings::bind(this, Get::find<CorrectiveActionsController>());
}

QStringList CorrectiveScreen::columns() const
{
    return {u"No"_s, u"Ad"_s};
}

QList<QStringList> CorrectiveScreen::rows() const
{
    QList<QStringList> out;
    if (m_live) {
        const auto &list = Get::find<CorrectiveActionsController>();
        // Live rows are numbered by their place in the shown list, so index 0 reads 1 whatever the
        // record's id; the other source brings its own numbers.
        for (qsizetype i = 0; i < list.shownCount(); ++i)
            out.append({ QString::number(i + 1), list.shownAt(i).name });
        return out;
    }
    for (const Corrective::Section &s : Corrective::SectionList::list())
        out.append({QString::number(s.number), s.name});
    return out;
}

void CorrectiveScreen::searchChanged(const QString &text)
{
    // Without live settings the search text has no effect on the rows.
    if (m_live)
        Get::find<CorrectiveActionsController>().search(text);
}

void CorrectiveScreen::deleteRow(int row)
{
    const auto &list = Get::find<CorrectiveActionsController>();
    if (!m_live || row < 0 || row >= list.shownCount())
        return;
    // The record is copied and its id captured, because the list may have changed by the time the
    // user confirms and the row number could then point at another entry.
    const CorrectiveRecord record = list.shownAt(row);
    askToHide(record.name, [this, id = record.id] { Get::find<CorrectiveActionsController>().hide(id, this, {}); });
}

void CorrectiveScreen::editRow(int row)
{
    if (m_live) {
        const auto &list = Get::find<CorrectiveActionsController>();
        // A row outside the list opens no dialog. The id goes along with the name so that saving
        // can address the record.
        if (row >= 0 && row < list.shownCount())
            _showMyDialog(Mode::Change, list.shownAt(row).name, list.shownAt(row).id);
        return;
    }
    const QList<Corrective::Section> list = Corrective::SectionList::list();
    if (row >= 0 && row < list.size())
        _showMyDialog(Mode::Change, list.at(row).name);
}

void CorrectiveScreen::_showMyDialog(Mode mode, const QString &rowName, const QString &id)
{
    m_mode = mode;
    // A fresh holder for every opening: empty to add, the row's name to change.
    // The previous one belongs to this page and goes with it.
    if (m_nameController && m_nameController->parent() == this)
        m_nameController->deleteLater();
    // A holder passed in from outside has a different parent, so it is left to its owner and
    // merely replaced here.
    m_nameController = new TextEditingController(mode == Mode::Change ? rowName : QString(), this);

    SettingsDialog *dialog = newDialog(u"Yeni tədbir əlavə et"_s);
    dialog->content()->addWidget(new CustomerTextField(u"Ad:"_s, u"Məsələn: düzəltmə"_s, m_nameController.data()));
    dialog->content()->addStretch(1);
    // Must follow the creation of the new holder: the save action captures m_nameController as it
    // is at this moment.
    buildDialogButtons(dialog, mode, id);
    presentDialog(dialog);
}

void CorrectiveScreen::buildDialogButtons(SettingsDialog *dialog, Mode mode, const QString &id)
{
    if (m_live) {
        // The action keeps its own guarded pointer to this dialog's holder, since a later opening
        // replaces m_nameController. If the holder is gone, the name is taken as empty.
        addSaveButton(dialog, mode == Mode::Change ? u"Dəyiş"_s : u"Əlavə et"_s, AppConstantsColor::confirmGreen(),
            [this, id, holder = QPointer<TextEditingController>(m_nameController)](SaveDone done) {
                CorrectiveRecord record;
                record.name = holder ? holder->text() : QString();
                auto &list = Get::find<CorrectiveActionsController>();
                auto finished = [done](const OrgChange &change) { LiveSettings::report(change, done); };
                // The id, not the mode, decides what is saved: an empty id adds a new record, any
                // other changes the record it names.
                if (id.isEmpty())
                    list.add(record.toJson(), this, finished);
                else
                    list.change(id, record.toJson(), this, finished);
            });
        dialog->addButton(u"Ləğv et"_s, AppConstantsColor::cancelRed(), u"cancelDialogButton"_s);
        return;
    }
    // Without live settings the confirm button gets no save action here, so the typed name is not
    // stored by this method.
    dialog->addButton(mode == Mode::Change ? u"Dəyiş"_s : u"Əlavə et"_s, AppConstantsColor::confirmGreen(),
                      u"confirmDialogButton"_s);
    dialog->addButton(u"Ləğv et"_s, AppConstantsColor::cancelRed(), u"cancelDialogButton"_s);
}
