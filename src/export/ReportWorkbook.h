#pragma once

#include "export/ReportFormValues.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace xlsx {
class Workbook;
}

// A nonconformity report written into the plant's form: the blank form's
// cells, styles, sizes and logo, the report's texts in the places of the
// form's placeholders (wrapped, rows grown to fit), and its photos on a
// second sheet, each scaled into a fixed box with its name under it.
class ReportWorkbook final
{
public:
    // The second sheet, present when the report has photos.
    static QString photoSheetName() { return QStringLiteral("Şəkillər"); }

    // Photo boxes on the second sheet: two across, three down per page.
    static constexpr int PhotoBoxWidth = 300; // pixels
    static constexpr int PhotoBoxHeight = 250;
    static constexpr int PhotosPerPage = 6;

    // Fills a fresh workbook; a photo that cannot be read as PNG or JPEG gets a
    // note in its box instead of the picture. The logo must be PNG or JPEG.
    static void fill(xlsx::Workbook &book, const ReportFormValues &values, const QByteArray &logo);
    // The package; empty with `error` set on failure.
    static QByteArray build(const ReportFormValues &values, const QByteArray &logo, QString *error);
    // Reads the logo, builds and writes atomically to `target`.
    static bool exportTo(
        const QString &target, const ReportFormValues &values, const QString &logoPath, QString *error);

    // Lines `text` takes when wrapped in a cell `widthChars` wide (the sheet's
    // column-width units), estimated from the widths of the form's fonts and
    // rounded up so a grown row rather shows a little space than cuts text.
    static int wrappedLines(QStringView text, double widthChars);
    static constexpr double LineHeight = 15; // points per wrapped line
    static constexpr double DefaultRowHeight = 15;
};
