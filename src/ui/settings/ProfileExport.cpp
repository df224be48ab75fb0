#include "ui/settings/ProfileExport.h"

#include <QWidget>

void startReportWorkbookExport(QWidget *context)
{
    // Connected to the workbook export once that entry point exists.
    Q_UNUSED(context);
}
