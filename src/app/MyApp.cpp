#include "app/MyApp.h"

#include "ui/common/Navigator.h"

#include <QLabel>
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
    // Replaced by the real home screen as it lands.
    auto *placeholder = new QLabel(QStringLiteral("NCR Desk"));
    placeholder->setObjectName(QStringLiteral("homePlaceholder"));
    placeholder->setAlignment(Qt::AlignCenter);
    return placeholder;
}
