/*
 * Checks how a report's JSON answer becomes the actions offered on the page, and how report data
 * is put into words. Each test comes as a pair: the function ending in _data fills a table, and Qt
 * Test runs the function of the same name once for each row. The offer rows go through
 * ReportDetail::fromJson first, while the other tests call ReportActions and ReportWords directly.
 * No server or member state is involved, so the rows do not depend on each other.
 */
#include "core/reports/ReportActions.h"
#include "core/reports/ReportData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using A = ReportAction;
// Makes both types known to Qt's metatype system, through which addColumn, newRow and QFETCH carry
// them as table cells.
Q_DECLARE_METATYPE(ReportAction)
Q_DECLARE_METATYPE(QList<ReportAction>)

using namespace Qt::StringLiterals;

// Qt Test pairs the slots by name, so renaming a test without its _data slot leaves it without its
// rows.
class TestReportActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The page shows what the server's answer offers, in its own order, and
    // what waits for something (shown, not open); it adds nothing of its own.
    void shown_readsTheServersOffer_data()
    {
        // QFETCH below looks the columns up by these names and types, and each row streams its
        // cells in this order.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<ReportAction>>("shown");
        QTest::addColumn<QList<ReportAction>>("open");
        QTest::addColumn<QStringList>("submitMissing");
        // Not editable, so EditOffice is absent; nothing is missing, so both offered actions are
        // shown and open.
        const QByteArray waiting = R"({"id":1,"state":1,"actions":["accept","cancel"],"editable":false,"missing":{}})";
        QTest::newRow("waiting") << waiting << QList<A> { A::Accept, A::Cancel } << QList<A> { A::Accept, A::Cancel }
                                 << QStringList {};
        // Editable adds EditOffice although the answer never names it as an action. Submit is
        // absent from "actions" but has an entry under "missing", so it is shown and not open,
        // with its three items worded in the order received.
        QTest::newRow("accepted, nothing filled")
            << QByteArray(R"({"id":2,"state":2,"actions":["cancel"],"editable":true,)"
                          R"("missing":{"submit":["cause","why","correctiveAction"]}})")
            << QList<A> { A::EditOffice, A::Submit, A::Cancel } << QList<A> { A::EditOffice, A::Cancel }
            << QStringList { u"Səbəb seçilməyib"_s, u"«Niyə?» sualına cavab yazılmayıb"_s,
                   u"Düzəldici tədbir yazılmayıb"_s };
        // A single missing item is enough to keep Submit closed.
        QTest::newRow("returned, only the cause missing")
            << QByteArray(R"({"id":3,"state":4,"actions":["cancel"],"editable":true,"missing":{"submit":["cause"]}})")
            << QList<A> { A::EditOffice, A::Submit, A::Cancel } << QList<A> { A::EditOffice, A::Cancel }
            << QStringList { u"Səbəb seçilməyib"_s };
        // Submit is now among the actions and nothing is missing, so it is both shown and open.
        QTest::newRow("returned, filled")
            << QByteArray(R"({"id":4,"state":4,"actions":["submit","cancel"],"editable":true,"missing":{}})")
            << QList<A> { A::EditOffice, A::Submit, A::Cancel } << QList<A> { A::EditOffice, A::Submit, A::Cancel }
            << QStringList {};
        // Same id, state and editable flag as the row before, but submit is in neither "actions"
        // nor "missing". It is then not shown at all: the state alone does not bring it up.
        QTest::newRow("returned, the server refuses submit")
            << QByteArray(R"({"id":4,"state":4,"actions":["cancel"],"editable":true,"missing":{}})")
            << QList<A> { A::EditOffice, A::Cancel } << QList<A> { A::EditOffice, A::Cancel } << QStringList {};
        // The array says cancel, return, approve, while the expected list is Approve, Return,
        // Cancel, so the array's order does not carry over to the page. This answer also has no
        // "missing" key.
        QTest::newRow("awaiting approval, in the server's order")
            << QByteArray(R"({"id":5,"state":3,"actions":["cancel","return","approve"],"editable":false})")
            << QList<A> { A::Approve, A::Return, A::Cancel } << QList<A> { A::Approve, A::Return, A::Cancel }
            << QStringList {};
        // Both "contain" and the "verify" entry under "missing" are dropped without a trace; the
        // known action beside them still works.
        QTest::newRow("an action this client does not know")
            << QByteArray(R"({"id":6,"state":2,"actions":["contain","cancel"],"editable":false,)"
                          R"("missing":{"verify":["x"]}})")
            << QList<A> { A::Cancel } << QList<A> { A::Cancel } << QStringList {};
        // "photo" has no wording here, so it is passed on as it came, and it still keeps Submit
        // closed.
        QTest::newRow("an unknown missing item keeps its name")
            << QByteArray(R"({"id":7,"state":2,"actions":[],"editable":true,"missing":{"submit":["photo"]}})")
            << QList<A> { A::EditOffice, A::Submit } << QList<A> { A::EditOffice } << QStringList { u"photo"_s };
        QTest::newRow("the sender") << QByteArray(R"({"id":8,"state":2,"actions":[],"editable":false,"missing":{}})")
                                    << QList<A> {} << QList<A> {} << QStringList {};
        // Absent keys count as an empty offer, not as an error.
        QTest::newRow("an older server without an offer")
            << QByteArray(R"({"id":9,"state":1})") << QList<A> {} << QList<A> {} << QStringList {};
        // A string for the list, a string for the flag and an array for the object are each read
        // as if the key were absent. The id is valid, so the empty result comes from the types
        // alone.
        QTest::newRow("wrong types") << QByteArray(R"({"id":10,"actions":"accept","editable":"yes","missing":[1]})")
                                     << QList<A> {} << QList<A> {} << QStringList {};
        // Without an id there is no report, so even an offered accept and a true editable flag
        // give nothing.
        QTest::newRow("no report") << QByteArray(R"({"actions":["accept"],"editable":true})") << QList<A> {}
                                   << QList<A> {} << QStringList {};
    }
    void shown_readsTheServersOffer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<ReportAction>, shown);
        QFETCH(QList<ReportAction>, open);
        QFETCH(QStringList, submitMissing);
        const ReportDetail report = ReportDetail::fromJson(QJsonDocument::fromJson(answer).object());
        QCOMPARE(ReportActions::shown(report), shown);
        // Asks about all six actions, including those not shown, so an action that is open without
        // being shown also fails the row. The loop's order must match the order used in the "open"
        // column: for the accepted row Submit answers false, which leaves EditOffice, Cancel.
        QList<ReportAction> opened;
        for (ReportAction a : { A::Accept, A::EditOffice, A::Submit, A::Approve, A::Return, A::Cancel })
            if (ReportActions::isOpen(report, a))
                opened << a;
        QCOMPARE(opened, open);
        QCOMPARE(ReportActions::missing(report, A::Submit), submitMissing);
    }

    void signaturesAndComments_data()
    {
        QTest::addColumn<ReportAction>("action");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<bool>("comment");
        QTest::addColumn<QString>("wire");
        QTest::newRow("accept") << A::Accept << false << false << u"accept"_s;
        // Editing is the one action with an empty wire name.
        QTest::newRow("edit") << A::EditOffice << false << false << QString();
        QTest::newRow("submit") << A::Submit << false << false << u"submit"_s;
        // Signature and comment are separate rules: approve needs only the signature, return and
        // cancel need both.
        QTest::newRow("approve") << A::Approve << true << false << u"approve"_s;
        QTest::newRow("return") << A::Return << true << true << u"return"_s;
        QTest::newRow("cancel") << A::Cancel << true << true << u"cancel"_s;
    }
    void signaturesAndComments()
    {
        QFETCH(ReportAction, action);
        QFETCH(bool, isSigned);
        QFETCH(bool, comment);
        QFETCH(QString, wire);
        QCOMPARE(ReportActions::needsSignature(action), isSigned);
        QCOMPARE(ReportActions::needsComment(action), comment);
        QCOMPARE(ReportActions::wireName(action), wire);
        // The label's text is not fixed by the table, it only may not be empty; the object name
        // must keep its "Button" ending.
        QVERIFY(!ReportActions::label(action).isEmpty());
        QVERIFY(ReportActions::objectName(action).endsWith(u"Button"_s));
    }

    // The history names what changed in the page's words, never the program's field names.
    void changedFieldsInWords_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("words");
        // The words keep the order of the field names and are joined with a comma and a space.
        QTest::newRow("the corrective action") << QStringList {
            QStringLiteral("correctiveAction"), QStringLiteral("actionDueDate"), QStringLiteral("responsiblePerson")
        } << QStringLiteral("Düzəldici tədbir, Hədəf bitmə tarixi, Təyin olunan şəxs");
        QTest::newRow("the root cause") << QStringList { QStringLiteral("causeId"), QStringLiteral("sectionId"),
            QStringLiteral("whys") } << QStringLiteral("Səbəb, Bölmə, Niyə sualları");
        QTest::newRow("the effectiveness check")
            << QStringList { QStringLiteral("effectivenessCheck") } << QStringLiteral("Effektivliyin yoxlanması");
        QTest::newRow("a field this client does not know stays as it came")
            << QStringList { QStringLiteral("newField") } << QStringLiteral("newField");
        QTest::newRow("nothing") << QStringList {} << QString();
    }
    void changedFieldsInWords()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, words);
        QCOMPARE(ReportWords::changedFieldsText(fields), words);
    }

    void historyRowInWords_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("from"); // -1: none
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("what");
        // Without a previous state there is no colon and no arrow, just the word for the action.
        QTest::newRow("filed: no state before") << u"filed"_s << -1 << 1 << QStringList {} << u"Göndərildi"_s;
        QTest::newRow("a move between states")
            << u"submitted"_s << 2 << 3 << QStringList {} << u"Təsdiqə göndərildi: Qəbul edilən → Təsdiq gözləyən"_s;
        // From 2 to 2 is no move, so the state names are left out and the field follows the colon
        // directly.
        QTest::newRow("an edit in its state names the fields")
            << u"edited"_s << 2 << 2 << QStringList { u"correctiveAction"_s } << u"Dəyişdirildi: Düzəldici tədbir"_s;
        // When the state moves as well, 3 to 5, the arrow takes the place after the colon and the
        // fields go into brackets.
        QTest::newRow("a move that also changed fields")
            << u"approved"_s << 3 << 5 << QStringList { u"effectivenessCheck"_s }
            << u"Təsdiqləndi: Təsdiq gözləyən → Təsdiqlənən (Effektivliyin yoxlanması)"_s;
    }
    void historyRowInWords()
    {
        QFETCH(QString, action);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, fields);
        HistoryEntry e;
        e.action = action;
        // fromState stays unset for -1, which is how a filed row reaches historyWhat.
        if (from >= 0)
            e.fromState = from;
        e.toState = to;
        e.changedFields = fields;
        // QTEST compares with the "what" column of the current row, so that column needs no
        // QFETCH.
        QTEST(ReportWords::historyWhat(e), "what");
    }

    void dayAsThePlantWritesIt_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("day");
        QTest::newRow("a date") << u"2026-12-16"_s << u"16.12.2026"_s;
        QTest::newRow("no date") << QString() << QString();
        // Text that is not a date comes back unchanged instead of turning empty.
        QTest::newRow("not a date stays") << u"sabah"_s << u"sabah"_s;
    }
    void dayAsThePlantWritesIt()
    {
        QFETCH(QString, iso);
        QTEST(ReportWords::day(iso), "day");
    }
};

// Runs on QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestReportActions)
#include "tst_reportactions.moc"
