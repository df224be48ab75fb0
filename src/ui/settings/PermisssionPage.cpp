#include "ui/settings/PermisssionPage.h"

#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/SampleSecrets.h"
#include "core/settingspages/org/AccountsController.h"
#include "core/settingspages/org/OrgChoices.h"
#include "core/settingspages/org/WorkersController.h"
#include "core/settingspages/permission/PermisiionController.h"
#include "core/settingspages/permission/PermissionDaoList.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/ChoiceDropDown.h"
#include "ui/settings/LiveSettings.h"
#include "ui/settings/SettingsDialog.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Both controllers are children of this object and are deleted with it.
PermisssionPage::Holders::Holders(QObject *parent)
    : QObject(parent)
    , usernameController(new TextEditingController(this))
    , passwordController(new TextEditingController(this))
{
}

PermisssionPage::PermisssionPage(Holders *holders, QWidget *parent)
    : SettingsPage(u"İcazələr"_s, u"permissionPage"_s, parent)
    , m_holders(holders ? holders : new Holders(this))
    , m_live(LiveSettings::active())
{
    buildPage();
    if (m_live) {
        // The names and positions of the rows are the workers'.
        auto &workers = Get::find<WorkersController>();
        connect(&workers, &Controller::update, this, [this] { reloadTable(); });
        workers.read();
        LiveSettings::bind(this, Get::find<AccountsController>());
    }
}

void PermisssionPage::searchChanged(const QString &text)
{
    if (m_live)
        Get::find<AccountsController>().search(text);
}

void PermisssionPage::editRow(int row)
{
    const auto &list = Get::find<AccountsController>();
    if (!m_live || row < 0 || row >= list.shownCount())
        return;
    const AccountRecord a = list.shownAt(row);
    m_workerId = a.workerId;
    m_role = a.role;
    m_vision = a.vision;
    m_holders->usernameController->setText(a.mail);
    m_holders->passwordController->clear();
    showLiveDialog(a.id);
}

void PermisssionPage::deleteRow(int row)
{
    const auto &list = Get::find<AccountsController>();
    if (!m_live || row < 0 || row >= list.shownCount())
        return;
    const AccountRecord a = list.shownAt(row);
    askToHide(a.mail, [this, id = a.id] { Get::find<AccountsController>().hide(id, this, {}); });
}

void PermisssionPage::showLiveDialog(const QString &id)
{
    auto &workers = Get::find<WorkersController>();
    SettingsDialog *dialog = newDialog(u"Yeni Icazə əlavə et"_s);
    QVBoxLayout *content = dialog->content();

    dialog->addCaption(u"Ad və Soyad"_s);
    const auto choices = [&workers] { return OrgChoices::workers(workers.all()); };
    if (!OrgChoices::byWorker(choices(), m_workerId)) {
        const QList<OrgChoice> all = choices();
        m_workerId = all.isEmpty() ? QString() : all.first().workerId;
    }
    auto *user = new ChoiceDropDown({ &workers, [choices] { return OrgChoices::texts(choices()); },
                                        [this, choices] {
                                            const QList<OrgChoice> all = choices();
                                            const OrgChoice *c = OrgChoices::byWorker(all, m_workerId);
                                            return c ? c->text : QString();
                                        },
                                        [this, choices](const QString &text) {
                                            const QList<OrgChoice> all = choices();
                                            if (const OrgChoice *c = OrgChoices::byText(all, text))
                                                m_workerId = c->workerId;
                                        } },
        ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Full);
    user->setObjectName(u"userDropDown"_s);
    user->setAccessibleName(u"Ad və Soyad"_s);
    content->addWidget(user);
    dialog->addGap(5);

    dialog->addCaption(u"Status"_s);
    auto *status = new ChoiceDropDown(
        { nullptr, [] { return AccountRecord::roleTexts(); }, [this] { return AccountRecord::roleText(m_role); },
            [this](const QString &text) { m_role = AccountRecord::roleCode(text); } },
        ChoiceDropDown::Fit::Shrink, ChoiceDropDown::Width::Widest);
    status->setObjectName(u"statusDropDown"_s);
    status->setAccessibleName(u"Status"_s);
    content->addWidget(status, 0, Qt::AlignLeft);
    dialog->addGap(5);

    dialog->addCaption(u"Uyğunsuzluq görmə"_s);
    auto *vision = new ChoiceDropDown(
        { nullptr, [] { return AccountRecord::visionTexts(); }, [this] { return AccountRecord::visionText(m_vision); },
            [this](const QString &text) { m_vision = AccountRecord::visionCode(text); } },
        ChoiceDropDown::Fit::Elide, ChoiceDropDown::Width::Widest);
    vision->setObjectName(u"visionDropDown"_s);
    vision->setAccessibleName(u"Uyğunsuzluq görmə"_s);
    content->addWidget(vision, 0, Qt::AlignLeft);

    content->addWidget(new CustomerTextField(u"Username:"_s, u"Məsələn: rovan309"_s, m_holders->usernameController));
    content->addWidget(
        new CustomerTextField(u"Şifrə:"_s, u"Məsələn: lomiz904"_s, m_holders->passwordController, /*masked*/ true));
    content->addStretch(1);

    addSaveButton(dialog, id.isEmpty() ? u"Əlavə et"_s : u"Dəyiş"_s, {}, [this, id](SaveDone done) {
        AccountRecord a;
        a.workerId = m_workerId;
        a.mail = m_holders->usernameController->text();
        a.role = m_role;
        a.vision = m_vision;
        const QString password = m_holders->passwordController->text();
        auto &list = Get::find<AccountsController>();
        auto finished = [this, done](const OrgChange &change) {
            if (change.ok) {
                m_holders->usernameController->clear();
                m_holders->passwordController->clear();
            }
            LiveSettings::report(change, done);
        };
        if (id.isEmpty()) {
            list.add(a.toJson(password), this, finished);
            return;
        }
        const AccountRecord *before = list.byId(id);
        const QJsonObject changes = before ? a.changesFrom(*before, password) : a.toJson(password);
        if (changes.isEmpty()) {
            finished(OrgChange { .ok = true });
            return;
        }
        list.change(id, changes, this, finished);
    });
    dialog->addButton(u"Ləğv et"_s, {}, u"cancelDialogButton"_s);
    // A password is never kept once its dialog is gone.
    connect(dialog, &QDialog::finished, this, [this, edit = !id.isEmpty()] {
        m_holders->passwordController->clear();
        if (edit)
            m_holders->usernameController->clear();
    });
    presentDialog(dialog);
}

QStringList PermisssionPage::columns() const
{
    // The order must match the cells appended in rows(), because the model pairs headings and
    // cells by position alone.
    return {u"Ad soyad"_s, u"Vəzifə"_s, u"username"_s, u"Password"_s, u"status"_s, u"Uygunsuzluq görmə"_s};
}

QList<QStringList> PermisssionPage::rows() const
{
    // The password never reaches the table: every row shows the same bullets.
    const QString masked = SampleSecrets::maskedCell();
    QList<QStringList> out;
    if (m_live) {
        const auto &list = Get::find<AccountsController>();
        const auto &workers = Get::find<WorkersController>();
        for (qsizetype i = 0; i < list.shownCount(); ++i) {
            const AccountRecord &a = list.shownAt(i);
            const WorkerRecord *w = workers.byId(a.workerId);
            out.append({ w ? w->fullName() : a.workerName, w ? w->position : a.position, a.mail, masked,
                AccountRecord::roleText(a.role), AccountRecord::visionText(a.vision) });
        }
        return out;
    }
    for (const PermissionDAO &p : PermissionDaoList::list())
        out.append({p.fullName, p.position, p.username, masked, p.status, p.vision});
    return out;
}

void PermisssionPage::_showMyDialog()
{
    if (m_live) {
        showLiveDialog({});
        return;
    }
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
    // The empty braces make an invalid QColor, so addButton() leaves out its colour rule and the
    // text keeps the default colour.
    dialog->addButton(u"Əlavə et"_s, {}, u"confirmDialogButton"_s);
    dialog->addButton(u"Ləğv et"_s, {}, u"cancelDialogButton"_s);
}
