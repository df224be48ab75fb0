/*
 * Tests ReportFormCheck with two tables of rows: single strings go to minimumLength, whole form
 * inputs go to check. Nearly every row of the second table starts from complete(), spoils one part
 * and lists the fields that should be reported. The fields() helpers turn both the problems found
 * and the expected fields into names, so the comparison covers their order as well. Of a problem's
 * message only its presence is tested, while minimumLength has its exact sentence compared.
 */
#include "core/newreport/NewDiscrepancyController.h"
#include "core/newreport/ReportFormCheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

using ReportFormCheck::Field;
using ReportFormCheck::Problem;

namespace {
// A report that passes every check; each row breaks one thing.
ReportFormCheck::Input complete()
{
    ReportFormCheck::Input in;
    in.title = QStringLiteral("Çat");
    in.description = QStringLiteral("Qaynaq tikişində çat");
    in.personCount = 1;
    in.sectionList = NewDiscrepancyController::builtInSectionList();
    in.section = in.sectionList.first();
    // The section has to be set before its areas are looked up; section and area then surely
    // belong to the lists they are checked against.
    in.areaList = NewDiscrepancyController::areasOf(in.section);
    in.area = in.areaList.first();
    return in;
}

// Names read better than numbers when a row fails.
QStringList fields(const QList<Problem> &problems)
{
    // Indexed by the numeric value of the field, so the names must stand in the order of the enum;
    // a new field needs its name here, or the lookup runs past the end.
    static const char *const names[] = { "Persons", "Section", "Area", "Title", "Description", "Standard" };
    QStringList out;
    for (const Problem &p : problems)
        out << QLatin1String(names[static_cast<int>(p.field)]);
    return out;
}

// Builds the expected side through the overload above, with empty messages, so both sides of a
// comparison get their names from the same table.
QStringList fields(std::initializer_list<Field> list)
{
    QList<Problem> problems;
    for (Field f : list)
        problems.append({ f, QString() });
    return fields(problems);
}
} // namespace

Q_DECLARE_METATYPE(ReportFormCheck::Input)

class TestReportFormCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every character counts, letters of the Azerbaijani alphabet one each,
    // spaces, digits and punctuation too.
    void minimumLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("one space") << u" "_s << false;
        QTest::newRow("two spaces") << u"  "_s << false;
        QTest::newRow("three spaces") << u"   "_s << true;
        QTest::newRow("two letters") << u"ab"_s << false;
        QTest::newRow("three letters") << u"abc"_s << true;
        // Two letters but four bytes in UTF-8, so a count of bytes would let this pass.
        QTest::newRow("two Azerbaijani letters") << u"əğ"_s << false;
        QTest::newRow("three Azerbaijani letters") << u"Çəş"_s << true;
        QTest::newRow("İ and ə") << u"İə"_s << false;
        QTest::newRow("İ, ə and a space") << u"İə "_s << true;
        QTest::newRow("capital and small dotted and dotless i") << u"İıi"_s << true;
        // Pasted text may carry "İ" as I and a combining dot above: still one letter.
        QTest::newRow("İ decomposed, and ə") << u"I\u0307ə"_s << false;
        QTest::newRow("İ decomposed, ə and ş") << u"I\u0307əş"_s << true;
        // U+1D400 takes two UTF-16 units, which makes QString::size() 3 here; counted as
        // characters it is 2 and refused.
        QTest::newRow("a character outside the basic plane and a letter") << u"\U0001D400a"_s << false;
        QTest::newRow("two digits") << u"12"_s << false;
        QTest::newRow("three digits") << u"123"_s << true;
        QTest::newRow("two punctuation marks") << u"?!"_s << false;
        QTest::newRow("digit, dot, digit") << u"1.2"_s << true;
        QTest::newRow("line break counts") << u"a\nb"_s << true;
    }
    void minimumLength()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const auto message = ReportFormCheck::minimumLength(text);
        QCOMPARE(!message.has_value(), accepted);
        if (message)
            QCOMPARE(*message, QStringLiteral("Ən az 3 hərf olmalıdır"));
    }

    void check_data()
    {
        QTest::addColumn<ReportFormCheck::Input>("input");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("complete") << complete() << QStringList {};
        // Each row stores a copy of the input as it is at that moment, so the same variable can be
        // reset and changed for the next row.
        auto in = complete();
        in.title = QStringLiteral("ab");
        QTest::newRow("title two letters") << in << fields({ Field::Title });
        in = complete();
        in.title.clear();
        QTest::newRow("title empty") << in << fields({ Field::Title });
        in = complete();
        in.personCount = 0;
        QTest::newRow("nobody chosen") << in << fields({ Field::Persons });
        in = complete();
        in.section.clear();
        QTest::newRow("no section") << in << fields({ Field::Section });
        in = complete();
        in.section = QStringLiteral("YOXDUR");
        // The area keeps its value, but with the list empty it is no longer among those offered,
        // hence the second problem.
        in.areaList.clear();
        QTest::newRow("section not offered, so no areas") << in << fields({ Field::Section, Field::Area });
        in = complete();
        in.area.clear();
        QTest::newRow("no area") << in << fields({ Field::Area });
        in = complete();
        in.area = QStringLiteral("1p"); // an area of another section
        QTest::newRow("area of another section") << in << fields({ Field::Area });
        in = complete();
        in.description.clear();
        QTest::newRow("description empty") << in << fields({ Field::Description });
        in = complete();
        // Whitespace alone counts as no description, whereas minimumLength accepts three spaces.
        in.description = QStringLiteral(" \n\t ");
        QTest::newRow("description blank") << in << fields({ Field::Description });
        in = complete();
        in.description = QStringLiteral("x");
        QTest::newRow("one-letter description is enough") << in << QStringList {};
        in = complete();
        in.title = QString(ReportFormCheck::kTitleMax, u'ə');
        QTest::newRow("title at its longest") << in << QStringList {};
        // Goes on from the row before without a reset: kTitleMax letters pass, kTitleMax + 1 do
        // not.
        in.title += u'ə';
        QTest::newRow("title one too long") << in << fields({ Field::Title });
        in = complete();
        in.description = QString(ReportFormCheck::kLongTextMax + 1, u'a');
        in.standard = QString(ReportFormCheck::kLongTextMax + 1, u'a');
        QTest::newRow("description and standard too long") << in << fields({ Field::Description, Field::Standard });
        // Standard is not expected here: it may stay empty, as it does in complete().
        QTest::newRow("everything missing, in the form's order")
            << ReportFormCheck::Input {}
            << fields({ Field::Persons, Field::Section, Field::Area, Field::Title, Field::Description });
    }
    void check()
    {
        QFETCH(ReportFormCheck::Input, input);
        QFETCH(QStringList, expected);
        const QList<Problem> problems = ReportFormCheck::check(input);
        QCOMPARE(fields(problems), expected);
        for (const Problem &p : problems)
            QVERIFY2(!p.message.isEmpty(), "every problem carries a message to show");
    }
};

QTEST_GUILESS_MAIN(TestReportFormCheck)
#include "tst_reportformcheck.moc"
