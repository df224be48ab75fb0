#include "ui/admin/AdminRoutes.h"

#include "ui/document/InsideDocumentPage.h"
#include "ui/login/LoginPage.h"
#include "ui/menu/MenuScreen.h"
#include "ui/newreport/NewDiscrepancy.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// A plain page with the back-arrow top bar, for screens not built yet.
QWidget *standIn(const QString &objectName, const QString &title)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(InsideDocumentPage::appBarSection());
    auto *label = new QLabel(title, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    return page;
}
} // namespace

QWidget *makeMenuScreen()
{
    return new MenuScreen;
}

QWidget *makeNewReportScreen()
{
    return new NewDiscrepancy;
}

QWidget *makeLoginScreen()
{
    return new LoginPage;
}
