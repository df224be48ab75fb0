/*
 * Builds the JSON object of a filing request from a draft, under the server's own field names:
 * raised becomes raisedTo, for instance, and finding becomes findingType.
 */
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
    // The pair goes first so that "a\r\nb" becomes "a b" with one space, not two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}
} // namespace

QJsonObject reportJson(const ReportDraft &d)
{
    QJsonArray persons;
    for (const QString &p : d.persons)
        persons.append(oneLine(p));
    // A draft without a date gets the local calendar day on which it was created, as yyyy-MM-dd.
    const QString date
        = !d.date.isEmpty() ? d.date : QDateTime::fromMSecsSinceEpoch(d.createdAtMs).date().toString(Qt::ISODate);
    // The description keeps its line breaks. rcaRequired is true only for exactly this choice; any
    // other text, also an empty one, gives false.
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
    // An empty standard leaves the key out instead of sending an empty string.
    if (!d.standard.isEmpty())
        o.insert(QStringLiteral("standardClause"), oneLine(d.standard));
    return o;
}

} // namespace ReportPayload
