/*
 * Holds the worksheets, the named styles and the first error, and saves them as a zip package.
 * Saving first walks the sheets, each adding to the shared styles, strings, relationships and
 * content types, and only then renders those collected parts and zips them. An error recorded
 * earlier, for instance by a Range, makes saving return empty bytes at once.
 */
#include "xlsx/Workbook.h"

#include "xlsx/ContentTypesPart.h"
#include "xlsx/DrawingPart.h"
#include "xlsx/Namespaces.h"
#include "xlsx/RelationshipsPart.h"
#include "xlsx/SharedStringsPart.h"
#include "xlsx/StylesPart.h"
#include "xlsx/WorkbookPart.h"
#include "xlsx/WorksheetPart.h"
#include "xlsx/ZipArchive.h"

#include <algorithm>

namespace xlsx {

namespace {
// kind is the rest of the content type: "drawing+xml" completes the one for drawings.
QString officeType(const char *kind)
{
    return QStringLiteral("application/vnd.openxmlformats-officedocument.") + QLatin1String(kind);
}
} // namespace

Workbook::Workbook()
{
    // The sheet keeps a pointer back to this workbook for reporting errors, so the workbook must
    // stay at its address.
    m_sheets.emplace_back(new Worksheet(this, QStringLiteral("Sheet1")));
    // Must be the first style: new formats fall back to index 0, and StylesPart writes that entry
    // as the built-in one.
    m_styles.append({QStringLiteral("Normal"), Style{}});
}

Workbook::~Workbook() = default;

Worksheet *Workbook::worksheet(int index)
{
    return index >= 0 && index < worksheetCount() ? m_sheets[size_t(index)].get() : nullptr;
}

Worksheet *Workbook::addWorksheet(const QString &name)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    const bool badCharacter = std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
    // size() counts UTF-16 units, so a character outside the basic plane takes two of the 31.
    if (name.isEmpty() || name.size() > 31 || badCharacter || name.startsWith(QLatin1Char('\''))
        || name.endsWith(QLatin1Char('\''))) {
        recordError(QStringLiteral("\"%1\" is not a valid sheet name").arg(name));
        return nullptr;
    }
    for (const auto &sheet : m_sheets) {
        if (sheet->name().compare(name, Qt::CaseInsensitive) == 0) {
            recordError(QStringLiteral("the sheet \"%1\" already exists").arg(name));
            return nullptr;
        }
    }
    // The vector holds unique_ptrs, so worksheet pointers returned earlier survive its growth.
    m_sheets.emplace_back(new Worksheet(this, name));
    return m_sheets.back().get();
}

// Nothing resets m_error, so after one error each later save fails too. An empty message would not
// count, as hasError() tests for emptiness.
void Workbook::recordError(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
}

Style *Workbook::addNamedStyle(const QString &name)
{
    // Trimming serves this test alone; the name is stored with its outer blanks.
    if (name.trimmed().isEmpty()) {
        recordError(QStringLiteral("a named style needs a name"));
        return nullptr;
    }
    if (namedStyleIndex(name) >= 0) {
        recordError(QStringLiteral("the named style \"%1\" already exists").arg(name));
        return nullptr;
    }
    m_styles.append({name, Style{}});
    // Points into m_styles: adding another style can move the list, so finish editing this one
    // first.
    return &m_styles.last().style;
}

int Workbook::namedStyleIndex(const QString &name) const
{
    // Style names compare without regard to case in the spreadsheet application.
    for (qsizetype i = 0; i < m_styles.size(); ++i)
        if (m_styles.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QByteArray Workbook::saveToBytes()
{
    if (hasError())
        return {};

    // Copies the styles and builds their records now, so the named styles have to be complete by
    // this point.
    StylesPart styles(m_styles);
    SharedStringsPart strings;
    ContentTypesPart types;
    ZipArchive zip;

    // Drawings are numbered apart from sheets: if only sheet 3 has pictures, its relationships go
    // to sheet3.xml.rels while the drawing is drawing1.xml.
    struct Drawing
    {
        int sheet = 0; // 1-based sheet number
        QByteArray sheetRelsXml;
        QByteArray xml;
        QByteArray relsXml;
    };
    QList<Drawing> drawings;
    // Borrowed pointers, used again when zipping; the sheets' picture lists must not change in
    // between.
    QList<QPair<QString, const Picture *>> media; // part name, picture
    QList<QByteArray> sheetXmls;
    QList<WorkbookPart::Sheet> sheetEntries;
    QList<WorkbookPart::DefinedName> definedNames;
    RelationshipsPart bookRels;

    for (int i = 0; i < worksheetCount(); ++i) {
        const Worksheet &ws = *m_sheets[size_t(i)];
        const QString n = QString::number(i + 1);
        // Stays empty for a sheet without pictures, which then gets no drawing and no
        // relationships part.
        QString drawingRelId;
        if (!ws.pictures().isEmpty()) {
            Drawing d;
            d.sheet = i + 1;
            const QString drawingName = QString::number(drawings.size() + 1);
            RelationshipsPart sheetRels;
            drawingRelId = sheetRels.add(
                ns::relType("drawing"), QStringLiteral("../drawings/drawing") + drawingName + QStringLiteral(".xml"));
            RelationshipsPart drawingRels;
            QStringList imageRelIds;
            for (const Picture &picture : ws.pictures()) {
                // Numbered across the whole workbook: if the first sheet has two pictures, the
                // next sheet starts at image3.
                const QString file = QStringLiteral("image%1.%2").arg(media.size() + 1).arg(picture.info.extension());
                // Ids are gathered in picture order, so entry k belongs to picture k. The target
                // is relative to xl/drawings, hence the step up.
                imageRelIds << drawingRels.add(ns::relType("image"), QStringLiteral("../media/") + file);
                media.append({ QStringLiteral("xl/media/") + file, &picture });
                types.addDefault(picture.info.extension(), picture.info.contentType());
            }
            d.sheetRelsXml = sheetRels.xml();
            d.xml = DrawingPart::xml(ws.pictures(), imageRelIds);
            d.relsXml = drawingRels.xml();
            drawings.append(std::move(d));
        }
        // Receives the shared styles and strings, so neither may be rendered until the last sheet
        // has passed through here.
        sheetXmls.append(WorksheetPart::xml(ws, styles, strings, drawingRelId, i == 0));
        sheetEntries.append({ ws.name(),
            bookRels.add(ns::relType("worksheet"), QStringLiteral("worksheets/sheet") + n + QStringLiteral(".xml")) });
        // Defined names take the 0-based sheet index i, whereas the part names use i + 1.
        if (const auto &setup = ws.pageSetup()) {
            if (setup->printArea)
                definedNames.append({ QStringLiteral("_xlnm.Print_Area"), i,
                    WorkbookPart::areaReference(ws.name(), *setup->printArea) });
            if (setup->repeatedRows)
                definedNames.append({ QStringLiteral("_xlnm.Print_Titles"), i,
                    WorkbookPart::rowsReference(ws.name(), setup->repeatedRows->first, setup->repeatedRows->second) });
        }
    }

    RelationshipsPart rootRels;
    rootRels.add(ns::relType("officeDocument"), QStringLiteral("xl/workbook.xml"));
    // Added after the sheets, so sheet ids start at rId1: with two sheets, styles get rId3 and
    // shared strings rId4.
    bookRels.add(ns::relType("styles"), QStringLiteral("styles.xml"));
    bookRels.add(ns::relType("sharedStrings"), QStringLiteral("sharedStrings.xml"));

    types.addOverride(QStringLiteral("/xl/workbook.xml"), officeType("spreadsheetml.sheet.main+xml"));
    // Part names in the content types begin with a slash, while the zip entry names below do not;
    // apart from that they must match.
    for (int i = 1; i <= worksheetCount(); ++i)
        types.addOverride(
            QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i), officeType("spreadsheetml.worksheet+xml"));
    types.addOverride(QStringLiteral("/xl/styles.xml"), officeType("spreadsheetml.styles+xml"));
    types.addOverride(QStringLiteral("/xl/sharedStrings.xml"), officeType("spreadsheetml.sharedStrings+xml"));
    for (int i = 1; i <= drawings.size(); ++i)
        types.addOverride(QStringLiteral("/xl/drawings/drawing%1.xml").arg(i), officeType("drawing+xml"));

    zip.add(QStringLiteral("[Content_Types].xml"), types.xml());
    zip.add(QStringLiteral("_rels/.rels"), rootRels.xml());
    zip.add(QStringLiteral("xl/workbook.xml"), WorkbookPart::xml(sheetEntries, definedNames));
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), bookRels.xml());
    zip.add(QStringLiteral("xl/styles.xml"), styles.xml());
    zip.add(QStringLiteral("xl/sharedStrings.xml"), strings.xml());
    for (int i = 0; i < sheetXmls.size(); ++i)
        zip.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheetXmls.at(i));
    for (int i = 0; i < drawings.size(); ++i) {
        const Drawing &d = drawings.at(i);
        // Uses the sheet number kept in the drawing, while the two lines below use the drawing's
        // own number.
        zip.add(QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(d.sheet), d.sheetRelsXml);
        zip.add(QStringLiteral("xl/drawings/drawing%1.xml").arg(i + 1), d.xml);
        zip.add(QStringLiteral("xl/drawings/_rels/drawing%1.xml.rels").arg(i + 1), d.relsXml);
    }
    // Pictures are compressed already: stored as they are.
    for (const auto &[name, picture] : std::as_const(media))
        zip.add(name, picture->data, false);
    // Empty output is the sign of failure; the archive's message then becomes the workbook's
    // error.
    const QByteArray bytes = zip.write();
    if (bytes.isEmpty())
        recordError(zip.errorString());
    return bytes;
}

} // namespace xlsx
