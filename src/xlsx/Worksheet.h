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
    std::optional<double> number; // a numeric value instead of text
};

struct Picture
{
    QByteArray data;
    ImageInfo info;
    int row = 0;    // anchor, zero-based
    int column = 0;
    // Shown size in pixels; 0 keeps the picture's own size.
    int width = 0;
    int height = 0;
    // Distance of the top-left corner from the anchor cell's, in pixels.
    int columnOffset = 0;
    int rowOffset = 0;
    QString description; // alternative text, e.g. the file name

    int shownWidth() const { return width > 0 ? width : info.width; }
    int shownHeight() const { return height > 0 ? height : info.height; }
};

// How a sheet prints. Sizes of the margins are in inches.
struct PageSetup
{
    enum class Orientation { Portrait, Landscape };
    static constexpr int A4 = 9; // the spreadsheet's paper code

    int paperSize = A4;
    Orientation orientation = Orientation::Portrait;
    // Scales the print to this many pages across / down; 0 leaves that
    // direction unlimited, so fitToWidth 1 with fitToHeight 0 keeps every
    // column on one page and lets the rows run on.
    int fitToWidth = 1;
    int fitToHeight = 0;
    bool horizontalCentered = false;
    std::optional<CellRange> printArea;
    // Rows printed again at the top of every page (zero-based, bounds included).
    std::optional<std::pair<int, int>> repeatedRows;
    // Rows (zero-based) after which a new page starts.
    QList<int> rowBreaks;
    double leftMargin = 0.7;
    double rightMargin = 0.7;
    double topMargin = 0.75;
    double bottomMargin = 0.75;
    double headerMargin = 0.3;
    double footerMargin = 0.3;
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
    // own pixel size. Refuses empty data, other formats and a second picture
    // at A1.
    bool addPicture(const QByteArray &data);
    // Embeds a PNG or JPEG picture with its top-left corner `columnOffset` and
    // `rowOffset` pixels into the cell (row, column), scaled to fit inside
    // maxWidth x maxHeight pixels with its proportions kept (never enlarged).
    // Refuses empty data, other formats and a cell outside the sheet.
    bool addPicture(const QByteArray &data, int row, int column, int maxWidth, int maxHeight, int columnOffset = 0,
        int rowOffset = 0, const QString &description = {});

    // Print settings; unset, the sheet prints with the application's defaults.
    void setPageSetup(const PageSetup &setup) { m_pageSetup = setup; }
    const std::optional<PageSetup> &pageSetup() const { return m_pageSetup; }

    using CellMap = std::map<std::pair<int, int>, Cell>; // (row, column)
    const CellMap &cells() const { return m_cells; }
    const QList<CellRange> &merges() const { return m_merges; }
    const std::map<int, double> &columnWidths() const { return m_columnWidths; }
    const std::map<int, double> &rowHeights() const { return m_rowHeights; }
    const QList<Picture> &pictures() const { return m_pictures; }

private:
    friend class Range;
    friend class Workbook;
    Worksheet(Workbook *workbook, QString name);

    Cell &cell(int row, int column) { return m_cells[{ row, column }]; }
    std::optional<ImageInfo> readPicture(const QByteArray &data);

    Workbook *m_workbook;
    QString m_name;
    bool m_gridlinesHidden = false;
    CellMap m_cells;
    QList<CellRange> m_merges;
    std::map<int, double> m_columnWidths;
    std::map<int, double> m_rowHeights;
    QList<Picture> m_pictures;
    std::optional<PageSetup> m_pageSetup;
};

} // namespace xlsx
