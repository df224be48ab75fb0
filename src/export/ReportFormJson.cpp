/*
 * Turns a report's JSON object into the ready texts of the form. values() copies plain fields
 * through small helpers that give an empty text for whatever is absent, and derives the rest from
 * the history array: read forwards for the root cause team, backwards for the latest submission,
 * decision and closure. It relies on the history being in chronological order. Times pass through
 * formTime(), so they all appear in the caller's zone.
 */
#include "export/ReportFormJson.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

namespace {
QString text(const QJsonObject &o, const char *key)
{
    // toString() gives an empty text for a missing key and for a value that is not a string, so a
    // number is not converted.
    return o.value(QLatin1String(key)).toString();
}

QString personName(const QJsonValue &person)
{
    return person.toObject().value(QStringLiteral("name")).toString();
}

// "name, time", leaving out whichever is missing.
QString signedBy(const QString &name, const QString &time)
{
    // With at most one part present, the sum is that part alone, without a comma; with neither it
    // is empty.
    if (name.isEmpty() || time.isEmpty())
        return name + time;
    return name + QStringLiteral(", ") + time;
}

QString joined(const QStringList &parts, const QString &separator)
{
    // Blank parts are dropped before joining so that no stray separator remains: "" and "Hall 2"
    // give "Hall 2", not " / Hall 2". Kept parts are not trimmed.
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p;
    return kept.join(separator);
}

// The last history entry with this action, or an empty object.
QJsonObject lastEntry(const QJsonArray &history, const QString &action)
{
    // Searching from the end means that a report submitted twice yields its second submission.
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        const QJsonObject e = history.at(i).toObject();
        if (e.value(QStringLiteral("action")).toString() == action)
            return e;
    }
    return {};
}

// Who signed an entry and when: the electronic signature where there is one,
// else the entry's actor and time.
QString entrySigned(const QJsonObject &entry, const QTimeZone &zone)
{
    if (entry.isEmpty())
        return {};
    const QJsonObject signature = entry.value(QStringLiteral("signature")).toObject();
    // A signature brings its own signer and time, which are used instead of the entry's actor and
    // time, and the text is marked as electronic.
    if (!signature.isEmpty()) {
        const QString who = signedBy(personName(signature.value(QStringLiteral("signer"))),
            ReportFormJson::formTime(text(signature, "at"), zone));
        return who + QStringLiteral(" (elektron imza / e-signature)");
    }
    return signedBy(
        personName(entry.value(QStringLiteral("actor"))), ReportFormJson::formTime(text(entry, "at"), zone));
}
} // namespace

QString ReportFormJson::formDate(const QString &isoDate)
{
    const QDate d = QDate::fromString(isoDate, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : isoDate;
}

QString ReportFormJson::formTime(const QString &rfc3339, const QTimeZone &zone)
{
    const QDateTime t = QDateTime::fromString(rfc3339, Qt::ISODateWithMs);
    if (!t.isValid())
        return rfc3339;
    // The offset in the text is honoured before formatting: 2026-12-16T04:50:00Z in a zone four
    // hours ahead of UTC becomes "16.12.2026 08:50".
    return t.toTimeZone(zone).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString ReportFormJson::photoName(const QJsonObject &photo)
{
    // Any other content type, or none, gets the jpg ending.
    const bool png = photo.value(QStringLiteral("contentType")).toString() == QLatin1String("image/png");
    return QStringLiteral("şəkil-%1.%2")
        .arg(photo.value(QStringLiteral("id")).toVariant().toLongLong())
        .arg(png ? QStringLiteral("png") : QStringLiteral("jpg"));
}

ReportFormValues ReportFormJson::values(const QJsonObject &r, const QStringList &photoFiles, const QTimeZone &zone)
{
    ReportFormValues v;
    const QJsonArray history = r.value(QStringLiteral("history")).toArray();
    const QJsonObject rootCause = r.value(QStringLiteral("rootCause")).toObject();
    // Kept as a JSON value, not a bool, so that "not decided yet" stays distinct from "No". Both
    // uses below test isBool() first.
    const QJsonValue rca = r.value(QStringLiteral("rcaRequired"));

    v.date = formDate(text(r, "date"));
    v.area = joined({ text(r, "section"), text(r, "area") }, QStringLiteral(" / "));
    v.initiator = text(r, "initiator");
    v.raisedTo = text(r, "raisedTo");
    v.raisedToName = personName(r.value(QStringLiteral("acceptedBy")));
    v.appliesTo = text(r, "appliesTo");
    QStringList persons;
    for (const QJsonValue p : r.value(QStringLiteral("persons")).toArray())
        persons << p.toString();
    v.others = joined(persons, QStringLiteral(", "));

    v.finding = joined({ text(r, "findingType"), text(r, "title") }, QStringLiteral("\n"));
    v.description = text(r, "description");
    v.standardClause = text(r, "standardClause");
    // Before the report is sent there is no time, so only the initiator's name appears.
    v.initiatorSigned = signedBy(v.initiator, formTime(text(r, "sentAt"), zone));
    v.raisedToSigned = signedBy(v.raisedToName, formTime(text(r, "acceptedAt"), zone));

    if (rca.isBool())
        v.rcaRequired = rca.toBool() ? QStringLiteral("Bəli / Yes") : QStringLiteral("Xeyr / No");
    v.causes = text(rootCause, "causeName");
    const QString causeSection = text(rootCause, "sectionName");
    if (!causeSection.isEmpty())
        v.otherCauses = QStringLiteral("Bölmə / Section: ") + causeSection;
    QStringList whys;
    // The number comes from the lines kept so far, so skipped answers leave no gap: "A", "", "B"
    // become "1. A" and "2. B".
    for (const QJsonValue why : rootCause.value(QStringLiteral("whys")).toArray())
        if (!why.toString().isEmpty())
            whys << QStringLiteral("%1. %2").arg(whys.size() + 1).arg(why.toString());
    v.whyChain = whys.join(QLatin1Char('\n'));
    // The team: everyone who wrote the root cause, in the order they first did.
    QStringList team;
    for (const QJsonValue e : history) {
        const QJsonObject entry = e.toObject();
        const QJsonArray changed = entry.value(QStringLiteral("changedFields")).toArray();
        const QString name = personName(entry.value(QStringLiteral("actor")));
        // People are told apart by name only, so two with the same name are listed once.
        if (changed.contains(QStringLiteral("rootCause")) && !name.isEmpty() && !team.contains(name))
            team << name;
    }
    v.rcaTeam = team.join(QStringLiteral(", "));

    v.correctiveAction = text(r, "correctiveAction");
    // The type depends on both an action text and a decided RCA flag; lacking either, its box
    // stays empty.
    if (!v.correctiveAction.isEmpty() && rca.isBool())
        v.actionType = rca.toBool() ? QStringLiteral("DÜZƏLDİCİ TƏDBİR / CORRECTIVE ACTION")
                                    : QStringLiteral("DÜZƏLTMƏ / CORRECTION");
    v.assignedPerson = text(r, "responsiblePerson");
    v.targetDate = formDate(text(r, "actionDueDate"));
    const QJsonObject submitted = lastEntry(history, QStringLiteral("submitted"));
    v.completionDate = formTime(text(submitted, "at"), zone);
    v.verifiedBy = entrySigned(submitted, zone);

    // The latest decision on the action: approved, or returned with a reason.
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        // Entries with other actions are passed over. After returned, submitted, approved the
        // answer is Yes without a reason; after returned, submitted it is still No with the
        // earlier comment, until a new decision arrives.
        const QJsonObject e = history.at(i).toObject();
        const QString action = text(e, "action");
        if (action == QLatin1String("approved")) {
            v.actionAccepted = QStringLiteral("Bəli / Yes");
            break;
        }
        if (action == QLatin1String("returned")) {
            v.actionAccepted = QStringLiteral("Xeyr / No");
            v.notAcceptedReason = text(e, "comment");
            break;
        }
    }
    v.followUp = text(r, "effectivenessCheck");

    const QJsonArray photos = r.value(QStringLiteral("photos")).toArray();
    // value() gives an empty path past the end of the list, so a photo without a file keeps its
    // place and the later ones stay paired with their own files.
    for (qsizetype i = 0; i < photos.size(); ++i)
        v.photos.append({ photoName(photos.at(i).toObject()), photoFiles.value(i) });
    // Both %1 markers take the same count, one for each language.
    if (!v.photos.isEmpty())
        v.attachments = QStringLiteral("%1 şəkil — \"Şəkillər\" vərəqində / %1 photo(s) on the \"Şəkillər\" sheet:\n")
                            .arg(v.photos.size())
            + [&] {
                  QStringList names;
                  for (const auto &p : std::as_const(v.photos))
                      names << p.name;
                  return names.join(QStringLiteral(", "));
              }();

    // A missing state reads as 0, which matches neither branch and leaves the closure box empty.
    const int state = r.value(QStringLiteral("state")).toInt();
    if (state == 5) {
        v.closureVerifiedBy = entrySigned(lastEntry(history, QStringLiteral("approved")), zone);
    } else if (state == 6) {
        const QJsonObject cancelled = lastEntry(history, QStringLiteral("cancelled"));
        // The cancellation comment goes on a second line. If it is blank, joined() drops it and no
        // trailing line break is left.
        v.closureVerifiedBy = joined(
            { QStringLiteral("LƏĞV EDİLDİ / CANCELLED: ") + entrySigned(cancelled, zone), text(cancelled, "comment") },
            QStringLiteral("\n"));
    }
    return v;
}
