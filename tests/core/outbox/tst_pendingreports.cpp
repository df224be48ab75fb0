// The reports still in the outbox as inbox cards: which show under a state
// filter and a search, in which order, and what each card says.
#include "core/outbox/PendingReports.h"

#include <QDateTime>
#include <QTest>

namespace {
// Builds an outbox entry with the given id and title. The rest of the report stays as
// ReportDraft::create() leaves it, so a row of forInbox can differ from its neighbours by title
// and queue position.
OutboxItem queued(qint64 id, const QString &title)
{
    OutboxItem item;
    item.id = id;
    item.report = ReportDraft::create();
    item.report.title = title;
    return item;
}

// A card without a title gives an empty string instead of being skipped, so the list keeps the
// number of cards and a missing title shows up in the comparison.
QStringList titles(const QList<TestMesaj> &cards)
{
    QStringList out;
    for (const TestMesaj &m : cards)
        out << m.basliq.value_or(QString());
    return out;
}
} // namespace

class TestPendingReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void card_saysNotSentYetAndHasNoServerId()
    {
        ReportDraft d = ReportDraft::create();
        d.title = QStringLiteral("Qaynaq tikişində çat");
        d.initiator = QStringLiteral("Rovan Dalbeyov");
        d.persons = { QStringLiteral("Tagir Mesdanov"), QStringLiteral("Ayşən Əliyeva") };
        // This QDateTime constructor takes local time, so the string expected in tarix holds in
        // whatever time zone the test runs, as long as the card is formatted in local time too.
        d.createdAtMs = QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)).toMSecsSinceEpoch();
        const TestMesaj m = PendingReports::toMesaj(d);
        QVERIFY(!m.id); // no detail page before the server has it
        QCOMPARE(m.basliq, d.title);
        QCOMPARE(m.gonderen, d.initiator);
        QCOMPARE(m.qebulEtdi, QStringLiteral("Hələ göndərilməyib"));
        QCOMPARE(m.tarix, QStringLiteral("2026-12-16 09:05:07"));
        QCOMPARE(m.mesajStatus, 1);
        // The pointer-like field is tested before its size, and the size before at(1) is read
        // below, so a card without persons fails here instead of crashing.
        QVERIFY(m.kimler && m.kimler->size() == 2);
        QCOMPARE(m.kimler->at(1)->ad, QStringLiteral("Ayşən Əliyeva"));
        QVERIFY(!m.timerStatus);
    }

    void forInbox_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // The outbox is filled in the order 1, 2, 3, so this list is its reverse. all.mid(1) then
        // means the second and first reports, and all.mid(1, 1) the second alone.
        const QStringList all { QStringLiteral("Üçüncü: boya"), QStringLiteral("İkinci: Çat qaynaqda"),
            QStringLiteral("Birinci: çat") };
        QTest::newRow("every state, latest first") << 0 << QString() << all;
        // An unsent report counts as state 1. State 0 lifts the filter, and the other states tried
        // here give no cards.
        QTest::newRow("waiting state") << 1 << QString() << all;
        QTest::newRow("another state") << 2 << QString() << QStringList();
        QTest::newRow("last state") << 6 << QString() << QStringList();
        QTest::newRow("search folds case") << 0 << QStringLiteral("ÇAT") << all.mid(1);
        // The two spaces must not produce an empty search word. Both words have to occur: "qaynaq"
        // is found inside "qaynaqda", while "Birinci: çat" has just the first word and drops out.
        QTest::newRow("every word") << 1 << QStringLiteral("çat  qaynaq") << all.mid(1, 1);
        QTest::newRow("blank search") << 0 << QStringLiteral("   ") << all;
        QTest::newRow("no match") << 0 << QStringLiteral("kran") << QStringList();
        // The search alone would find the third report, so the empty result shows that the state
        // filter still applies.
        QTest::newRow("filter and search") << 3 << QStringLiteral("boya") << QStringList();
    }
    void forInbox()
    {
        QFETCH(int, state);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        const QList<OutboxItem> outbox { queued(1, QStringLiteral("Birinci: çat")),
            queued(2, QStringLiteral("İkinci: Çat qaynaqda")), queued(3, QStringLiteral("Üçüncü: boya")) };
        QCOMPARE(titles(PendingReports::forInbox(outbox, state, search)), expected);
    }

    void forInbox_emptyOutbox_noCards() { QVERIFY(PendingReports::forInbox({}, 0, QString()).isEmpty()); }
};

QTEST_GUILESS_MAIN(TestPendingReports)
#include "tst_pendingreports.moc"
