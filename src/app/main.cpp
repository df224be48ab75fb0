#include "app/CommandLine.h"
#include "app/Controllers.h"
#include "app/MyApp.h"
#include "export/ExcelSave.h"
#include "core/settings/AppSettings.h"
#include "core/signin/UserDirectory.h"
#include "ui/common/Theme.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// The workbook export runs without a window, so it must not need a display.
bool exportsOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export-form") == 0 || std::strncmp(argv[i], "--export-form=", 14) == 0)
            return true;
    return false;
}

int exportForm(const QString &file)
{
    QString error;
    if (!ExcelSave::exportTo(file, AppSettings::instance().logoPath(), &error)) {
        std::fputs(qPrintable(QStringLiteral("ncrdesk: export failed: ") + error + QLatin1Char('\n')), stderr);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> app = exportsOnly(argc, argv)
        ? std::make_unique<QCoreApplication>(argc, argv)
        : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ncrdesk"));
    QCoreApplication::setOrganizationName(QStringLiteral("NcrDesk"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NCRDESK_VERSION));

    const CommandLine cl = CommandLine::parse(QCoreApplication::arguments());
    if (cl.action == CommandLine::Action::Exit) {
        std::fputs(qPrintable(cl.message + QLatin1Char('\n')), cl.exitCode == 0 ? stdout : stderr);
        return cl.exitCode;
    }
    if (cl.action == CommandLine::Action::ExportForm)
        return exportForm(cl.exportFile);

    registerControllers();
    UserDirectory::installSampleAtDefault(QStringLiteral(":/assets/users/sample-users.json"));
    Theme::apply(*qApp);
    MyApp root;
    root.resize(1200, 800);
    root.show();
    return QApplication::exec();
}
