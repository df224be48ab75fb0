#include "ui/settings/ProfilScreen.h"

#include "core/log/Console.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/SampleSecrets.h"
#include "core/settingspages/org/ProfileController.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/CustomerTextField.h"
#include "ui/common/PageTopBar.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/CustomerTextAndTextField.h"
#include "ui/settings/LiveSettings.h"
#include "ui/settings/ProfileExport.h"
#include "ui/settings/SettingsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The function-local static is created on first use and exists once per process. Returning a
// reference lets the same function serve for reading and for replacing it.
ProfilScreen::ExportStarter &exportStarter()
{
    static ProfilScreen::ExportStarter starter;
    return starter;
}
} // namespace

ProfilScreen::Holders::Holders(QObject *parent)
    : QObject(parent)
    , nameController(new TextEditingController(u"ad"_s, this))
    , surnameController(new TextEditingController(u"Soyad"_s, this))
    , mailController(new TextEditingController(u"Mail"_s, this))
    , phoneController(new TextEditingController(u"Phone"_s, this))
    , passwordController(new TextEditingController(SampleSecrets::profilePassword(), this))
{ }

// Takes effect for screens that already exist as well. Passing an empty function restores the
// default export, because cancel() tests the starter before calling it.
void ProfilScreen::setExportStarterForTests(ExportStarter starter)
{
    exportStarter() = std::move(starter);
}

ProfilScreen::ProfilScreen(Holders *holders, QWidget *parent)
    : QWidget(parent)
    , m_holders(holders ? holders : new Holders(this))
    , m_live(LiveSettings::active())
{
    setObjectName(u"profilScreen"_s);

    auto *topBar = new PageTopBar(u"Profil"_s, this);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"profileScrollArea"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    if (m_live) {
        // Nothing of the sample texts is shown while the person is read.
        m_holders->nameController->clear();
        m_holders->surnameController->clear();
        m_holders->mailController->clear();
        m_holders->phoneController->clear();
        m_holders->passwordController->clear();
    }
    m_rows = { new CustomerTextAndTextField(m_holders->nameController, u"Ad: "_s, false),
        new CustomerTextAndTextField(m_holders->surnameController, u"Soyad: "_s, false),
        new CustomerTextAndTextField(m_holders->mailController, u"Mail: "_s, false),
        new CustomerTextAndTextField(m_holders->phoneController, u"Telefon: "_s, false),
        new CustomerTextAndTextField(m_holders->passwordController, u"Şifrə: "_s, true) };
    for (CustomerTextAndTextField *row : std::as_const(m_rows))
        column->addWidget(row);
    if (m_live) {
        // The name is the office's to change (İşçilər), not the person's.
        m_rows.at(0)->lineEdit()->setReadOnly(true);
        m_rows.at(1)->lineEdit()->setReadOnly(true);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    auto *changeButton
        = new CustomerButton(u"Dəyişmək"_s, AppConstantsColor::confirmButtonGreen(), [this] { change(); });
    changeButton->setObjectName(u"changeProfileButton"_s);
    auto *cancelButton = new CustomerButton(u"Ləğv et"_s, AppConstantsColor::cancelButtonRed(), [this] { cancel(); });
    cancelButton->setObjectName(u"exportReportButton"_s);
    buttons->addWidget(changeButton, 1);
    buttons->addWidget(cancelButton, 1);
    column->addLayout(buttons);
    m_status = new QLabel(body);
    m_status->setObjectName(u"profileStatusLabel"_s);
    m_status->setWordWrap(true);
    m_status->hide();
    column->addWidget(m_status);
    column->addStretch(1);
    scroll->setWidget(body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(scroll, 1);

    if (m_live) {
        auto &profile = Get::find<ProfileController>();
        connect(&profile, &Controller::update, this, [this] {
            if (!m_filled)
                fill();
        });
        profile.read();
    }
}

void ProfilScreen::fill()
{
    const auto &profile = Get::find<ProfileController>();
    if (profile.loading() != Loading::DONE || !m_holders)
        return;
    m_filled = true;
    const ProfileRecord &p = profile.profile();
    m_holders->nameController->setText(p.name);
    m_holders->surnameController->setText(p.surname);
    m_holders->mailController->setText(p.mail);
    m_holders->phoneController->setText(p.phone);
}

void ProfilScreen::say(const QString &text, bool failed)
{
    m_status->setText(text);
    m_status->setStyleSheet(failed ? u"color: %1;"_s.arg(AppConstantsColor::cancelRed().name()) : QString());
    m_status->setVisible(!text.isEmpty());
}

void ProfilScreen::askCurrentPassword(const QString &next)
{
    if (m_passwordDialog)
        m_passwordDialog->close();
    m_passwordDialog = new SettingsDialog(u"Şifrəni dəyiş"_s, this);
    m_passwordDialog->setObjectName(u"currentPasswordDialog"_s);
    auto *current = new TextEditingController(m_passwordDialog);
    m_passwordDialog->content()->addWidget(
        new CustomerTextField(u"Hazırkı şifrə:"_s, u"Hazırkı şifrənizi yazın"_s, current, /*masked*/ true));
    QPushButton *confirm = m_passwordDialog->addButton(
        u"Dəyiş"_s, AppConstantsColor::confirmGreen(), u"confirmPasswordButton"_s, SettingsDialog::Closes::No);
    m_passwordDialog->addButton(u"Ləğv et"_s, AppConstantsColor::cancelRed(), u"cancelPasswordButton"_s);
    QPointer<SettingsDialog> dialog = m_passwordDialog;
    connect(confirm, &QPushButton::clicked, m_passwordDialog, [this, dialog, confirm, current, next] {
        confirm->setEnabled(false);
        dialog->showError({});
        Get::find<ProfileController>().changePassword(
            current->text(), next, dialog, [this, dialog, confirm](const OrgChange &change) {
                confirm->setEnabled(true);
                if (!change.ok) {
                    dialog->showError(change.message);
                    return;
                }
                dialog->accept();
                if (m_holders)
                    m_holders->passwordController->clear();
                say(u"Şifrə dəyişdirildi"_s, false);
            });
    });
    m_passwordDialog->setWindowModality(Qt::WindowModal);
    m_passwordDialog->fitToWindow();
    m_passwordDialog->show();
    m_passwordDialog->raise();
    m_passwordDialog->activateWindow();
}

void ProfilScreen::change()
{
    if (!m_live) {
        // Only the name goes to the console; nothing is stored.
        Console::line(m_holders ? m_holders->nameController->text() : QString());
        return;
    }
    if (!m_holders)
        return;
    say({}, false);
    auto &profile = Get::find<ProfileController>();
    const QString phone = m_holders->phoneController->text();
    const QString mail = m_holders->mailController->text();
    const QString next = m_holders->passwordController->text();
    if (phone != profile.profile().phone || mail != profile.profile().mail) {
        profile.saveContact(phone, mail, this, [this](const OrgChange &change) {
            if (change.ok)
                m_filled = false; // the stored values come back with the next read
            if (!change.ok || !m_status->isVisible() || m_status->text().isEmpty())
                say(change.ok                                                 ? u"Yadda saxlanıldı"_s
                        : change.status == 409 && change.field == u"workerId" ? u"Hesabınız hələ heç bir işçiyə bağlı "
                                                                                u"deyil: administrator bağlamalıdır"_s
                                                                              : change.message,
                    !change.ok);
        });
    } else if (next.isEmpty()) {
        say(u"Dəyişiklik yoxdur"_s, false);
    }
    // A new password is taken only with the current one.
    if (!next.isEmpty())
        askCurrentPassword(next);
}

// The screen is passed as the context; the default starter replaces it with the screen's window.
void ProfilScreen::cancel()
{
    // Started and left to run: the page neither waits nor looks at the outcome.
    if (exportStarter())
        exportStarter()(this);
    else
        startReportWorkbookExport(this);
}
