#include "xlsx/WorksheetPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/SharedStringsPart.h"
#include "xlsx/StylesPart.h"
#include "xlsx/Worksheet.h"
#include "xlsx/XmlWriter.h"

#include <set>

namespace xlsx {

namespace {
QString dimension(const Worksheet &sheet)
{
    const auto &cells = sheet.cells();
    if (cells.empty())
        return QStringLiteral("A1");
    CellRange r{cells.begin()->first.first, cells.begin()->first.second, cells.begin()->first.first,
                cells.begin()->first.second};
    for (const auto &[pos, cell] : cells) {
        r.lastRow = std::max(r.lastRow, pos.first);
        r.firstColumn = std::min(r.firstColumn, pos.second);
        r.lastColumn = std::max(r.lastColumn, pos.second);
    }
    return r.toString();
}
} // namespace

QByteArray WorksheetPart::xml(const Worksheet &sheet, StylesPart &styles, SharedStringsPart &strings,
                              const QString &drawingRelId)
{
    XmlWriter w;
    w.start(u"worksheet", {{u"xmlns", ns::main()}, {u"xmlns:r", ns::officeRelationships()}});
    w.empty(u"dimension", {{u"ref", dimension(sheet)}});

    w.start(u"sheetViews");
    XmlWriter::Attributes view;
    if (sheet.gridlinesHidden())
        view.append({u"showGridLines", QStringLiteral("0")});
    view.append({u"tabSelected", QStringLiteral("1")});
    view.append({u"workbookViewId", QStringLiteral("0")});
    w.empty(u"sheetView", view);
    w.end(u"sheetViews");
    w.empty(u"sheetFormatPr", {{u"defaultRowHeight", QStringLiteral("15")}});

    if (!sheet.columnWidths().empty()) {
        w.start(u"cols");
        for (const auto &[column, width] : sheet.columnWidths()) {
            const QString n = number(column + 1);
            w.empty(u"col", {{u"min", n}, {u"max", n}, {u"width", number(width)}, {u"customWidth", QStringLiteral("1")}});
        }
        w.end(u"cols");
    }

    // Rows that hold cells or have their own height, in order.
    std::set<int> rows;
    for (const auto &[pos, cell] : sheet.cells())
        rows.insert(pos.first);
    for (const auto &[row, height] : sheet.rowHeights())
        rows.insert(row);

    w.start(u"sheetData");
    auto cellIt = sheet.cells().begin();
    const auto cellEnd = sheet.cells().end();
    for (const int row : rows) {
        XmlWriter::Attributes attrs{{u"r", number(row + 1)}};
        const auto height = sheet.rowHeights().find(row);
        if (height != sheet.rowHeights().end()) {
            attrs.append({u"ht", number(height->second)});
            attrs.append({u"customHeight", QStringLiteral("1")});
        }
        if (cellIt == cellEnd || cellIt->first.first != row) {
            w.empty(u"row", attrs);
            continue;
        }
        w.start(u"row", attrs);
        for (; cellIt != cellEnd && cellIt->first.first == row; ++cellIt) {
            const Cell &cell = cellIt->second;
            XmlWriter::Attributes c{{u"r", cellName(row, cellIt->first.second)}};
            const int xf = styles.cellXf(cell.styleIndex, cell.own);
            if (xf != 0)
                c.append({u"s", number(xf)});
            if (!cell.text) {
                w.empty(u"c", c);
                continue;
            }
            c.append({u"t", QStringLiteral("s")});
            w.start(u"c", c);
            w.element(u"v", number(strings.index(*cell.text)));
            w.end(u"c");
        }
        w.end(u"row");
    }
    w.end(u"sheetData");

    if (!sheet.merges().isEmpty()) {
        w.start(u"mergeCells", {{u"count", number(int(sheet.merges().size()))}});
        for (const CellRange &m : sheet.merges())
            w.empty(u"mergeCell", {{u"ref", m.toString()}});
        w.end(u"mergeCells");
    }
    w.empty(u"pageMargins", {{u"left", QStringLiteral("0.7")},
                             {u"right", QStringLiteral("0.7")},
                             {u"top", QStringLiteral("0.75")},
                             {u"bottom", QStringLiteral("0.75")},
                             {u"header", QStringLiteral("0.3")},
                             {u"footer", QStringLiteral("0.3")}});
    if (!drawingRelId.isEmpty())
        w.empty(u"drawing", {{u"r:id", drawingRelId}});
    w.end(u"worksheet");
    return w.data();
}

} // namespace xlsx
