/*
 * Shows the sections as rows of number and name, and opens a dialog to add a section or change a
 * name. Rows are read from SectionList at each call and not kept here, so a row index means a
 * position in the list as it is at that moment. Each opening of the dialog gets a new text holder
 * for its field.
 */
#include "ui/settings/CorrectiveScreen.h"

#include "core/settingspages/corrective/SectionList.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/SettingsDialog.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// With no holder given, the page creates one as its own child. Parentage later decides whether the
// page may delete a holder, so one from outside with another parent is left alone.
CorrectiveScreen::CorrectiveScreen(TextEditingController *nameController, QWidget *parent)
    : SettingsPage(u"Tədbir"_s, u"correctiveScreen"_s, parent)
    , m_nameController(nameController ? nameController : new TextEditingController(this))
{
    buildPage();
}

QStringList CorrectiveScreen::columns() const
{
    return {u"No"_s, u"Ad"_s};
}

QList<QStringList> CorrectiveScreen::rows() const
{
    QList<QStringList> out;
    for (const Corrective::Section &s : Corrective::SectionList::list())
        out.append({QString::number(s.number), s.name});
    return out;
}

void CorrectiveScreen::editRow(int row)
{
    const QList<Corrective::Section> list = Corrective::SectionList::list();
    // The list may have become shorter since the row was shown; an index outside it opens nothing.
    if (row >= 0 && row < list.size())
        _showMyDialog(Mode::Change, list.at(row).name);
}

void CorrectiveScreen::_showMyDialog(Mode mode, const QString &rowName)
{
    m_mode = mode;
    // A fresh holder for every opening: empty to add, the row's name to change.
    // The previous one belongs to this page and goes with it.
    if (m_nameController && m_nameController->parent() == this)
        m_nameController->deleteLater();
    // Making the page the parent lets the check above recognise this holder as its own at the next
    // opening.
    m_nameController = new TextEditingController(mode == Mode::Change ? rowName : QString(), this);

    SettingsDialog *dialog = newDialog(u"Yeni tədbir əlavə et"_s);
    dialog->content()->addWidget(new CustomerTextField(u"Ad:"_s, u"Məsələn: düzəltmə"_s, m_nameController.data()));
    dialog->content()->addStretch(1);
    buildDialogButtons(dialog, mode);
    presentDialog(dialog);
}

void CorrectiveScreen::buildDialogButtons(SettingsDialog *dialog, Mode mode)
{
    // The caption depends on the mode but the object name does not, so the button can be found by
    // one name in both.
    dialog->addButton(mode == Mode::Change ? u"Dəyiş"_s : u"Əlavə et"_s, AppConstantsColor::confirmGreen(),
                      u"confirmDialogButton"_s);
    dialog->addButton(u"Ləğv et"_s, AppConstantsColor::cancelRed(), u"cancelDialogButton"_s);
}
