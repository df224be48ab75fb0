// The organisation's records as the server sends them, the entries the
// dialogs build from them, and the local search of a list controller.
#include "core/network/HttpClient.h"
#include "core/settingspages/org/AccountsController.h"
#include "core/settingspages/org/OrgChoices.h"
#include "core/settingspages/org/OrgRecords.h"
#include "core/settingspages/org/WorkersController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Text that does not parse, or whose top level is no object, gives an empty object. A slip in a
// literal therefore shows up as a record without fields, not as a parse error.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The default status "0" marks a section that the choices offer; the test of the choices passes
// "1" for the one it expects to be left out.
SectionModel section(const QString &id, const QString &name, const QString &status = u"0"_s)
{
    SectionModel s;
    s.id = id;
    s.name = name;
    s.status = status;
    return s;
}
} // namespace

class TestOrgRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workerFromJson_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QString>("sectionId");
        // Ids arrive as JSON numbers and are kept as text, so 1 is expected as "1". The structure
        // joins section and under-section names with " / ".
        QTest::newRow("as listed") << QByteArray(R"({"id": 4, "name": "Aqil", "surname": "Vemsurov",
            "position": "İnspector", "phone": "+994 50 123 45 67", "mail": "aqil@plant.az", "sectionId": 1,
            "sectionName": "KEYFIYYƏT", "underSectionId": 2, "underSectionName": "2 ULTRASON", "hidden": false})")
                                   << true << u"Aqil Vemsurov"_s << u"KEYFIYYƏT / 2 ULTRASON"_s << u"1"_s;
        // An id sent as a string is accepted too. Null section ids read as empty strings, and the
        // empty surname must not leave a space after "Nidar".
        QTest::newRow("no section") << QByteArray(R"({"id": "7", "name": "Nidar", "surname": "",
            "sectionId": null, "sectionName": "", "underSectionId": null})")
                                    << true << u"Nidar"_s << QString() << QString();
        QTest::newRow("no id") << QByteArray(R"({"name": "A", "surname": "B"})") << false << QString() << QString()
                               << QString();
        QTest::newRow("name a number") << QByteArray(R"({"id": 1, "name": 5})") << false << QString() << QString()
                                       << QString();
        // A fraction is refused instead of being cut to 1, which would be the id of another
        // record.
        QTest::newRow("id a fraction") << QByteArray(R"({"id": 1.5, "name": "A"})") << false << QString() << QString()
                                       << QString();
        QTest::newRow("hidden a string") << QByteArray(R"({"id": 1, "name": "A", "hidden": "no"})") << false
                                         << QString() << QString() << QString();
    }
    void workerFromJson()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QString error;
        const std::optional<WorkerRecord> w = WorkerRecord::fromJson(json(body.constData()), &error);
        QCOMPARE(w.has_value(), ok);
        // A refused record leaves the optional empty, so the test must return before it reads w.
        // The three text columns of such rows are fillers that nothing compares.
        if (!ok) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QTEST(w->fullName(), "fullName");
        QTEST(w->structure(), "structure");
        QTEST(w->sectionId, "sectionId");
    }

    void workerBodySendsIdsAsNumbers()
    {
        WorkerRecord w;
        w.name = u"Aqil"_s;
        w.surname = u"Vemsurov"_s;
        w.sectionId = u"3"_s;
        const QJsonObject body = w.toJson();
        // The comparison is by JSON type as well as value: the text "3" held by the record has to
        // leave as the number 3, and a string would fail here.
        QCOMPARE(body.value(u"sectionId"_s), QJsonValue(3));
        // For a missing key value() gives an undefined value, and isNull() is false for that. The
        // check therefore proves that the key is sent with an explicit null.
        QVERIFY(body.value(u"underSectionId"_s).isNull());
        QCOMPARE(body.value(u"name"_s).toString(), u"Aqil"_s);
        QVERIFY(!body.contains(u"id"_s));
    }

    void accountAndProfile()
    {
        const auto a = AccountRecord::fromJson(json(R"({"id": 2, "workerId": 3, "name": "Semir Torqalov",
            "position": "Mühəndis", "mail": "user@ncrdesk.az", "role": null, "vision": "section", "hidden": false})"));
        QVERIFY(a);
        QCOMPARE(a->workerName, u"Semir Torqalov"_s);
        QCOMPARE(AccountRecord::visionText(a->vision), u"Yalniz bolme"_s);
        // A null role is accepted and shown as empty text, so an account without a role still
        // loads.
        QCOMPARE(AccountRecord::roleText(a->role), QString());
        // A password goes out only when one was typed, and never comes back.
        QVERIFY(!a->toJson().contains(u"password"_s));
        QCOMPARE(a->toJson(u"Lomiz#904"_s).value(u"password"_s).toString(), u"Lomiz#904"_s);
        // A change sends what changed: an unchanged role is not sent (it would end the sessions).
        AccountRecord changed = *a;
        changed.vision = u"own"_s;
        // The inner parentheses keep the macro from splitting the braced object at its commas.
        QCOMPARE(changed.changesFrom(*a), (QJsonObject { { u"vision"_s, u"own"_s } }));
        QVERIFY(a->changesFrom(*a).isEmpty());
        // The two records are equal here, so a typed password counts as a change by itself and no
        // other key goes with it.
        QCOMPARE(a->changesFrom(*a, u"Yeni#2027a"_s).keys(), QStringList { u"password"_s });
        // Each text on offer must survive the way to its code and back. Two texts sharing one
        // code, or a text without a code, would come back different and fail.
        for (const QString &text : AccountRecord::visionTexts())
            QCOMPARE(AccountRecord::visionText(AccountRecord::visionCode(text)), text);
        for (const QString &text : AccountRecord::roleTexts())
            QCOMPARE(AccountRecord::roleText(AccountRecord::roleCode(text)), text);

        const auto me = ProfileRecord::fromJson(json(R"({"id": 1, "workerId": 1, "name": "Rovan",
            "surname": "Dalbeyov", "position": "Koordinator", "phone": "+994 50", "mail": "rovan@plant.az",
            "signInMail": "admin@ncrdesk.az", "sectionId": 1, "section": "KEYFIYYƏT", "role": "admin",
            "vision": "all"})"));
        QVERIFY(me);
        QCOMPARE(me->fullName(), u"Rovan Dalbeyov"_s);
        QCOMPARE(me->mail, u"rovan@plant.az"_s);
        QCOMPARE(me->sectionName, u"KEYFIYYƏT"_s);
        QVERIFY(!ProfileRecord::fromJson(json(R"({"name": 1})")));
    }

    void foldIsAzerbaijani_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        // Plain Unicode lowercasing gives "i" with a combining dot for "İ" and "i" for "I". The
        // fold has to give "i" and "ı" instead, or searches would miss or mix up these letters.
        QTest::newRow("dotted capital") << u"İLQAR"_s << u"ilqar"_s;
        QTest::newRow("dotless capital") << u"IŞIQ"_s << u"ışıq"_s;
        QTest::newRow("schwa") << u"ƏLİ"_s << u"əli"_s;
        QTest::newRow("plain") << u"Aqil"_s << u"aqil"_s;
    }
    void foldIsAzerbaijani()
    {
        QFETCH(QString, text);
        QTEST(OrgJson::fold(text), "folded");
    }

    void choicesAreUniqueAndFindTheirRecords()
    {
        const QList<SectionModel> catalogue { section(u"1"_s, u"KEYFIYYƏT"_s), section(u"2"_s, u"Gizli"_s, u"1"_s),
            section(u"3"_s, u"PORTAL"_s) };
        UnderSectionRecord u1 { u"10"_s, u"1 ULTRASON"_s, u"1"_s, u"KEYFIYYƏT"_s, false };
        UnderSectionRecord u2 { u"11"_s, u"1p"_s, u"3"_s, u"PORTAL"_s, false };
        const QList<OrgChoice> s = OrgChoices::structures(catalogue, { u1, u2 });
        // Each section comes first by itself and is followed by its own under-sections, so the
        // order is part of what is checked. Section 2 has status "1" and does not appear.
        QCOMPARE(OrgChoices::texts(s),
            (QStringList { u"KEYFIYYƏT"_s, u"KEYFIYYƏT / 1 ULTRASON"_s, u"PORTAL"_s, u"PORTAL / 1p"_s }));
        QCOMPARE(OrgChoices::byText(s, u"PORTAL / 1p"_s)->underSectionId, u"11"_s);
        // Section 1 also has the choice "KEYFIYYƏT / 1 ULTRASON"; the lookup by section has to
        // return the bare section, not that one.
        QCOMPARE(OrgChoices::bySection(s, u"1"_s)->text, u"KEYFIYYƏT"_s);
        QCOMPARE(OrgChoices::texts(OrgChoices::underSectionsOf(u"3"_s, { u1, u2 })), QStringList { u"1p"_s });
        // An empty section id means no under-sections, not the under-sections of all sections.
        QVERIFY(OrgChoices::underSectionsOf(QString(), { u1, u2 }).isEmpty());

        // Two workers of one name are told apart by their mail; a third without one by a number.
        WorkerRecord a { .id = u"1"_s, .name = u"Aqil"_s, .surname = u"Vemsurov"_s, .mail = u"a@plant.az"_s };
        WorkerRecord b { .id = u"2"_s, .name = u"Aqil"_s, .surname = u"Vemsurov"_s, .mail = u"b@plant.az"_s };
        WorkerRecord c { .id = u"3"_s, .name = u"Aqil"_s, .surname = u"Vemsurov"_s };
        WorkerRecord d { .id = u"4"_s, .name = u"Aqil"_s, .surname = u"Vemsurov"_s };
        const QList<OrgChoice> w = OrgChoices::workers({ a, b, c, d });
        QCOMPARE(OrgChoices::texts(w),
            (QStringList { u"Aqil Vemsurov (a@plant.az)"_s, u"Aqil Vemsurov (b@plant.az)"_s, u"Aqil Vemsurov"_s,
                u"Aqil Vemsurov (2)"_s }));
        // A text leads back to exactly one worker, which is why the texts must be unique. Here
        // "(2)" belongs to the fourth worker: the third, also without a mail, keeps the bare name.
        QCOMPARE(OrgChoices::byText(w, u"Aqil Vemsurov (2)"_s)->workerId, u"4"_s);
        QCOMPARE(OrgChoices::byWorker(w, u"2"_s)->text, u"Aqil Vemsurov (b@plant.az)"_s);
    }

    void listSearchesLocally()
    {
        // The parsed answers are handed straight to applyAnswer(), so the test needs no server
        // behind this address.
        HttpClient client(u"http://127.0.0.1:9"_s);
        WorkersController workers(client);
        QSignalSpy updates(&workers, &Controller::update);
        const QJsonArray body = QJsonDocument::fromJson(R"([
            {"id": 1, "name": "İlqar", "surname": "Məmmədov", "position": "İnspector", "mail": "ilqar@plant.az"},
            {"id": 2, "name": "Aqil", "surname": "Vemsurov", "position": "Mühəndis", "mail": "aqil@plant.az"},
            {"id": 3, "name": "Gizli", "surname": "İşçi", "hidden": true},
            {"id": 4, "name": "Işıq", "surname": "Əliyev", "position": "Usta", "mail": ""}])")
                                    .array();
        QVERIFY(workers.applyAnswer(body));
        QCOMPARE(workers.loading(), Loading::DONE);
        QCOMPARE(workers.allCount(), 3); // the hidden one is not listed
        // Reads the rows on show at the moment of the call, in their order, so each comparison
        // below checks the order as well as the selection.
        const auto shownIds = [&workers] {
            QStringList ids;
            for (qsizetype i = 0; i < workers.shownCount(); ++i)
                ids << workers.shownAt(i).id;
            return ids;
        };
        workers.search(u"ilqar"_s);
        QCOMPARE(shownIds(), QStringList { u"1"_s });
        workers.search(u"ışıq"_s);
        QCOMPARE(shownIds(), QStringList { u"4"_s });
        workers.search(u"INSPECTOR"_s); // "I" folds to "ı": no match for "İnspector"
        QCOMPARE(shownIds(), QStringList {});
        // A search that leaves no rows turns the state from DONE to EMPTY, although the records
        // are still held and come back with the next search.
        QCOMPARE(workers.loading(), Loading::EMPTY);
        workers.search(u"mühəndis"_s);
        QCOMPARE(shownIds(), QStringList { u"2"_s });
        // The typed space spans the two fields, so the match has to run over "aqil vemsurov" as
        // one text; neither field alone contains "aqil vem".
        workers.search(u"aqil vem"_s); // name and surname together
        QCOMPARE(shownIds(), QStringList { u"2"_s });
        // A new answer keeps the search the user typed.
        QVERIFY(workers.applyAnswer(body));
        QCOMPARE(shownIds(), QStringList { u"2"_s });
        workers.search(QString());
        QCOMPARE(shownIds(), (QStringList { u"1"_s, u"2"_s, u"4"_s }));
        // Two applied answers and six searches came before this. The check is a lower bound, so it
        // does not fix how many updates a single call sends.
        QVERIFY(updates.count() >= 7);
        QCOMPARE(workers.byId(u"4"_s)->surname, u"Əliyev"_s);
        // The hidden worker is missing from the lookup by id as well, even with the search
        // cleared.
        QVERIFY(!workers.byId(u"3"_s));
    }

    void refusalsInTheUsersWords_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // Status 0 stands for a request that got no HTTP answer. In the other rows the message
        // depends on the field too: 409 reads differently for "mail" and for "role".
        QTest::newRow("no answer") << 0 << QString() << u"Əlaqə qurulmadı"_s;
        QTest::newRow("mail taken") << 409 << u"mail"_s << u"Bu mail artıq başqa qeyddə var"_s;
        QTest::newRow("last administrator")
            << 409 << u"role"_s << u"Sonuncu administrator silinə, söndürülə və ya dəyişdirilə bilməz"_s;
        QTest::newRow("wrong current password") << 403 << u"current"_s << u"Hazırkı şifrə düz deyil"_s;
        QTest::newRow("unknown reason keeps the server's") << 400 << u"sectionId"_s << u"the server's sentence"_s;
    }
    void refusalsInTheUsersWords()
    {
        QFETCH(int, status);
        QFETCH(QString, field);
        HttpResult result;
        result.error.status = status;
        // The same sentence goes into each row, so a row that expects other words proves they were
        // chosen from the status and the field.
        result.error.serverMessage = u"the server's sentence"_s;
        result.error.body = QJsonObject { { u"error"_s, result.error.serverMessage }, { u"field"_s, field } };
        const OrgChange change = OrgChange::of(result);
        QVERIFY(!change.ok);
        QCOMPARE(change.field, field);
        QTEST(change.message, "message");
        // The server's own sentence is kept beside the shown message, also when the two differ.
        QCOMPARE(change.serverMessage, u"the server's sentence"_s);
    }

    void badAnswerChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("an object") << QByteArray(R"({"id": 1})");
        // One bad record refuses the whole answer; the good one before it must not be taken over.
        QTest::newRow("a record without id") << QByteArray(R"([{"id": 1, "mail": "a"}, {"mail": "b"}])");
        QTest::newRow("a number") << QByteArray("[1]");
    }
    void badAnswerChangesNothing()
    {
        QFETCH(QByteArray, body);
        HttpClient client(u"http://127.0.0.1:9"_s);
        AccountsController accounts(client);
        // Fills the list first, so that there is something a refused answer could wrongly replace.
        QVERIFY(accounts.applyAnswer(QJsonDocument::fromJson(R"([{"id": 5, "mail": "x@plant.az"}])").array()));
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        QString error;
        QVERIFY(!accounts.applyAnswer(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(accounts.allCount(), 1);
        // The count alone would not settle it: keeping just the good record of the second row
        // would also give 1, but with the mail "a".
        QCOMPARE(accounts.shownAt(0).mail, u"x@plant.az"_s);
    }
};

QTEST_GUILESS_MAIN(TestOrgRecords)
#include "tst_orgrecords.moc"
