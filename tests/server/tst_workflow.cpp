// The report workflow table, row by row: every action from every state, by
// role, with and without the office's work and a comment.
#include "reports/Workflow.h"

#include <QTest>

// QTest stores column values by meta type, so the verdict has to be declared before it can be a
// column or be fetched.
Q_DECLARE_METATYPE(Workflow::Verdict)

class TestWorkflow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first five columns are the input and the last three the expected result. The target
    // state and the signature flag belong to the action, not to the verdict, so refused rows carry
    // them too: "accept by a user" still expects 2.
    void decide_data()
    {
        using V = Workflow::Verdict;
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("officeWork");
        QTest::addColumn<bool>("comment");
        QTest::addColumn<Workflow::Verdict>("verdict");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("signature");

        QTest::newRow("accept waiting") << "accept" << 1 << true << false << false << V::Allowed << 2 << false;
        // Role, office work and comment are all given, so the state is the only thing left to
        // refuse. The other WrongState rows are built the same way.
        QTest::newRow("accept accepted") << "accept" << 2 << true << true << true << V::WrongState << 2 << false;
        // State 1 is the one "accept waiting" passes from, which leaves the missing role as the
        // reason.
        QTest::newRow("accept by a user")
            << "accept" << 1 << false << true << true << V::NotAdministrator << 2 << false;
        // Submitting works from 2 and from 4, in both cases without a comment, and leads to 3.
        QTest::newRow("submit accepted") << "submit" << 2 << true << true << false << V::Allowed << 3 << false;
        QTest::newRow("submit returned") << "submit" << 4 << true << true << false << V::Allowed << 3 << false;
        // The comment is present here to show that it does not stand in for the office's work.
        QTest::newRow("submit without office work")
            << "submit" << 2 << true << false << true << V::MissingOfficeWork << 3 << false;
        QTest::newRow("submit waiting") << "submit" << 1 << true << true << true << V::WrongState << 3 << false;
        QTest::newRow("submit awaiting") << "submit" << 3 << true << true << true << V::WrongState << 3 << false;
        // Neither office work nor a comment is given, so this row shows that approving asks for
        // neither.
        QTest::newRow("approve awaiting") << "approve" << 3 << true << false << false << V::Allowed << 5 << true;
        QTest::newRow("approve returned") << "approve" << 4 << true << true << true << V::WrongState << 5 << true;
        QTest::newRow("approve by a user")
            << "approve" << 3 << false << true << true << V::NotAdministrator << 5 << true;
        // Returning needs a comment but not the office's work; the next row swaps the two flags
        // and is refused.
        QTest::newRow("return awaiting") << "return" << 3 << true << false << true << V::Allowed << 4 << true;
        QTest::newRow("return without comment")
            << "return" << 3 << true << true << false << V::MissingComment << 4 << true;
        QTest::newRow("return approved") << "return" << 5 << true << true << true << V::WrongState << 4 << true;
        // One row for each state that can still be cancelled, named "cancel from 1" to "cancel
        // from 4" so that a failure shows its state.
        for (int state = 1; state <= 4; ++state)
            QTest::addRow("cancel from %d", state)
                << "cancel" << state << true << false << true << V::Allowed << 6 << true;
        QTest::newRow("cancel approved") << "cancel" << 5 << true << true << true << V::WrongState << 6 << true;
        // Being in the target state already counts as a wrong state, not as a success that changes
        // nothing.
        QTest::newRow("cancel cancelled") << "cancel" << 6 << true << true << true << V::WrongState << 6 << true;
        QTest::newRow("cancel without reason")
            << "cancel" << 1 << true << true << false << V::MissingComment << 6 << true;
        QTest::newRow("cancel by a user") << "cancel" << 1 << false << true << true << V::NotAdministrator << 6 << true;
    }
    void decide()
    {
        QFETCH(QString, action);
        QFETCH(int, state);
        QFETCH(bool, administrator);
        QFETCH(bool, officeWork);
        QFETCH(bool, comment);
        QFETCH(Workflow::Verdict, verdict);
        QFETCH(int, to);
        QFETCH(bool, signature);
        const auto a = Workflow::actionFromName(action.toStdString());
        // QVERIFY leaves the function on failure, so the dereferences below are reached only with
        // a value.
        QVERIFY(a);
        QCOMPARE(Workflow::decide(*a, state, administrator, officeWork, comment), verdict);
        QCOMPARE(Workflow::rule(*a).to, to);
        QCOMPARE(Workflow::rule(*a).needsSignature, signature);
        // The name must map back to itself, which catches two actions sharing a name or a table
        // entry out of step.
        QCOMPARE(Workflow::actionName(*a), action.toStdString());
    }

    // Names match by exact case. The valid states end at 6, and 0 and 7 test the values just
    // outside the range.
    void unknownActionsAndStates()
    {
        QVERIFY(!Workflow::actionFromName("delete"));
        QVERIFY(!Workflow::actionFromName("Accept"));
        QVERIFY(!Workflow::isState(0));
        QVERIFY(!Workflow::isState(7));
        QVERIFY(Workflow::isState(6));
    }
};

QTEST_GUILESS_MAIN(TestWorkflow)
#include "tst_workflow.moc"
