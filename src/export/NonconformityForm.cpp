/*
 * Draws the blank report form on the first sheet of a workbook. fill() sets up the page, registers
 * the named styles, sizes columns and rows, then runs one function per section, top to bottom, all
 * writing through the same Map. The styles come before the sections because cells refer to them by
 * name. Cell addresses are fixed, and ReportWorkbook later puts a report's texts into the same
 * ranges through its own table, so a box moved here has to move there too.
 */
#include "export/NonconformityForm.h"

#include "xlsx/Workbook.h"

using xlsx::BorderStyle;
using xlsx::Color;
using xlsx::HAlign;
using xlsx::Side;
using xlsx::VAlign;

namespace {
constexpr Color Black = Color::rgb(0x000000);
constexpr Color White = Color::rgb(0xFFFFFF);
constexpr Color LightGrey = Color::rgb(0xD9D9D9);
constexpr Color BarGrey = Color::rgb(0x808080);

// These names are the only link between a cell and its formatting: registerStyles() adds each one
// to the workbook, and the section functions pass the same constant to Map.
const QString DataCell = QStringLiteral("borderEmptyColorAndNoBoldAndHLeftVTop");
const QString Image = QStringLiteral("image");
const QString Report = QStringLiteral("report");
const QString Info = QStringLiteral("info");
const QString Area = QStringLiteral("area");
const QString DateStyle = QStringLiteral("dateStyle");
const QString FindingStyle = QStringLiteral("findingStyle");
const QString Style77 = QStringLiteral("style77");

// The two spellings differ only in how they look on the blank form. ReportWorkbook clears a box by
// its range, not by searching for the wording, so either can change freely.
const QString Placeholder = QStringLiteral("Bura yazilacaq");
const QString PlaceholderCapital = QStringLiteral("Bura Yazilacaq");

struct StyleDef
{
    // Refers to one of the constants above, which outlive the local table in registerStyles().
    const QString &name;
    const char *font;
    double size;
    bool bold;
    Color fontColor;
    // Without a value the style has no fill of its own, and a section that wants one sets it on
    // the cell.
    std::optional<Color> fill;
    bool wrap;
    HAlign horizontal;
    VAlign vertical;
};

void registerStyles(xlsx::Workbook &book)
{
    const char *tnr = "Times New Roman";
    const char *calibri = "Calibri";
    // The entries are positional, in the order of the StyleDef members. Labels that contain a line
    // break need wrap on, either here or set on the cell, or the break does not show.
    const StyleDef defs[] = {
        {DataCell, tnr, 11, false, Black, std::nullopt, false, HAlign::Left, VAlign::Top},
        {Image, calibri, 11, false, Black, std::nullopt, false, HAlign::General, VAlign::Bottom},
        {Report, tnr, 16, true, Black, std::nullopt, true, HAlign::Center, VAlign::Center},
        {Info, tnr, 11, false, Black, std::nullopt, false, HAlign::General, VAlign::Bottom},
        {Area, tnr, 11, true, Black, std::nullopt, false, HAlign::General, VAlign::Bottom},
        {DateStyle, calibri, 11, false, Black, std::nullopt, false, HAlign::General, VAlign::Bottom},
        {FindingStyle, calibri, 11, true, White, std::nullopt, false, HAlign::General, VAlign::Bottom},
        {Style77, tnr, 11, true, Black, LightGrey, true, HAlign::General, VAlign::Bottom},
    };
    for (const StyleDef &d : defs) {
        // A null result ends the registration at once, so the styles after the failing one are not
        // added.
        xlsx::Style *s = book.addNamedStyle(d.name);
        if (!s)
            return; // the workbook holds the error
        s->font.name = QLatin1String(d.font);
        s->font.size = d.size;
        s->font.bold = d.bold;
        s->font.color = d.fontColor;
        s->fill = d.fill;
        s->alignment.wrap = d.wrap;
        s->alignment.horizontal = d.horizontal;
        s->alignment.vertical = d.vertical;
        // Applies to each named style, so cells styled through merged() or cell() arrive framed.
        // Cells taken through plain() have to set their own borders.
        s->setBorder(BorderStyle::Thick, Black);
    }
}

void layout(xlsx::Worksheet &sheet)
{
    // The row in these addresses is irrelevant, they only pick the column. ReportWorkbook adds up
    // the same widths to estimate wrapping: B5:E5 is 21.86 + 38.86 + 20 + 18.29 = 99.01 wide, so a
    // narrower column here makes filled-in rows grow sooner.
    const std::pair<const char16_t *, double> widths[] = {
        {u"A1", 21.71}, {u"B1", 21.86}, {u"C1", 38.86}, {u"D1", 20}, {u"E1", 18.29}, {u"F1", 17}, {u"G1", 26.71}};
    for (const auto &[cell, width] : widths)
        sheet.range(QStringView(cell)).setColumnWidth(width);
    // Rows that are not listed get no explicit height, and ReportWorkbook counts them at its
    // DefaultRowHeight. All of these are starting heights, which growToFit() may raise for long
    // texts but does not lower.
    for (const int row : {10, 11, 21, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 52})
        sheet.range(QStringLiteral("A%1").arg(row)).setRowHeight(30);
    sheet.range(u"A23").setRowHeight(27);
}

// Addresses cells of one sheet and returns the range, so a caller can chain extra formatting on
// top of the named style. It keeps only a reference, so the sheet must outlive it.
class Map
{
public:
    explicit Map(xlsx::Worksheet &sheet)
        : m_sheet(sheet)
    {
    }
    // A merged range in a named style, its text in the top-left cell.
    xlsx::Range merged(QStringView ref, const QString &style, const QString &text = {})
    {
        xlsx::Range r = m_sheet.range(ref);
        r.setNamedStyle(style).merge();
        // The default text is null and writes nothing. The test is isNull(), not isEmpty(), so an
        // empty but non-null text would still be written.
        if (!text.isNull())
            topLeft(ref).setText(text);
        return r;
    }
    // Single cells (or each cell of a range, unmerged) in a named style.
    xlsx::Range cell(QStringView ref, const QString &style, const QString &text = {})
    {
        xlsx::Range r = m_sheet.range(ref);
        r.setNamedStyle(style);
        // Unlike merged(), this writes to the whole range. Callers here pass a text only with a
        // single cell; F5:G5 and F6:G6 are styled without one.
        if (!text.isNull())
            r.setText(text);
        return r;
    }
    // Cells without a named style.
    xlsx::Range plain(QStringView ref) { return m_sheet.range(ref); }
    xlsx::Range topLeft(QStringView ref)
    {
        // "B1:E4" has its colon at index 2 and gives "B1"; a single cell such as "C21" has none
        // and is used whole.
        const qsizetype colon = ref.indexOf(u':');
        return m_sheet.range(colon < 0 ? ref : ref.left(colon));
    }

private:
    xlsx::Worksheet &m_sheet;
};

// Fills rows 1 to 4, the same rows pageSetup() repeats on each printed page. A header of another
// height needs repeatedRows changed as well.
void header(Map &m)
{
    m.merged(u"A1:A4", Image);
    m.merged(u"B1:E4", Report, QStringLiteral("UYĞUNSUZLUQ HESABATI \nNONCONFORMITY REPORT"));
    m.cell(u"F1", Info, QStringLiteral("Doc. No.:"));
    m.cell(u"G1", Info, QStringLiteral("KRV-QMS-F-009"));
    m.cell(u"F2", Info, QStringLiteral("Issue date:"));
    m.cell(u"G2", Info, QStringLiteral("19.11.2013"));
    m.cell(u"F3", Info, QStringLiteral("Rev. No.:"));
    m.cell(u"G3", Info, QStringLiteral("04"));
    m.cell(u"F4", Info, QStringLiteral("Rev. date:"));
    m.cell(u"G4", Info, QStringLiteral("10.10.2017"));
}

void identification(Map &m)
{
    // The Area style has no fill, so the grey is added cell by cell, after the style has been set.
    m.cell(u"A5", Area, QStringLiteral("Tarix / Date:")).setFill(LightGrey);
    m.cell(u"A6", Area, QStringLiteral("Sahə / Area:")).setFill(LightGrey);
    m.cell(u"A7", Area, QStringLiteral("Aşkarlayan / Initiator:")).setFill(LightGrey);
    // The label spans two rows because row 8 holds the party and row 9 the name. That is why the
    // "Ad/Name:" label sits in B9 and its box starts only at C9.
    m.merged(u"A8:A9", Area, QStringLiteral("Aidiyyatı / Raised to:"));
    m.plain(u"A8").setVertical(VAlign::Center);
    // Area does not wrap, and this label has a line break, so wrapping is switched on for the
    // cell.
    m.cell(u"A10", Area, QStringLiteral("Tətbiq olunacaq /\nApplies to:")).setWrap(true);
    m.cell(u"A11", Area, QStringLiteral("Digərləri / Others:")).setVertical(VAlign::Center);
    m.merged(u"B5:E5", DataCell, Placeholder);
    // Styled but not merged, so F5 and G5 remain two empty framed cells beside the date box.
    m.cell(u"F5:G5", DataCell);
    m.merged(u"B6:E6", DataCell, Placeholder);
    m.cell(u"F6:G6", DataCell);
    m.merged(u"B7:G7", DataCell, Placeholder);
    m.merged(u"B8:G8", DataCell, Placeholder);
    m.cell(u"B9", Area, QStringLiteral("Ad/Name:")).setFill(LightGrey);
    m.merged(u"C9:G9", DataCell, Placeholder);
    m.merged(u"B10:G10", DataCell, Placeholder);
    m.merged(u"B11:G11", DataCell, Placeholder);
}

void sectionBar(Map &m, QStringView ref, const QString &text)
{
    // FindingStyle has white text and no fill, so the bar colour is what makes the heading
    // readable.
    m.merged(ref, FindingStyle, text).setFill(BarGrey);
}

void description(Map &m)
{
    sectionBar(m, u"A12:G12", QStringLiteral("TAPINTININ AÇIQLAMASI / DESCRIPTION OF FINDING"));
    m.merged(u"A13:F14", DataCell, Placeholder);
    m.merged(u"G13:G14", DateStyle, QStringLiteral("Standart və Maddə № \nStandard & Clause#"));
    // DateStyle is neither bold nor wrapped, so both are added on the top-left cell, which holds
    // the two-line label.
    m.plain(u"G13").setBold(true).setWrap(true).setHorizontal(HAlign::Center);
    m.merged(u"A15:F20", DataCell, Placeholder);
    m.merged(u"G15:G20", DataCell, Placeholder);
    m.merged(u"A21:B21", Style77, QStringLiteral("Aşkarlayan / Initiator \n(ad,soyad,imza,tarix/name,signature,date):"));
    m.cell(u"C21", DataCell, Placeholder);
    // Both cells of these two ranges carry the text.
    m.plain(u"D21:E21")
        .setBold(true)
        .setWrap(true)
        .setBorder(BorderStyle::Thick, Black)
        .setText(QStringLiteral("Aidiyyatı / Raised to \n(ad,soyad,imza,tarix/name,signature,date):"))
        .merge();
    // The text is set on the returned range instead of being passed to merged(), which would write
    // it to F21 alone. ReportWorkbook mirrors this with everyCell for F21:G21, so both cells are
    // replaced together.
    m.merged(u"F21:G21", DataCell).setText(Placeholder);
}

// B..G of one root-cause row: text left and centred, the right edge of the frame on G.
void rootCauseEntry(Map &m, int row)
{
    // arg() replaces both occurrences of %1, so row 23 gives "B23:G23".
    const QString range = QStringLiteral("B%1:G%1").arg(row);
    m.plain(range).merge();
    m.plain(QStringLiteral("B%1").arg(row)).setHorizontal(HAlign::Left).setVertical(VAlign::Center).setText(
        PlaceholderCapital);
    // G lies inside the merged range but still carries its own border, since no named style frames
    // this row.
    m.plain(QStringLiteral("G%1").arg(row)).setBorder(Side::Right, BorderStyle::Thick, Black);
}

void rootCause(Map &m)
{
    sectionBar(m, u"A22:G22", QStringLiteral("KÖK SƏBƏB ANALİZİ / ROOT CAUSE ANALYSIS (RCA)"));
    m.plain(u"A23")
        .setBold(true)
        .setWrap(true)
        .setFill(LightGrey)
        .setBorder(Side::Left, BorderStyle::Thick, Black)
        .setText(QStringLiteral("Tələb olunur? \n Required?"));
    rootCauseEntry(m, 23);
    m.plain(u"A24").setBold(true).setBorder(Side::Left, BorderStyle::Thick, Black).setText(
        QStringLiteral("Səbəblər / Causes"));
    rootCauseEntry(m, 24);
    m.plain(u"A25").setBold(true).setBorder(Side::Left, BorderStyle::Thick, Black).setText(
        QStringLiteral("digər / other:"));
    rootCauseEntry(m, 25);
    // This box has no named style. Its text goes into A26, and its outer edges are drawn on each
    // of the cells A26 to A29 and G26 to G29, because a border on A26 alone would cover one row of
    // four.
    m.plain(u"A26:G29").merge();
    m.plain(u"A26").setHorizontal(HAlign::Left).setVertical(VAlign::Top).setText(PlaceholderCapital);
    m.plain(u"A26:A29").setBorder(Side::Left, BorderStyle::Thick, Black);
    m.plain(u"G26:G29").setBorder(Side::Right, BorderStyle::Thick, Black);
    m.merged(u"A30:B30", Style77, QStringLiteral("Kök səbəb analiz komanda üzvləri \n Root Cause Analyse Team members:"));
    m.merged(u"C30:G30", DataCell, PlaceholderCapital);
}

void correction(Map &m)
{
    sectionBar(m, u"A31:G31", QStringLiteral("DÜZƏLTMƏ / DÜZƏLDİCİ TƏDBİR / CORRECTION / CORRECTIVE  ACTION"));
    m.plain(u"A32").setBold(true).setFill(LightGrey).setBorder(Side::Left, BorderStyle::Thick, Black).setText(
        QStringLiteral("Növü / Type"));
    m.plain(u"B32").setHorizontal(HAlign::Left).setVertical(VAlign::Center).setText(PlaceholderCapital);
    // The range gets its text before it is merged, so the note is not confined to C32; the
    // centring after it addresses the top-left cell only.
    m.plain(u"C32:F32").setText(QStringLiteral("(ƏGƏR KÖK SƏBƏB ANALİZİ TƏLƏB OLUNURSA / IF RCA REQUIRED)")).merge();
    m.plain(u"C32").setHorizontal(HAlign::Center);
    m.cell(u"G32", Style77, QStringLiteral("TƏYİN OLUNAN ŞƏXS \nASSIGNED PERSON"));
    // The action box runs beside column G, where labels and values alternate: G32, G34 and G36 are
    // labels, G33, G35 and G37 their boxes. Adding a row to one side shifts the other.
    m.plain(u"A33:F37").merge();
    m.plain(u"A33").setHorizontal(HAlign::Left).setVertical(VAlign::Top).setText(PlaceholderCapital);
    m.plain(u"A33:A37").setBorder(Side::Left, BorderStyle::Thick, Black);
    m.cell(u"G33", DataCell, PlaceholderCapital);
    m.cell(u"G34", Style77, QStringLiteral("HƏDƏF BİTMƏ TARİXİ \nTARGET COMP. DATE"));
    m.cell(u"G35", DataCell, PlaceholderCapital);
    m.cell(u"G36", Style77, QStringLiteral("BİTMƏ TARİXİ \nCOMPLETION DATE"));
    m.cell(u"G37", DataCell, PlaceholderCapital);
    // Two setBorder() calls, one per side, frame only the left and top edges.
    m.plain(u"A38")
        .setBold(true)
        .setWrap(true)
        .setFill(LightGrey)
        .setHorizontal(HAlign::Left)
        .setVertical(VAlign::Top)
        .setBorder(Side::Left, BorderStyle::Thick, Black)
        .setBorder(Side::Top, BorderStyle::Thick, Black)
        .setText(QStringLiteral("DT Qəbul olundu \nCA Accepted: "));
    m.plain(u"B38")
        .setHorizontal(HAlign::Left)
        .setVertical(VAlign::Top)
        .setBorder(Side::Top, BorderStyle::Thick, Black)
        .setText(QStringLiteral("Bura yazilacaq "));
    m.cell(u"C38", Style77, QStringLiteral("Əgər YOX, Səbəb göstər \nIf NO, Provide reason:"));
    m.merged(u"D38:G38", DataCell, Placeholder);
    m.merged(u"A39:B39", Style77, QStringLiteral("İzlənilmə qeydləri / Follow-up notes\n(DT effektivdir? / CA effective?):"));
    m.merged(u"C39:G39", DataCell, Placeholder);
    m.merged(u"A40:B40", Style77, QStringLiteral("Doğruladı (ad, imza, tarix)\nVerified by (name, signature, date):"));
    m.merged(u"C40:G40", DataCell, Placeholder);
}

// Ends at row 52, which must stay equal to Rows, since the print area is computed from it.
void closure(Map &m)
{
    sectionBar(m, u"A41:G41", QStringLiteral("YENİLƏNMİŞ SƏNƏDLƏR / DOCUMENTS REVISED"));
    m.merged(u"A42:G45", DataCell, Placeholder);
    sectionBar(m, u"A46:G46", QStringLiteral("ƏLAVƏLƏR / ATTACHMENTS"));
    m.merged(u"A47:G50", DataCell, Placeholder);
    sectionBar(m, u"A51:G51", QStringLiteral("BAĞLANIŞ / CLOSURE"));
    m.merged(u"A52:C52", Style77,
             QStringLiteral("KİS mütəxəssisi tərəfindən doğrulandı (ad, imza, tarix)\nVerified by QMS Personnel (name, "
                            "signature, date):"));
    m.merged(u"D52:G52", DataCell, Placeholder);
}
} // namespace

xlsx::PageSetup NonconformityForm::pageSetup()
{
    // The paper form: A4 portrait, every column on one page (scaled down),
    // the rows running on to a second page when filled-in texts make them
    // grow, with the header (logo, title, document data) repeated there.
    xlsx::PageSetup setup;
    setup.paperSize = xlsx::PageSetup::A4;
    setup.orientation = xlsx::PageSetup::Orientation::Portrait;
    setup.fitToWidth = 1;
    // Zero leaves the number of pages downwards open. A value of 1 would shrink a long report onto
    // a single sheet of paper.
    setup.fitToHeight = 0;
    setup.horizontalCentered = true;
    // Indexes are zero-based and inclusive, in the order row, column, row, column: 0, 0, 51, 6 is
    // A1:G52.
    setup.printArea = xlsx::CellRange { 0, 0, Rows - 1, Columns - 1 };
    // Zero-based as well: 0 to 3 are the sheet's rows 1 to 4.
    setup.repeatedRows = std::pair { 0, 3 };
    setup.leftMargin = 0.4;
    setup.rightMargin = 0.4;
    setup.topMargin = 0.6;
    setup.bottomMargin = 0.6;
    setup.headerMargin = 0.3;
    setup.footerMargin = 0.3;
    return setup;
}

void NonconformityForm::fill(xlsx::Workbook &book)
{
    // The pointer is dereferenced straight away, so the workbook must already have its first sheet
    // when it is passed in.
    xlsx::Worksheet &sheet = *book.worksheet(0);
    sheet.setGridlinesHidden(true);
    sheet.setPageSetup(pageSetup());
    registerStyles(book);
    layout(sheet);
    Map m(sheet);
    header(m);
    identification(m);
    description(m);
    rootCause(m);
    correction(m);
    closure(m);
}
