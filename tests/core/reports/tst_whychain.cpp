/*
 * Runs WhyChain over a table of typed texts and checks what it makes of a row of input fields.
 * Both functions get the same list in each row, so a row fixes the answers and the open flags
 * together. The flags run one per typed field, while the answers stop at the first blank field and
 * may be fewer.
 */
#include "core/reports/WhyChain.h"

#include <QTest>

class TestWhyChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answersAndOpenFields_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<bool>>("open");
        QTest::newRow("nothing typed: only the first is open")
            << QStringList { QString(), QString(), QString() } << QStringList {} << QList<bool> { true, false, false };
        QTest::newRow("first answered opens the second")
            << QStringList { QStringLiteral("Cihaz"), QString(), QString() } << QStringList { QStringLiteral("Cihaz") }
            << QList<bool> { true, true, false };
        QTest::newRow("answers are trimmed")
            << QStringList { QStringLiteral("  Cihaz "), QStringLiteral("Plan\t"), QString() }
            << QStringList { QStringLiteral("Cihaz"), QStringLiteral("Plan") } << QList<bool> { true, true, true };
        QTest::newRow("spaces are no answer and open nothing") << QStringList { QStringLiteral("   "), QString(),
            QString() } << QStringList {} << QList<bool> { true, false, false };
        // The blank second field ends the answers at "Bir", so "Üç" is not counted. The second
        // flag is true because the first field is answered, the third only because its field holds
        // text.
        QTest::newRow("a gap ends the chain; a field still holding text stays open")
            << QStringList { QStringLiteral("Bir"), QString(), QStringLiteral("Üç") }
            << QStringList { QStringLiteral("Bir") } << QList<bool> { true, true, true };
        QTest::newRow("all five") << QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("5") }
                                  << QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                         QStringLiteral("4"), QStringLiteral("5") }
                                  << QList<bool> { true, true, true, true, true };
    }
    void answersAndOpenFields()
    {
        QFETCH(QStringList, typed);
        QTEST(WhyChain::answers(typed), "answers");
        QTEST(WhyChain::open(typed), "open");
    }
};

QTEST_GUILESS_MAIN(TestWhyChain)
#include "tst_whychain.moc"
