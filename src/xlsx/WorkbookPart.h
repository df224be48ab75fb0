#pragma once

#include "xlsx/CellRange.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace xlsx {

// xl/workbook.xml: the book view, the list of sheets and the sheets' defined
// names (print area, print titles).
class WorkbookPart final
{
public:
    struct Sheet
    {
        QString name;
        QString relId;
    };
    struct DefinedName
    {
        QString name; // "_xlnm.Print_Area", "_xlnm.Print_Titles"
        int sheet = 0; // zero-based index of the sheet it belongs to
        QString formula; // "Sheet1!$A$1:$G$52"
    };

    static QByteArray xml(const QString &sheetName, const QString &sheetRelId);
    static QByteArray xml(const QList<Sheet> &sheets, const QList<DefinedName> &names);

    // A sheet name as a formula names it: quoted (with doubled apostrophes)
    // unless it is plain letters, digits, '_' and '.' not starting with a digit.
    static QString quotedSheetName(const QString &name);
    // "Sheet1!$A$1:$G$52"
    static QString areaReference(const QString &sheetName, const CellRange &range);
    // "Sheet1!$1:$4" for the zero-based rows 0 to 3.
    static QString rowsReference(const QString &sheetName, int firstRow, int lastRow);
};

} // namespace xlsx
