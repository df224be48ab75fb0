/*
 * Converts the report server's JSON into plain structs, writes the office's fields back as an edit
 * body, and puts states and history into the page's words. Reading is lenient: the small helpers
 * turn absent or wrongly typed values into empty ones, so one bad field does not lose the report.
 * Only a missing or non-positive id makes a whole report invalid. A parsed report can then update
 * its inbox card through applyTo.
 */
#include "core/reports/ReportData.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>

namespace {
QString text(const QJsonObject &o, QLatin1String key)
{
    return o.value(key).toString();
}

// Accepts JSON numbers only: the string "5" gives the fallback, and so does a number that is not
// whole, such as 2.5.
int integer(const QJsonObject &o, QLatin1String key, int fallback = 0)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toInt(fallback) : fallback;
}

// The result is in UTC, or invalid when the text is empty or unreadable:
// "2026-12-16T10:00:00+04:00" becomes 06:00 UTC. A time without an offset is taken as local time
// before the conversion.
QDateTime timeOf(const QJsonObject &o, QLatin1String key)
{
    const QString s = o.value(key).toString();
    if (s.isEmpty())
        return {};
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// Anything but an array gives an empty list, and elements that are not strings are skipped: ["a",
// 3, "b"] becomes "a", "b".
QStringList texts(const QJsonValue &v)
{
    QStringList out;
    const QJsonArray array = v.toArray();
    for (const QJsonValue &e : array)
        if (e.isString())
            out << e.toString();
    return out;
}

// The counterpart of text(), which reads null as an empty string, so an unset field survives
// reading and writing unchanged.
QJsonValue orNull(const QString &s)
{
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}
} // namespace

// No value means that the JSON held no object, as with a null "acceptedBy". An object without a
// name still gives a person, with an empty name.
std::optional<ReportPerson> ReportPerson::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    ReportPerson p;
    if (o.value(QLatin1String("userId")).isDouble())
        p.userId = o.value(QLatin1String("userId")).toInt();
    p.name = text(o, QLatin1String("name"));
    return p;
}

QJsonObject ReportOfficeFields::toJson() const
{
    // Only the ids are written; causeName and sectionName are for display and stay out of the
    // body.
    QJsonObject cause;
    cause.insert(QStringLiteral("causeId"), orNull(rootCause.causeId));
    cause.insert(QStringLiteral("sectionId"), orNull(rootCause.sectionId));
    QJsonArray whyArray;
    for (const QString &why : rootCause.whys)
        whyArray.append(why);
    cause.insert(QStringLiteral("whys"), whyArray);
    QJsonObject o;
    o.insert(QStringLiteral("rootCause"), cause);
    o.insert(QStringLiteral("correctiveAction"), orNull(correctiveAction));
    o.insert(QStringLiteral("actionDueDate"), orNull(actionDueDate));
    o.insert(QStringLiteral("responsiblePerson"), orNull(responsiblePerson));
    // toLongLong gives 0 for empty or non-numeric text, so the key is left out for those as well
    // as for zero and negative ids.
    if (bool ok = false; responsibleWorkerId.toLongLong(&ok) > 0 && ok)
        o.insert(QStringLiteral("responsibleWorkerId"), static_cast<double>(responsibleWorkerId.toLongLong()));
    o.insert(QStringLiteral("effectivenessCheck"), orNull(effectivenessCheck));
    return o;
}

ReportDetail ReportDetail::fromJson(const QJsonObject &o)
{
    ReportDetail r;
    r.id = integer(o, QLatin1String("id"));
    if (r.id <= 0) {
        // A negative id is reset to 0, and the return comes before any other field is read, so an
        // invalid report carries nothing but defaults.
        r.id = 0;
        return r;
    }
    r.version = integer(o, QLatin1String("version"));
    r.state = ReportStates::fromNumber(integer(o, QLatin1String("state")));
    r.timerStatus = integer(o, QLatin1String("timerStatus"));
    // The sender falls back to an empty person, while acceptedBy below stays optional, because
    // applyTo must tell "nobody yet" from a person.
    r.sender = ReportPerson::fromJson(o.value(QLatin1String("sender"))).value_or(ReportPerson {});
    r.sentAt = timeOf(o, QLatin1String("sentAt"));
    r.acceptDeadline = timeOf(o, QLatin1String("acceptDeadline"));
    r.acceptedBy = ReportPerson::fromJson(o.value(QLatin1String("acceptedBy")));
    r.acceptedAt = timeOf(o, QLatin1String("acceptedAt"));

    r.date = text(o, QLatin1String("date"));
    r.initiator = text(o, QLatin1String("initiator"));
    r.persons = texts(o.value(QLatin1String("persons")));
    r.raisedTo = text(o, QLatin1String("raisedTo"));
    r.appliesTo = text(o, QLatin1String("appliesTo"));
    r.section = text(o, QLatin1String("section"));
    r.area = text(o, QLatin1String("area"));
    r.title = text(o, QLatin1String("title"));
    r.findingType = text(o, QLatin1String("findingType"));
    r.description = text(o, QLatin1String("description"));
    r.standardClause = text(o, QLatin1String("standardClause"));
    r.rcaRequired = o.value(QLatin1String("rcaRequired")).toBool();

    const QJsonObject cause = o.value(QLatin1String("rootCause")).toObject();
    r.office.rootCause.causeId = text(cause, QLatin1String("causeId"));
    r.office.rootCause.causeName = text(cause, QLatin1String("causeName"));
    r.office.rootCause.sectionId = text(cause, QLatin1String("sectionId"));
    r.office.rootCause.sectionName = text(cause, QLatin1String("sectionName"));
    // Caps the chain on reading: of seven answers the first five are kept.
    r.office.rootCause.whys = texts(cause.value(QLatin1String("whys"))).mid(0, RootCause::maxWhys);
    r.office.correctiveAction = text(o, QLatin1String("correctiveAction"));
    r.office.actionDueDate = text(o, QLatin1String("actionDueDate"));
    r.office.responsiblePerson = text(o, QLatin1String("responsiblePerson"));
    // Held as text, like the other record ids. A number that is not whole reads as 0 and becomes
    // "0", which toJson then leaves out.
    if (const QJsonValue worker = o.value(QLatin1String("responsibleWorkerId")); worker.isDouble())
        r.office.responsibleWorkerId = QString::number(worker.toInteger());
    r.office.effectivenessCheck = text(o, QLatin1String("effectivenessCheck"));

    const QJsonArray photos = o.value(QLatin1String("photos")).toArray();
    for (const QJsonValue &v : photos) {
        // An element that is no object reads as an empty one, gets id 0 and is dropped by the
        // check below.
        const QJsonObject p = v.toObject();
        ReportPhotoRef photo;
        photo.id = integer(p, QLatin1String("id"));
        photo.contentType = text(p, QLatin1String("contentType"));
        photo.bytes = p.value(QLatin1String("bytes")).toInteger(0);
        photo.url = text(p, QLatin1String("url"));
        photo.tileUrl = text(p, QLatin1String("tileUrl"));
        // Only paths on the same server are followed.
        if (photo.id > 0 && photo.url.startsWith(QLatin1Char('/')) && !photo.url.startsWith(QLatin1String("//")))
            r.photos << photo;
    }
    r.actions = texts(o.value(QLatin1String("actions")));
    r.editable = o.value(QLatin1String("editable")).toBool();
    const QJsonObject missing = o.value(QLatin1String("missing")).toObject();
    // The key is kept even when its list comes out empty; ReportActions::shown looks only at the
    // key, so the action still appears.
    for (auto it = missing.begin(); it != missing.end(); ++it)
        r.missing.insert(it.key(), texts(it.value()));
    const QJsonArray history = o.value(QLatin1String("history")).toArray();
    for (const QJsonValue &v : history) {
        const QJsonObject h = v.toObject();
        HistoryEntry e;
        // toInteger: a number outside qint64 (or not whole) reads as 0 rather than overflowing.
        e.seq = h.value(QLatin1String("seq")).toInteger(0);
        e.at = timeOf(h, QLatin1String("at"));
        e.actor = ReportPerson::fromJson(h.value(QLatin1String("actor"))).value_or(ReportPerson {});
        e.action = text(h, QLatin1String("action"));
        // Left unset when absent, so historyWhat can tell "no earlier state" from state number 0.
        if (h.value(QLatin1String("fromState")).isDouble())
            e.fromState = h.value(QLatin1String("fromState")).toInt();
        e.toState = integer(h, QLatin1String("toState"));
        e.changedFields = texts(h.value(QLatin1String("changedFields")));
        e.comment = text(h, QLatin1String("comment"));
        const QJsonObject sig = h.value(QLatin1String("signature")).toObject();
        // Without a signature object the signer stays unset and signedAt invalid.
        if (!sig.isEmpty()) {
            e.signer = ReportPerson::fromJson(sig.value(QLatin1String("signer")));
            e.signedAt = timeOf(sig, QLatin1String("at"));
            e.signatureMeaning = text(sig, QLatin1String("meaning"));
            e.signatureStatement = text(sig, QLatin1String("statement"));
            e.signedContentDigest = text(sig, QLatin1String("contentDigest"));
        }
        r.history << e;
    }
    return r;
}

// Meant for a valid report: state and timer are copied unconditionally, so a default report would
// overwrite the card's values. The accepting person and the title replace the card's own only when
// the report has them.
void ReportDetail::applyTo(TestMesaj &card) const
{
    card.mesajStatus = ReportStates::number(state);
    card.timerStatus = timerStatus;
    if (acceptedBy)
        card.qebulEtdi = acceptedBy->name;
    if (!title.isEmpty())
        card.basliq = title;
}

ReportPage ReportPage::fromJson(const QJsonObject &json)
{
    ReportPage page;
    const QJsonArray items = json.value(QLatin1String("items")).toArray();
    page.items.reserve(items.size());
    // Elements that are not objects are skipped, so a page can hold fewer items than the server's
    // array.
    for (const QJsonValue &v : items)
        if (v.isObject())
            page.items << TestMesaj::fromJson(v.toObject());
    // A null or absent cursor reads as empty, which marks the last page.
    page.nextCursor = json.value(QLatin1String("nextCursor")).toString();
    return page;
}

QString ReportWords::stateName(int state)
{
    return ReportStates::name(ReportStates::fromNumber(state));
}

QString ReportWords::actionName(const QString &action)
{
    if (action == QLatin1String("filed"))
        return QStringLiteral("Göndərildi");
    if (action == QLatin1String("accepted"))
        return QStringLiteral("Qəbul edildi");
    if (action == QLatin1String("submitted"))
        return QStringLiteral("Təsdiqə göndərildi");
    if (action == QLatin1String("approved"))
        return QStringLiteral("Təsdiqləndi");
    if (action == QLatin1String("returned"))
        return QStringLiteral("Geri qaytarıldı");
    if (action == QLatin1String("cancelled"))
        return QStringLiteral("Ləğv edildi");
    if (action == QLatin1String("edited"))
        return QStringLiteral("Dəyişdirildi");
    // An action without a wording here is shown by its wire name, so the history row does not go
    // blank.
    return action;
}

QString ReportWords::fieldName(const QString &field)
{
    // Built once, on the first call, and shared by later ones.
    static const QHash<QString, QString> words {
        { QStringLiteral("causeId"), QStringLiteral("Səbəb") },
        { QStringLiteral("sectionId"), QStringLiteral("Bölmə") },
        { QStringLiteral("whys"), QStringLiteral("Niyə sualları") },
        { QStringLiteral("rootCause"), QStringLiteral("Kök səbəb") },
        { QStringLiteral("correctiveAction"), QStringLiteral("Düzəldici tədbir") },
        { QStringLiteral("responsiblePerson"), QStringLiteral("Təyin olunan şəxs") },
        { QStringLiteral("actionDueDate"), QStringLiteral("Hədəf bitmə tarixi") },
        { QStringLiteral("effectivenessCheck"), QStringLiteral("Effektivliyin yoxlanması") },
    };
    return words.value(field, field);
}

// A row counts as a move only if it has an earlier state that differs from the new one; an edit
// within one state does not. The changed fields follow a move in brackets, and otherwise a colon:
// "edited" with "whys" and "causeId" gives "Dəyişdirildi: Niyə sualları, Səbəb".
QString ReportWords::historyWhat(const HistoryEntry &e)
{
    QString what = actionName(e.action);
    const bool moved = e.fromState && *e.fromState != e.toState;
    if (moved)
        what += QStringLiteral(": %1 → %2").arg(stateName(*e.fromState), stateName(e.toState));
    if (!e.changedFields.isEmpty())
        what += (moved ? QStringLiteral(" (%1)") : QStringLiteral(": %1")).arg(changedFieldsText(e.changedFields));
    return what;
}

QString ReportWords::day(const QString &isoDate)
{
    const QDate d = QDate::fromString(isoDate, Qt::ISODate);
    // An impossible date such as "2026-02-30" does not parse and is shown as it came, as is an
    // empty one.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : isoDate;
}

QString ReportWords::changedFieldsText(const QStringList &fields)
{
    QStringList words;
    // Keeps the order and any repeats of the list it is given.
    for (const QString &field : fields)
        words << fieldName(field);
    return words.join(QStringLiteral(", "));
}
