/*
 * Writes one worksheet as XML in a single forward pass, from the view through the rows to the
 * drawing reference. The SpreadsheetML schema fixes the order of these elements, so the blocks
 * below cannot trade places. The sheet itself is only read; the styles and strings parts are asked
 * along the way for the index that stands for a cell's format or text. Rows and columns are
 * zero-based in the sheet and one-based in the row and col elements.
 */
#include "xlsx/WorksheetPart.h"

#include <QLocale>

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
    // An empty map has no first cell to start from, so a blank sheet reports A1.
    if (cells.empty())
        return QStringLiteral("A1");
    // The map is sorted by row, then column, so the first key already has the smallest row and the
    // loop leaves firstRow alone. Columns can still grow both ways: cells at B3 and A5 start as
    // B3:B3 and end as A3:B5.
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

QByteArray WorksheetPart::xml(
    const Worksheet &sheet, StylesPart &styles, SharedStringsPart &strings, const QString &drawingRelId, bool selected)
{
    XmlWriter w;
    w.start(u"worksheet", { { u"xmlns", ns::main() }, { u"xmlns:r", ns::officeRelationships() } });
    const auto &setup = sheet.pageSetup();
    if (setup) {
        // Without fitToPage the spreadsheet ignores fitToWidth/fitToHeight.
        w.start(u"sheetPr");
        w.empty(u"pageSetUpPr", { { u"fitToPage", QStringLiteral("1") } });
        w.end(u"sheetPr");
    }
    w.empty(u"dimension", { { u"ref", dimension(sheet) } });

    w.start(u"sheetViews");
    XmlWriter::Attributes view;
    if (sheet.gridlinesHidden())
        view.append({ u"showGridLines", QStringLiteral("0") });
    if (selected)
        view.append({ u"tabSelected", QStringLiteral("1") });
    view.append({ u"workbookViewId", QStringLiteral("0") });
    w.empty(u"sheetView", view);
    w.end(u"sheetViews");
    w.empty(u"sheetFormatPr", {{u"defaultRowHeight", QStringLiteral("15")}});

    // The schema wants at least one col inside cols, so the element is left out when no width is
    // set.
    if (!sheet.columnWidths().empty()) {
        w.start(u"cols");
        for (const auto &[column, width] : sheet.columnWidths()) {
            // Equal min and max make each element cover a single column.
            const QString n = number(column + 1);
            w.empty(u"col", {{u"min", n}, {u"max", n}, {u"width", number(width)}, {u"customWidth", QStringLiteral("1")}});
        }
        w.end(u"cols");
    }

    // Rows that hold cells or have their own height, in order.
    std::set<int> rows;
    // The set holds a row once even if it has both cells and a height, and keeps the rows
    // ascending, which the cell iterator below depends on.
    for (const auto &[pos, cell] : sheet.cells())
        rows.insert(pos.first);
    for (const auto &[row, height] : sheet.rowHeights())
        rows.insert(row);

    w.start(u"sheetData");
    // One iterator walks the cells alongside the rows. Both ascend by row, and the row of each
    // cell is in the set, so the iterator never falls behind and each cell is written once.
    auto cellIt = sheet.cells().begin();
    const auto cellEnd = sheet.cells().end();
    for (const int row : rows) {
        XmlWriter::Attributes attrs{{u"r", number(row + 1)}};
        const auto height = sheet.rowHeights().find(row);
        if (height != sheet.rowHeights().end()) {
            attrs.append({u"ht", number(height->second)});
            attrs.append({u"customHeight", QStringLiteral("1")});
        }
        // The next cell lies in a later row, or none is left: this row is here for its height
        // alone.
        if (cellIt == cellEnd || cellIt->first.first != row) {
            w.empty(u"row", attrs);
            continue;
        }
        w.start(u"row", attrs);
        for (; cellIt != cellEnd && cellIt->first.first == row; ++cellIt) {
            const Cell &cell = cellIt->second;
            XmlWriter::Attributes c{{u"r", cellName(row, cellIt->first.second)}};
            const int xf = styles.cellXf(cell.styleIndex, cell.own);
            // The s attribute defaults to 0, so the default format needs none.
            if (xf != 0)
                c.append({u"s", number(xf)});
            // A number wins over text if a cell has both. It needs no t attribute, as numeric is
            // the default type.
            if (cell.number) {
                w.start(u"c", c);
                // Shortest text that reads back as the same double. number() would stop at 15
                // digits and turn 0.30000000000000004 into 0.3.
                w.element(u"v", QString::number(*cell.number, 'g', QLocale::FloatingPointShortest));
                w.end(u"c");
                continue;
            }
            // A cell without a value is still written, because it carries its style.
            if (!cell.text) {
                w.empty(u"c", c);
                continue;
            }
            // Marks the value as an index into the shared strings instead of the text itself.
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
    // Margins are written even without a page setup, then with the defaults of PageSetup.
    const PageSetup margins = setup.value_or(PageSetup {});
    if (setup && setup->horizontalCentered)
        w.empty(u"printOptions", { { u"horizontalCentered", QStringLiteral("1") } });
    w.empty(u"pageMargins",
        { { u"left", number(margins.leftMargin) }, { u"right", number(margins.rightMargin) },
            { u"top", number(margins.topMargin) }, { u"bottom", number(margins.bottomMargin) },
            { u"header", number(margins.headerMargin) }, { u"footer", number(margins.footerMargin) } });
    if (setup) {
        const bool portrait = setup->orientation == PageSetup::Orientation::Portrait;
        w.empty(u"pageSetup",
            { { u"paperSize", number(setup->paperSize) }, { u"fitToWidth", number(setup->fitToWidth) },
                { u"fitToHeight", number(setup->fitToHeight) },
                { u"orientation", portrait ? QStringLiteral("portrait") : QStringLiteral("landscape") } });
        if (!setup->rowBreaks.isEmpty()) {
            // Each break below is marked manual, so the two counts are equal. A break after
            // zero-based row 51 gets the id 52.
            const QString count = number(int(setup->rowBreaks.size()));
            w.start(u"rowBreaks", { { u"count", count }, { u"manualBreakCount", count } });
            // A break's id is the last row (one-based) above it.
            for (const int row : setup->rowBreaks)
                w.empty(u"brk",
                    { { u"id", number(row + 1) }, { u"max", number(CellRange::MaxColumns - 1) },
                        { u"man", QStringLiteral("1") } });
            w.end(u"rowBreaks");
        }
    }
    if (!drawingRelId.isEmpty())
        w.empty(u"drawing", {{u"r:id", drawingRelId}});
    w.end(u"worksheet");
    return w.data();
}

} // namespace xlsx
