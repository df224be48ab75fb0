#include "ui/login/LoginPage.h"

#include "ui/common/ResponsiveChooser.h"
#include "ui/login/LoginPageForm.h"
#include "ui/login/PhoneAndTinyScreen.h"
#include "ui/login/SmallTabletScreen.h"
#include "ui/login/WebTabletCompScreen.h"

#include <QVBoxLayout>

LoginPage::LoginPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Tiny and phone share one layout, large tablet and computer another: a
    // window crossing 1100 px or the tiny bound keeps the form as typed.
    using ResponsiveLayout::Chooser;
    const auto phone = Chooser::shared([] { return new PhoneAndTinyScreen; });
    const auto web = Chooser::shared([] { return new WebTabletCompScreen; });
    m_chooser = new Chooser(phone, phone, [] { return new SmallTabletScreen; }, web, web);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chooser);
    // Between different layouts the form moves over as typed too.
    connect(m_chooser, &Chooser::contentSwitched, this, [](QWidget *previous, QWidget *current) {
        auto *from = previous->findChild<LoginPageForm *>();
        auto *to = current->findChild<LoginPageForm *>();
        if (from && to)
            to->takeOver(*from);
    });
}

void LoginPage::showMessage(const QString &message)
{
    for (LoginPageForm *form : findChildren<LoginPageForm *>())
        form->showFormMessage(message);
}
