/*
 * Writes the drawing XML that places a sheet's pictures. Each picture becomes one anchor holding
 * its start cell, its size and a reference to its image, with pixel measures converted to EMU. The
 * single-picture overload wraps its arguments in lists and uses the same path.
 */
#include "xlsx/DrawingPart.h"

#include "xlsx/Namespaces.h"
#include "xlsx/Worksheet.h"
#include "xlsx/XmlWriter.h"

namespace xlsx {

QByteArray DrawingPart::xml(const Picture &picture, const QString &imageRelId)
{
    return xml(QList<Picture> { picture }, QStringList { imageRelId });
}

QByteArray DrawingPart::xml(const QList<Picture> &pictures, const QStringList &imageRelIds)
{
    const QString zero = QStringLiteral("0");
    // Widened before multiplying because int would overflow from about 225,458 pixels; 10 pixels
    // give 95250.
    const auto emu = [](int pixels) { return QString::number(qint64(pixels) * EmuPerPixel); };
    XmlWriter w;
    w.start(u"xdr:wsDr", { { u"xmlns:xdr", ns::drawing() }, { u"xmlns:a", ns::drawingMain() } });
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const Picture &picture = pictures.at(i);
        w.start(u"xdr:oneCellAnchor");
        w.start(u"xdr:from");
        w.element(u"xdr:col", number(picture.column));
        w.element(u"xdr:colOff", emu(picture.columnOffset));
        w.element(u"xdr:row", number(picture.row));
        w.element(u"xdr:rowOff", emu(picture.rowOffset));
        w.end(u"xdr:from");
        const QString cx = emu(picture.shownWidth());
        const QString cy = emu(picture.shownHeight());
        // A one-cell anchor has no end cell, so this size alone sets the picture's extent; the
        // same cx and cy are repeated in the shape's transform below and must agree.
        w.empty(u"xdr:ext", { { u"cx", cx }, { u"cy", cy } });

        w.start(u"xdr:pic");
        w.start(u"xdr:nvPicPr");
        // Ids must be unique within the drawing; the first picture gets id 2 and the name "Picture
        // 1".
        XmlWriter::Attributes props { { u"id", number(int(i + 2)) },
            { u"name", QStringLiteral("Picture %1").arg(i + 1) } };
        if (!picture.description.isEmpty())
            props.append({ u"descr", picture.description });
        w.empty(u"xdr:cNvPr", props);
        w.start(u"xdr:cNvPicPr");
        w.empty(u"a:picLocks", { { u"noChangeAspect", QStringLiteral("1") } });
        w.end(u"xdr:cNvPicPr");
        w.end(u"xdr:nvPicPr");
        w.start(u"xdr:blipFill");
        // The r prefix is declared here because the root declares only xdr and a. The lists are
        // paired by index, and value() yields an empty id if imageRelIds is shorter than pictures.
        w.empty(u"a:blip", { { u"xmlns:r", ns::officeRelationships() }, { u"r:embed", imageRelIds.value(i) } });
        w.start(u"a:stretch");
        w.empty(u"a:fillRect");
        w.end(u"a:stretch");
        w.end(u"xdr:blipFill");
        w.start(u"xdr:spPr");
        w.start(u"a:xfrm");
        w.empty(u"a:off", { { u"x", zero }, { u"y", zero } });
        w.empty(u"a:ext", { { u"cx", cx }, { u"cy", cy } });
        w.end(u"a:xfrm");
        w.start(u"a:prstGeom", { { u"prst", QStringLiteral("rect") } });
        w.empty(u"a:avLst");
        w.end(u"a:prstGeom");
        w.end(u"xdr:spPr");
        w.end(u"xdr:pic");
        w.empty(u"xdr:clientData");
        w.end(u"xdr:oneCellAnchor");
    }
    w.end(u"xdr:wsDr");
    return w.data();
}

} // namespace xlsx
