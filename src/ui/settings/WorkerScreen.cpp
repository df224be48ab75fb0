#include "ui/settings/WorkerScreen.h"

#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/worker/WorkerController.h"
#include "core/settingspages/worker/WorkerList.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/ChoiceDropDown.h"
#include "ui/settings/SettingsDialog.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

WorkerScreen::Holders::Holders(QObject *parent)
    : QObject(parent)
    , nameController(new TextEditingController(this))
    , surnameController(new TextEditingController(this))
    , phoneController(new TextEditingController(this))
    , mailController(new TextEditingController(this))
{
}

WorkerScreen::WorkerScreen(Holders *holders, QWidget *parent)
    : SettingsPage(u"İşçilər"_s, u"workerScreen"_s, parent)
    , m_holders(holders ? holders : new Holders(this))
{
    buildPage();
}

QStringList WorkerScreen::columns() const
{
    return {u"Ad soyad"_s, u"Vəzifə"_s, u"Telefon"_s, u"Mail"_s, u"Struktur"_s};
}

QList<QStringList> WorkerScreen::rows() const
{
    QList<QStringList> out;
    for (const Worker &w : WorkerList::getList())
        out.append({w.name, w.position, w.phone, w.mail, w.structure});
    return out;
}

void WorkerScreen::_showMyDialog()
{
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
    buildDialogButtons(dialog);
    presentDialog(dialog);
}

void WorkerScreen::buildDialogButtons(SettingsDialog *dialog)
{
    dialog->addButton(u"Əlavə et"_s, {}, u"confirmDialogButton"_s);
    dialog->addButton(u"Ləğv et"_s, {}, u"cancelDialogButton"_s);
}
