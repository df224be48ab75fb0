#include "ui/settings/PermisssionPage.h"

#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/SampleSecrets.h"
#include "core/settingspages/permission/PermisiionController.h"
#include "core/settingspages/permission/PermissionDaoList.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/ChoiceDropDown.h"
#include "ui/settings/SettingsDialog.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PermisssionPage::Holders::Holders(QObject *parent)
    : QObject(parent)
    , usernameController(new TextEditingController(this))
    , passwordController(new TextEditingController(this))
{
}

PermisssionPage::PermisssionPage(Holders *holders, QWidget *parent)
    : SettingsPage(u"İcazələr"_s, u"permissionPage"_s, parent)
    , m_holders(holders ? holders : new Holders(this))
{
    buildPage();
}

QStringList PermisssionPage::columns() const
{
    return {u"Ad soyad"_s, u"Vəzifə"_s, u"username"_s, u"Password"_s, u"status"_s, u"Uygunsuzluq görmə"_s};
}

QList<QStringList> PermisssionPage::rows() const
{
    // The password never reaches the table: every row shows the same bullets.
    const QString masked = SampleSecrets::maskedCell();
    QList<QStringList> out;
    for (const PermissionDAO &p : PermissionDaoList::list())
        out.append({p.fullName, p.position, p.username, masked, p.status, p.vision});
    return out;
}

void PermisssionPage::_showMyDialog()
{
    auto &controller = Get::find<PermisiionController>();
    SettingsDialog *dialog = newDialog(u"Yeni Icazə əlavə et"_s);
    QVBoxLayout *content = dialog->content();

    dialog->addCaption(u"Ad və Soyad"_s);
    auto *user = ChoiceDropDown::bound(controller, &PermisiionController::userList, &PermisiionController::user,
        &PermisiionController::setUser, ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Full, u"userDropDown"_s,
        u"Ad və Soyad"_s);
    content->addWidget(user);
    dialog->addGap(5);

    dialog->addCaption(u"Status"_s);
    auto *status = ChoiceDropDown::bound(controller, &PermisiionController::statusList, &PermisiionController::status,
        &PermisiionController::setStatus, ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Widest,
        u"statusDropDown"_s, u"Status"_s);
    content->addWidget(status, 0, Qt::AlignLeft);
    dialog->addGap(5);

    dialog->addCaption(u"Uyğunsuzluq görmə"_s);
    auto *vision = ChoiceDropDown::bound(controller, &PermisiionController::visionList, &PermisiionController::vision,
        &PermisiionController::setVision, ChoiceDropDown::Fit::Elide, ChoiceDropDown::Width::Widest,
        u"visionDropDown"_s, u"Uyğunsuzluq görmə"_s);
    content->addWidget(vision, 0, Qt::AlignLeft);

    auto *username = new CustomerTextField(u"Username:"_s, u"Məsələn: rovan309"_s, m_holders->usernameController);
    content->addWidget(username);
    auto *password =
        new CustomerTextField(u"Şifrə:"_s, u"Məsələn: lomiz904"_s, m_holders->passwordController, /*masked*/ true);
    content->addWidget(password);
    content->addStretch(1);

    buildDialogButtons(dialog);
    presentDialog(dialog);
}

void PermisssionPage::buildDialogButtons(SettingsDialog *dialog)
{
    dialog->addButton(u"Əlavə et"_s, {}, u"confirmDialogButton"_s);
    dialog->addButton(u"Ləğv et"_s, {}, u"cancelDialogButton"_s);
}
