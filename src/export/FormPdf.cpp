/*
 * Draws a filled report workbook and its photos into a PDF. exportTo reads the logo, fills the
 * workbook and has write make the PDF in memory before the target file is touched. write sets up
 * the page, then uses one painter for paintSheet on the first page and paintPhotos on the pages
 * after it. Lengths are in points throughout: sheet measures in characters or pixels are converted
 * on the way in, and the fit to the page is a transform on the painter.
 */
#include "export/FormPdf.h"

#include "export/ExcelSave.h"
#include "export/NonconformityForm.h"
#include "export/ReportWorkbook.h"
#include "xlsx/Workbook.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <cmath>

namespace {
constexpr double PointsPerPixel = 0.75; // 72 / 96

// Column width in the sheet's character units to points, as the spreadsheet
// lays it out: a digit is 7 px wide and every column has 5 px of padding.
double columnPoints(const xlsx::Worksheet &sheet, int column)
{
    const auto it = sheet.columnWidths().find(column);
    const double characters = it == sheet.columnWidths().end() ? 8.43 : it->second;
    return std::trunc(characters * 7 + 5) * PointsPerPixel;
}

// Heights are used as points already, so unlike column widths they are not converted.
double rowPoints(const xlsx::Worksheet &sheet, int row)
{
    const auto it = sheet.rowHeights().find(row);
    return it == sheet.rowHeights().end() ? ReportWorkbook::DefaultRowHeight : it->second;
}

QColor toQColor(xlsx::Color c)
{
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
    return QColor::fromRgba(c.argb);
}

// One, two and three pixels at 0.75 points. The 0 for None must not reach a pen, since Qt draws a
// pen of width 0 as a hairline; paintSheet leaves out such sides beforehand.
double lineWidth(xlsx::BorderStyle style)
{
    switch (style) {
    case xlsx::BorderStyle::Thin:
        return 0.75;
    case xlsx::BorderStyle::Medium:
        return 1.5;
    case xlsx::BorderStyle::Thick:
        return 2.25;
    case xlsx::BorderStyle::None:
        break;
    }
    return 0;
}

// Running edge positions of the sheet before scaling. Ranges are zero-based and include their last
// cell, hence the + 1: with two columns of 48 points x is {0, 48, 96}, and a range over columns 0
// to 1 spans 0 to 96. A range has to lie inside the rows and columns the grid was built for.
struct Grid
{
    QList<double> x; // column edges, columns + 1 values
    QList<double> y; // row edges
    QRectF rect(const xlsx::CellRange &r) const
    {
        return QRectF(QPointF(x[r.firstColumn], y[r.firstRow]), QPointF(x[r.lastColumn + 1], y[r.lastRow + 1]));
    }
};

// Returns the first merged range that contains the cell, or null for a cell that stands alone.
const xlsx::CellRange *mergeOf(const xlsx::Worksheet &sheet, int row, int column)
{
    for (const xlsx::CellRange &m : sheet.merges())
        if (m.contains(row, column))
            return &m;
    return nullptr;
}

void paintText(QPainter &p, const QRectF &cellRect, const xlsx::Style &style, const QString &text)
{
    QFont font(style.font.name);
    font.setPointSizeF(style.font.size);
    font.setBold(style.font.bold);
    p.setFont(font);
    p.setPen(style.font.color ? toQColor(*style.font.color) : QColor(Qt::black));
    Qt::Alignment align;
    switch (style.alignment.horizontal) {
    case xlsx::HAlign::General:
    case xlsx::HAlign::Left:
        align = Qt::AlignLeft;
        break;
    case xlsx::HAlign::Center:
        align = Qt::AlignHCenter;
        break;
    case xlsx::HAlign::Right:
        align = Qt::AlignRight;
        break;
    }
    switch (style.alignment.vertical) {
    case xlsx::VAlign::Bottom:
        align |= Qt::AlignBottom;
        break;
    case xlsx::VAlign::Top:
        align |= Qt::AlignTop;
        break;
    case xlsx::VAlign::Center:
        align |= Qt::AlignVCenter;
        break;
    }
    // Keeps the text 2 points off the sides and 1 point off the top and bottom, measured before
    // the sheet is scaled.
    const QRectF inner = cellRect.adjusted(2, 1, -2, -1);
    if (style.alignment.wrap) {
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        p.save();
        // Wrapped text that is too tall is cut at the cell's edge instead of running into the row
        // below. The save and restore around it keep the clip from affecting later cells.
        p.setClipRect(cellRect);
        p.drawText(inner, text, option);
        p.restore();
    } else {
        // Unwrapped text runs on past its cell, as in the spreadsheet.
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.drawText(inner, int(align) | Qt::TextDontClip | Qt::TextSingleLine, line);
    }
}

// Lays the photos out two across and three down, on new pages after the sheet. Without photos the
// loop does not run and no page is added.
void paintPhotos(QPdfWriter &writer, QPainter &p, const QList<ReportFormValues::Photo> &photos, const QRectF &page)
{
    constexpr int across = 2;
    constexpr int down = 3;
    const double nameHeight = 28;
    const double gap = 14;
    // On a page of 500 by 700 points a box is (500 - 14) / 2 = 243 wide and (700 - 24 - 28) / 3 -
    // 28 = 188 high. Rows then start 230 apart, at 24, 254 and 484, and the last name strip ends
    // at 484 + 188 + 28 = 700, the bottom of the page.
    const double boxWidth = (page.width() - gap) / across;
    const double boxHeight = (page.height() - 24 - (down - 1) * gap) / down - nameHeight;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        // Place on the current page: photo 7 (the eighth) gets 1, which is the second column of
        // the first row on the second photo page. Place 0 starts a new page.
        const int onPage = int(i % (across * down));
        if (onPage == 0) {
            writer.newPage();
            QFont title(QStringLiteral("Times New Roman"));
            title.setPointSizeF(12);
            title.setBold(true);
            p.setFont(title);
            p.setPen(Qt::black);
            p.drawText(QRectF(page.left(), page.top(), page.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                QStringLiteral("ŞƏKİLLƏR / PHOTOS"));
        }
        const QRectF box(page.left() + (onPage % across) * (boxWidth + gap),
            page.top() + 24 + (onPage / across) * (boxHeight + nameHeight + gap), boxWidth, boxHeight);
        QImageReader reader(photos.at(i).path);
        // Turns the picture as its orientation metadata says when it is read.
        reader.setAutoTransform(true);
        // Decode at about 200 dpi for the box, not at the camera's size.
        const QSize full = reader.size();
        const double dots = 200.0 / 72.0;
        // A format that does not tell its size in advance is decoded in full. Otherwise the size
        // is just ever reduced: for a box of 243 by 188 points the limit is 675 by 522 dots, so a
        // photo of 4000 by 3000 is decoded at 675 by 506.
        if (full.isValid()) {
            const QSize fitted = full.scaled(QSizeF(box.size() * dots).toSize(), Qt::KeepAspectRatio);
            if (fitted.width() < full.width())
                reader.setScaledSize(fitted);
        }
        const QImage image = reader.read();
        QFont font(QStringLiteral("Calibri"));
        font.setPointSizeF(9);
        p.setFont(font);
        p.setPen(Qt::black);
        // Also the case for an empty path or a missing file: the photo keeps its place and name,
        // with a note in the frame.
        if (image.isNull()) {
            p.drawRect(box);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("Şəkil oxunmadı / Picture could not be read"));
        } else {
            // Uses the size of the decoded image, after any turn, so a portrait photo keeps its
            // proportions. A small picture is enlarged to fill the box in one direction and
            // centred in the other.
            const QSizeF shown = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF at(box.left() + (box.width() - shown.width()) / 2,
                box.top() + (box.height() - shown.height()) / 2, shown.width(), shown.height());
            p.drawImage(at, image);
        }
        QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        p.drawText(QRectF(box.left(), box.bottom() + 3, box.width(), nameHeight - 3), photos.at(i).name, option);
    }
}
} // namespace

// Works in three passes whose order matters: fills and texts, then borders, then pictures, so that
// a later cell's fill cannot cover a border already drawn.
void FormPdf::paintSheet(QPainter &p, const xlsx::Workbook &book, int rows, int columns, const QRectF &target)
{
    const xlsx::Worksheet &sheet = book.sheet(0);
    Grid grid;
    grid.x.append(0);
    for (int c = 0; c < columns; ++c)
        grid.x.append(grid.x.last() + columnPoints(sheet, c));
    grid.y.append(0);
    for (int r = 0; r < rows; ++r)
        grid.y.append(grid.y.last() + rowPoints(sheet, r));
    const double width = grid.x.last();
    const double height = grid.y.last();
    // The smaller ratio makes both directions fit without distortion. A sheet of 600 by 1000 in a
    // target of 500 by 750 gets min(0.83, 0.75) = 0.75, is 450 wide and starts 25 points in. Width
    // and height must not be zero.
    const double scale = std::min(target.width() / width, target.height() / height);

    // Paired with the restore at the end; without it the photo pages would inherit this shift and
    // scale. The shift comes before the scale so that it counts in target points.
    p.save();
    p.translate(target.left() + (target.width() - width * scale) / 2, target.top());
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, true);

    // The cell's own formatting is laid over the named style its index points to.
    const auto styleOf
        = [&](const xlsx::Cell &cell) { return cell.own.over(book.namedStyles().at(cell.styleIndex).style); };
    const auto &cells = sheet.cells();

    // Fills and texts: once per merged range (its top-left cell), else per cell.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const xlsx::CellRange *merge = mergeOf(sheet, r, c);
            // The other cells of a merged range are passed over here, as their fill would paint
            // over the text of the top-left one.
            if (merge && (merge->firstRow != r || merge->firstColumn != c))
                continue;
            const auto it = cells.find({ r, c });
            if (it == cells.end())
                continue;
            const xlsx::Style style = styleOf(it->second);
            const QRectF rect = grid.rect(merge ? *merge : xlsx::CellRange { r, c, r, c });
            if (style.fill)
                p.fillRect(rect, toQColor(*style.fill));
            if (it->second.text && !it->second.text->isEmpty())
                paintText(p, rect, style, *it->second.text);
        }
    }

    // Borders: every cell draws its own sides that lie on the edge of its merged range.
    for (const auto &[pos, cell] : cells) {
        const auto [r, c] = pos;
        // The grid has no edges for cells beyond the area drawn.
        if (r >= rows || c >= columns)
            continue;
        const xlsx::Style style = styleOf(cell);
        const xlsx::CellRange *merge = mergeOf(sheet, r, c);
        const xlsx::CellRange area = merge ? *merge : xlsx::CellRange { r, c, r, c };
        // The rectangle of this one cell, even inside a merge. In a merge over columns 0 to 2 of
        // one row, cell 0 draws left, top and bottom, cell 1 top and bottom, cell 2 top, bottom
        // and right, which together outline the range.
        const QRectF rect = grid.rect({ r, c, r, c });
        const auto line = [&](xlsx::Side side, QPointF a, QPointF b) {
            const xlsx::BorderLine &l = style.border[side];
            if (l.style == xlsx::BorderStyle::None)
                return;
            // Square caps run past the ends by half the line's width, which closes the corners
            // where two sides meet.
            p.setPen(QPen(toQColor(l.color), lineWidth(l.style), Qt::SolidLine, Qt::SquareCap));
            p.drawLine(a, b);
        };
        if (c == area.firstColumn)
            line(xlsx::Side::Left, rect.topLeft(), rect.bottomLeft());
        if (c == area.lastColumn)
            line(xlsx::Side::Right, rect.topRight(), rect.bottomRight());
        if (r == area.firstRow)
            line(xlsx::Side::Top, rect.topLeft(), rect.topRight());
        if (r == area.lastRow)
            line(xlsx::Side::Bottom, rect.bottomLeft(), rect.bottomRight());
    }

    // Pictures at their shown size, over the cells.
    for (const xlsx::Picture &picture : sheet.pictures()) {
        if (picture.row >= rows || picture.column >= columns)
            continue;
        QImage image;
        image.loadFromData(picture.data);
        // Offsets and shown size are in pixels and become points here; the painter's scale then
        // applies to them as to the cells.
        const QPointF at(grid.x[picture.column] + picture.columnOffset * PointsPerPixel,
            grid.y[picture.row] + picture.rowOffset * PointsPerPixel);
        p.drawImage(QRectF(at, QSizeF(picture.shownWidth(), picture.shownHeight()) * PointsPerPixel), image);
    }
    p.restore();
}

bool FormPdf::write(
    QIODevice *device, const xlsx::Workbook &book, const QList<ReportFormValues::Photo> &photos, QString *error)
{
    // The PDF engine does not say when its device fails: the PDF is made in
    // memory and then written to `device`, whose every write is checked.
    QByteArray pdf;
    QBuffer memory(&pdf);
    memory.open(QIODevice::WriteOnly);
    QPdfWriter writer(&memory);
    writer.setTitle(QStringLiteral("UYĞUNSUZLUQ HESABATI / NONCONFORMITY REPORT"));
    writer.setCreator(QStringLiteral("NCR Desk"));
    writer.setResolution(72); // painter units are points
    const xlsx::PageSetup setup = NonconformityForm::pageSetup();
    // The form's margins are in inches: 0.5 becomes 36 points. The layout is set before the
    // painter begins so that it holds for the first page.
    const QMarginsF margins(
        setup.leftMargin * 72, setup.topMargin * 72, setup.rightMargin * 72, setup.bottomMargin * 72);
    if (!writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Point))) {
        if (error)
            *error = QStringLiteral("the PDF page layout was refused");
        return false;
    }
    QPainter p;
    if (!p.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot start the PDF");
        return false;
    }
    // The painter's origin is already the corner inside the margins, so the page starts at (0, 0)
    // and just the size of the printable area is taken.
    const QRectF page(QPointF(0, 0), writer.pageLayout().paintRect(QPageLayout::Point).size());
    paintSheet(p, book, NonconformityForm::Rows, NonconformityForm::Columns, page);
    paintPhotos(writer, p, photos, page);
    // Ending the painter completes the PDF in `pdf`; before this the bytes are not a whole
    // document and must not be passed on.
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("cannot finish the PDF");
        return false;
    }
    return ExcelSave::writeAll(*device, pdf, error);
}

bool FormPdf::exportTo(const QString &target, const ReportFormValues &values, const QString &logoPath, QString *error)
{
    const auto logo = ExcelSave::readLogo(logoPath, error);
    if (!logo)
        return false;
    xlsx::Workbook book;
    ReportWorkbook::fill(book, values, *logo);
    if (book.hasError()) {
        if (error)
            *error = book.errorString();
        return false;
    }
    // Collected in memory first, so a PDF that cannot be made leaves the target as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!write(&buffer, book, values.photos, error))
        return false;
    buffer.close();
    return ExcelSave::writeFile(target, bytes, error);
}
