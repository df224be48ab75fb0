#pragma once

#include "xlsx/CellRange.h"
#include "xlsx/Format.h"
#include "xlsx/ImageInfo.h"
#include "xlsx/Range.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace xlsx {

class Workbook;

// One cell: its named style (0 = the default "Normal"), the format it has of
// its own and its text.
struct Cell
{
    int styleIndex = 0;
    OwnFormat own;
    std::optional<QString> text;
};

struct Picture
{
    QByteArray data;
    ImageInfo info;
    int row = 0;    // anchor, zero-based
    int column = 0;
};

class Worksheet final
{
public:
    Q_DISABLE_COPY_MOVE(Worksheet)

    const QString &name() const { return m_name; }

    void setGridlinesHidden(bool hidden) { m_gridlinesHidden = hidden; }
    bool gridlinesHidden() const { return m_gridlinesHidden; }

    // "A1" or "A1:C4". An invalid reference gives a range that only records
    // an error on the workbook when used.
    Range range(QStringView reference);
    Range range(const CellRange &range);

    // Embeds a PNG or JPEG picture anchored at the top-left corner of A1 at its
    // own pixel size. Refuses empty data, other formats and a second picture.
    bool addPicture(const QByteArray &data);

    using CellMap = std::map<std::pair<int, int>, Cell>; // (row, column)
    const CellMap &cells() const { return m_cells; }
    const QList<CellRange> &merges() const { return m_merges; }
    const std::map<int, double> &columnWidths() const { return m_columnWidths; }
    const std::map<int, double> &rowHeights() const { return m_rowHeights; }
    const std::optional<Picture> &picture() const { return m_picture; }

private:
    friend class Range;
    friend class Workbook;
    Worksheet(Workbook *workbook, QString name);

    Cell &cell(int row, int column) { return m_cells[{row, column}]; }

    Workbook *m_workbook;
    QString m_name;
    bool m_gridlinesHidden = false;
    CellMap m_cells;
    QList<CellRange> m_merges;
    std::map<int, double> m_columnWidths;
    std::map<int, double> m_rowHeights;
    std::optional<Picture> m_picture;
};

} // namespace xlsx
