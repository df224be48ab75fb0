#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace xlsx {

// A rectangle of cells, zero-based rows and columns, bounds included.
struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // "A1" or "A1:C4" (either corner order); nullopt for anything else.
    static std::optional<CellRange> parse(QStringView reference);

    bool isSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool intersects(const CellRange &other) const
    {
        return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn
            && other.firstColumn <= lastColumn;
    }
    // "A1" for one cell, "A1:C4" otherwise.
    QString toString() const;

    friend bool operator==(const CellRange &, const CellRange &) = default;
};

// Column letters: 0 -> "A", 25 -> "Z", 26 -> "AA", 16383 -> "XFD".
QString columnName(int column);
// The inverse; -1 for letters outside A..XFD.
int columnIndex(QStringView letters);
QString cellName(int row, int column);

} // namespace xlsx
