#include "xlsx/DrawingPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/Worksheet.h"
#include "xlsx/XmlWriter.h"

namespace xlsx {

QByteArray DrawingPart::xml(const Picture &picture, const QString &imageRelId)
{
    const QString zero = QStringLiteral("0");
    XmlWriter w;
    w.start(u"xdr:wsDr", {{u"xmlns:xdr", ns::drawing()}, {u"xmlns:a", ns::drawingMain()}});
    w.start(u"xdr:oneCellAnchor");
    w.start(u"xdr:from");
    w.element(u"xdr:col", number(picture.column));
    w.element(u"xdr:colOff", zero);
    w.element(u"xdr:row", number(picture.row));
    w.element(u"xdr:rowOff", zero);
    w.end(u"xdr:from");
    const QString cx = QString::number(qint64(picture.info.width) * EmuPerPixel);
    const QString cy = QString::number(qint64(picture.info.height) * EmuPerPixel);
    w.empty(u"xdr:ext", {{u"cx", cx}, {u"cy", cy}});

    w.start(u"xdr:pic");
    w.start(u"xdr:nvPicPr");
    w.empty(u"xdr:cNvPr", {{u"id", QStringLiteral("2")}, {u"name", QStringLiteral("Picture 1")}});
    w.start(u"xdr:cNvPicPr");
    w.empty(u"a:picLocks", {{u"noChangeAspect", QStringLiteral("1")}});
    w.end(u"xdr:cNvPicPr");
    w.end(u"xdr:nvPicPr");
    w.start(u"xdr:blipFill");
    w.empty(u"a:blip", {{u"xmlns:r", ns::officeRelationships()}, {u"r:embed", imageRelId}});
    w.start(u"a:stretch");
    w.empty(u"a:fillRect");
    w.end(u"a:stretch");
    w.end(u"xdr:blipFill");
    w.start(u"xdr:spPr");
    w.start(u"a:xfrm");
    w.empty(u"a:off", {{u"x", zero}, {u"y", zero}});
    w.empty(u"a:ext", {{u"cx", cx}, {u"cy", cy}});
    w.end(u"a:xfrm");
    w.start(u"a:prstGeom", {{u"prst", QStringLiteral("rect")}});
    w.empty(u"a:avLst");
    w.end(u"a:prstGeom");
    w.end(u"xdr:spPr");
    w.end(u"xdr:pic");
    w.empty(u"xdr:clientData");
    w.end(u"xdr:oneCellAnchor");
    w.end(u"xdr:wsDr");
    return w.data();
}

} // namespace xlsx
