#include "support/TestEnv.h"

#include "app/Controllers.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

TestEnv::TestEnv()
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString runtime = m_dir.filePath(QStringLiteral("xdg-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    AppSettings::instance().useFile(m_dir.filePath(QStringLiteral("settings.ini")));
    freshRegistry();
}

TestEnv::~TestEnv()
{
    ControllerRegistry::instance().reset();
    ProjectNetworkManager::resetForTests();
}

void TestEnv::freshRegistry()
{
    ControllerRegistry::instance().reset();
    ProjectNetworkManager::resetForTests();
    registerControllers();
}

void TestUtil::typeText(QWidget *target, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QString TestUtil::sourcePath(const QString &relative)
{
    return QStringLiteral(NCR_SOURCE_DIR "/") + relative;
}
