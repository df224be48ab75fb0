#pragma once

class QWidget;

// Starts the export of the nonconformity report workbook and returns at once.
// The profile page's "Ləğv et" button calls it.
void startReportWorkbookExport(QWidget *context);
