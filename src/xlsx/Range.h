#pragma once

#include "xlsx/CellRange.h"
#include "xlsx/Format.h"

#include <QString>

#include <functional>
#include <optional>

namespace xlsx {

class Worksheet;
struct Cell;

// A handle on a rectangle of one worksheet. Every operation applies to each
// cell of the range separately. Misuse (invalid reference, unknown style,
// overlapping merge) is recorded on the workbook and makes saving fail.
class Range final
{
public:
    Range(Worksheet *sheet, std::optional<CellRange> range, QString reference);

    bool isValid() const { return m_range.has_value(); }
    const std::optional<CellRange> &cells() const { return m_range; }

    // Every cell uses the named style; a format of its own is dropped.
    Range &setNamedStyle(const QString &name);

    // Formats of the cells' own, laid over their named style.
    Range &setFontName(const QString &name);
    Range &setFontSize(double points);
    Range &setBold(bool bold);
    Range &setFontColor(Color color);
    Range &setFill(Color color);
    Range &setWrap(bool wrap);
    Range &setHorizontal(HAlign align);
    Range &setVertical(VAlign align);
    Range &setBorder(BorderStyle style, Color color);            // all four sides
    Range &setBorder(Side side, BorderStyle style, Color color); // one side

    Range &setText(const QString &text);
    // A numeric value (finite; a NaN or infinity is an error of the workbook).
    Range &setNumber(double value);
    // The cells hold no value any more (their formats stay).
    Range &clearText();
    Range &merge();
    // Every column / row the range touches gets the size.
    Range &setColumnWidth(double characters);
    Range &setRowHeight(double points);

private:
    bool check(const char *operation);
    void forEachCell(const std::function<void(Cell &)> &apply);

    Worksheet *m_sheet;
    std::optional<CellRange> m_range;
    QString m_reference;
};

} // namespace xlsx
