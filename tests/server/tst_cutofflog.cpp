// Which cut-offs of slow or excess clients reach the log: the first per
// client address in each window, then a count of those left out.
#include "http/CutOffLog.h"

#include <QTest>

using namespace std::chrono_literals;

class TestCutOffLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oncePerAddressPerWindow_thenCountsTheRest()
    {
        CutOffLog log(60s);
        const CutOffLog::Clock::time_point t0 {};
        const auto first = log.note("10.0.0.7", "request head not whole within 10 s", t0);
        QVERIFY(first);
        QCOMPARE(
            QString::fromStdString(*first), QStringLiteral("cut off 10.0.0.7: request head not whole within 10 s"));
        QVERIFY(!log.note("10.0.0.7", "request head not whole within 10 s", t0 + 1s));
        QVERIFY(!log.note("10.0.0.7", "too many connections", t0 + 59s));
        // Another address has a window of its own.
        QVERIFY(log.note("10.0.0.8", "too many connections", t0 + 2s));
        const auto later = log.note("10.0.0.7", "too many connections", t0 + 60s);
        QVERIFY(later);
        QVERIFY2(later->find("(2 more from this address") != std::string::npos, later->c_str());
        QVERIFY(!log.note("10.0.0.7", "too many connections", t0 + 61s));
    }

    // Thousands of addresses do not make it grow without bound, nor forget
    // an address still within its window.
    void manyAddresses_oldOnesForgotten()
    {
        CutOffLog log(60s);
        const CutOffLog::Clock::time_point t0 {};
        for (int i = 0; i < 5000; ++i)
            QVERIFY(log.note("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), "x", t0));
        QVERIFY(log.note("10.9.9.9", "x", t0 + 61s)); // sweeps the expired ones
        QVERIFY(!log.note("10.9.9.9", "x", t0 + 62s));
        QVERIFY(log.note("10.1.0.0", "x", t0 + 62s));
    }
};

QTEST_GUILESS_MAIN(TestCutOffLog)
#include "tst_cutofflog.moc"
