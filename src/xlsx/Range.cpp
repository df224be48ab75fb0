/*
 * Applies edits to the cells of one rectangle, or to the column widths, row heights and merge list
 * of its worksheet. The setters go through check(), which records an error on the workbook when
 * there is no rectangle, and the cell setters then pass a small lambda to forEachCell(). Each
 * setter returns *this even after an error, so a chain of calls runs on and the failure surfaces
 * through the workbook.
 */
#include "xlsx/Range.h"

#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <cmath>

namespace xlsx {

Range::Range(Worksheet *sheet, std::optional<CellRange> range, QString reference)
    : m_sheet(sheet)
    , m_range(range)
    , m_reference(std::move(reference))
{
}

// Has to succeed before m_range is dereferenced; forEachCell() and the size setters rely on that
// and do not test again.
bool Range::check(const char *operation)
{
    if (m_range)
        return true;
    m_sheet->m_workbook->recordError(QStringLiteral("%1: invalid cell range \"%2\"")
                                         .arg(QLatin1String(operation), m_reference));
    return false;
}

void Range::forEachCell(const std::function<void(Cell &)> &apply)
{
    // Both ends are inclusive and rows form the outer loop: A1:B2 visits A1, B1, A2, B2.
    for (int row = m_range->firstRow; row <= m_range->lastRow; ++row)
        for (int column = m_range->firstColumn; column <= m_range->lastColumn; ++column)
            apply(m_sheet->cell(row, column));
}

Range &Range::setNamedStyle(const QString &name)
{
    if (!check("named style"))
        return *this;
    // Looked up once before any cell is touched, so an unknown name leaves the whole range as it
    // was.
    const int index = m_sheet->m_workbook->namedStyleIndex(name);
    if (index < 0) {
        m_sheet->m_workbook->recordError(QStringLiteral("unknown named style \"%1\"").arg(name));
        return *this;
    }
    forEachCell([index](Cell &c) {
        c.styleIndex = index;
        // Own formats lie over the named style and would hide parts of the new one. In a chain,
        // setNamedStyle() therefore has to come before setBold() and the like, or it wipes them.
        c.own = OwnFormat{};
    });
    return *this;
}

Range &Range::setFontName(const QString &name)
{
    if (check("font name"))
        forEachCell([&name](Cell &c) { c.own.fontName = name; });
    return *this;
}

Range &Range::setFontSize(double points)
{
    if (check("font size"))
        forEachCell([points](Cell &c) { c.own.fontSize = points; });
    return *this;
}

Range &Range::setBold(bool bold)
{
    if (check("bold"))
        forEachCell([bold](Cell &c) { c.own.bold = bold; });
    return *this;
}

Range &Range::setFontColor(Color color)
{
    if (check("font colour"))
        forEachCell([color](Cell &c) { c.own.fontColor = color; });
    return *this;
}

Range &Range::setFill(Color color)
{
    if (check("fill"))
        forEachCell([color](Cell &c) { c.own.fill = color; });
    return *this;
}

Range &Range::setWrap(bool wrap)
{
    if (check("wrap"))
        forEachCell([wrap](Cell &c) { c.own.wrap = wrap; });
    return *this;
}

Range &Range::setHorizontal(HAlign align)
{
    if (check("horizontal alignment"))
        forEachCell([align](Cell &c) { c.own.horizontal = align; });
    return *this;
}

Range &Range::setVertical(VAlign align)
{
    if (check("vertical alignment"))
        forEachCell([align](Cell &c) { c.own.vertical = align; });
    return *this;
}

Range &Range::setBorder(BorderStyle style, Color color)
{
    if (check("border"))
        forEachCell([style, color](Cell &c) {
            for (auto &line : c.own.border)
                line = BorderLine{style, color};
        });
    return *this;
}

Range &Range::setBorder(Side side, BorderStyle style, Color color)
{
    // The numeric value of Side is the index into own.border; the other three sides keep their
    // lines.
    if (check("border"))
        forEachCell([side, style, color](Cell &c) { c.own.border[static_cast<size_t>(side)] = BorderLine{style, color}; });
    return *this;
}

Range &Range::setText(const QString &text)
{
    if (check("text"))
        forEachCell([&text](Cell &c) {
            c.text = text;
            // Text and number exclude each other: setting one resets the other, here and in
            // setNumber().
            c.number.reset();
        });
    return *this;
}

Range &Range::setNumber(double value)
{
    // Tested ahead of check(), so a NaN on an invalid range is reported as a bad number.
    if (!std::isfinite(value)) {
        m_sheet->m_workbook->recordError(QStringLiteral("%1 cannot hold a number that is not finite").arg(m_reference));
        return *this;
    }
    if (check("number"))
        forEachCell([value](Cell &c) {
            c.number = value;
            c.text.reset();
        });
    return *this;
}

Range &Range::clearText()
{
    if (check("text"))
        forEachCell([](Cell &c) {
            c.text.reset();
            c.number.reset();
        });
    return *this;
}

Range &Range::merge()
{
    if (!check("merge"))
        return *this;
    if (m_range->isSingleCell()) {
        m_sheet->m_workbook->recordError(QStringLiteral("cannot merge the single cell %1").arg(m_reference));
        return *this;
    }
    // Keeps the merges of a sheet free of overlaps: after A1:B2, merging B2:C3 fails because both
    // contain B2. Merging the same range twice fails too.
    for (const CellRange &existing : std::as_const(m_sheet->m_merges)) {
        if (existing.intersects(*m_range)) {
            m_sheet->m_workbook->recordError(QStringLiteral("merged range %1 overlaps %2")
                                                 .arg(m_range->toString(), existing.toString()));
            return *this;
        }
    }
    m_sheet->m_merges.append(*m_range);
    return *this;
}

Range &Range::setColumnWidth(double characters)
{
    if (!check("column width"))
        return *this;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected as well. 0 and 255 themselves pass.
    if (!(characters >= 0 && characters <= 255)) {
        m_sheet->m_workbook->recordError(QStringLiteral("column width %1 outside 0..255").arg(characters));
        return *this;
    }
    // Only the columns count: B2:D9 sets the widths of B, C and D, and a later call for the same
    // column overwrites the earlier width.
    for (int column = m_range->firstColumn; column <= m_range->lastColumn; ++column)
        m_sheet->m_columnWidths[column] = characters;
    return *this;
}

Range &Range::setRowHeight(double points)
{
    if (!check("row height"))
        return *this;
    if (!(points >= 0 && points <= 409)) {
        m_sheet->m_workbook->recordError(QStringLiteral("row height %1 outside 0..409").arg(points));
        return *this;
    }
    for (int row = m_range->firstRow; row <= m_range->lastRow; ++row)
        m_sheet->m_rowHeights[row] = points;
    return *this;
}

} // namespace xlsx
