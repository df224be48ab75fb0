/*
 * Builds the workbook XML in one forward pass through an XmlWriter, and spells the sheet
 * references that defined names carry as formulas. The order of the sheet list matters: a sheet's
 * position gives it its id, and a defined name points back at that position. The reference helpers
 * take zero-based rows and columns, quote the sheet name first and then add the one-based absolute
 * address.
 */
#include "xlsx/WorkbookPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/XmlWriter.h"

#include <algorithm>

namespace xlsx {

QByteArray WorkbookPart::xml(const QString &sheetName, const QString &sheetRelId)
{
    return xml({ Sheet { sheetName, sheetRelId } }, {});
}

QByteArray WorkbookPart::xml(const QList<Sheet> &sheets, const QList<DefinedName> &names)
{
    XmlWriter w;
    w.start(u"workbook", {{u"xmlns", ns::main()}, {u"xmlns:r", ns::officeRelationships()}});
    w.start(u"bookViews");
    w.empty(u"workbookView");
    w.end(u"bookViews");
    w.start(u"sheets");
    // Ids run from 1: the sheet at index 0 gets sheetId 1, while a defined name refers to that
    // sheet as localSheetId 0.
    for (qsizetype i = 0; i < sheets.size(); ++i)
        w.empty(u"sheet",
            { { u"name", sheets.at(i).name }, { u"sheetId", number(int(i + 1)) }, { u"r:id", sheets.at(i).relId } });
    w.end(u"sheets");
    if (!names.isEmpty()) {
        w.start(u"definedNames");
        for (const DefinedName &n : names) {
            w.element(u"definedName", n.formula, { { u"name", n.name }, { u"localSheetId", number(n.sheet) } });
        }
        w.end(u"definedNames");
    }
    w.end(u"workbook");
    return w.data();
}

QString WorkbookPart::quotedSheetName(const QString &name)
{
    // The empty check has to come first, since front() needs at least one character.
    const bool plain = !name.isEmpty() && !name.front().isDigit() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'.';
    });
    // A plain name that reads as a cell reference ("A1", "XFD9") must be quoted too.
    if (plain && !CellRange::parse(name))
        return name;
    QString quoted = name;
    // For example, Q1's becomes 'Q1''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString WorkbookPart::areaReference(const QString &sheetName, const CellRange &range)
{
    const auto absolute = [](int row, int column) -> QString {
        return QLatin1Char('$') + columnName(column) + QLatin1Char('$') + QString::number(row + 1);
    };
    return quotedSheetName(sheetName) + QLatin1Char('!') + absolute(range.firstRow, range.firstColumn)
        + QLatin1Char(':') + absolute(range.lastRow, range.lastColumn);
}

QString WorkbookPart::rowsReference(const QString &sheetName, int firstRow, int lastRow)
{
    // arg() applies to the literal before the name is joined on, so a "%1" inside a sheet name is
    // not taken for a placeholder.
    return quotedSheetName(sheetName) + QStringLiteral("!$%1:$%2").arg(firstRow + 1).arg(lastRow + 1);
}

} // namespace xlsx
