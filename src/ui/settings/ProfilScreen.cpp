/*
 * Lays out five editable fields and two buttons in a scroll area under a top bar. Each field is
 * given its own controller from the Holders object, and that is where typed text is kept: change()
 * reads the name from there and not from the widget. cancel() goes through a replaceable starter
 * that all screens share, and falls back to the workbook export when none is set.
 */
#include "ui/settings/ProfilScreen.h"

#include "core/log/Console.h"
#include "core/settingspages/SampleSecrets.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerButton.h"
#include "ui/common/PageTopBar.h"
#include "ui/common/TextEditingController.h"
#include "ui/settings/CustomerTextAndTextField.h"
#include "ui/settings/ProfileExport.h"

#include <QHBoxLayout>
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

// The controllers are children of this object, so the raw pointers stay valid as long as it lives.
ProfilScreen::Holders::Holders(QObject *parent)
    : QObject(parent)
    , nameController(new TextEditingController(u"ad"_s, this))
    , surnameController(new TextEditingController(u"Soyad"_s, this))
    , mailController(new TextEditingController(u"Mail"_s, this))
    , phoneController(new TextEditingController(u"Phone"_s, this))
    , passwordController(new TextEditingController(SampleSecrets::profilePassword(), this))
{
}

// Takes effect for screens that already exist as well. Passing an empty function restores the
// default export, because cancel() tests the starter before calling it.
void ProfilScreen::setExportStarterForTests(ExportStarter starter)
{
    exportStarter() = std::move(starter);
}

// Holders passed in by a caller can outlive the screen and keep the typed texts; holders made here
// are children of the screen and go with it.
ProfilScreen::ProfilScreen(Holders *holders, QWidget *parent)
    : QWidget(parent)
    , m_holders(holders ? holders : new Holders(this))
{
    setObjectName(u"profilScreen"_s);

    auto *topBar = new PageTopBar(u"Profil"_s, this);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"profileScrollArea"_s);
    // The body follows the width of the viewport, so the fields stretch with the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    // The fields are created without a parent; adding them to the layout already installed on the
    // body makes the body their owner.
    column->addWidget(new CustomerTextAndTextField(m_holders->nameController, u"Ad: "_s, false));
    column->addWidget(new CustomerTextAndTextField(m_holders->surnameController, u"Soyad: "_s, false));
    column->addWidget(new CustomerTextAndTextField(m_holders->mailController, u"Mail: "_s, false));
    column->addWidget(new CustomerTextAndTextField(m_holders->phoneController, u"Telefon: "_s, false));
    column->addWidget(new CustomerTextAndTextField(m_holders->passwordController, u"Şifrə: "_s, true));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    auto *changeButton
        = new CustomerButton(u"Dəyişmək"_s, AppConstantsColor::confirmButtonGreen(), [this] { change(); });
    changeButton->setObjectName(u"changeProfileButton"_s);
    auto *cancelButton = new CustomerButton(u"Ləğv et"_s, AppConstantsColor::cancelButtonRed(), [this] { cancel(); });
    cancelButton->setObjectName(u"exportReportButton"_s);
    // Equal stretch factors make the two buttons share the row evenly.
    buttons->addWidget(changeButton, 1);
    buttons->addWidget(cancelButton, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    scroll->setWidget(body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The top bar sits outside the scroll area, so it stays in place while the fields scroll.
    layout->addWidget(topBar);
    layout->addWidget(scroll, 1);
}

// The holders are held weakly; if their owner has deleted them, an empty text is written instead.
void ProfilScreen::change()
{
    // Only the name goes to the console; nothing is stored.
    Console::line(m_holders ? m_holders->nameController->text() : QString());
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
