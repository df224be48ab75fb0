/*
 * Hands out ranges on a sheet and takes in pictures, with the workbook as the place where refusals
 * are recorded. A bad reference or range still yields a Range, only one built without a cell
 * range. Both ways of adding a picture check the position first, then let readPicture() identify
 * the data, and append last, so a refused call leaves the list as it was.
 */
#include "xlsx/Worksheet.h"

#include "xlsx/Workbook.h"

#include <algorithm>
#include <cmath>

namespace xlsx {

Worksheet::Worksheet(Workbook *workbook, QString name)
    : m_workbook(workbook)
    , m_name(std::move(name))
{
}

Range Worksheet::range(QStringView reference)
{
    return Range(this, CellRange::parse(reference), reference.toString());
}

Range Worksheet::range(const CellRange &r)
{
    // Reversed bounds are refused as well, not swapped: firstRow 5 with lastRow 3 counts as
    // outside.
    const bool inside = r.firstRow >= 0 && r.firstColumn >= 0 && r.lastRow < CellRange::MaxRows
        && r.lastColumn < CellRange::MaxColumns && r.firstRow <= r.lastRow && r.firstColumn <= r.lastColumn;
    return Range(this, inside ? std::optional<CellRange>(r) : std::nullopt, inside ? r.toString() : QString());
}

std::optional<ImageInfo> Worksheet::readPicture(const QByteArray &data)
{
    if (data.isEmpty()) {
        m_workbook->recordError(QStringLiteral("the picture is empty"));
        return std::nullopt;
    }
    auto info = ImageInfo::read(data);
    if (!info)
        m_workbook->recordError(QStringLiteral("the picture is neither a readable PNG nor a readable JPEG"));
    return info;
}

bool Worksheet::addPicture(const QByteArray &data)
{
    // Pictures put at A1 by the other overload count here too.
    for (const Picture &p : std::as_const(m_pictures)) {
        if (p.row == 0 && p.column == 0) {
            m_workbook->recordError(QStringLiteral("the worksheet already has a picture at A1"));
            return false;
        }
    }
    const auto info = readPicture(data);
    if (!info)
        return false;
    // The shown size stays 0, so shownWidth() and shownHeight() fall back to the picture's own.
    m_pictures.append(Picture { data, *info, 0, 0 });
    return true;
}

bool Worksheet::addPicture(const QByteArray &data, int row, int column, int maxWidth, int maxHeight, int columnOffset,
    int rowOffset, const QString &description)
{
    if (row < 0 || column < 0 || row >= CellRange::MaxRows || column >= CellRange::MaxColumns || maxWidth <= 0
        || maxHeight <= 0 || columnOffset < 0 || rowOffset < 0) {
        m_workbook->recordError(QStringLiteral("a picture needs a cell inside the sheet and a positive size"));
        return false;
    }
    const auto info = readPicture(data);
    if (!info)
        return false;
    Picture p { data, *info, row, column };
    // Scale down to the box, keeping the proportions; never enlarge.
    const double scale = std::min({ 1.0, double(maxWidth) / info->width, double(maxHeight) / info->height });
    // A 400 x 100 picture in a 200 x 200 box gets the scale min(1, 0.5, 2) = 0.5 and shows at 200
    // x 50. The floor of 1 matters because a side rounded to 0 would be read as "own size".
    p.width = std::max(1, int(std::lround(info->width * scale)));
    p.height = std::max(1, int(std::lround(info->height * scale)));
    p.columnOffset = columnOffset;
    p.rowOffset = rowOffset;
    p.description = description;
    m_pictures.append(std::move(p));
    return true;
}

} // namespace xlsx
