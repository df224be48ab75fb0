#include "ui/settings/ProfileExport.h"

#include "ui/export/ExportLauncher.h"

#include <QWidget>

void startReportWorkbookExport(QWidget *context)
{
    // Bound to the window rather than the page: leaving the profile page
    // while the workbook is written does not drop the export.
    ExportLauncher::start(context ? static_cast<QObject *>(context->window()) : nullptr);
}
