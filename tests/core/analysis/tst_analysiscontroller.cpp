// The analysis page's controller: it asks the four aggregates with the token
// it is handed, holds them in Pareto order, reports refusals, drops answers to
// an earlier choice and builds each chart's request from the chosen period and
// states. The server is scripted with answers of the report routes' form (the
// routes themselves are tested in server/tst_reportanalysis: the server's
// library cannot be linked next to the client's, and the server program has no
// sign-in yet).
#include "core/analysis/AnalysisController.h"
#include "core/network/HttpClient.h"
#include "support/ClientWait.h"
#include "support/ScriptedServer.h"

#include <QTest>

// Lets the enum travel through a QTest data column, which stores its values by metatype.
Q_DECLARE_METATYPE(AnalysisFigures::Period)

class TestAnalysisController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refresh_holdsTheServersCountsInParetoOrder()
    {
        // One default answer serves all four requests. Its counts come as 3, 1, 2, so an unsorted
        // controller would put SİPRAL before KEYFIYYƏT and fail.
        ScriptedServer server;
        // The server's own order is by count and key; the controller orders by count and name.
        server.setDefaultAnswer(ScriptedServer::json(
            R"({"by":"section","total":6,"items":[{"key":"PORTAL","name":"PORTAL","count":3},)"
            R"({"key":"SİPRAL","name":"SİPRAL","count":1},{"key":"KEYFIYYƏT","name":"KEYFIYYƏT","count":2}]})"));
        HttpClient client(server.baseUrl());
        // Counts how often the controller asks for the token: once per request, so a token that
        // changes is picked up by the next request.
        int asked = 0;
        AnalysisController controller(client, [&] {
            ++asked;
            return QStringLiteral("admin-token");
        });
        // Changing the period is enough to start the four requests; no refresh() is called. The
        // loading state is checked before the event loop runs, so it must be set at once and not
        // when an answer comes.
        controller.setPeriod(AnalysisFigures::Period::Everything);
        for (int c = 0; c < AnalysisController::ChartCount; ++c)
            QCOMPARE(controller.loading(AnalysisController::Chart(c)), Loading::LOADING);
        QVERIFY(ClientWait::settled(&client));
        QCOMPARE(asked, 4);
        QCOMPARE(server.requests.size(), 4);
        for (const auto &r : server.requests)
            QVERIFY(r.raw.contains("Authorization: Bearer admin-token\r\n"));
        QCOMPARE(controller.loading(AnalysisController::Sections), Loading::DONE);
        const auto &sections = controller.sections();
        QCOMPARE(sections.size(), 3);
        QCOMPARE(sections[0].name, QStringLiteral("PORTAL"));
        QCOMPARE(sections[1].name, QStringLiteral("KEYFIYYƏT"));
        // The cumulative share is the running sum over the total: 3 of 6, then 3 + 2 = 5 of 6,
        // then 6 of 6.
        QCOMPARE(sections[1].cumulative, 5.0 / 6.0);
        QCOMPARE(sections[2].cumulative, 1.0);
        // The same answer holds no stays and no deadlines: those charts are empty.
        QCOMPARE(controller.loading(AnalysisController::StateTimes), Loading::EMPTY);
        QCOMPARE(controller.loading(AnalysisController::Deadlines), Loading::EMPTY);
    }

    void refusal_isHeldAsTheServersMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("not signed in yet") << 401
                                           << QByteArray(R"({"error":"Sign in first: this needs a valid bearer token."})")
                                           << QStringLiteral("Sign in first: this needs a valid bearer token.");
        QTest::newRow("not an administrator")
            << 403 << QByteArray("{\"error\":\"Only an administrator sees the office\u2019s figures.\"}")
            << QString::fromUtf8("Only an administrator sees the office\u2019s figures.");
        // A body that is not JSON leaves no message to show, so the status takes its place.
        QTest::newRow("no message") << 500 << QByteArray("oops") << QStringLiteral("HTTP status 500");
    }
    void refusal_isHeldAsTheServersMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        ScriptedServer server;
        server.setDefaultAnswer(ScriptedServer::json(body, status));
        HttpClient client(server.baseUrl());
        // An empty token must leave the header out altogether, not send an empty one.
        AnalysisController controller(client, [] { return QString(); });
        controller.refresh();
        QVERIFY(ClientWait::settled(&client));
        QVERIFY(!server.requests.at(0).raw.contains("Authorization"));
        for (int c = 0; c < AnalysisController::ChartCount; ++c) {
            QCOMPARE(controller.loading(AnalysisController::Chart(c)), Loading::FAILED);
            // Only the start is compared, so the controller may add text after the server's
            // message.
            QVERIFY2(controller.errorText(AnalysisController::Chart(c)).startsWith(message),
                qPrintable(controller.errorText(AnalysisController::Chart(c))));
        }
    }

    void laterChoice_dropsAnswersToTheEarlierOne()
    {
        ScriptedServer server;
        const QByteArray early = R"({"by":"section","total":9,"items":[{"key":"OLD","name":"OLD","count":9}]})";
        const QByteArray late = R"({"by":"section","total":1,"items":[{"key":"NEW","name":"NEW","count":1}]})";
        // The four slow answers are queued for the first refresh, and the default answers the
        // second without that delay, so the old figures are due when the new ones can already be
        // in. A controller that took the last answer to arrive would show OLD.
        for (int i = 0; i < 4; ++i) {
            ScriptedServer::Answer slow = ScriptedServer::json(early);
            slow.delayMs = 400;
            server.queue(slow);
        }
        server.setDefaultAnswer(ScriptedServer::json(late));
        HttpClient client(server.baseUrl());
        QString token = QStringLiteral("first");
        AnalysisController controller(client, [&] { return token; });
        controller.refresh();
        // All four early requests must have reached the server before the second refresh, or a
        // queued slow answer could go to a later request.
        QTRY_COMPARE(server.requests.size(), 4);
        token = QStringLiteral("second");
        controller.refresh();
        QVERIFY(ClientWait::settled(&client));
        QCOMPARE(server.requests.size(), 8);
        QCOMPARE(controller.sections().size(), 1);
        QCOMPARE(controller.sections()[0].name, QStringLiteral("NEW"));
        QVERIFY(server.requests[0].raw.contains("Authorization: Bearer first\r\n"));
        QVERIFY(server.requests[7].raw.contains("Authorization: Bearer second\r\n"));
    }

    void pathFor_followsPeriodAndStates_data()
    {
        QTest::addColumn<AnalysisFigures::Period>("period");
        QTest::addColumn<QList<int>>("untick");
        QTest::addColumn<QStringList>("paths");
        // Paths stand in the order of the Chart enum. With the clock at 2026-12-16 the range
        // starts on 2026-01-01, so January to December make the twelve months with the current one
        // included; counting back from the day would give 2025-12-16. With no state unticked there
        // is no states parameter.
        QTest::newRow("12 months, every state")
            << AnalysisFigures::Period::Last12Months << QList<int> {}
            << QStringList { QStringLiteral("/analysis/pareto?by=cause&from=2026-01-01&to=2026-12-16"),
                   QStringLiteral("/analysis/pareto?by=section&from=2026-01-01&to=2026-12-16"),
                   QStringLiteral("/analysis/state-times?from=2026-01-01&to=2026-12-16"),
                   QStringLiteral("/analysis/deadlines?from=2026-01-01&to=2026-12-16") };
        // Unticking 1 and 6 leaves 2,3,4,5 on the two Pareto paths. Everything drops both dates,
        // so the other two end in a bare question mark.
        QTest::newRow("everything, states only on the Pareto charts")
            << AnalysisFigures::Period::Everything << QList<int> { 1, 6 }
            << QStringList { QStringLiteral("/analysis/pareto?by=cause&states=2,3,4,5"),
                   QStringLiteral("/analysis/pareto?by=section&states=2,3,4,5"),
                   QStringLiteral("/analysis/state-times?"), QStringLiteral("/analysis/deadlines?") };
    }
    void pathFor_followsPeriodAndStates()
    {
        QFETCH(AnalysisFigures::Period, period);
        QFETCH(QList<int>, untick);
        QFETCH(QStringList, paths);
        ScriptedServer server;
        HttpClient client(server.baseUrl());
        AnalysisController controller(client, [] { return QString(); });
        // Set before the period, because setPeriod() can start requests whose dates come from this
        // clock.
        controller.setClock([] { return QDate(2026, 12, 16); });
        controller.setPeriod(period);
        for (int s : untick)
            controller.setStateChosen(s, false);
        QStringList got;
        for (int c = 0; c < AnalysisController::ChartCount; ++c)
            got << controller.pathFor(AnalysisController::Chart(c));
        QCOMPARE(got, paths);
        // The choices above can have started requests; they are waited for so that none is still
        // running when the client and the server are destroyed.
        QVERIFY(ClientWait::settled(&client));
    }
};

QTEST_GUILESS_MAIN(TestAnalysisController)
#include "tst_analysiscontroller.moc"
