#pragma once

#include <QByteArray>
#include <QString>

namespace xlsx {

class SharedStringsPart;
class StylesPart;
class Worksheet;

// xl/worksheets/sheetN.xml: view, column widths, rows with their heights and
// cells, merged ranges and the reference to the drawing.
class WorksheetPart final
{
public:
    // drawingRelId: relationship id of the sheet's drawing, empty for none.
    static QByteArray xml(const Worksheet &sheet, StylesPart &styles, SharedStringsPart &strings,
                          const QString &drawingRelId);
};

} // namespace xlsx
