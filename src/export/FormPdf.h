#pragma once

#include "export/ReportFormValues.h"

#include <QList>
#include <QString>

class QIODevice;
class QPainter;
class QRectF;

namespace xlsx {
class Workbook;
}

// The nonconformity report form as a PDF for those who archive on paper:
// A4 portrait, the form's first sheet drawn as the spreadsheet shows it
// (column widths, row heights, merged cells, fills, borders, fonts, wrapped
// texts, the logo) scaled onto one page, then the photos six to a page, each
// with its name. Needs a QGuiApplication (fonts).
class FormPdf final
{
public:
    // False with `error` when the PDF cannot be made or `device` fails to take it all.
    static bool write(
        QIODevice *device, const xlsx::Workbook &book, const QList<ReportFormValues::Photo> &photos, QString *error);
    // Reads the logo, fills the form and writes the PDF atomically to `target`.
    static bool exportTo(
        const QString &target, const ReportFormValues &values, const QString &logoPath, QString *error);

    // Draws the first `rows` x `columns` cells of the workbook's first sheet
    // into `target` (points), scaled to fit and centred horizontally.
    static void paintSheet(QPainter &painter, const xlsx::Workbook &book, int rows, int columns, const QRectF &target);
};
