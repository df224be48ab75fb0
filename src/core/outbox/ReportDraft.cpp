/*
 * Makes new drafts and converts them to JSON and back. The text forms only wrap the object forms,
 * so stored text passes the same checks as an object. Writing never fails, while reading is all or
 * nothing: one bad required field gives no draft instead of a partly filled one. The key names in
 * the writer and the reader must stay in step, since a required text that is no longer written
 * makes each newly saved draft unreadable.
 */
#include "core/outbox/ReportDraft.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <iterator>

namespace {
QJsonArray toArray(const QStringList &list)
{
    QJsonArray out;
    for (const QString &s : list)
        out.append(s);
    return out;
}

// One element that is not a string fails the whole list, so positions never shift. A missing key
// gives an undefined value, which is no array and fails too, while an empty array is a valid empty
// list.
std::optional<QStringList> toList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            return std::nullopt;
        out.append(v.toString());
    }
    return out;
}
} // namespace

ReportDraft ReportDraft::create()
{
    ReportDraft d;
    d.idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    d.createdAtMs = QDateTime::currentMSecsSinceEpoch();
    return d;
}

bool ReportDraft::hasUserInput() const
{
    // Nothing is trimmed, so a single space in the title already counts as input.
    return !title.isEmpty() || !description.isEmpty() || !standard.isEmpty() || !persons.isEmpty()
        || !photoPaths.isEmpty();
}

QJsonObject ReportDraft::toJson() const
{
    // createdAtMs is written as decimal text, which keeps the whole qint64 range; a double is
    // exact only up to 2^53. fromJson expects a string here.
    QJsonObject o {
        { QStringLiteral("idempotencyKey"), idempotencyKey },
        { QStringLiteral("date"), date },
        { QStringLiteral("initiator"), initiator },
        { QStringLiteral("title"), title },
        { QStringLiteral("description"), description },
        { QStringLiteral("standard"), standard },
        { QStringLiteral("persons"), toArray(persons) },
        { QStringLiteral("raised"), raised },
        { QStringLiteral("section"), section },
        { QStringLiteral("area"), area },
        { QStringLiteral("finding"), finding },
        { QStringLiteral("root"), root },
        { QStringLiteral("photoPaths"), toArray(photoPaths) },
        { QStringLiteral("createdAtMs"), QString::number(createdAtMs) },
    };
    // Only drafts over the organisation's lists carry the ids.
    if (!personIds.isEmpty())
        o.insert(QStringLiteral("personIds"), toArray(personIds));
    // An id left out reads back as an empty string, so the round trip still gives an equal draft.
    if (!sectionId.isEmpty())
        o.insert(QStringLiteral("sectionId"), sectionId);
    if (!areaId.isEmpty())
        o.insert(QStringLiteral("areaId"), areaId);
    if (!account.isEmpty())
        o.insert(QStringLiteral("account"), account);
    return o;
}

std::optional<ReportDraft> ReportDraft::fromJson(const QJsonObject &o)
{
    ReportDraft d;
    const QString texts[] = { QStringLiteral("idempotencyKey"), QStringLiteral("title"), QStringLiteral("description"),
        QStringLiteral("standard"), QStringLiteral("raised"), QStringLiteral("section"), QStringLiteral("area"),
        QStringLiteral("finding"), QStringLiteral("root") };
    // Paired with the names above by index, so an entry added or moved in one array needs the same
    // change in the other.
    QString *fields[] = { &d.idempotencyKey, &d.title, &d.description, &d.standard, &d.raised, &d.section, &d.area,
        &d.finding, &d.root };
    for (size_t i = 0; i < std::size(texts); ++i) {
        const QJsonValue v = o.value(texts[i]);
        // Tells an absent key from an empty text: "" is accepted, a missing title rejects the
        // draft.
        if (!v.isString())
            return std::nullopt;
        *fields[i] = v.toString();
    }
    const auto persons = toList(o.value(QStringLiteral("persons")));
    const auto photos = toList(o.value(QStringLiteral("photoPaths")));
    // Text that is not a UUID parses to the null one, so an empty key is rejected here as well.
    if (!persons || !photos || QUuid::fromString(d.idempotencyKey).isNull())
        return std::nullopt;
    // Added later than the rest: a draft without them reads as not yet dated.
    d.date = o.value(QStringLiteral("date")).toString();
    d.initiator = o.value(QStringLiteral("initiator")).toString();
    d.persons = *persons;
    d.photoPaths = *photos;
    if (o.contains(QStringLiteral("personIds"))) {
        const auto ids = toList(o.value(QStringLiteral("personIds")));
        // Ids belong to persons by position, so three persons with two ids cannot be paired. An
        // absent key is fine and leaves the ids empty.
        if (!ids || ids->size() != persons->size())
            return std::nullopt;
        d.personIds = *ids;
    }
    d.sectionId = o.value(QStringLiteral("sectionId")).toString();
    d.areaId = o.value(QStringLiteral("areaId")).toString();
    d.account = o.value(QStringLiteral("account")).toString();
    bool ok = false;
    // A JSON number gives an empty string here, so a numeric, missing or overflowing value fails
    // the conversion.
    d.createdAtMs = o.value(QStringLiteral("createdAtMs")).toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

QByteArray ReportDraft::toText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<ReportDraft> ReportDraft::fromText(const QByteArray &text)
{
    QJsonParseError err {};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    // An array such as [] parses without error, hence the second test.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}
