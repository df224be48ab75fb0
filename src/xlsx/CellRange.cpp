/*
 * Converts between spreadsheet references such as "B2:D5" and zero-based row and column numbers.
 * CellRange::parse() splits at the colon and has parseCell() check each corner, which leaves the
 * letters to columnIndex(). toString() goes the other way through cellName() and columnName().
 */
#include "xlsx/CellRange.h"

namespace xlsx {

namespace {
std::optional<std::pair<int, int>> parseCell(QStringView ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z')
        ++i;
    // Rejects a missing column, more than three letters, or a missing row; the last also makes
    // digits[0] below valid.
    if (i == 0 || i > 3 || i == ref.size())
        return std::nullopt;
    const int column = columnIndex(ref.left(i));
    if (column < 0)
        return std::nullopt;
    const QStringView digits = ref.mid(i);
    // Seven digits are enough for MaxRows and keep the sum below within int.
    if (digits.size() > 7 || digits[0] == u'0')
        return std::nullopt;
    int row = 0;
    for (const QChar c : digits) {
        // isDigit() also accepts digits of other scripts, which the second test turns away.
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
        row = row * 10 + (c.unicode() - u'0');
    }
    if (row < 1 || row > CellRange::MaxRows)
        return std::nullopt;
    return std::make_pair(row - 1, column);
}
} // namespace

QString columnName(int column)
{
    if (column < 0 || column >= CellRange::MaxColumns)
        return {};
    QString name;
    // Letters have no zero digit, hence the shift by one: column 27 gives n = 28, then "B", then n
    // = 1 and "A", so "AB".
    int n = column + 1;
    while (n > 0) {
        const int rem = (n - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        n = (n - 1) / 26;
    }
    return name;
}

int columnIndex(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int n = 0;
    for (const QChar c : letters) {
        if (c < u'A' || c > u'Z')
            return -1;
        n = n * 26 + (c.unicode() - u'A' + 1);
    }
    return n <= CellRange::MaxColumns ? n - 1 : -1;
}

QString cellName(int row, int column)
{
    return columnName(column) + QString::number(row + 1);
}

std::optional<CellRange> CellRange::parse(QStringView reference)
{
    const qsizetype colon = reference.indexOf(u':');
    const auto first = parseCell(colon < 0 ? reference : reference.left(colon));
    if (!first)
        return std::nullopt;
    auto second = first;
    if (colon >= 0) {
        // A second colon stays in this half and makes parseCell() fail.
        second = parseCell(reference.mid(colon + 1));
        if (!second)
            return std::nullopt;
    }
    CellRange r;
    // Sorting each axis separately accepts any two opposite corners: "D2:B5" becomes rows 1 to 4,
    // columns 1 to 3.
    r.firstRow = std::min(first->first, second->first);
    r.lastRow = std::max(first->first, second->first);
    r.firstColumn = std::min(first->second, second->second);
    r.lastColumn = std::max(first->second, second->second);
    return r;
}

QString CellRange::toString() const
{
    const QString first = cellName(firstRow, firstColumn);
    if (isSingleCell())
        return first;
    return first + QLatin1Char(':') + cellName(lastRow, lastColumn);
}

} // namespace xlsx
