#include "ui/login/LoginPage.h"

#include "ui/common/ResponsiveChooser.h"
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

    const auto phone = [] { return new PhoneAndTinyScreen; };
    const auto web = [] { return new WebTabletCompScreen; };
    m_chooser = new ResponsiveLayout::Chooser(phone, phone, [] { return new SmallTabletScreen; }, web, web);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chooser);
}
