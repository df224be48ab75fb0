#include "app/MyApp.h"

#include "app/AppRoutes.h"
#include "core/network/ProjectNetworkManager.h"
#include "ui/common/Navigator.h"
#include "ui/login/SessionExpiry.h"

#include <QLocale>

MyApp::MyApp(QWidget *parent)
    : QMainWindow(parent)
    , m_navigator(new Navigator(this))
    , m_expiry(new SessionExpiry(m_navigator, ProjectNetworkManager::instance().session(), this))
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QStringLiteral("NCR Desk"));
    // The client speaks Azerbaijani: dates, month and day names, the week from Monday.
    setLocale(appLocale());
    setLayoutDirection(Qt::LeftToRight);
    setCentralWidget(m_navigator);
    m_navigator->setRoutes(appRoutes());
    // The program opens on the sign-in screen; the catalogue screens are
    // reached by an administrator after signing in.
    m_navigator->clearAndShow(Route::SignIn);
}

MyApp::~MyApp() = default;

QLocale MyApp::appLocale()
{
    return QLocale(QLocale::Azerbaijani, QLocale::LatinScript, QLocale::Azerbaijan);
}
