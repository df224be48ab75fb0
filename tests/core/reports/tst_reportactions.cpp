/*
 * Checks two tables of rules about report actions: which actions a report offers for its state,
 * the user's role and whether the office part is filled in, and what each action needs when it is
 * carried out. Both tests are data driven, with one function filling the rows and its partner
 * comparing a row with the ReportActions functions. The functions are called directly with plain
 * values, so no server, session or report object is involved and the rows do not depend on each
 * other.
 */
#include "core/reports/ReportActions.h"

#include <QTest>

using A = ReportAction;
// The test table stores its cells by metatype, so the action and the list of actions are declared
// before they are used as column types.
Q_DECLARE_METATYPE(ReportAction)
Q_DECLARE_METATYPE(QList<ReportAction>)

using namespace Qt::StringLiterals;

class TestReportActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void allowed_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("officeComplete");
        QTest::addColumn<QList<ReportAction>>("expected");
        QTest::newRow("waiting") << 1 << true << false << QList<A>{A::Accept, A::Cancel};
        // In the waiting state a filled office part changes nothing: it has to be accepted before
        // it can be submitted.
        QTest::newRow("waiting, office filled") << 1 << true << true << QList<A>{A::Accept, A::Cancel};
        QTest::newRow("accepted, empty") << 2 << true << false << QList<A>{A::EditOffice, A::Cancel};
        // Submit is added once the office part is complete. The lists are compared in order, so
        // Submit also has to stand between EditOffice and Cancel.
        QTest::newRow("accepted, filled") << 2 << true << true << QList<A>{A::EditOffice, A::Submit, A::Cancel};
        QTest::newRow("awaiting approval") << 3 << true << true << QList<A>{A::Approve, A::Return, A::Cancel};
        QTest::newRow("returned, empty") << 4 << true << false << QList<A>{A::EditOffice, A::Cancel};
        QTest::newRow("returned, filled") << 4 << true << true << QList<A>{A::EditOffice, A::Submit, A::Cancel};
        QTest::newRow("approved") << 5 << true << true << QList<A>{};
        QTest::newRow("cancelled") << 6 << true << true << QList<A>{};
        // States outside 1 to 6 offer nothing, even to an administrator with everything filled in.
        QTest::newRow("unknown state") << 7 << true << true << QList<A>{};
        QTest::newRow("no state") << 0 << true << true << QList<A>{};
        // The office part is passed as complete, so the empty lists come from the missing admin
        // right alone.
        for (int state = 1; state <= 6; ++state)
            QTest::addRow("ordinary user, state %d", state) << state << false << true << QList<A>{};
    }
    void allowed()
    {
        QFETCH(int, state);
        QFETCH(bool, admin);
        QFETCH(bool, officeComplete);
        QFETCH(QList<ReportAction>, expected);
        QCOMPARE(ReportActions::allowed(state, admin, officeComplete), expected);
    }

    void signaturesAndComments_data()
    {
        QTest::addColumn<ReportAction>("action");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<bool>("comment");
        QTest::addColumn<QString>("wire");
        QTest::newRow("accept") << A::Accept << false << false << u"accept"_s;
        // Editing has no wire name, hence the empty string, but it still needs a label like the
        // others.
        QTest::newRow("edit") << A::EditOffice << false << false << QString();
        QTest::newRow("submit") << A::Submit << false << false << u"submit"_s;
        QTest::newRow("approve") << A::Approve << true << false << u"approve"_s;
        // Return and cancel ask for a reason as well as a signature, while approve asks for the
        // signature alone.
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
        QVERIFY(!ReportActions::label(action).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReportActions)
#include "tst_reportactions.moc"
