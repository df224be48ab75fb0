#include "ui/admin/AdminRoutes.h"

#include "ui/login/LoginPage.h"
#include "ui/menu/MenuScreen.h"
#include "ui/newreport/NewDiscrepancy.h"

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
