// The new report form over the organisation's lists: the workers as the
// persons, the section catalogue with its under-sections as section and
// area, the ids carried by the draft, and a saved draft read back.
#include "core/catalogue/SectionModel.h"
#include "core/newreport/NewDiscrepancyController.h"
#include "core/newreport/OrgReportSource.h"
#include "core/outbox/ReportDraft.h"
#include "core/outbox/ReportPayload.h"
#include "core/reports/ReportData.h"
#include "core/settingspages/org/OrgRecords.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
SectionModel section(const QString &id, const QString &name)
{
    SectionModel s;
    s.id = id;
    s.name = name;
    s.status = u"0"_s;
    return s;
}

WorkerRecord worker(const QString &id, const QString &name, const QString &surname)
{
    WorkerRecord w;
    w.id = id;
    w.name = name;
    w.surname = surname;
    return w;
}

QStringList names(const QList<UserRef> &people)
{
    QStringList out;
    for (const UserRef &p : people)
        out << p->name;
    return out;
}

const QList<SectionModel> kCatalogue { section(u"1"_s, u"KEYFİYYƏT"_s), section(u"2"_s, u"PORTAL"_s),
    section(u"3"_s, u"BOŞ"_s) };
const QList<UnderSectionRecord> kUnder { { u"10"_s, u"1 ULTRASON"_s, u"1"_s, {}, false },
    { u"11"_s, u"RENTGEN"_s, u"1"_s, {}, false }, { u"12"_s, u"1p"_s, u"2"_s, {}, false } };
} // namespace

class TestOrgReportSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placesFollowTheCatalogue()
    {
        NewDiscrepancyController c;
        c.setPlaces(OrgReportSource::places(kCatalogue, kUnder));
        QVERIFY(c.hasOrganisation());
        QCOMPARE(c.sectionList(), (QStringList { u"KEYFİYYƏT"_s, u"PORTAL"_s, u"BOŞ"_s }));
        // The built-in section is not offered: the first one is chosen with its first area.
        QCOMPARE(c.sectionValue(), u"KEYFİYYƏT"_s);
        QCOMPARE(c.areaList(), (QStringList { u"1 ULTRASON"_s, u"RENTGEN"_s }));
        QCOMPARE(c.areaValue(), u"1 ULTRASON"_s);
        c.setSection(u"PORTAL"_s);
        QCOMPARE(c.areaList(), QStringList { u"1p"_s });
        QCOMPARE(c.areaValue(), u"1p"_s);
        QCOMPARE(c.sectionId(), u"2"_s);
        QCOMPARE(c.areaId(), u"12"_s);
        // A section without under-sections offers no area.
        c.setSection(u"BOŞ"_s);
        QVERIFY(c.areaList().isEmpty());
        QVERIFY(c.areaId().isEmpty());
        // A new read keeps the choice while it is still offered.
        c.setSection(u"PORTAL"_s);
        c.setPlaces(OrgReportSource::places(kCatalogue, kUnder));
        QCOMPARE(c.sectionValue(), u"PORTAL"_s);
        QCOMPARE(c.areaValue(), u"1p"_s);
        // A new draft starts on the first section again.
        c.clearDraft();
        QCOMPARE(c.sectionValue(), u"KEYFİYYƏT"_s);
        QCOMPARE(c.areaValue(), u"1 ULTRASON"_s);
    }

    void peopleAreTheWorkersAndChoicesSurviveANewRead()
    {
        NewDiscrepancyController c;
        const QList<WorkerRecord> workers { worker(u"1"_s, u"Aqil"_s, u"Vemsurov"_s),
            worker(u"2"_s, u"Aqil"_s, u"Vemsurov"_s), worker(u"3"_s, u"İlqar"_s, u"Məmmədov"_s) };
        c.setPeople(OrgReportSource::people(workers));
        QCOMPARE(names(c.allUsers()), (QStringList { u"Aqil Vemsurov"_s, u"Aqil Vemsurov"_s, u"İlqar Məmmədov"_s }));
        c.addUser(c.allUsers().at(1)); // the second Aqil, worker 2
        c.setInitiator(u"Səbinə Əliyeva"_s);
        QCOMPARE(c.initiatorName(), u"Səbinə Əliyeva"_s);

        // Read again (worker 3 hidden meanwhile): worker 2 stays chosen, the pool has worker 1 only.
        c.setPeople(OrgReportSource::people({ workers.at(0), workers.at(1) }));
        QCOMPARE(c.selectedUsers().size(), 1);
        QCOMPARE(c.selectedUsers().first()->workerId, u"2"_s);
        QCOMPARE(c.allUsers().size(), 1);
        QCOMPARE(c.allUsers().first()->workerId, u"1"_s);
        c.runFilter(u"aqil"_s);
        QCOMPARE(c.filteredUsers().size(), 1);
        // Workers are searched with Azerbaijani folding: "VEMSUROV" has no dotless ı to match "i".
        c.setPeople(OrgReportSource::people(workers));
        c.runFilter(u"İLQAR"_s);
        QCOMPARE(names(c.filteredUsers()), QStringList { u"İlqar Məmmədov"_s });
        c.runFilter(u"ilqar"_s);
        QCOMPARE(names(c.filteredUsers()), QStringList { u"İlqar Məmmədov"_s });
        c.setPeople(OrgReportSource::people({ workers.at(0), workers.at(1) }));

        c.setPlaces(OrgReportSource::places(kCatalogue, kUnder));
        const ReportDraft d = c.snapshot(u"Başlıq"_s, u"Açıqlama"_s, {});
        QCOMPARE(d.initiator, u"Səbinə Əliyeva"_s);
        QCOMPARE(d.persons, QStringList { u"Aqil Vemsurov"_s });
        QCOMPARE(d.personIds, QStringList { u"2"_s });
        QCOMPARE(d.sectionId, u"1"_s);
        QCOMPARE(d.areaId, u"10"_s);

        // The saved draft reads back with its ids, and restores the same worker.
        const std::optional<ReportDraft> back = ReportDraft::fromText(d.toText());
        QVERIFY(back);
        QCOMPARE(*back, d);
        NewDiscrepancyController again;
        again.setPlaces(OrgReportSource::places(kCatalogue, kUnder));
        again.setPeople(OrgReportSource::people(workers));
        again.restore(*back);
        QCOMPARE(again.selectedUsers().size(), 1);
        QCOMPARE(again.selectedUsers().first()->workerId, u"2"_s);
    }

    void filingNamesWorkersAndPlacesById()
    {
        ReportDraft d = ReportDraft::create();
        d.persons = QStringList { u"Aqil Vemsurov"_s, u"Qonaq"_s };
        d.personIds = QStringList { u"2"_s, QString() };
        d.section = u"PORTAL"_s;
        d.sectionId = u"2"_s;
        d.area = u"1p"_s;
        d.areaId = u"12"_s;
        const QJsonObject body = ReportPayload::reportJson(d);
        QCOMPARE(body.value(u"persons"_s).toArray(), (QJsonArray { QJsonObject { { u"workerId"_s, 2 } }, u"Qonaq"_s }));
        QCOMPARE(body.value(u"sectionId"_s), QJsonValue(2));
        QCOMPARE(body.value(u"areaId"_s), QJsonValue(12));
        QCOMPARE(body.value(u"section"_s).toString(), u"PORTAL"_s);
        // Over the built-in lists: names only, as before.
        d.personIds.clear();
        d.sectionId.clear();
        d.areaId.clear();
        const QJsonObject old = ReportPayload::reportJson(d);
        QCOMPARE(old.value(u"persons"_s).toArray(), (QJsonArray { u"Aqil Vemsurov"_s, u"Qonaq"_s }));
        QVERIFY(!old.contains(u"sectionId"_s));
        QVERIFY(!old.contains(u"areaId"_s));
    }

    void responsibleWorkerGoesByIdAndComesBack()
    {
        const ReportDetail r = ReportDetail::fromJson(QJsonObject { { u"id"_s, 3 }, { u"version"_s, 2 },
            { u"responsiblePerson"_s, u"Orkan Tesmirov"_s }, { u"responsibleWorkerId"_s, 6 } });
        QCOMPARE(r.office.responsiblePerson, u"Orkan Tesmirov"_s);
        QCOMPARE(r.office.responsibleWorkerId, u"6"_s);
        QCOMPARE(r.office.toJson().value(u"responsibleWorkerId"_s), QJsonValue(6));
        // A typed name goes without a worker.
        ReportOfficeFields typed = r.office;
        typed.responsiblePerson = u"Qonaq usta"_s;
        typed.responsibleWorkerId.clear();
        QVERIFY(!typed.toJson().contains(u"responsibleWorkerId"_s));
        QCOMPARE(typed.toJson().value(u"responsiblePerson"_s).toString(), u"Qonaq usta"_s);
    }

    void draftWithoutIdsStaysAsBefore()
    {
        NewDiscrepancyController c; // the built-in lists
        c.addUser(c.allUsers().first());
        const ReportDraft d = c.snapshot(u"abc"_s, u"def"_s, {});
        QVERIFY(d.personIds.isEmpty());
        QVERIFY(d.sectionId.isEmpty());
        QVERIFY(!d.toJson().contains(u"personIds"_s));
        QVERIFY(!d.toJson().contains(u"sectionId"_s));
        QCOMPARE(d.initiator, NewDiscrepancyController::initiator());
        // Ids that do not match the persons make no draft.
        QJsonObject o = d.toJson();
        o.insert(u"personIds"_s, QJsonArray { u"1"_s, u"2"_s });
        QVERIFY(!ReportDraft::fromJson(o));
    }
};

QTEST_GUILESS_MAIN(TestOrgReportSource)
#include "tst_orgreportsource.moc"
