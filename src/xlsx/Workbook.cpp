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

namespace xlsx {

namespace {
QString officeType(const char *kind)
{
    return QStringLiteral("application/vnd.openxmlformats-officedocument.") + QLatin1String(kind);
}
} // namespace

Workbook::Workbook()
    : m_sheet(new Worksheet(this, QStringLiteral("Sheet1")))
{
    m_styles.append({QStringLiteral("Normal"), Style{}});
}

Workbook::~Workbook() = default;

Worksheet *Workbook::worksheet(int index)
{
    return index == 0 ? m_sheet.get() : nullptr;
}

void Workbook::recordError(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
}

Style *Workbook::addNamedStyle(const QString &name)
{
    if (name.trimmed().isEmpty()) {
        recordError(QStringLiteral("a named style needs a name"));
        return nullptr;
    }
    if (namedStyleIndex(name) >= 0) {
        recordError(QStringLiteral("the named style \"%1\" already exists").arg(name));
        return nullptr;
    }
    m_styles.append({name, Style{}});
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

    StylesPart styles(m_styles);
    SharedStringsPart strings;
    ContentTypesPart types;
    ZipArchive zip;

    RelationshipsPart sheetRels;
    QString drawingRelId;
    QByteArray drawingXml;
    QByteArray drawingRelsXml;
    const auto &picture = m_sheet->picture();
    if (picture) {
        drawingRelId = sheetRels.add(ns::relType("drawing"), QStringLiteral("../drawings/drawing1.xml"));
        RelationshipsPart drawingRels;
        const QString imageRelId = drawingRels.add(ns::relType("image"),
                                                   QStringLiteral("../media/image1.") + picture->info.extension());
        drawingXml = DrawingPart::xml(*picture, imageRelId);
        drawingRelsXml = drawingRels.xml();
        types.addDefault(picture->info.extension(), picture->info.contentType());
    }
    const QByteArray sheetXml = WorksheetPart::xml(*m_sheet, styles, strings, drawingRelId);

    RelationshipsPart rootRels;
    rootRels.add(ns::relType("officeDocument"), QStringLiteral("xl/workbook.xml"));
    RelationshipsPart bookRels;
    const QString sheetRelId = bookRels.add(ns::relType("worksheet"), QStringLiteral("worksheets/sheet1.xml"));
    bookRels.add(ns::relType("styles"), QStringLiteral("styles.xml"));
    bookRels.add(ns::relType("sharedStrings"), QStringLiteral("sharedStrings.xml"));

    types.addOverride(QStringLiteral("/xl/workbook.xml"), officeType("spreadsheetml.sheet.main+xml"));
    types.addOverride(QStringLiteral("/xl/worksheets/sheet1.xml"), officeType("spreadsheetml.worksheet+xml"));
    types.addOverride(QStringLiteral("/xl/styles.xml"), officeType("spreadsheetml.styles+xml"));
    types.addOverride(QStringLiteral("/xl/sharedStrings.xml"), officeType("spreadsheetml.sharedStrings+xml"));
    if (picture)
        types.addOverride(QStringLiteral("/xl/drawings/drawing1.xml"), officeType("drawing+xml"));

    zip.add(QStringLiteral("[Content_Types].xml"), types.xml());
    zip.add(QStringLiteral("_rels/.rels"), rootRels.xml());
    zip.add(QStringLiteral("xl/workbook.xml"), WorkbookPart::xml(m_sheet->name(), sheetRelId));
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), bookRels.xml());
    zip.add(QStringLiteral("xl/styles.xml"), styles.xml());
    zip.add(QStringLiteral("xl/sharedStrings.xml"), strings.xml());
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    if (picture) {
        zip.add(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), sheetRels.xml());
        zip.add(QStringLiteral("xl/drawings/drawing1.xml"), drawingXml);
        zip.add(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), drawingRelsXml);
        zip.add(QStringLiteral("xl/media/image1.") + picture->info.extension(), picture->data, false);
    }
    const QByteArray bytes = zip.write();
    if (bytes.isEmpty())
        recordError(zip.errorString());
    return bytes;
}

} // namespace xlsx
