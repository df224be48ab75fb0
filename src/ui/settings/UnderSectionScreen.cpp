#include "ui/settings/UnderSectionScreen.h"

#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/undersection/SectionList.h"
#include "core/settingspages/undersection/UnderSectionController.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/ChoiceDropDown.h"
#include "ui/settings/SettingsDialog.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UnderSectionScreen::UnderSectionScreen(TextEditingController *nameController, QWidget *parent)
    : SettingsPage(u"Alt bölmə"_s, u"underSectionScreen"_s, parent)
    , m_nameController(nameController ? nameController : new TextEditingController(this))
{
    buildPage();
}

QStringList UnderSectionScreen::columns() const
{
    return {u"No"_s, u"Ad"_s, u"Üst Bölmə"_s};
}

QList<QStringList> UnderSectionScreen::rows() const
{
    QList<QStringList> out;
    for (const UnderSection::Section &s : UnderSection::SectionList::list())
        out.append({QString::number(s.number), s.name, s.upperSection});
    return out;
}

void UnderSectionScreen::_showMyDialog()
{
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

void UnderSectionScreen::buildDialogButtons(SettingsDialog *dialog)
{
    dialog->addButton(u"Əlavə et"_s, AppConstantsColor::confirmGreen(), u"confirmDialogButton"_s);
    dialog->addButton(u"Ləğv et"_s, AppConstantsColor::cancelRed(), u"cancelDialogButton"_s);
}
