#include "xlsx/Worksheet.h"

#include "xlsx/Workbook.h"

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
    const bool inside = r.firstRow >= 0 && r.firstColumn >= 0 && r.lastRow < CellRange::MaxRows
        && r.lastColumn < CellRange::MaxColumns && r.firstRow <= r.lastRow && r.firstColumn <= r.lastColumn;
    return Range(this, inside ? std::optional<CellRange>(r) : std::nullopt, inside ? r.toString() : QString());
}

bool Worksheet::addPicture(const QByteArray &data)
{
    if (m_picture) {
        m_workbook->recordError(QStringLiteral("the worksheet already has a picture"));
        return false;
    }
    if (data.isEmpty()) {
        m_workbook->recordError(QStringLiteral("the picture is empty"));
        return false;
    }
    const auto info = ImageInfo::read(data);
    if (!info) {
        m_workbook->recordError(QStringLiteral("the picture is neither a readable PNG nor a readable JPEG"));
        return false;
    }
    m_picture = Picture{data, *info, 0, 0};
    return true;
}

} // namespace xlsx
