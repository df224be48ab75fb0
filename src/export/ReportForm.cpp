/*
 * Turns a report and its history into the texts that fill the form. values does the work in the
 * order of the form's sections and takes who did what, and when, from history entries found by
 * their action. The helpers above it drop missing parts, so a report at an early stage gives empty
 * fields instead of stray separators. The history is taken to run from oldest to newest, which the
 * searches for the latest entry and the order of the team depend on.
 */
#include "export/ReportForm.h"

namespace {
// "name, time", leaving out whichever is missing.
QString signedBy(const QString &name, const QString &time)
{
    // With at least one of them empty, the sum is just the other, or an empty text when both are
    // missing.
    if (name.isEmpty() || time.isEmpty())
        return name + time;
    return name + QStringLiteral(", ") + time;
}

// Leaves out parts that are empty or blank, so {"A", " ", "B"} with " / " gives "A / B". The parts
// kept are not trimmed.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p;
    return kept.join(separator);
}

// The last history entry with this action, or none.
const HistoryEntry *lastEntry(const QList<HistoryEntry> &history, QLatin1String action)
{
    // Searched from the end, so a repeated action gives its newest entry. The pointer leads into
    // `history` and holds as long as that list lives unchanged.
    for (qsizetype i = history.size() - 1; i >= 0; --i)
        if (history.at(i).action == action)
            return &history.at(i);
    return nullptr;
}

// What a signature states, as the server recorded it or by its meaning.
QString statementOf(const HistoryEntry &entry)
{
    // The recorded wording takes precedence. A meaning not listed below is shown as it is, and an
    // empty one makes entrySigned leave out the dash.
    if (!entry.signatureStatement.isEmpty())
        return entry.signatureStatement;
    if (entry.signatureMeaning == QLatin1String("approved"))
        return QStringLiteral("Təsdiq etdi / Approved");
    if (entry.signatureMeaning == QLatin1String("returned"))
        return QStringLiteral("Geri qaytardı / Returned");
    if (entry.signatureMeaning == QLatin1String("cancelled"))
        return QStringLiteral("Ləğv etdi / Cancelled");
    return entry.signatureMeaning;
}

// Who signed an entry, when and with what meaning: the electronic signature
// where there is one, else the entry's actor and time.
QString entrySigned(const HistoryEntry *entry, const QTimeZone &zone)
{
    // Accepts null, so the result of lastEntry can be passed in unchecked.
    if (!entry)
        return {};
    // A signature brings its own name and time, which are used in place of the entry's actor and
    // time.
    if (entry->signer) {
        const QString statement = statementOf(*entry);
        return signedBy(entry->signer->name, ReportForm::formTime(entry->signedAt, zone))
            + (statement.isEmpty() ? QString() : QStringLiteral(" — ") + statement)
            + QStringLiteral(" (elektron imza / e-signature)");
    }
    return signedBy(entry->actor.name, ReportForm::formTime(entry->at, zone));
}
} // namespace

QString ReportForm::formDate(const QString &isoDate)
{
    return ReportWords::day(isoDate);
}

QString ReportForm::formTime(const QDateTime &time, const QTimeZone &zone)
{
    return time.isValid() ? time.toTimeZone(zone).toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

QString ReportForm::photoName(const ReportPhotoRef &photo)
{
    // Any other content type gets the name of a JPEG.
    const bool png = photo.contentType == QLatin1String("image/png");
    return QStringLiteral("şəkil-%1.%2").arg(photo.id).arg(png ? QStringLiteral("png") : QStringLiteral("jpg"));
}

ReportFormValues ReportForm::values(const ReportDetail &r, const QStringList &photoFiles, const QTimeZone &zone)
{
    ReportFormValues v;
    const RootCause &rootCause = r.office.rootCause;

    v.date = formDate(r.date);
    v.area = joined({ r.section, r.area }, QStringLiteral(" / "));
    v.initiator = r.initiator;
    v.raisedTo = r.raisedTo;
    // Stays empty until someone has accepted the report, and the signature line below then has no
    // name either.
    v.raisedToName = r.acceptedBy ? r.acceptedBy->name : QString();
    v.appliesTo = r.appliesTo;
    v.others = joined(r.persons, QStringLiteral(", "));

    v.finding = joined({ r.findingType, r.title }, QStringLiteral("\n"));
    v.description = r.description;
    v.standardClause = r.standardClause;
    v.initiatorSigned = signedBy(v.initiator, formTime(r.sentAt, zone));
    v.raisedToSigned = signedBy(v.raisedToName, formTime(r.acceptedAt, zone));

    v.rcaRequired = r.rcaRequired ? QStringLiteral("Bəli / Yes") : QStringLiteral("Xeyr / No");
    v.causes = rootCause.causeName;
    if (!rootCause.sectionName.isEmpty())
        v.otherCauses = QStringLiteral("Bölmə / Section: ") + rootCause.sectionName;
    QStringList whys;
    for (const QString &why : rootCause.whys)
        if (!why.isEmpty())
            whys << QStringLiteral("%1. %2").arg(whys.size() + 1).arg(why);
    v.whyChain = whys.join(QLatin1Char('\n'));
    // The team: everyone who wrote the root cause, in the order they first did.
    QStringList team;
    for (const HistoryEntry &entry : r.history) {
        const QString &name = entry.actor.name;
        // People are told apart by name alone: two with the same name are listed once.
        if (entry.changedFields.contains(QLatin1String("rootCause")) && !name.isEmpty() && !team.contains(name))
            team << name;
    }
    v.rcaTeam = team.join(QStringLiteral(", "));

    v.correctiveAction = r.office.correctiveAction;
    // The kind of action is left empty as long as no action has been entered.
    if (!v.correctiveAction.isEmpty())
        v.actionType = r.rcaRequired ? QStringLiteral("DÜZƏLDİCİ TƏDBİR / CORRECTIVE ACTION")
                                     : QStringLiteral("DÜZƏLTMƏ / CORRECTION");
    v.assignedPerson = r.office.responsiblePerson;
    v.targetDate = formDate(r.office.actionDueDate);
    // The pointer is null before the first submission, which leaves both the date and the
    // signature empty.
    const HistoryEntry *submitted = lastEntry(r.history, QLatin1String("submitted"));
    v.completionDate = submitted ? formTime(submitted->at, zone) : QString();
    v.verifiedBy = entrySigned(submitted, zone);

    // The latest decision on the action: approved, or returned with a reason.
    for (qsizetype i = r.history.size() - 1; i >= 0; --i) {
        const HistoryEntry &e = r.history.at(i);
        if (e.action == QLatin1String("approved")) {
            v.actionAccepted = QStringLiteral("Bəli / Yes");
            break;
        }
        if (e.action == QLatin1String("returned")) {
            v.actionAccepted = QStringLiteral("Xeyr / No");
            v.notAcceptedReason = e.comment;
            break;
        }
    }
    v.followUp = r.office.effectivenessCheck;

    QStringList names;
    for (qsizetype i = 0; i < r.photos.size(); ++i) {
        // value(i) gives an empty path when there are fewer files than photos, where at(i) would
        // fail, so every photo keeps its entry and its name.
        v.photos.append({ photoName(r.photos.at(i)), photoFiles.value(i) });
        names << v.photos.last().name;
    }
    // arg fills both "%1" with the count. The names are added after that, so their text is not
    // searched for markers.
    if (!v.photos.isEmpty())
        v.attachments = QStringLiteral("%1 şəkil — \"Şəkillər\" vərəqində / %1 photo(s) on the \"Şəkillər\" sheet:\n")
                            .arg(v.photos.size())
            + names.join(QStringLiteral(", "));

    // In any other state the closing signature stays empty, even if the history holds an earlier
    // approval.
    if (r.state == ReportState::Approved) {
        v.closureVerifiedBy = entrySigned(lastEntry(r.history, QLatin1String("approved")), zone);
    } else if (r.state == ReportState::Cancelled) {
        const HistoryEntry *cancelled = lastEntry(r.history, QLatin1String("cancelled"));
        // The heading is never blank, so joined keeps it even if no matching entry is found; the
        // comment follows on its own line when there is one.
        v.closureVerifiedBy = joined({ QStringLiteral("LƏĞV EDİLDİ / CANCELLED: ") + entrySigned(cancelled, zone),
                                         cancelled ? cancelled->comment : QString() },
            QStringLiteral("\n"));
    }
    return v;
}
