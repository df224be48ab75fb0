#pragma once

#include <QByteArray>
#include <QString>

namespace xlsx {

class SharedStringsPart;
class StylesPart;
class Worksheet;

// xl/worksheets/sheetN.xml: view, column widths, rows with their heights and
// cells, merged ranges, print settings and the reference to the drawing.
class WorksheetPart final
{
public:
    // drawingRelId: relationship id of the sheet's drawing, empty for none.
    // selected: the sheet's tab is the one shown when the workbook opens.
    static QByteArray xml(const Worksheet &sheet, StylesPart &styles, SharedStringsPart &strings,
        const QString &drawingRelId, bool selected = true);
};

} // namespace xlsx
