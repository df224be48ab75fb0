#include "xlsx/WorkbookPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/XmlWriter.h"

namespace xlsx {

QByteArray WorkbookPart::xml(const QString &sheetName, const QString &sheetRelId)
{
    XmlWriter w;
    w.start(u"workbook", {{u"xmlns", ns::main()}, {u"xmlns:r", ns::officeRelationships()}});
    w.start(u"bookViews");
    w.empty(u"workbookView");
    w.end(u"bookViews");
    w.start(u"sheets");
    w.empty(u"sheet", {{u"name", sheetName}, {u"sheetId", QStringLiteral("1")}, {u"r:id", sheetRelId}});
    w.end(u"sheets");
    w.end(u"workbook");
    return w.data();
}

} // namespace xlsx
