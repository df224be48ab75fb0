#pragma once

#include <QByteArray>
#include <QString>

namespace xlsx {

// xl/workbook.xml: the book view and the list of sheets.
class WorkbookPart final
{
public:
    static QByteArray xml(const QString &sheetName, const QString &sheetRelId);
};

} // namespace xlsx
