// Exact XML of each package part, the reference and picture readers, and the
// misuse the workbook refuses.
#include "xlsx/CellRange.h"
#include "xlsx/ContentTypesPart.h"
#include "xlsx/DrawingPart.h"
#include "xlsx/ImageInfo.h"
#include "xlsx/RelationshipsPart.h"
#include "xlsx/SharedStringsPart.h"
#include "xlsx/StylesPart.h"
#include "xlsx/Workbook.h"
#include "xlsx/WorkbookPart.h"
#include "xlsx/WorksheetPart.h"
#include "xlsx/XmlWriter.h"

#include <QTest>

#include <limits>

#include <zip.h>

using namespace xlsx;

namespace {
// Prefix of the expected parts. The newline after the declaration belongs to the comparison, so a
// part that leaves it out fails.
const QByteArray Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Default namespace attribute without surrounding spaces; the expected strings supply the space
// after the element name themselves.
const QByteArray Main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// Builds just the start of a PNG: signature, IHDR length and name, both dimensions and the five
// remaining IHDR bytes, 29 bytes in total. No checksum and no image data follow, so the tests that
// use it need a reader that stops at the header.
QByteArray png(quint32 w, quint32 h)
{
    // The explicit length is needed because the literal contains zero bytes; without it the array
    // would end at the first one, inside the IHDR length.
    QByteArray d("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores dimensions as four bytes, most significant first, width before height. A width of
    // 150 becomes 00 00 00 96.
    for (quint32 v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            d.append(char((v >> shift) & 0xFF));
    d.append(QByteArray("\x08\x06\0\0\0", 5));
    return d;
}

// Builds a JPEG skeleton whose size sits in the frame header, behind two other segments, so a
// reader has to step over segments by their lengths to reach it. The sof argument picks the frame
// marker: 0xC0 for baseline, 0xC2 for progressive. The truncation rows in pictureSizes_data depend
// on this layout, so a change in segment sizes here means new cut positions there.
QByteArray jpeg(int w, int h, unsigned char sof = 0xC0)
{
    QByteArray d("\xFF\xD8", 2);
    // The segment length 0x10 counts itself but not the two marker bytes, so 16 + 2 gives the 18
    // bytes passed here. Bytes 0 to 19 are now used.
    d.append(QByteArray("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18)); // APP0
    // Length 4 covers the length field and two bytes of content. The segment ends at byte 25, so
    // the frame marker begins at byte 26.
    d.append(QByteArray("\xFF\xDB\x00\x04\x00\x00", 6));                          // a short DQT
    d.append(char(0xFF)).append(char(sof));
    d.append(QByteArray("\x00\x11\x08", 3));
    // A JPEG frame stores height before width, the reverse of PNG, in two bytes each with the high
    // byte first. For 640 by 480 this appends 01 E0 and then 02 80.
    d.append(char(h >> 8)).append(char(h & 0xFF)).append(char(w >> 8)).append(char(w & 0xFF));
    d.append(QByteArray(12, '\0'));
    d.append(QByteArray("\xFF\xD9", 2));
    return d;
}

// Lists the entry names of an in-memory archive in archive order, so comparisons with the result
// check the order of the parts as well as their presence. Bytes that do not open as a zip give a
// one-item marker list, which shows up in the failed comparison as readable text.
QStringList zipEntries(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. The data still belongs to the caller's byte
    // array, which has to stay alive and unchanged until the archive is closed.
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    QStringList names;
    if (!za) {
        // A failed open leaves the source with the caller, so it must be freed here. After a
        // successful open the archive owns it and zip_close releases it; freeing it on that path
        // too would be a double free.
        if (src)
            zip_source_free(src);
        zip_error_fini(&error);
        return {QStringLiteral("<not a zip>")};
    }
    // The returned name is owned by the archive, so it is copied into a QString before zip_close.
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_close(za);
    zip_error_fini(&error);
    return names;
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name without the suffix then runs once for each row, reading the columns
// through QFETCH by name and type.
class TestXlsxParts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The text and attribute columns differ only where XML treats the two places differently: the
    // double quote, the line feed and the tab.
    void escaping_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("attribute");
        // The double quote is escaped in attributes because it delimits them there. The apostrophe
        // stays as it is in both forms.
        QTest::newRow("markup") << QStringLiteral("a&b<c>\"d'") << QStringLiteral("a&amp;b&lt;c&gt;\"d'")
                                << QStringLiteral("a&amp;b&lt;c&gt;&quot;d'");
        // An XML parser turns a raw line feed or tab inside an attribute into a space, so both
        // need character references there. A raw carriage return is read back as a line feed even
        // in text, so it is escaped in both places.
        QTest::newRow("line breaks") << QStringLiteral("x\ny\tz\r") << QStringLiteral("x\ny\tz&#xD;")
                                     << QStringLiteral("x&#xA;y&#x9;z&#xD;");
        // XML 1.0 cannot carry U+0001, not even as a character reference, hence the _xHHHH_ form.
        // The input literal is split in two because the hex escape would otherwise take the b as
        // another digit.
        QTest::newRow("control character") << QStringLiteral("a\x01" "b") << QStringLiteral("a_x0001_b")
                                           << QStringLiteral("a_x0001_b");
        // Text that already looks like an escape would be read back as the letter A. Escaping its
        // first underscore as _x005F_ keeps the original seven characters.
        QTest::newRow("literal escape") << QStringLiteral("_x0041_") << QStringLiteral("_x005F_x0041_")
                                        << QStringLiteral("_x005F_x0041_");
        // G is not a hex digit and the second piece is incomplete, so neither could be mistaken
        // for an escape and the underscores stay plain.
        QTest::newRow("not an escape") << QStringLiteral("_x00G1_ _x") << QStringLiteral("_x00G1_ _x")
                                       << QStringLiteral("_x00G1_ _x");
        QTest::newRow("azerbaijani") << QStringLiteral("ÇƏĞİÖŞÜ çəğıöşü №") << QStringLiteral("ÇƏĞİÖŞÜ çəğıöşü №")
                                     << QStringLiteral("ÇƏĞİÖŞÜ çəğıöşü №");
        // Non-ASCII runs between markup and escapes, and a character outside the BMP.
        QTest::newRow("mixed runs") << QStringLiteral("ab Ə<ç\x1f" "d 😀&") << QStringLiteral("ab Ə&lt;ç_x001F_d 😀&amp;")
                                    << QStringLiteral("ab Ə&lt;ç_x001F_d 😀&amp;");
    }
    void escaping()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QString, attribute);
        QCOMPARE(XmlWriter::escapeText(input), text);
        QCOMPARE(XmlWriter::escapeAttribute(input), attribute);
    }

    // Indexes are zero-based, and the letters count without a zero digit, so the rows sit where
    // the name grows longer: 25 is Z and 26 is AA, 701 is ZZ and 702 is AAA. XFD is 24*676 + 6*26
    // + 4 = 16384, less one for the zero base.
    void columnNames_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("A") << 0 << QStringLiteral("A");
        QTest::newRow("Z") << 25 << QStringLiteral("Z");
        QTest::newRow("AA") << 26 << QStringLiteral("AA");
        QTest::newRow("AZ") << 51 << QStringLiteral("AZ");
        QTest::newRow("ZZ") << 701 << QStringLiteral("ZZ");
        QTest::newRow("AAA") << 702 << QStringLiteral("AAA");
        QTest::newRow("XFD") << 16383 << QStringLiteral("XFD");
    }
    void columnNames()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        // The two functions are checked as inverses over the same row, so a change in the base of
        // one without the other fails here.
        QCOMPARE(columnName(index), name);
        QCOMPARE(columnIndex(name), index);
    }

    void rangeReferences_data()
    {
        QTest::addColumn<QString>("reference");
        // The text expected from toString after parsing. An empty value marks a reference that
        // parse must refuse, which works because no accepted reference prints as empty text.
        QTest::addColumn<QString>("normalised"); // empty: refused
        QTest::newRow("cell") << QStringLiteral("A1") << QStringLiteral("A1");
        QTest::newRow("range") << QStringLiteral("B1:E4") << QStringLiteral("B1:E4");
        // The corners are put in order while parsing, so the result names the top left cell first
        // whichever way round it was written.
        QTest::newRow("reversed corners") << QStringLiteral("E4:B1") << QStringLiteral("B1:E4");
        // A range whose corners coincide prints as a single cell, the same form as the plain
        // reference C3.
        QTest::newRow("one-cell range") << QStringLiteral("C3:C3") << QStringLiteral("C3");
        // The last valid row and column together. The rows named "past last row" and "past last
        // column" each go one step beyond, to 1048577 and XFE.
        QTest::newRow("last cell") << QStringLiteral("XFD1048576") << QStringLiteral("XFD1048576");
        QTest::newRow("row 0") << QStringLiteral("A0") << QString();
        QTest::newRow("leading zero") << QStringLiteral("A01") << QString();
        QTest::newRow("past last row") << QStringLiteral("A1048577") << QString();
        QTest::newRow("past last column") << QStringLiteral("XFE1") << QString();
        QTest::newRow("lower case") << QStringLiteral("a1") << QString();
        QTest::newRow("no row") << QStringLiteral("A") << QString();
        QTest::newRow("no column") << QStringLiteral("1") << QString();
        QTest::newRow("open range") << QStringLiteral("A1:") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void rangeReferences()
    {
        QFETCH(QString, reference);
        QFETCH(QString, normalised);
        const auto r = CellRange::parse(reference);
        // Acceptance is compared before the value is used. A mismatch ends the test here, so
        // toString is reached only for references that were meant to parse.
        QCOMPARE(r.has_value(), !normalised.isEmpty());
        if (r)
            QCOMPARE(r->toString(), normalised);
    }

    void pictureSizes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("isPng");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("png") << png(150, 76) << true << true << 150 << 76;
        // 70000 does not fit in 16 bits, so this row fails if a reader uses just the lower two
        // bytes of the PNG width: it would report 4464.
        QTest::newRow("wide png") << png(70000, 1) << true << true << 70000 << 1;
        QTest::newRow("baseline jpeg") << jpeg(640, 480) << true << false << 640 << 480;
        QTest::newRow("progressive jpeg") << jpeg(300, 200, 0xC2) << true << false << 300 << 200;
        QTest::newRow("empty") << QByteArray() << false << false << 0 << 0;
        QTest::newRow("text") << QByteArray("not a picture at all") << false << false << 0 << 0;
        // The length is given because the literal contains zero bytes. A real image format other
        // than the two supported ones must be refused too.
        QTest::newRow("gif") << QByteArray("GIF89a\x01\0\x01\0\0\0\0", 13) << false << false << 0 << 0;
        // Eight bytes hold a complete PNG signature and nothing else, so recognising the type is
        // not enough: without a readable size the result must be empty.
        QTest::newRow("png signature only") << png(1, 1).left(8) << false << false << 0 << 0;
        // A well-formed header with a zero dimension is refused as well. A scale computed from
        // such a size would divide by zero.
        QTest::newRow("png zero width") << png(0, 5) << false << false << 0 << 0;
        // The first 26 bytes are the start marker, APP0 and DQT. The data ends exactly where the
        // frame marker would begin, so the search has to stop at the end of the input.
        QTest::newRow("jpeg without frame") << jpeg(1, 1).left(26) << false << false << 0 << 0;
        // Thirty bytes include the frame marker and its two length bytes but end before the
        // precision and the size. Finding the marker must not lead to reading beyond the data.
        QTest::newRow("jpeg cut in the frame") << jpeg(9, 9).left(30) << false << false << 0 << 0;
    }
    void pictureSizes()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, known);
        QFETCH(bool, isPng);
        QFETCH(int, width);
        QFETCH(int, height);
        const auto info = ImageInfo::read(data);
        QCOMPARE(info.has_value(), known);
        // For refused input an empty result is the whole expectation; the zeros in the size
        // columns are fillers and are not compared.
        if (!info)
            return;
        QCOMPARE(info->type == ImageInfo::Type::Png, isPng);
        QCOMPARE(info->width, width);
        QCOMPARE(info->height, height);
    }

    // A string gets the next free index when first seen and the same index on later calls. Indexes
    // are what the cells store, so the order of the entries in the XML must match the order of
    // first use.
    void sharedStringsPart()
    {
        SharedStringsPart s;
        QCOMPARE(s.index(QStringLiteral("Bura yazilacaq")), 0);
        // The trailing space makes this a different string. Trimming before the lookup would merge
        // it with entry 0 and change the cell's text.
        QCOMPARE(s.index(QStringLiteral("Bura yazilacaq ")), 1);
        QCOMPARE(s.index(QStringLiteral("Bura yazilacaq")), 0);
        QCOMPARE(s.index(QStringLiteral("A & B\nC")), 2);
        QCOMPARE(s.index(QStringLiteral("04")), 3);
        // Five calls gave four distinct strings, hence count 5 and uniqueCount 4. The xml:space
        // attribute appears for the trailing space and for the text with a line break, while the
        // single inner space of the first entry does not call for it.
        QCOMPARE(s.xml(), Decl + "<sst " + Main + " count=\"5\" uniqueCount=\"4\">"
                 "<si><t>Bura yazilacaq</t></si>"
                 "<si><t xml:space=\"preserve\">Bura yazilacaq </t></si>"
                 "<si><t xml:space=\"preserve\">A &amp; B\nC</t></si>"
                 "<si><t>04</t></si></sst>");
    }

    // Follows cell formats from a named style to the style sheet. cellXf takes a named style index
    // and the cell's own changes, and returns the index of the combined format, appending a new
    // one when that combination has not been seen before.
    void stylesPart()
    {
        Workbook book;
        Style *s = book.addNamedStyle(QStringLiteral("report"));
        QVERIFY(s);
        s->font.name = QStringLiteral("Times New Roman");
        s->font.size = 16;
        s->font.bold = true;
        s->font.color = Color::rgb(0x000000);
        s->alignment = Alignment{HAlign::Center, VAlign::Center, true};
        s->setBorder(BorderStyle::Thick, Color::rgb(0x000000));
        StylesPart part(book.namedStyles());
        OwnFormat own;
        // Index 0 must be the plain format, because a cell written without a style attribute uses
        // entry 0. The named styles follow it, so "report" is 1 before any own format has been
        // added.
        QCOMPARE(part.cellXf(0, own), 0); // plain cell
        QCOMPARE(part.cellXf(1, own), 1); // the named style as it is
        own.fill = Color::rgb(0x808080);
        // Just the left side is overridden. The other three sides must still come from the named
        // style, which is why the expected XML has a third border with one red and three black
        // sides.
        own.border[size_t(Side::Left)] = BorderLine{BorderStyle::Thick, Color::rgb(0xFF0000)};
        QCOMPARE(part.cellXf(1, own), 2); // the named style plus a fill and a left border
        // Asking again for the same combination returns the existing index, so many cells with
        // equal formatting share one entry.
        QCOMPARE(part.cellXf(1, own), 2);
        OwnFormat alignOnly;
        alignOnly.horizontal = HAlign::Left;
        QCOMPARE(part.cellXf(0, alignOnly), 3);

        const QByteArray thick = "<color rgb=\"FF000000\"/>";
        // The first own fill gets id 2 because the format reserves ids 0 and 1 for "none" and
        // "gray125". Colours gain an opaque FF alpha in front, so 0x808080 is written as FF808080.
        // In cellXfs, xfId points back to the named style, and the apply attributes mark what the
        // cell itself changed: entry 2 has applyFill and applyBorder, entry 3 applyAlignment.
        QCOMPARE(part.xml(), Decl + "<styleSheet " + Main + ">"
                 "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                 "<font><b/><sz val=\"16\"/><color rgb=\"FF000000\"/><name val=\"Times New Roman\"/></font></fonts>"
                 "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
                 "<fill><patternFill patternType=\"gray125\"/></fill>"
                 "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF808080\"/><bgColor indexed=\"64\"/>"
                 "</patternFill></fill></fills>"
                 "<borders count=\"3\"><border><left/><right/><top/><bottom/><diagonal/></border>"
                 "<border><left style=\"thick\">" + thick + "</left><right style=\"thick\">" + thick + "</right>"
                 "<top style=\"thick\">" + thick + "</top><bottom style=\"thick\">" + thick + "</bottom><diagonal/></border>"
                 "<border><left style=\"thick\"><color rgb=\"FFFF0000\"/></left><right style=\"thick\">" + thick +
                 "</right><top style=\"thick\">" + thick + "</top><bottom style=\"thick\">" + thick +
                 "</bottom><diagonal/></border></borders>"
                 "<cellStyleXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                 "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\"><alignment horizontal=\"center\" "
                 "vertical=\"center\" wrapText=\"1\"/></xf></cellStyleXfs>"
                 "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                 "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"1\"><alignment "
                 "horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
                 "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"2\" xfId=\"1\" applyFill=\"1\" "
                 "applyBorder=\"1\"><alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
                 "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
                 "<alignment horizontal=\"left\"/></xf></cellXfs>"
                 "<cellStyles count=\"2\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                 "<cellStyle name=\"report\" xfId=\"1\"/></cellStyles>"
                 "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
                 "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>");
    }

    void namedStyleThenOwnFormat()
    {
        // A named style given after an own format drops it; an own format given
        // after the named style keeps the style and adds to it.
        Workbook book;
        QVERIFY(book.addNamedStyle(QStringLiteral("area")));
        Worksheet &ws = *book.worksheet(0);
        // The order of this chain matters: setNamedStyle comes second and discards the bold that
        // was just set on both cells.
        ws.range(u"A1:B1").setBold(true).setNamedStyle(QStringLiteral("area"));
        ws.range(u"B1").setFill(Color::rgb(0xD9D9D9));
        // Cells are keyed by zero-based row and then column, so {0, 1} is B1. Both keys must
        // exist, since at() does not create missing entries.
        const Cell &a1 = ws.cells().at({0, 0});
        const Cell &b1 = ws.cells().at({0, 1});
        QCOMPARE(a1.styleIndex, 1);
        QVERIFY(a1.own.isEmpty());
        QCOMPARE(b1.styleIndex, 1);
        QVERIFY(b1.own.fill.has_value());
        // The fill added later must not bring back the bold that the named style dropped.
        QVERIFY(!b1.own.bold.has_value());
    }

    // Exercises the worksheet XML with sparse content. Rows and cells appear in sheet order
    // whatever the order of the calls: AA4 is set before D2 but is written after it.
    void worksheetPart()
    {
        Workbook book;
        QVERIFY(book.addNamedStyle(QStringLiteral("info")));
        Worksheet &ws = *book.worksheet(0);
        ws.setGridlinesHidden(true);
        ws.range(u"B1").setColumnWidth(21.86);
        // Row 3 has a height but no cells, and it must still be written as an empty row element or
        // its height would be lost.
        ws.range(u"A3:A4").setRowHeight(30);
        // B1 has no value of its own, but it keeps a cell element with the style because the style
        // was applied to the whole range before merging.
        ws.range(u"A1:B1").setNamedStyle(QStringLiteral("info")).merge();
        // Text that looks like a number stays text. It goes through the shared strings, so the
        // leading zero survives.
        ws.range(u"A1").setText(QStringLiteral("04"));
        ws.range(u"C2").setText(QStringLiteral("x"));
        // AA is column 26, so the dimension must end at AA4. Comparing column names as text would
        // put AA before B. The bold is the first own format in this sheet, so it gets index 2,
        // after plain and "info".
        ws.range(u"AA4").setBold(true);
        ws.range(u"D2").setNumber(0.1);
        // The last value set on a cell wins, and its type changes with it: E2 is written as a
        // number without t="s".
        ws.range(u"E2").setText(QStringLiteral("y")).setNumber(-3);
        // Both parts start without the sheet's content, and writing the worksheet fills them in:
        // it asks for format and string indexes as it goes. Their own XML is therefore complete
        // only after the worksheets have been written.
        StylesPart styles(book.namedStyles());
        SharedStringsPart strings;
        QCOMPARE(WorksheetPart::xml(ws, styles, strings, QStringLiteral("rId1")),
                 Decl + "<worksheet " + Main + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships\"><dimension ref=\"A1:AA4\"/><sheetViews><sheetView showGridLines=\"0\" "
                 "tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
                 "<cols><col min=\"2\" max=\"2\" width=\"21.86\" customWidth=\"1\"/></cols><sheetData>"
                 "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"/></row>"
                 "<row r=\"2\"><c r=\"C2\" t=\"s\"><v>1</v></c><c r=\"D2\"><v>0.1</v></c>"
                 "<c r=\"E2\"><v>-3</v></c></row>"
                 "<row r=\"3\" ht=\"30\" customHeight=\"1\"/>"
                 "<row r=\"4\" ht=\"30\" customHeight=\"1\"><c r=\"AA4\" s=\"2\"/></row></sheetData>"
                 "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells><pageMargins left=\"0.7\" "
                 "right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
                 "<drawing r:id=\"rId1\"/></worksheet>");
        QCOMPARE(strings.count(), 2); // "y" was replaced by a number
    }

    // Page settings end up in two parts. Margins, scaling and breaks are in the worksheet, while
    // the print area and the repeated rows are defined names in the workbook part. The second half
    // passes its names by hand and does not take them from the setup above.
    void printSettings()
    {
        Workbook book;
        Worksheet &ws = *book.worksheet(0);
        ws.range(u"A1").setText(QStringLiteral("x"));
        PageSetup setup;
        setup.horizontalCentered = true;
        // Zero-based first row, first column, last row and last column. The workbook part below
        // prints the same values as $A$1:$G$52: row 51 becomes 52 and column 6 becomes G.
        setup.printArea = CellRange { 0, 0, 51, 6 };
        setup.repeatedRows = std::pair { 0, 3 };
        // Zero-based row indexes. They are written one higher, so 39 becomes id 40 and 78 becomes
        // 79, which puts the break below row 40 as the sheet numbers it.
        setup.rowBreaks = { 39, 78 };
        setup.leftMargin = setup.rightMargin = 0.4;
        setup.topMargin = setup.bottomMargin = 0.6;
        ws.setPageSetup(setup);
        StylesPart styles(book.namedStyles());
        SharedStringsPart strings;
        // The empty relationship id leaves out the drawing element, and false leaves out
        // tabSelected, which worksheetPart shows for the default. The dimension covers just the
        // cell with content, not the larger print area. A fitToHeight of 0 leaves the number of
        // pages downwards open while the width is held to one page.
        QCOMPARE(WorksheetPart::xml(ws, styles, strings, {}, false),
            Decl + "<worksheet " + Main
                + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships\"><sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr><dimension ref=\"A1\"/>"
                  "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
                  "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>"
                  "<printOptions horizontalCentered=\"1\"/><pageMargins left=\"0.4\" right=\"0.4\" top=\"0.6\" "
                  "bottom=\"0.6\" header=\"0.3\" footer=\"0.3\"/><pageSetup paperSize=\"9\" fitToWidth=\"1\" "
                  "fitToHeight=\"0\" orientation=\"portrait\"/><rowBreaks count=\"2\" manualBreakCount=\"2\">"
                  "<brk id=\"40\" max=\"16383\" man=\"1\"/><brk id=\"79\" max=\"16383\" man=\"1\"/></rowBreaks>"
                  "</worksheet>");

        // The sheet index given with a name is zero-based and becomes localSheetId, whereas
        // sheetId counts from 1. So the second sheet has sheetId 2 but localSheetId 1. Mixing up
        // the two would attach a print title to the wrong sheet.
        QCOMPARE(WorkbookPart::xml({ { QStringLiteral("Sheet1"), QStringLiteral("rId1") },
                                       { QStringLiteral("Şəkillər"), QStringLiteral("rId2") } },
                     { { QStringLiteral("_xlnm.Print_Area"), 0,
                           WorkbookPart::areaReference(QStringLiteral("Sheet1"), CellRange { 0, 0, 51, 6 }) },
                         { QStringLiteral("_xlnm.Print_Titles"), 1,
                             WorkbookPart::rowsReference(QStringLiteral("Şəkillər"), 0, 0) } }),
            Decl + "<workbook " + Main
                + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                  "r:id=\"rId1\"/><sheet name=\"Şəkillər\" sheetId=\"2\" r:id=\"rId2\"/></sheets><definedNames>"
                  "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Sheet1!$A$1:$G$52</definedName>"
                  "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"1\">'Şəkillər'!$1:$1</definedName>"
                  "</definedNames></workbook>");
    }

    // Quotes are added when a bare name could be misread inside a formula. An apostrophe within
    // the name is doubled, a name such as AB12 would pass for a cell reference, and letters
    // outside ASCII are quoted too.
    void sheetNamesInFormulas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << QStringLiteral("Sheet1") << QStringLiteral("Sheet1");
        QTest::newRow("space") << QStringLiteral("My sheet") << QStringLiteral("'My sheet'");
        QTest::newRow("apostrophe") << QStringLiteral("Rovan's") << QStringLiteral("'Rovan''s'");
        QTest::newRow("leading digit") << QStringLiteral("2026") << QStringLiteral("'2026'");
        QTest::newRow("reads as a cell") << QStringLiteral("AB12") << QStringLiteral("'AB12'");
        QTest::newRow("Azerbaijani") << QStringLiteral("Şəkillər") << QStringLiteral("'Şəkillər'");
    }
    void sheetNamesInFormulas()
    {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QCOMPARE(WorkbookPart::quotedSheetName(name), quoted);
    }

    void addWorksheet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Azerbaijani") << QStringLiteral("Şəkillər") << true;
        // 31 characters is the longest name accepted, and the next row is one over.
        QTest::newRow("31 characters") << QString(31, QLatin1Char('x')) << true;
        QTest::newRow("32 characters") << QString(32, QLatin1Char('x')) << false;
        QTest::newRow("empty") << QString() << false;
        // A new workbook already contains "Sheet1", and names are compared without regard to case,
        // so this counts as a duplicate.
        QTest::newRow("taken, other case") << QStringLiteral("SHEET1") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("bracket") << QStringLiteral("a[1]") << false;
        QTest::newRow("leading apostrophe") << QStringLiteral("'a") << false;
    }
    void addWorksheet()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        Workbook book;
        Worksheet *ws = book.addWorksheet(name);
        QCOMPARE(ws != nullptr, accepted);
        // The count starts at 1 because of the sheet a new workbook brings along. A refused name
        // must not leave a half-added sheet behind.
        QCOMPARE(book.worksheetCount(), accepted ? 2 : 1);
        // A refusal is remembered: the workbook then fails to save even though its existing sheet
        // is unaffected. Callers who ignore the null pointer still learn of the mistake.
        QCOMPARE(book.saveToBytes().isEmpty(), !accepted);
        if (accepted)
            QCOMPARE(book.worksheet(1)->name(), name);
    }

    // Several pictures on a second sheet: each scaled into its box with its
    // proportions, never enlarged, numbered through the package.
    void picturesOnASecondSheet()
    {
        Workbook book;
        QVERIFY(book.worksheet(0)->addPicture(png(10, 10)));
        Worksheet *photos = book.addWorksheet(QStringLiteral("Şəkillər"));
        QVERIFY(photos);
        // After the data come the zero-based row and column, the box in pixels, the offset inside
        // the cell and the description. The XML checked below confirms the order, with column 0
        // and row 1.
        QVERIFY(photos->addPicture(jpeg(4000, 3000), 1, 0, 300, 250, 8, 8, QStringLiteral("a&b.jpg")));
        QVERIFY(photos->addPicture(png(100, 400), 1, 2, 300, 250));
        QVERIFY(photos->addPicture(png(50, 40), 14, 0, 300, 250));
        const auto &p = photos->pictures();
        // The smaller of the two ratios decides, capped at 1. For 4000 by 3000 it is 300/4000 =
        // 0.075, giving 300 by 225. For 100 by 400 it is 250/400 = 0.625, giving 62.5, rounded to
        // 63, by 250. The 50 by 40 picture already fits and keeps its size.
        QCOMPARE(QList<int>({ p[0].shownWidth(), p[0].shownHeight(), p[1].shownWidth(), p[1].shownHeight(),
                     p[2].shownWidth(), p[2].shownHeight() }),
            QList<int>({ 300, 225, 63, 250, 50, 40 }));
        // One relationship id per picture, matched by position.
        const QByteArray drawing
            = DrawingPart::xml(p, { QStringLiteral("rId1"), QStringLiteral("rId2"), QStringLiteral("rId3") });
        // Drawing units are 9525 to a pixel: the offset 8 gives 76200, and 300 by 225 gives
        // 2857500 by 2143125. The extent uses the scaled size, not that of the image file.
        QVERIFY(drawing.contains("<xdr:from><xdr:col>0</xdr:col><xdr:colOff>76200</xdr:colOff><xdr:row>1</xdr:row>"
                                 "<xdr:rowOff>76200</xdr:rowOff></xdr:from><xdr:ext cx=\"2857500\" cy=\"2143125\"/>"));
        // Shape ids run one ahead of the picture number, so picture 1 has id 2 and picture 3 has
        // id 4. The descr attribute is left out when no description was given.
        QVERIFY(drawing.contains("<xdr:cNvPr id=\"2\" name=\"Picture 1\" descr=\"a&amp;b.jpg\"/>"));
        QVERIFY(drawing.contains("<xdr:cNvPr id=\"4\" name=\"Picture 3\"/>"));
        QCOMPARE(drawing.count("<xdr:oneCellAnchor>"), 3);

        const QByteArray bytes = book.saveToBytes();
        QVERIFY2(!bytes.isEmpty(), qPrintable(book.errorString()));
        // Drawings are numbered by sheet, but images are numbered through the whole package:
        // image1 belongs to the first sheet and image2 to image4 to the second. The media come
        // after the drawings of both sheets, with the extension taken from the detected type.
        QCOMPARE(zipEntries(bytes),
            QStringList({ QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels"),
                QStringLiteral("xl/styles.xml"), QStringLiteral("xl/sharedStrings.xml"),
                QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/worksheets/sheet2.xml"),
                QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), QStringLiteral("xl/drawings/drawing1.xml"),
                QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"),
                QStringLiteral("xl/worksheets/_rels/sheet2.xml.rels"), QStringLiteral("xl/drawings/drawing2.xml"),
                QStringLiteral("xl/drawings/_rels/drawing2.xml.rels"), QStringLiteral("xl/media/image1.png"),
                QStringLiteral("xl/media/image2.jpeg"), QStringLiteral("xl/media/image3.png"),
                QStringLiteral("xl/media/image4.png") }));
    }

    void drawingPart()
    {
        // Dereferencing the result without a check relies on png() giving a header that reads
        // successfully. At 9525 units per pixel, 150 by 76 becomes the 1428750 by 723900 expected
        // twice below, in the anchor and in the shape.
        Picture p{png(150, 76), *ImageInfo::read(png(150, 76)), 0, 0};
        QCOMPARE(DrawingPart::xml(p, QStringLiteral("rId1")),
                 Decl + "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                 "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:oneCellAnchor><xdr:from>"
                 "<xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff>"
                 "</xdr:from><xdr:ext cx=\"1428750\" cy=\"723900\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" "
                 "name=\"Picture 1\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
                 "<xdr:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships\" r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>"
                 "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1428750\" cy=\"723900\"/></a:xfrm><a:prstGeom "
                 "prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>"
                 "</xdr:wsDr>");
    }

    void packageParts()
    {
        RelationshipsPart rels;
        // Ids count up from 1 in the order of the calls, and the returned id is what other parts
        // use to refer to the target.
        QCOMPARE(rels.add(QStringLiteral("t1"), QStringLiteral("a.xml")), QStringLiteral("rId1"));
        QCOMPARE(rels.add(QStringLiteral("t2"), QStringLiteral("b&c.xml")), QStringLiteral("rId2"));
        QCOMPARE(rels.xml(), Decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                 "relationships\"><Relationship Id=\"rId1\" Type=\"t1\" Target=\"a.xml\"/><Relationship Id=\"rId2\" "
                 "Type=\"t2\" Target=\"b&amp;c.xml\"/></Relationships>");

        ContentTypesPart types;
        types.addDefault(QStringLiteral("png"), QStringLiteral("image/png"));
        // The xml and rels extensions are registered from the start. A later default for a known
        // extension is ignored, since an extension may be declared just once in this part.
        types.addDefault(QStringLiteral("xml"), QStringLiteral("ignored/duplicate"));
        types.addOverride(QStringLiteral("/xl/workbook.xml"), QStringLiteral("wb"));
        QCOMPARE(types.xml(), Decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                 "<Override PartName=\"/xl/workbook.xml\" ContentType=\"wb\"/></Types>");

        // The short form for a single sheet. Without defined names the definedNames element is
        // left out entirely rather than written empty.
        QCOMPARE(WorkbookPart::xml(QStringLiteral("Sheet1"), QStringLiteral("rId1")),
                 Decl + "<workbook " + Main + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                 "r:id=\"rId1\"/></sheets></workbook>");
    }

    // The entry list depends on the picture: without one, the package has no sheet relationships,
    // drawing or media. The lists are in the expected archive order, beginning with the content
    // types.
    void packageEntries_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QStringList>("entries");
        const QStringList base{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                               QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels"),
                               QStringLiteral("xl/styles.xml"), QStringLiteral("xl/sharedStrings.xml"),
                               QStringLiteral("xl/worksheets/sheet1.xml")};
        const QStringList drawing{QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                                  QStringLiteral("xl/drawings/drawing1.xml"),
                                  QStringLiteral("xl/drawings/_rels/drawing1.xml.rels")};
        QTest::newRow("no picture") << QByteArray() << base;
        QTest::newRow("png") << png(2, 2) << base + drawing + QStringList{QStringLiteral("xl/media/image1.png")};
        QTest::newRow("jpeg") << jpeg(2, 2) << base + drawing + QStringList{QStringLiteral("xl/media/image1.jpeg")};
    }
    void packageEntries()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QStringList, entries);
        Workbook book;
        book.worksheet(0)->range(u"A1").setText(QStringLiteral("x"));
        if (!picture.isEmpty())
            QVERIFY(book.worksheet(0)->addPicture(picture));
        const QByteArray bytes = book.saveToBytes();
        QVERIFY2(!bytes.isEmpty(), qPrintable(book.errorString()));
        QCOMPARE(zipEntries(bytes), entries);
        // Builds the same workbook a second time to check that saving is repeatable. This needs a
        // fixed order of parts and entry times that do not follow the clock; a clock-based time
        // could make the comparison fail now and then.
        Workbook again;
        again.worksheet(0)->range(u"A1").setText(QStringLiteral("x"));
        if (!picture.isEmpty())
            again.worksheet(0)->addPicture(picture);
        QCOMPARE(again.saveToBytes(), bytes); // same content, same bytes
    }

    void misuseFailsTheSave_data()
    {
        // Selects the case of the switch in misuseFailsTheSave, so a new row needs a matching case
        // there. The error column holds a fragment of the message, not the full text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty style name") << 0 << QStringLiteral("needs a name");
        QTest::newRow("duplicate style name") << 1 << QStringLiteral("already exists");
        QTest::newRow("Normal is taken") << 2 << QStringLiteral("already exists");
        QTest::newRow("unknown style") << 3 << QStringLiteral("unknown named style");
        QTest::newRow("invalid range") << 4 << QStringLiteral("invalid cell range");
        QTest::newRow("overlapping merge") << 5 << QStringLiteral("overlaps");
        QTest::newRow("single-cell merge") << 6 << QStringLiteral("single cell");
        QTest::newRow("empty picture") << 7 << QStringLiteral("empty");
        QTest::newRow("not a picture") << 8 << QStringLiteral("neither a readable PNG nor a readable JPEG");
        QTest::newRow("second picture") << 9 << QStringLiteral("already has a picture");
        QTest::newRow("placed picture outside the sheet") << 10 << QStringLiteral("inside the sheet");
        QTest::newRow("number not finite") << 11 << QStringLiteral("not finite");
    }
    void misuseFailsTheSave()
    {
        QFETCH(int, kind);
        QFETCH(QString, error);
        Workbook book;
        Worksheet &ws = *book.worksheet(0);
        // Added for every row, although just the duplicate-name case needs it. It also shows that
        // a valid step before the misuse does not rescue the save.
        QVERIFY(book.addNamedStyle(QStringLiteral("info")));
        switch (kind) {
        // A name made up of a single space counts as empty.
        case 0: QVERIFY(!book.addNamedStyle(QStringLiteral(" "))); break;
        case 1: QVERIFY(!book.addNamedStyle(QStringLiteral("info"))); break;
        // The built-in style is called "Normal", so the lower-case spelling also checks that style
        // names are compared without regard to case.
        case 2: QVERIFY(!book.addNamedStyle(QStringLiteral("normal"))); break;
        case 3: ws.range(u"A1").setNamedStyle(QStringLiteral("nope")); break;
        // An invalid reference still returns an object that accepts chained calls. The error
        // therefore appears at the save and not at this line.
        case 4: ws.range(u"A1:").setText(QStringLiteral("x")); break;
        case 5:
            // The two ranges share just the cell B2, which is enough to refuse the second merge.
            ws.range(u"A1:B2").merge();
            ws.range(u"B2:C3").merge();
            break;
        case 6: ws.range(u"C3").merge(); break;
        case 7: QVERIFY(!ws.addPicture({})); break;
        case 8: QVERIFY(!ws.addPicture("plain text")); break;
        case 9:
            // The form that takes only the data allows one picture per sheet. The form with a
            // position allows several, as picturesOnASecondSheet shows.
            QVERIFY(ws.addPicture(png(1, 1)));
            QVERIFY(!ws.addPicture(png(1, 1)));
            break;
        case 10:
            // Row -1 lies above the sheet; the picture itself is valid, so the position alone
            // causes the refusal.
            QVERIFY(!ws.addPicture(png(1, 1), -1, 0, 10, 10));
            break;
        case 11:
            ws.range(u"A1").setNumber(std::numeric_limits<double>::quiet_NaN());
            break;
        }
        // Whatever the misuse, the outcome is the same: no bytes at all instead of a partial file,
        // with the reason available from errorString.
        QVERIFY(book.saveToBytes().isEmpty());
        QVERIFY2(book.errorString().contains(error), qPrintable(book.errorString()));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file included below it
// is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestXlsxParts)
#include "tst_xlsxparts.moc"
