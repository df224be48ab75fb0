#include "app/MyApp.h"

#include "ui/catalogue/SectionScreen.h"
#include "ui/common/Navigator.h"

#include <QLocale>

MyApp::MyApp(QWidget *parent)
    : QMainWindow(parent)
    , m_navigator(new Navigator(this))
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QStringLiteral("NCR Desk"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setLayoutDirection(Qt::LeftToRight);
    setCentralWidget(m_navigator);
    m_navigator->clearAndShow(makeHome());
}

MyApp::~MyApp() = default;

QWidget *MyApp::makeHome()
{
    // Tab index 0 and a new, empty name text for its dialogs.
    return new SectionScreen;
}
