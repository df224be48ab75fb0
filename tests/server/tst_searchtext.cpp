// Folding and splitting of search text: Azerbaijani İ/i and I/ı, composed
// and decomposed letters, and queries that cannot inject search syntax.
#include "reports/SearchText.h"

#include <QTest>

// Pins down the text that the search index and the queries must agree on: fold() lowercases by
// Azerbaijani rules, words() cuts the result into plain words, and sqliteQuery() and
// postgresQuery() turn a word list into each database's prefix query.
class TestSearchText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("dotted capital") << QStringLiteral("İSTEHSAL") << QStringLiteral("istehsal");
        QTest::newRow("dotless capital") << QStringLiteral("ISTILIK") << QStringLiteral("ıstılık");
        QTest::newRow("small letters stay") << QStringLiteral("ılıq iliq") << QStringLiteral("ılıq iliq");
        QTest::newRow("other letters") << QStringLiteral("ÇÖĞÜŞƏ") << QStringLiteral("çöğüşə");
        QTest::newRow("decomposed") << QStringLiteral("I\u0307ş") << QStringLiteral("iş");
    }
    void fold()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(QString::fromStdString(SearchText::fold(text.toStdString())), folded);
    }

    void queries_holdOnlyWords()
    {
        const auto words = SearchText::words(SearchText::fold("Xətt \"OR\" NEAR(a*) ölçmə-2"));
        QCOMPARE(words, (std::vector<std::string> { "xətt", "or", "near", "a", "ölçmə", "2" }));
        // Inside quotes FTS5 takes or as a word, not an operator; the star stays outside them to
        // ask for a prefix match.
        QCOMPARE(SearchText::sqliteQuery({ "xətt", "or" }), std::string("\"xətt\"* \"or\"*"));
        QCOMPARE(SearchText::postgresQuery({ "xətt", "or" }), std::string("xətt:* & or:*"));
    }
};

QTEST_GUILESS_MAIN(TestSearchText)
#include "tst_searchtext.moc"
