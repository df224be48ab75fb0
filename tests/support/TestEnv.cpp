/*
 * Keeps a test binary's settings, drafts and runtime files in one temporary folder and lets a case
 * start over with empty singletons. The constructor redirects the paths before it calls
 * freshRegistry(), which reads the draft folder from the settings just chosen. The destructor
 * clears the singletons while m_dir still exists, since members are destroyed after its body.
 */
#include "support/TestEnv.h"

#include "core/network/ProjectNetworkManager.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "core/registry/Controllers.h"
#include "core/settings/AppSettings.h"

#include <QDir>
#include <QStandardPaths>

TestEnv::TestEnv()
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString runtime = m_dir.filePath(QStringLiteral("xdg-runtime"));
    QDir().mkpath(runtime);
    // The XDG base directory rules ask for mode 0700 on this folder.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    AppSettings::instance().useFile(m_dir.filePath(QStringLiteral("settings.ini")));
    // Drafts and the outbox of this binary alone: binaries run side by side.
    AppSettings::instance().setValue(AppSettings::Key::LocalStoreFolder, m_dir.filePath(QStringLiteral("data")));
    freshRegistry();
}

TestEnv::~TestEnv()
{
    ControllerRegistry::instance().reset();
    ProjectNetworkManager::resetForTests();
    LocalReports::resetForTests();
}

void TestEnv::freshRegistry()
{
    ControllerRegistry::instance().reset();
    ProjectNetworkManager::resetForTests();
    // A fresh run also starts without a saved draft or queued reports.
    LocalReports::resetForTests();
    const QString data = AppSettings::instance().localStoreFolder();
    // A store folder set outside the temporary path is left alone.
    if (data.startsWith(QDir::tempPath()))
        QDir(data).removeRecursively();
    registerControllers();
}

QString TestUtil::sourcePath(const QString &relative)
{
    return QStringLiteral(NCR_SOURCE_DIR "/") + relative;
}
