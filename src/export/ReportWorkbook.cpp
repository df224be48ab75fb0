#include "export/ReportWorkbook.h"

#include "export/ExcelSave.h"
#include "export/NonconformityForm.h"
#include "xlsx/ImageInfo.h"
#include "xlsx/Workbook.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using V = ReportFormValues;

namespace {
// Where each text goes: the range of its placeholder. The text stands in the
// range's top-left cell, or in every cell where the blank form repeats its
// placeholder there (F21:G21).
struct Place
{
    const char16_t *cells;
    QString V::*field;
    bool everyCell = false;
};

const Place places[] = {
    { u"B5:E5", &V::date },
    { u"B6:E6", &V::area },
    { u"B7:G7", &V::initiator },
    { u"B8:G8", &V::raisedTo },
    { u"C9:G9", &V::raisedToName },
    { u"B10:G10", &V::appliesTo },
    { u"B11:G11", &V::others },
    { u"A13:F14", &V::finding },
    { u"A15:F20", &V::description },
    { u"G15:G20", &V::standardClause },
    { u"C21", &V::initiatorSigned },
    { u"F21:G21", &V::raisedToSigned, true },
    { u"B23:G23", &V::rcaRequired },
    { u"B24:G24", &V::causes },
    { u"B25:G25", &V::otherCauses },
    { u"A26:G29", &V::whyChain },
    { u"C30:G30", &V::rcaTeam },
    { u"B32", &V::actionType },
    { u"A33:F37", &V::correctiveAction },
    { u"G33", &V::assignedPerson },
    { u"G35", &V::targetDate },
    { u"G37", &V::completionDate },
    { u"B38", &V::actionAccepted },
    { u"D38:G38", &V::notAcceptedReason },
    { u"C39:G39", &V::followUp },
    { u"C40:G40", &V::verifiedBy },
    { u"A42:G45", &V::documentsRevised },
    { u"A47:G50", &V::attachments },
    { u"D52:G52", &V::closureVerifiedBy },
};

constexpr double MaxRowHeight = 409; // the spreadsheet's limit, in points

// Advance of one character in pixels at 96 dpi for the form's 11-point fonts
// (Times New Roman and Calibri are close enough at this size), on the wide
// side: a row a little too tall shows space, one too short hides text.
double characterWidth(QChar c)
{
    static const QString narrowLower = QStringLiteral("ijlftrı'!|.,:;");
    static const QString wideLower = QStringLiteral("mwşğ");
    static const QString narrowUpper = QStringLiteral("IJİ");
    static const QString wideUpper = QStringLiteral("MWŞĞ@");
    if (c == u' ')
        return 3.7;
    if (narrowLower.contains(c))
        return 4.4;
    if (narrowUpper.contains(c))
        return 5.6;
    if (wideLower.contains(c))
        return 11.2;
    if (wideUpper.contains(c))
        return 13.8;
    if (c.isDigit())
        return 7.4;
    if (c.isUpper())
        return 10.4;
    return 6.6;
}

double textWidth(QStringView text)
{
    double w = 0;
    for (const QChar c : text)
        w += characterWidth(c);
    return w;
}

double rowHeight(const xlsx::Worksheet &sheet, int row)
{
    const auto it = sheet.rowHeights().find(row);
    return it == sheet.rowHeights().end() ? ReportWorkbook::DefaultRowHeight : it->second;
}

double rangeWidth(const xlsx::Worksheet &sheet, const xlsx::CellRange &r)
{
    double w = 0;
    for (int c = r.firstColumn; c <= r.lastColumn; ++c) {
        const auto it = sheet.columnWidths().find(c);
        w += it == sheet.columnWidths().end() ? 8.43 : it->second;
    }
    return w;
}

// Grows the rows of `r` evenly until `text` fits (each row within the
// spreadsheet's limit); never shrinks a row.
void growToFit(xlsx::Worksheet &sheet, const xlsx::CellRange &r, const QString &text)
{
    const double need = ReportWorkbook::wrappedLines(text, rangeWidth(sheet, r)) * ReportWorkbook::LineHeight;
    double have = 0;
    for (int row = r.firstRow; row <= r.lastRow; ++row)
        have += rowHeight(sheet, row);
    if (need <= have)
        return;
    const int rows = r.lastRow - r.firstRow + 1;
    const double extra = std::ceil((need - have) / rows * 4) / 4; // quarter points
    for (int row = r.firstRow; row <= r.lastRow; ++row)
        sheet.range(xlsx::CellRange { row, 0, row, 0 })
            .setRowHeight(std::min(MaxRowHeight, rowHeight(sheet, row) + extra));
}

void fillValues(xlsx::Worksheet &sheet, const ReportFormValues &values)
{
    for (const Place &p : places) {
        const QString &text = values.*(p.field);
        const auto range = *xlsx::CellRange::parse(QStringView(p.cells));
        const xlsx::CellRange topLeft { range.firstRow, range.firstColumn, range.firstRow, range.firstColumn };
        sheet.range(range).clearText().setWrap(true);
        if (text.isEmpty())
            continue;
        sheet.range(p.everyCell ? range : topLeft).setText(text);
        growToFit(sheet, range, text);
    }
}

// Photo sheet: columns A and C hold the boxes, B is a gap; row 1 is the
// title (repeated on every printed page), then per photo pair a block of
// picture rows, a name row and a gap row.
constexpr int PictureRows = 11;
constexpr double PictureRowHeight = 18; // 11 x 18 pt = 264 px, room for a 250 px box
constexpr int BlockRows = PictureRows + 2;
constexpr int BoxOffset = 8; // pixels from the box's cell corner
constexpr double BoxColumnWidth = 45; // 320 px
constexpr int FirstBlockRow = 1;

void fillPhotos(xlsx::Workbook &book, const ReportFormValues &values)
{
    if (values.photos.isEmpty())
        return;
    xlsx::Worksheet *sheet = book.addWorksheet(ReportWorkbook::photoSheetName());
    if (!sheet)
        return;
    sheet->setGridlinesHidden(true);
    sheet->range(u"A1").setColumnWidth(BoxColumnWidth);
    sheet->range(u"B1").setColumnWidth(2);
    sheet->range(u"C1").setColumnWidth(BoxColumnWidth);
    sheet->range(u"A1:C1")
        .merge()
        .setFontName(QStringLiteral("Times New Roman"))
        .setFontSize(14)
        .setBold(true)
        .setHorizontal(xlsx::HAlign::Center)
        .setVertical(xlsx::VAlign::Center);
    sheet->range(u"A1").setText(QStringLiteral("UYĞUNSUZLUQ HESABATI — ŞƏKİLLƏR / NONCONFORMITY REPORT — PHOTOS"));
    sheet->range(u"A1").setRowHeight(30);

    const int blocks = int((values.photos.size() + 1) / 2);
    xlsx::PageSetup setup = NonconformityForm::pageSetup();
    const int lastRow = FirstBlockRow + blocks * BlockRows - 1;
    setup.printArea = xlsx::CellRange { 0, 0, lastRow, 2 };
    setup.repeatedRows = std::pair { 0, 0 };
    const int blocksPerPage = ReportWorkbook::PhotosPerPage / 2;
    for (int b = blocksPerPage; b < blocks; b += blocksPerPage)
        setup.rowBreaks.append(FirstBlockRow + b * BlockRows - 1);
    sheet->setPageSetup(setup);

    for (qsizetype i = 0; i < values.photos.size(); ++i) {
        const auto &photo = values.photos.at(i);
        const int top = FirstBlockRow + int(i / 2) * BlockRows;
        const int column = int(i % 2) * 2;
        sheet->range(xlsx::CellRange { top, 0, top + PictureRows - 1, 0 }).setRowHeight(PictureRowHeight);
        QFile file(photo.path);
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (xlsx::ImageInfo::read(data)) {
            sheet->addPicture(data, top, column, ReportWorkbook::PhotoBoxWidth, ReportWorkbook::PhotoBoxHeight,
                BoxOffset, BoxOffset, photo.name);
        } else {
            // One unreadable photo should not cost the office the whole form.
            sheet->range(xlsx::CellRange { top, column, top, column })
                .setText(QStringLiteral("Şəkil oxunmadı / Picture could not be read"))
                .setHorizontal(xlsx::HAlign::Center)
                .setVertical(xlsx::VAlign::Top);
        }
        sheet->range(xlsx::CellRange { top + PictureRows, column, top + PictureRows, column })
            .setText(photo.name)
            .setHorizontal(xlsx::HAlign::Center)
            .setVertical(xlsx::VAlign::Top)
            .setWrap(true);
        growToFit(*sheet, xlsx::CellRange { top + PictureRows, column, top + PictureRows, column }, photo.name);
    }
}
} // namespace

int ReportWorkbook::wrappedLines(QStringView text, double widthChars)
{
    // Column width units are the width of a digit (7 px) plus 5 px of
    // padding; the cell keeps about 3 px clear on either side.
    const double available = std::max(7.0, widthChars * 7 + 5 - 6);
    const double space = textWidth(u" ");
    int lines = 0;
    for (const QStringView paragraph : text.tokenize(u'\n')) {
        int l = 1;
        double x = 0;
        for (const QStringView word : paragraph.tokenize(u' ')) {
            const double w = textWidth(word);
            if (x > 0 && x + space + w <= available) {
                x += space + w;
                continue;
            }
            if (x > 0) {
                ++l;
                x = 0;
            }
            if (w <= available) {
                x = w;
                continue;
            }
            // A word wider than the cell breaks between its characters.
            for (const QChar c : word) {
                const double cw = characterWidth(c);
                if (x > 0 && x + cw > available) {
                    ++l;
                    x = 0;
                }
                x += cw;
            }
        }
        lines += l;
    }
    return std::max(1, lines);
}

void ReportWorkbook::fill(xlsx::Workbook &book, const ReportFormValues &values, const QByteArray &logo)
{
    NonconformityForm::fill(book);
    fillValues(*book.worksheet(0), values);
    if (!book.hasError())
        book.worksheet(0)->addPicture(logo);
    fillPhotos(book, values);
}

QByteArray ReportWorkbook::build(const ReportFormValues &values, const QByteArray &logo, QString *error)
{
    xlsx::Workbook book;
    fill(book, values, logo);
    QByteArray bytes = book.saveToBytes();
    if (bytes.isEmpty() && error)
        *error = book.errorString();
    return bytes;
}

bool ReportWorkbook::exportTo(
    const QString &target, const ReportFormValues &values, const QString &logoPath, QString *error)
{
    const auto logo = ExcelSave::readLogo(logoPath, error);
    if (!logo)
        return false;
    const QByteArray bytes = build(values, *logo, error);
    if (bytes.isEmpty())
        return false;
    return ExcelSave::writeFile(target, bytes, error);
}
