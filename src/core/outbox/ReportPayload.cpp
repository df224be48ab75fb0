#include "core/outbox/ReportPayload.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

namespace ReportPayload {

namespace {
// The server takes line breaks in the description only; elsewhere a line
// break is the form's way of wrapping ("KAPLAMA/\nQUMALAMA") and becomes a space.
QString oneLine(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}
// An id as the server takes it: a whole number; nothing for an empty or other text.
QJsonValue idNumber(const QString &id)
{
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    if (!ok || n <= 0 || QString::number(n) != id)
        return {};
    return QJsonValue(static_cast<double>(n));
}
} // namespace

QJsonObject reportJson(const ReportDraft &d)
{
    // The organisation's workers go by id (the server names them); a person
    // who is no worker, and every person of a draft over the built-in lists,
    // by name.
    QJsonArray persons;
    for (qsizetype i = 0; i < d.persons.size(); ++i) {
        const QJsonValue workerId = idNumber(d.personIds.value(i));
        if (workerId.isDouble())
            persons.append(QJsonObject { { QStringLiteral("workerId"), workerId } });
        else
            persons.append(oneLine(d.persons.at(i)));
    }
    const QString date
        = !d.date.isEmpty() ? d.date : QDateTime::fromMSecsSinceEpoch(d.createdAtMs).date().toString(Qt::ISODate);
    QJsonObject o {
        { QStringLiteral("date"), date },
        { QStringLiteral("initiator"), oneLine(d.initiator) },
        { QStringLiteral("persons"), persons },
        { QStringLiteral("raisedTo"), oneLine(d.raised) },
        { QStringLiteral("section"), oneLine(d.section) },
        { QStringLiteral("area"), oneLine(d.area) },
        { QStringLiteral("title"), oneLine(d.title) },
        { QStringLiteral("findingType"), d.finding },
        { QStringLiteral("description"), d.description },
        { QStringLiteral("rcaRequired"), d.root == QStringLiteral("Bəli") },
    };
    if (!d.standard.isEmpty())
        o.insert(QStringLiteral("standardClause"), oneLine(d.standard));
    // The records behind section and area; their names go beside them.
    if (const QJsonValue id = idNumber(d.sectionId); id.isDouble())
        o.insert(QStringLiteral("sectionId"), id);
    if (const QJsonValue id = idNumber(d.areaId); id.isDouble())
        o.insert(QStringLiteral("areaId"), id);
    return o;
}

} // namespace ReportPayload
