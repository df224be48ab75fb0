/*
 * Lays one table out on the first sheet of a fresh workbook and returns the saved bytes: title in
 * row 0, headers in row 1, data from row 2 on. The workbook lives for one call, while the error
 * text stays until the next build() clears it.
 */
#include "export/ChartDataWorkbook.h"

#include "xlsx/CellRange.h"
#include "xlsx/Workbook.h"

#include <algorithm>

QByteArray ChartDataWorkbook::build(const QString &title, const QStringList &headers, const QList<QVariantList> &rows)
{
    m_error.clear();
    xlsx::Workbook book;
    xlsx::Worksheet &sheet = *book.worksheet(0);
    const auto cell = [&sheet](int row, int column) { return sheet.range(xlsx::CellRange { row, column, row, column }); };
    cell(0, 0).setText(title).setBold(true).setFontSize(13);
    for (int c = 0; c < headers.size(); ++c) {
        cell(1, c).setText(headers.at(c)).setBold(true).setFill(xlsx::Color::rgb(0xD9D9D9));
        // Wide enough for the header and the longest text below it.
        qsizetype width = headers.at(c).size();
        for (const QVariantList &row : rows)
            if (c < row.size())
                width = std::max(width, row.at(c).toString().size());
        // Two spare characters, held between 8 and 60: a longest text of 4 gives 8, one of 20
        // gives 22, one of 70 gives 60.
        cell(1, c).setColumnWidth(double(std::clamp<qsizetype>(width + 2, 8, 60)));
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList &row = rows.at(r);
        // A row may be shorter or longer than the header list; cells past the last header are
        // written but get no width.
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
                cell(r + 2, c).setNumber(v.toDouble());
                break;
            default:
                cell(r + 2, c).setText(v.toString());
            }
        }
    }
    const QByteArray bytes = book.saveToBytes();
    if (bytes.isEmpty())
        m_error = book.errorString();
    return bytes;
}
