#pragma once

#include <QList>
#include <QString>

// One nonconformity report as it goes into the plant's form: a ready text for
// every place where the blank form says "Bura yazilacaq", already formatted
// the way the office writes it (dates, names with times, the why-chain as
// numbered lines). An empty text leaves its place empty on the form.
struct ReportFormValues
{
    // Identification
    QString date; // "Tarix / Date:"
    QString area; // "Sahə / Area:"
    QString initiator; // "Aşkarlayan / Initiator:"
    QString raisedTo; // "Aidiyyatı / Raised to:"
    QString raisedToName; // "Ad/Name:" under "Raised to"
    QString appliesTo; // "Tətbiq olunacaq / Applies to:"
    QString others; // "Digərləri / Others:"

    // Description of finding
    QString finding; // first box: type and title of the finding
    QString description; // second box: the description
    QString standardClause; // "Standart və Maddə № / Standard & Clause#"
    QString initiatorSigned; // initiator's name and date
    QString raisedToSigned; // raised-to party's name and date

    // Root cause analysis
    QString rcaRequired; // "Tələb olunur? / Required?"
    QString causes; // "Səbəblər / Causes"
    QString otherCauses; // "digər / other:"
    QString whyChain; // the analysis box under them
    QString rcaTeam; // "Kök səbəb analiz komanda üzvləri / Root Cause Analyse Team members:"

    // Correction and corrective action
    QString actionType; // "Növü / Type"
    QString correctiveAction; // the action box
    QString assignedPerson; // "TƏYİN OLUNAN ŞƏXS / ASSIGNED PERSON"
    QString targetDate; // "HƏDƏF BİTMƏ TARİXİ / TARGET COMP. DATE"
    QString completionDate; // "BİTMƏ TARİXİ / COMPLETION DATE"
    QString actionAccepted; // "DT Qəbul olundu / CA Accepted:"
    QString notAcceptedReason; // "Əgər YOX, Səbəb göstər / If NO, Provide reason:"
    QString followUp; // "İzlənilmə qeydləri / Follow-up notes (DT effektivdir? / CA effective?):"
    QString verifiedBy; // "Doğruladı / Verified by (name, signature, date):"

    // Documents revised, attachments, closure
    QString documentsRevised;
    QString attachments;
    QString closureVerifiedBy; // "KİS mütəxəssisi tərəfindən doğrulandı / Verified by QMS Personnel"

    // The report's photos, in order: a file on disk and the name shown under it.
    struct Photo
    {
        QString name;
        QString path;
    };
    QList<Photo> photos;
};
