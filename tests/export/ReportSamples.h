/*
 * Supplies report data for the export tests together with the expectations to check it against.
 * full() gives the texts, writePhoto() makes a picture file and returns its path, and
 * expectedJson() turns a report into the JSON that checkFormWithOpenpyxl() can pass on to the
 * checker. The table in fields() ties these together: a text reaches the JSON only if its member
 * is listed there.
 */
#pragma once

#include "export/ReportFormValues.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QString>

// Reports for the export tests: every place of the form filled in, with
// Azerbaijani letters, and photos written as real picture files.
namespace ReportSamples {

// Every text field of the form with the name the checker (form_map.py) uses.
inline QList<std::pair<const char *, QString ReportFormValues::*>> fields()
{
    using V = ReportFormValues;
    // Member pointers let one loop read any report through v.*field. The names are the keys of the
    // JSON object, so each must be unique and spelled as the checker spells it; their order
    // carries no meaning.
    return { { "date", &V::date }, { "area", &V::area }, { "initiator", &V::initiator }, { "raisedTo", &V::raisedTo },
        { "raisedToName", &V::raisedToName }, { "appliesTo", &V::appliesTo }, { "others", &V::others },
        { "finding", &V::finding }, { "description", &V::description }, { "standardClause", &V::standardClause },
        { "initiatorSigned", &V::initiatorSigned }, { "raisedToSigned", &V::raisedToSigned },
        { "rcaRequired", &V::rcaRequired }, { "causes", &V::causes }, { "otherCauses", &V::otherCauses },
        { "whyChain", &V::whyChain }, { "rcaTeam", &V::rcaTeam }, { "actionType", &V::actionType },
        { "correctiveAction", &V::correctiveAction }, { "assignedPerson", &V::assignedPerson },
        { "targetDate", &V::targetDate }, { "completionDate", &V::completionDate },
        { "actionAccepted", &V::actionAccepted }, { "notAcceptedReason", &V::notAcceptedReason },
        { "followUp", &V::followUp }, { "verifiedBy", &V::verifiedBy }, { "documentsRevised", &V::documentsRevised },
        { "attachments", &V::attachments }, { "closureVerifiedBy", &V::closureVerifiedBy } };
}

// A report that went through the whole workflow.
inline ReportFormValues full()
{
    ReportFormValues v;
    v.date = QStringLiteral("16.12.2026");
    v.area = QStringLiteral("KEYFİYYƏT / 1 ULTRASON");
    v.initiator = QStringLiteral("Rovan Dalbeyov");
    v.raisedTo = QStringLiteral("Daxili şöbə");
    v.raisedToName = QStringLiteral("Tagir Mesdanov");
    v.appliesTo = QStringLiteral("SİSTEM / SYSTEM");
    v.others = QStringLiteral("Aqil Vemsurov, Nidar Kelbinov");
    // The line breaks here, in description and in whyChain make the sample cover texts of more
    // than one line.
    v.finding = QStringLiteral("UYĞUNSUZLUQ\nUltrasəs cihazında kalibrləmə xətası");
    v.description = QStringLiteral("Ölçmə nəticələri etalondan 3% fərqlənir.\nCihaz 12.12.2026 tarixində yoxlanılıb.");
    v.standardClause = QStringLiteral("ISO 9001 7.1.5");
    v.initiatorSigned = QStringLiteral("Rovan Dalbeyov, 16.12.2026 08:50");
    v.raisedToSigned = QStringLiteral("Tagir Mesdanov, 16.12.2026 09:02");
    v.rcaRequired = QStringLiteral("Bəli / Yes");
    v.causes = QStringLiteral("AVADANLIQ XƏTASI / EQUIPMENT FAILURE");
    v.otherCauses = QStringLiteral("Bölmə / Section: KEYFİYYƏT");
    v.whyChain = QStringLiteral("1. Niyə? Cihaz vaxtında yoxlanılmayıb.\n2. Niyə? Yoxlama planı yenilənməyib.");
    v.rcaTeam = QStringLiteral("Tagir Mesdanov, Zamir Orxalov");
    v.actionType = QStringLiteral("DÜZƏLDİCİ TƏDBİR / CORRECTIVE ACTION");
    v.correctiveAction = QStringLiteral("Kalibrləmə planı yenilənsin, cihaz yenidən yoxlansın.");
    v.assignedPerson = QStringLiteral("Zamir Orxalov");
    v.targetDate = QStringLiteral("30.12.2026");
    v.completionDate = QStringLiteral("16.12.2026 10:11");
    v.actionAccepted = QStringLiteral("Bəli / Yes");
    // The one text left empty: the action was accepted, so there is no reason to give.
    v.notAcceptedReason = QString();
    v.followUp = QStringLiteral("Növbəti kalibrləmə uğurla keçdi.");
    v.verifiedBy = QStringLiteral("Tagir Mesdanov, 16.12.2026 10:11");
    v.documentsRevised = QStringLiteral("KRV-QMS-P-012 Kalibrləmə planı, rev. 05");
    // A fixed text that is not derived from v.photos, which this function leaves untouched.
    v.attachments = QStringLiteral("2 şəkil — \"Şəkillər\" vərəqində");
    v.closureVerifiedBy = QStringLiteral("Tagir Mesdanov, 16.12.2026 10:40 (elektron imza)");
    return v;
}

// A picture file of the given size and format in `dir`, numbered so each differs.
inline QString writePhoto(const QString &dir, int n, QSize size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    // The hue moves 37 degrees per number and wraps at 360: n = 1 gives 37, n = 10 gives 370 and
    // so 10. As 37 and 360 share no factor, a hue repeats only after 360 numbers. n must not be
    // negative, since a negative hue is outside the valid range.
    image.fill(QColor::fromHsv((n * 37) % 360, 160, 220));
    QPainter p(&image);
    // The line is a fortieth of the width but at least 2 pixels: 4000 wide gives 100, while 64
    // wide would give 1 and is raised to 2.
    p.setPen(QPen(Qt::black, std::max(2, size.width() / 40)));
    p.drawLine(0, 0, size.width(), size.height());
    // Insets each side by a quarter, so 400 x 200 gets an ellipse of 200 x 100 in the middle.
    p.drawEllipse(
        QRect(QPoint(0, 0), size).adjusted(size.width() / 4, size.height() / 4, -size.width() / 4, -size.height() / 4));
    // Painting has to end before the image is saved.
    p.end();
    // n = 3 with "JPG" gives photo-3.jpg. The same number and format in the same folder name the
    // same file again.
    const QString path = dir + QStringLiteral("/photo-%1.%2").arg(n).arg(QString::fromLatin1(format).toLower());
    image.save(path, format);
    return path;
}

// The JSON the checker reads: the texts by field and the photos.
inline QByteArray expectedJson(const ReportFormValues &v, const QList<bool> &readable = {})
{
    QJsonObject values;
    for (const auto &[name, field] : fields())
        values.insert(QLatin1String(name), v.*field);
    QJsonArray photos;
    // readable is matched to the photos by position, and a photo beyond its end counts as
    // readable. With three photos, {true, false} gives true, false, true; the default empty list
    // marks them all readable.
    for (qsizetype i = 0; i < v.photos.size(); ++i)
        photos.append(QJsonObject { { QStringLiteral("name"), v.photos.at(i).name },
            { QStringLiteral("path"), v.photos.at(i).path }, { QStringLiteral("readable"), readable.value(i, true) } });
    return QJsonDocument(QJsonObject { { QStringLiteral("values"), values }, { QStringLiteral("photos"), photos } })
        .toJson();
}

} // namespace ReportSamples
