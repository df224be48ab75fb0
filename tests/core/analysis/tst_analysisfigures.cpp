// The decisions behind the office's charts: period choices, state choices,
// the query sent, the Pareto order and cumulative share, and the readers of
// the server's answers (which keep only well-formed items).
#include "core/analysis/AnalysisFigures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace AnalysisFigures;

// Feeds fixed dates, state lists and JSON text to the free functions of AnalysisFigures and
// compares what comes back. No server or clock is involved: the current day is an argument, so the
// expected dates hold on whatever day the tests run. A slot ending in _data fills a table, and the
// slot of the same name runs once per row. Pareto bars and deadline months are turned into short
// lines of text first, so one comparison covers order, counts and shares together. The slots share
// no state and can run in any order.
Q_DECLARE_METATYPE(AnalysisFigures::Period)

namespace {

// Text that does not parse gives a null document, whose object() is empty. A typing slip in a
// test's JSON therefore shows up as missing rows, not as a parse error.
QJsonValue parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// QTest pairs a slot with its table by name alone. Renaming one without the other leaves the test
// with no rows, and QFETCH then has nothing to fetch.
class TestAnalysisFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rangeFor_coversWholeMonthsOrDays_data()
    {
        QTest::addColumn<Period>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate mid(2026, 12, 16);
        // Both ends count, so the range starts 29 days back, not 30: 17 to 30 November is 14 days
        // and 1 to 16 December is 16.
        QTest::newRow("30 days") << Period::Last30Days << mid << QDate(2026, 11, 17) << mid;
        // The current month counts as one of the three, so December reaches back to 1 October and
        // not to 16 September. The end stays at today, not at the end of the month.
        QTest::newRow("3 months from the 1st") << Period::Last3Months << mid << QDate(2026, 10, 1) << mid;
        QTest::newRow("12 months from the 1st") << Period::Last12Months << mid << QDate(2026, 1, 1) << mid;
        // January 2027 less two months has to cross the year. Today is the 31st, a day November
        // lacks, which does not matter because the range starts on the 1st.
        QTest::newRow("3 months over new year") << Period::Last3Months << QDate(2027, 1, 31) << QDate(2026, 11, 1)
                                                << QDate(2027, 1, 31);
        QTest::newRow("this year") << Period::ThisYear << mid << QDate(2026, 1, 1) << mid;
        QTest::newRow("this year on 1 January") << Period::ThisYear << QDate(2027, 1, 1) << QDate(2027, 1, 1)
                                                << QDate(2027, 1, 1);
        // 15 to 29 February and 1 to 15 March are 15 days each. In a year without a leap day the
        // same range would start on 14 February.
        QTest::newRow("30 days over a leap day") << Period::Last30Days << QDate(2028, 3, 15) << QDate(2028, 2, 15)
                                                 << QDate(2028, 3, 15);
        // An open range is a pair of null dates; query then leaves out both from and to.
        QTest::newRow("everything is open") << Period::Everything << mid << QDate() << QDate();
    }
    void rangeFor_coversWholeMonthsOrDays()
    {
        QFETCH(Period, period);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(rangeFor(period, today), (DayRange { from, to }));
    }

    void toggledStates_sortedOnceNeverEmpty_data()
    {
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("tick") << QList<int> { 5, 1 } << 3 << true << QList<int> { 1, 3, 5 };
        QTest::newRow("tick twice") << QList<int> { 1, 3 } << 3 << true << QList<int> { 1, 3 };
        QTest::newRow("untick") << QList<int> { 1, 3, 5 } << 3 << false << QList<int> { 1, 5 };
        // Unticking may not empty the selection, so taking 4 out of a list holding just 4 returns
        // it unchanged.
        QTest::newRow("untick the last stays") << QList<int> { 4 } << 4 << false << QList<int> { 4 };
        QTest::newRow("untick one not chosen") << QList<int> { 2 } << 6 << false << QList<int> { 2 };
        QTest::newRow("no state 0 or 7") << QList<int> { 1 } << 7 << true << QList<int> { 1 };
        // The list is tidied even when the toggle has no effect: state 0 lies outside 1 to 6 and
        // is not added, yet 2, 2, 9, 0, 1 still comes back as 1, 2.
        QTest::newRow("duplicates and strays dropped") << QList<int> { 2, 2, 9, 0, 1 } << 0 << true
                                                       << QList<int> { 1, 2 };
    }
    void toggledStates_sortedOnceNeverEmpty()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(int, state);
        QFETCH(bool, on);
        QFETCH(QList<int>, expected);
        QCOMPARE(toggledStates(chosen, state, on), expected);
    }

    void query_namesRangeAndStates_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QString>("expected");
        QTest::newRow("range and states") << QDate(2026, 1, 1) << QDate(2026, 12, 16) << QList<int> { 5, 2 }
                                          << QStringLiteral("from=2026-01-01&to=2026-12-16&states=2,5");
        // Choosing all six states narrows nothing, so the states part is left out, just as it is
        // for an empty list.
        QTest::newRow("all six states are no filter") << QDate(2026, 1, 1) << QDate(2026, 1, 31)
                                                      << QList<int> { 1, 2, 3, 4, 5, 6 }
                                                      << QStringLiteral("from=2026-01-01&to=2026-01-31");
        QTest::newRow("open range") << QDate() << QDate() << QList<int> { 6 } << QStringLiteral("states=6");
        QTest::newRow("nothing") << QDate() << QDate() << QList<int> {} << QString();
    }
    void query_namesRangeAndStates()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, states);
        QFETCH(QString, expected);
        QCOMPARE(query({ from, to }, states), expected);
    }

    void paretoBars_fallingWithCumulativeShare_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("expected"); // "name count share% cumulative%"
        // The total is 10, so the shares are 60, 30 and 10 and the running sum is 60, 90, 100. An
        // item with an empty key and name is well formed and keeps its place; its line starts with
        // a space.
        QTest::newRow("server order kept when falling")
            << QByteArray(R"({"items":[{"key":"3","name":"A","count":6},{"key":"","name":"","count":3},)"
                          R"({"key":"7","name":"B","count":1}]})")
            << QStringList { QStringLiteral("A 6 60 60"), QStringLiteral(" 3 30 90"), QStringLiteral("B 1 10 100") };
        // Boru and Çat both have count 1, so the name decides and Boru moves ahead although the
        // server sent Çat first.
        QTest::newRow("reordered, ties by name")
            << QByteArray(R"({"items":[{"key":"1","name":"Çat","count":1},{"key":"2","name":"Boru","count":1},)"
                          R"({"key":"3","name":"Səth","count":2}]})")
            << QStringList { QStringLiteral("Səth 2 50 50"), QStringLiteral("Boru 1 25 75"),
                   QStringLiteral("Çat 1 25 100") };
        QTest::newRow("one bar is all") << QByteArray(R"({"items":[{"key":"x","name":"X","count":7}]})")
                                        << QStringList { QStringLiteral("X 7 100 100") };
        QTest::newRow("thirds end at exactly 100")
            << QByteArray(R"({"items":[{"key":"a","name":"a","count":1},{"key":"b","name":"b","count":1},)"
                          R"({"key":"c","name":"c","count":1}]})")
            << QStringList { QStringLiteral("a 1 33.3333 33.3333"), QStringLiteral("b 1 33.3333 66.6667"),
                   QStringLiteral("c 1 33.3333 100") };
        // Skipped in turn: a count sent as text, a numeric key, a negative count, a fraction, a
        // zero and a bare number. The 100 for f shows that none of them enters the total either.
        QTest::newRow("malformed items skipped")
            << QByteArray(R"({"items":[{"key":"a","name":"a","count":"3"},{"key":1,"name":"b","count":1},)"
                          R"({"key":"c","name":"c","count":-2},{"key":"d","name":"d","count":1.5},)"
                          R"({"key":"e","name":"e","count":0},7,{"key":"f","name":"f","count":4}]})")
            << QStringList { QStringLiteral("f 4 100 100") };
        QTest::newRow("no items") << QByteArray(R"({"items":[]})") << QStringList {};
        QTest::newRow("not an object") << QByteArray("[1,2]") << QStringList {};
    }
    void paretoBars_fallingWithCumulativeShare()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const ParetoBar &b : paretoBars(QJsonDocument::fromJson(answer).object()))
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(b.name)
                       .arg(b.count)
                       .arg(b.share * 100, 0, 'g', 6)
                       .arg(b.cumulative * 100, 0, 'g', 6);
        QCOMPARE(got, expected);
        // Six digits would print 99.99999 as 100, so the last cumulative value is compared again
        // as a raw double, within QCOMPARE's small relative tolerance. An empty list is left out
        // because last() needs an element.
        if (!got.isEmpty())
            QCOMPARE(paretoBars(QJsonDocument::fromJson(answer).object()).last().cumulative, 1.0);
    }

    // Rows come out by month, then by state, whatever order they arrive in. Milliseconds are
    // divided by 3,600,000, so 5,400,000 becomes 1.5 hours. The last three items fail on month 13,
    // state 7 and a negative median.
    void stateTimes_inHours_orderedAndChecked()
    {
        const auto rows = stateTimes(parsed(R"({"items":[)"
                                            R"({"month":"2026-12","state":1,"count":2,"medianMs":28800000,"p90Ms":36000000},)"
                                            R"({"month":"2026-11","state":3,"count":1,"medianMs":5400000,"p90Ms":5400000},)"
                                            R"({"month":"2026-11","state":1,"count":3,"medianMs":7200000,"p90Ms":14400000},)"
                                            R"({"month":"2026-13","state":1,"count":1,"medianMs":1,"p90Ms":1},)"
                                            R"({"month":"2026-11","state":7,"count":1,"medianMs":1,"p90Ms":1},)"
                                            R"({"month":"2026-11","state":2,"count":1,"medianMs":-1,"p90Ms":1}]})"));
        // A wrong size ends the test here, so the indexes below are reached only with three rows.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].month, QStringLiteral("2026-11"));
        QCOMPARE(rows[0].state, 1);
        QCOMPARE(rows[0].medianHours, 2.0);
        QCOMPARE(rows[0].p90Hours, 4.0);
        QCOMPARE(rows[1].state, 3);
        QCOMPARE(rows[1].medianHours, 1.5);
        QCOMPARE(rows[2].month, QStringLiteral("2026-12"));
        QCOMPARE(rows[2].p90Hours, 10.0);
    }

    void deadlines_sharePerMonthAndTotal_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("months"); // "month onTime/closed share%"
        QTest::addColumn<QString>("total");
        // The total is worked out from the summed counts, 2 of 5 or 40 percent, and not from the
        // mean of the monthly shares, which would be 62.5.
        QTest::newRow("two months")
            << QByteArray(R"({"items":[{"month":"2026-12","closed":1,"onTime":1},{"month":"2026-11","closed":4,"onTime":1}]})")
            << QStringList { QStringLiteral("2026-11 1/4 25"), QStringLiteral("2026-12 1/1 100") }
            << QStringLiteral(" 2/5 40");
        QTest::newRow("none on time") << QByteArray(R"({"items":[{"month":"2026-01","closed":3,"onTime":0}]})")
                                      << QStringList { QStringLiteral("2026-01 0/3 0") } << QStringLiteral(" 0/3 0");
        QTest::newRow("nothing closed is 0, not a division by zero")
            << QByteArray(R"({"items":[]})") << QStringList {} << QStringLiteral(" 0/0 0");
        // The second item is dropped as well: a month with nothing closed gets no row. The total
        // is built from the rows that remain, so it sees neither item.
        QTest::newRow("more on time than closed is dropped")
            << QByteArray(R"({"items":[{"month":"2026-01","closed":1,"onTime":2},{"month":"2026-02","closed":0,"onTime":0}]})")
            << QStringList {} << QStringLiteral(" 0/0 0");
    }
    void deadlines_sharePerMonthAndTotal()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, months);
        QFETCH(QString, total);
        // The total has an empty month, which is why its expected text starts with a space.
        const auto text = [](const DeadlineMonth &m) {
            return QStringLiteral("%1 %2/%3 %4").arg(m.month).arg(m.onTime).arg(m.closed).arg(m.share * 100);
        };
        QStringList got;
        const auto rows = deadlineMonths(QJsonDocument::fromJson(answer).object());
        for (const DeadlineMonth &m : rows)
            got << text(m);
        QCOMPARE(got, months);
        QCOMPARE(text(deadlineTotal(rows)), total);
    }
};

QTEST_GUILESS_MAIN(TestAnalysisFigures)
#include "tst_analysisfigures.moc"
