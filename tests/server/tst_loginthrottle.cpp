// The slowing down of failed sign-ins, on a clock the test moves.
#include "auth/LoginThrottle.h"

#include <QTest>

class TestLoginThrottle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After the free failures each further one waits twice as long, up to the ceiling.
    void waits_growToTheCeiling_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("waitMs");
        QTest::newRow("within the free ones") << 5 << qint64(0);
        QTest::newRow("first over") << 6 << qint64(1000);
        QTest::newRow("second over") << 7 << qint64(2000);
        QTest::newRow("fifth over") << 10 << qint64(16000);
        QTest::newRow("ninth over") << 14 << qint64(256000);
        QTest::newRow("at the ceiling") << 15 << qint64(300000);
        QTest::newRow("far past it") << 60 << qint64(300000);
    }
    void waits_growToTheCeiling()
    {
        QFETCH(int, failures);
        QFETCH(qint64, waitMs);
        LoginThrottle throttle;
        std::int64_t now = 1000000;
        for (int i = 0; i < failures; ++i) {
            now += throttle.waitMs("mail:a", now); // each attempt waits its turn
            throttle.failed("mail:a", now);
        }
        QCOMPARE(throttle.waitMs("mail:a", now), waitMs);
        QCOMPARE(throttle.waitMs("mail:b", now), qint64(0)); // other keys are not touched
    }

    void success_clearsTheKey()
    {
        LoginThrottle throttle;
        for (int i = 0; i < 6; ++i)
            throttle.failed("peer:x", 0);
        QVERIFY(throttle.waitMs("peer:x", 0) > 0);
        throttle.succeeded("peer:x");
        QCOMPARE(throttle.waitMs("peer:x", 0), qint64(0));
        for (int i = 0; i < 5; ++i)
            throttle.failed("peer:x", 0);
        QCOMPARE(throttle.waitMs("peer:x", 0), qint64(0)); // the free failures are free again
    }

    void quietKeys_areForgotten()
    {
        LoginThrottle throttle;
        for (int i = 0; i < 20; ++i)
            throttle.failed("mail:a", 0);
        const std::int64_t hourLater = 60 * 60 * 1000 + 1;
        QCOMPARE(throttle.waitMs("mail:a", hourLater), qint64(0));
        throttle.failed("mail:a", hourLater);
        QCOMPARE(throttle.waitMs("mail:a", hourLater), qint64(0)); // counting starts over
    }

    // Attempts racing each other (taken before any of them ended) are let
    // through no more often than attempts one after the other: the free ones
    // at once, then one at a time, each after the wait the one before earned.
    void racingAttempts_checkedNoMoreOftenThanInTurn()
    {
        LoginThrottle throttle;
        int admitted = 0;
        for (int i = 0; i < 14; ++i)
            admitted += throttle.begin("mail:a", 0) == 0;
        QCOMPARE(admitted, 5);
        QVERIFY(throttle.begin("mail:a", 0) > 0);
        for (int i = 0; i < 5; ++i)
            throttle.finished("mail:a", LoginThrottle::Result::Failed, 0);
        // The free failures are used up: one more attempt, alone.
        QCOMPARE(throttle.begin("mail:a", 0), qint64(0));
        QVERIFY(throttle.begin("mail:a", 0) > 0);
        throttle.finished("mail:a", LoginThrottle::Result::Failed, 0);
        QCOMPARE(throttle.begin("mail:a", 10), qint64(990)); // the sixth failure's wait
        QCOMPARE(throttle.failures("mail:a", 10), 6);
    }

    void droppedAttempt_countsNothing_successClears()
    {
        LoginThrottle throttle;
        QCOMPARE(throttle.begin("mail:a", 0), qint64(0));
        throttle.finished("mail:a", LoginThrottle::Result::Dropped, 0);
        QCOMPARE(throttle.failures("mail:a", 0), 0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(throttle.begin("mail:a", 0), qint64(0));
            throttle.finished("mail:a", LoginThrottle::Result::Failed, 0);
        }
        QCOMPARE(throttle.failures("mail:a", 0), 3);
        QCOMPARE(throttle.begin("mail:a", 0), qint64(0));
        throttle.finished("mail:a", LoginThrottle::Result::Succeeded, 0);
        QCOMPARE(throttle.failures("mail:a", 0), 0);
    }

    // A flood of distinct keys does not grow the table without bound.
    void manyKeys_stayBounded()
    {
        LoginThrottle::Settings settings;
        settings.maxKeys = 100;
        settings.freeFailures = 0;
        LoginThrottle throttle(settings);
        for (int i = 0; i < 1000; ++i)
            throttle.failed("peer:" + std::to_string(i), 0);
        int remembered = 0;
        for (int i = 0; i < 1000; ++i)
            remembered += throttle.waitMs("peer:" + std::to_string(i), 0) > 0;
        QVERIFY(remembered > 0 && remembered <= 100);
    }
};

QTEST_GUILESS_MAIN(TestLoginThrottle)
#include "tst_loginthrottle.moc"
