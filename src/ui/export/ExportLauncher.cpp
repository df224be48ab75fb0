/*
 * Hands the export to ExcelSave with the system environment, its open step replaced by the
 * desktop's handler for local files.
 */
#include "ui/export/ExportLauncher.h"

#include "export/ExcelSave.h"

#include <QDesktopServices>
#include <QUrl>

void ExportLauncher::start(QObject *context)
{
    ExcelSave::Environment env = ExcelSave::systemEnvironment();
    env.open = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    ExcelSave::createExcel(context, std::move(env));
}
