// From a report of the server, as the client reads it, to the form's texts:
// the report's own fields, and the names and times the workflow left in its history.
#include "export/ReportForm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// A fixed offset of 14400 seconds, so the expected texts do not depend on the time zone of the
// machine. 04:50 UTC has to print as 08:50 and 05:02:11 as 09:02, with the seconds dropped.
const QTimeZone Baku(4 * 3600);

// Builds one history entry in the shape the server sends, but without seq, fromState or toState.
// Only `actor` is read as UTF-8; `action` and `at` go through Latin-1 and have to stay plain
// ASCII.
QJsonObject entry(const char *action, const char *at, const char *actor, const QJsonObject &extra = {})
{
    QJsonObject e { { QStringLiteral("action"), QLatin1String(action) }, { QStringLiteral("at"), QLatin1String(at) },
        { QStringLiteral("actor"), QJsonObject { { QStringLiteral("name"), QString::fromUtf8(actor) } } },
        { QStringLiteral("changedFields"), QJsonArray {} } };
    // The extra keys go in last, and insert() replaces a key that is already there. A caller can
    // therefore add a comment or signature and could also override a base key such as
    // changedFields.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e.insert(it.key(), it.value());
    return e;
}

// The result is an object with the single key "signature", not the signature itself, so it can be
// handed to entry() as `extra` directly. A caller may put further keys beside it first, as the
// cancelled row does with its comment.
QJsonObject signature(const char *meaning, const char *at)
{
    return QJsonObject { { QStringLiteral("signature"),
        QJsonObject {
            { QStringLiteral("signer"), QJsonObject { { QStringLiteral("name"), QStringLiteral("Tagir Mesdanov") } } },
            { QStringLiteral("at"), QLatin1String(at) }, { QStringLiteral("meaning"), QLatin1String(meaning) } } } };
}

// The example report of docs/openapi.yaml, filed, accepted, worked on and submitted.
QJsonObject submittedReport()
{
    // Each call parses the text anew, so a row can change its report without touching another
    // row's. A slip in the JSON raises no error here: fromJson() then gives a null document and
    // object() an empty report, which shows up only as missing texts in the comparisons.
    return QJsonDocument::fromJson(R"({
      "id": 15, "version": 4, "state": 3, "timerStatus": 1,
      "sender": {"userId": 2, "name": "Rovan Dalbeyov"},
      "sentAt": "2026-12-16T04:50:00Z", "acceptDeadline": "2026-12-17T04:50:00Z",
      "acceptedBy": {"userId": 1, "name": "Tagir Mesdanov"}, "acceptedAt": "2026-12-16T05:02:11Z",
      "date": "2026-12-16", "initiator": "Rovan Dalbeyov", "persons": ["Aqil Vemsurov", "Nidar Kelbinov"],
      "raisedTo": "Daxili şöbə", "appliesTo": "SİSTEM / SYSTEM", "section": "KEYFIYYƏT", "area": "1 ULTRASON",
      "title": "Ultrasəs cihazında kalibrləmə xətası", "findingType": "UYĞUNSUZLUQ",
      "description": "Ölçmə nəticələri etalondan 3% fərqlənir.", "standardClause": "ISO 9001 7.1.5",
      "rcaRequired": true,
      "rootCause": {"causeId": "3", "causeName": "AVADANLIQ XƏTASI / EQUIPMENT FAILURE", "sectionId": "1",
                    "sectionName": "KEYFIYYƏT", "whys": ["Cihaz vaxtında yoxlanılmayıb", "Yoxlama planı yenilənməyib"]},
      "correctiveAction": "Kalibrləmə planı yenilənsin, cihaz yenidən yoxlansın.", "actionDueDate": "2026-12-30",
      "responsiblePerson": "Zamir Orxalov", "effectivenessCheck": null,
      "photos": [{"id": 31, "contentType": "image/jpeg", "bytes": 48211, "url": "/brenmor/reports/15/photos/31", "tileUrl": "x"},
                 {"id": 32, "contentType": "image/png", "bytes": 1000, "url": "/brenmor/reports/15/photos/32", "tileUrl": "y"}],
      "history": [
        {"seq": 101, "at": "2026-12-16T04:50:00Z", "actor": {"userId": 2, "name": "Rovan Dalbeyov"}, "action": "filed", "fromState": null, "toState": 1, "changedFields": [], "comment": null, "signature": null},
        {"seq": 102, "at": "2026-12-16T05:02:11Z", "actor": {"userId": 1, "name": "Tagir Mesdanov"}, "action": "accepted", "fromState": 1, "toState": 2, "changedFields": [], "comment": null, "signature": null},
        {"seq": 103, "at": "2026-12-16T06:10:40Z", "actor": {"userId": 1, "name": "Tagir Mesdanov"}, "action": "edited", "fromState": 2, "toState": 2, "changedFields": ["rootCause", "correctiveAction"], "comment": null, "signature": null},
        {"seq": 104, "at": "2026-12-16T06:11:02Z", "actor": {"userId": 1, "name": "Tagir Mesdanov"}, "action": "submitted", "fromState": 2, "toState": 3, "changedFields": [], "comment": null, "signature": null}
      ]})")
        .object();
}

// Takes the report one step further: the entry becomes the last of the history and the report gets
// the state that goes with it. The state has to be passed separately because entries made by
// entry() do not carry one.
void append(QJsonObject &report, const QJsonObject &e, int state)
{
    // toArray() hands out a copy, so the longer array has to be inserted back under the same key.
    // Without that the report would keep its old history.
    QJsonArray h = report.value(QStringLiteral("history")).toArray();
    h.append(e);
    report.insert(QStringLiteral("history"), h);
    report.insert(QStringLiteral("state"), state);
}
} // namespace

using Expected = QMap<QString, QString>;

// Driven by a table: a row holds a report as JSON and the expected texts by field name, and the
// test slot runs once for a row. A new case normally needs just another row in the data function.
class TestReportForm : public QObject
{
    Q_OBJECT
private:
    // Finds a member of ReportFormValues by its name through a map of member pointers. This lets
    // the expected texts be a plain name-to-text map, and lets a failure say which field differed.
    // The map is built at the first call and kept.
    static QString field(const ReportFormValues &v, const QString &name)
    {
        static const QMap<QString, QString ReportFormValues::*> byName {
            { QStringLiteral("date"), &ReportFormValues::date }, { QStringLiteral("area"), &ReportFormValues::area },
            { QStringLiteral("raisedToName"), &ReportFormValues::raisedToName },
            { QStringLiteral("others"), &ReportFormValues::others },
            { QStringLiteral("finding"), &ReportFormValues::finding },
            { QStringLiteral("initiatorSigned"), &ReportFormValues::initiatorSigned },
            { QStringLiteral("raisedToSigned"), &ReportFormValues::raisedToSigned },
            { QStringLiteral("rcaRequired"), &ReportFormValues::rcaRequired },
            { QStringLiteral("causes"), &ReportFormValues::causes },
            { QStringLiteral("otherCauses"), &ReportFormValues::otherCauses },
            { QStringLiteral("whyChain"), &ReportFormValues::whyChain },
            { QStringLiteral("rcaTeam"), &ReportFormValues::rcaTeam },
            { QStringLiteral("actionType"), &ReportFormValues::actionType },
            { QStringLiteral("assignedPerson"), &ReportFormValues::assignedPerson },
            { QStringLiteral("targetDate"), &ReportFormValues::targetDate },
            { QStringLiteral("completionDate"), &ReportFormValues::completionDate },
            { QStringLiteral("actionAccepted"), &ReportFormValues::actionAccepted },
            { QStringLiteral("notAcceptedReason"), &ReportFormValues::notAcceptedReason },
            { QStringLiteral("followUp"), &ReportFormValues::followUp },
            { QStringLiteral("verifiedBy"), &ReportFormValues::verifiedBy },
            { QStringLiteral("attachments"), &ReportFormValues::attachments },
            { QStringLiteral("closureVerifiedBy"), &ReportFormValues::closureVerifiedBy }
        };
        // The name has to be in the map above. value() gives a null member pointer for an unknown
        // key, and that must not be dereferenced, so a new key in an expected map needs its entry
        // there first.
        return v.*byName.value(name);
    }

private Q_SLOTS:
    void valuesFromTheServersReport_data()
    {
        QTest::addColumn<QJsonObject>("report");
        // The alias matters for QFETCH in the test slot: the comma in QMap<QString, QString> would
        // split the macro's argument in two.
        QTest::addColumn<Expected>("expected");

        // The base the other rows start from. The times show where a text comes from: 10:11 in
        // completionDate and verifiedBy can only be the "submitted" entry of 06:11:02 UTC, since
        // the "edited" one of 06:10:40 would print as 10:10. A field that is not listed is not
        // compared.
        const Expected submitted { { QStringLiteral("date"), QStringLiteral("16.12.2026") },
            { QStringLiteral("area"), QStringLiteral("KEYFIYYƏT / 1 ULTRASON") },
            { QStringLiteral("raisedToName"), QStringLiteral("Tagir Mesdanov") },
            { QStringLiteral("others"), QStringLiteral("Aqil Vemsurov, Nidar Kelbinov") },
            { QStringLiteral("finding"), QStringLiteral("UYĞUNSUZLUQ\nUltrasəs cihazında kalibrləmə xətası") },
            { QStringLiteral("initiatorSigned"), QStringLiteral("Rovan Dalbeyov, 16.12.2026 08:50") },
            { QStringLiteral("raisedToSigned"), QStringLiteral("Tagir Mesdanov, 16.12.2026 09:02") },
            { QStringLiteral("rcaRequired"), QStringLiteral("Bəli / Yes") },
            { QStringLiteral("causes"), QStringLiteral("AVADANLIQ XƏTASI / EQUIPMENT FAILURE") },
            { QStringLiteral("otherCauses"), QStringLiteral("Bölmə / Section: KEYFIYYƏT") },
            { QStringLiteral("whyChain"),
                QStringLiteral("1. Cihaz vaxtında yoxlanılmayıb\n2. Yoxlama planı yenilənməyib") },
            { QStringLiteral("rcaTeam"), QStringLiteral("Tagir Mesdanov") },
            { QStringLiteral("actionType"), QStringLiteral("DÜZƏLDİCİ TƏDBİR / CORRECTIVE ACTION") },
            { QStringLiteral("assignedPerson"), QStringLiteral("Zamir Orxalov") },
            { QStringLiteral("targetDate"), QStringLiteral("30.12.2026") },
            { QStringLiteral("completionDate"), QStringLiteral("16.12.2026 10:11") },
            { QStringLiteral("verifiedBy"), QStringLiteral("Tagir Mesdanov, 16.12.2026 10:11") },
            { QStringLiteral("actionAccepted"), QString() }, { QStringLiteral("followUp"), QString() },
            { QStringLiteral("attachments"),
                QStringLiteral("2 şəkil — \"Şəkillər\" vərəqində / 2 photo(s) on the \"Şəkillər\" sheet:\n"
                               "şəkil-31.jpg, şəkil-32.png") },
            { QStringLiteral("closureVerifiedBy"), QString() } };
        QTest::newRow("submitted, awaiting approval") << submittedReport() << submitted;

        QJsonObject approved = submittedReport();
        // The base report has null here, which leaves followUp empty. With a text in place, the
        // same text is expected in followUp.
        approved.insert(QStringLiteral("effectivenessCheck"), QStringLiteral("Növbəti yoxlama uğurlu keçdi."));
        append(approved,
            entry("approved", "2026-12-16T06:40:00Z", "Tagir Mesdanov", signature("approved", "2026-12-16T06:40:00Z")),
            5);
        // A copy of the base with three texts changed. The remaining ones are compared as well, so
        // an approval that disturbed another field would be noticed.
        Expected e = submitted;
        e[QStringLiteral("actionAccepted")] = QStringLiteral("Bəli / Yes");
        e[QStringLiteral("followUp")] = QStringLiteral("Növbəti yoxlama uğurlu keçdi.");
        e[QStringLiteral("closureVerifiedBy")]
            = QStringLiteral("Tagir Mesdanov, 16.12.2026 10:40 — Təsdiq etdi / Approved (elektron imza / e-signature)");
        QTest::newRow("approved: accepted and closed") << approved << e;

        QJsonObject returned = submittedReport();
        // This entry has a comment but no signature. The comment has to appear as
        // notAcceptedReason, while closureVerifiedBy keeps the empty text it has in the base.
        append(returned,
            entry("returned", "2026-12-16T06:30:00Z", "Tagir Mesdanov",
                QJsonObject { { QStringLiteral("comment"), QStringLiteral("Kök səbəb dərin deyil.") } }),
            4);
        e = submitted;
        e[QStringLiteral("actionAccepted")] = QStringLiteral("Xeyr / No");
        e[QStringLiteral("notAcceptedReason")] = QStringLiteral("Kök səbəb dərin deyil.");
        QTest::newRow("returned: not accepted, with the reason") << returned << e;

        QJsonObject cancelled = submittedReport();
        QJsonObject cancelExtra = signature("cancelled", "2026-12-16T07:00:00Z");
        // The comment sits beside the signature in the same entry, and both are expected in one
        // field: first the signature's line, then the comment on a line of its own. actionAccepted
        // stays empty, as a cancelled report was neither accepted nor returned.
        cancelExtra.insert(QStringLiteral("comment"), QStringLiteral("Təkrar hesabat."));
        append(cancelled, entry("cancelled", "2026-12-16T07:00:00Z", "Tagir Mesdanov", cancelExtra), 6);
        e = submitted;
        e[QStringLiteral("closureVerifiedBy")]
            = QStringLiteral("LƏĞV EDİLDİ / CANCELLED: Tagir Mesdanov, 16.12.2026 11:00 — Ləğv etdi / Cancelled "
                             "(elektron imza / e-signature)\n"
                             "Təkrar hesabat.");
        QTest::newRow("cancelled: the reason at the closure") << cancelled << e;

        // Just filed: nothing of the office's yet, no RCA answer given as false.
        QJsonObject filed = submittedReport();
        // raisedTo and section stay in the report, yet raisedToName and otherCauses are expected
        // empty. Those two texts therefore depend on the acceptance and the root cause that are
        // taken out here.
        for (const char *key : { "acceptedBy", "acceptedAt", "rootCause", "correctiveAction", "actionDueDate",
                 "responsiblePerson", "photos", "persons" })
            filed.remove(QLatin1String(key));
        filed.insert(QStringLiteral("rcaRequired"), false);
        filed.insert(QStringLiteral("state"), 1);
        // Only the "filed" entry is kept, so there is no acceptance or submission left to take a
        // name or time from.
        filed.insert(QStringLiteral("history"),
            QJsonArray { submittedReport().value(QStringLiteral("history")).toArray().first() });
        // Starts with an empty text for each key of the base. Leaving a key out would skip its
        // check, whereas an empty text demands that the field is empty.
        Expected f;
        for (auto it = submitted.begin(); it != submitted.end(); ++it)
            f[it.key()] = QString();
        f[QStringLiteral("date")] = QStringLiteral("16.12.2026");
        f[QStringLiteral("area")] = QStringLiteral("KEYFIYYƏT / 1 ULTRASON");
        f[QStringLiteral("finding")] = submitted.value(QStringLiteral("finding"));
        f[QStringLiteral("initiatorSigned")] = submitted.value(QStringLiteral("initiatorSigned"));
        f[QStringLiteral("rcaRequired")] = QStringLiteral("Xeyr / No");
        QTest::newRow("just filed: the office's places stay empty") << filed << f;

        // Wrong types and odd values never fail: their places stay empty or keep the text.
        // A report reads the same everywhere: a true/false that is not one
        // reads as "no" (as on the detail page) and a time that is no time is left out.
        QJsonObject odd { { QStringLiteral("id"), 9 }, { QStringLiteral("date"), QStringLiteral("sabah") },
            { QStringLiteral("section"), 7 }, { QStringLiteral("area"), QStringLiteral("ANBAR") },
            { QStringLiteral("persons"), QStringLiteral("not a list") },
            { QStringLiteral("rcaRequired"), QStringLiteral("yes") },
            { QStringLiteral("rootCause"), QJsonArray { 1, 2 } }, { QStringLiteral("sentAt"), QStringLiteral("dünən") },
            { QStringLiteral("history"), QJsonObject {} } };
        Expected o;
        for (auto it = submitted.begin(); it != submitted.end(); ++it)
            o[it.key()] = QString();
        // A date that cannot be read is shown as it came. The area stands alone because the
        // section is a number here, so there is no "section / " in front of it.
        o[QStringLiteral("date")] = QStringLiteral("sabah");
        o[QStringLiteral("area")] = QStringLiteral("ANBAR");
        o[QStringLiteral("rcaRequired")] = QStringLiteral("Xeyr / No");
        QTest::newRow("wrong types") << odd << o;
    }
    void valuesFromTheServersReport()
    {
        QFETCH(QJsonObject, report);
        QFETCH(Expected, expected);
        // One file path is passed although the example report has two photos. In the rows without
        // photos the path is surplus and must not produce a photo.
        const ReportFormValues v
            = ReportForm::values(ReportDetail::fromJson(report), { QStringLiteral("/tmp/31.jpg") }, Baku);
        // QVERIFY2 rather than QCOMPARE, so that the message carries the field's name and the text
        // it really had. The first field that differs ends the row.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(
                field(v, it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(": ") + field(v, it.key())));
        const QJsonArray photos = report.value(QStringLiteral("photos")).toArray();
        QCOMPARE(v.photos.size(), photos.size());
        // at() must not be called on an empty list, which is what the just-filed and wrong-types
        // rows have. In the other rows there are two photos, and the path goes to the first by
        // position.
        if (!photos.isEmpty()) {
            QCOMPARE(v.photos.at(0).path, QStringLiteral("/tmp/31.jpg"));
            QCOMPARE(v.photos.at(1).path, QString()); // no file saved for it: a note on the form
        }
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReportForm)
#include "tst_reportform.moc"
