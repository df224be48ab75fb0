// The report list's JSON written straight into a string, and its dates
// formatted without Qt: the same as Qt's formatting and the same JSON as the
// list item objects, across zones with and without daylight saving.
#include "reports/ReportJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <random>

// Checks hand-written text code against Qt, which serves as the reference: each test builds the
// expected value with Qt's own classes and compares the ReportJson result with it. Qt Test runs a
// slot once per row of the slot named with the _data suffix, so the date test repeats per zone and
// the persons test per input text. The page test has no rows and loops over caller and cursor
// itself. The tests share no state.
class TestReportJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dates_matchQtFormatting_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // Lord Howe shifts its clock by half an hour rather than a full one, so offsets in whole
        // hours would not pass.
        for (const char *zone : { "UTC", "Asia/Baku", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe" })
            QTest::newRow(zone) << QByteArray(zone);
    }
    void dates_matchQtFormatting()
    {
        QFETCH(QByteArray, zone);
        const QTimeZone plant(zone);
        // An unknown zone name gives an invalid QTimeZone, so the row stops here instead of
        // comparing dates without a usable zone.
        QVERIFY(plant.isValid());
        // Values either side of a boundary catch rounding and offset errors. -1 must give
        // 1969-12-31T23:59:59Z, which needs division rounding down, not towards zero. In Berlin
        // 1711846799999 is 01:59:59 and one millisecond later is 03:00:00; in October
        // 1729990799999 is 02:59:59 and the next millisecond is 02:00:00 again.
        std::vector<std::int64_t> times { 0, -1, -1000, -86400000, 951782400000 /* 2000-02-29 */, 4102444799999,
            1711846800000 /* 2024-03-31 01:00 UTC, Berlin's change */, 1711846799999, 1729990800000, 1729990799999,
            1710054000000 /* New York's change, 2024-03-10 */ };
        // The fixed seed gives the same times on each run, so a failure can be repeated.
        std::mt19937_64 random(11);
        // Subtracting 365 days moves the range to start at 1969-01-01 and end just before
        // 2099-01-01, so some times fall before the epoch.
        for (int i = 0; i < 4000; ++i)
            times.push_back(static_cast<std::int64_t>(random() % 4102444800000ULL) - 86400000LL * 365);
        for (const std::int64_t ms : times) {
            std::string utc;
            ReportJson::appendUtcText(utc, ms);
            QCOMPARE(QString::fromStdString(utc),
                QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
            std::string local;
            ReportJson::appendPlantText(local, ms, plant);
            QCOMPARE(QString::fromStdString(local),
                QDateTime::fromMSecsSinceEpoch(ms, plant).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
    }

    // The persons of a report read back as the JSON parser reads them, with
    // or without escapes.
    void persons_readBackAsWritten_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("none") << QByteArray("[]");
        QTest::newRow("two") << QByteArray("[\"Ayşən Məmmədova\",\"Rauf\"]");
        QTest::newRow("empty name") << QByteArray("[\"\",\"B\"]");
        QTest::newRow("comma and bracket inside") << QByteArray("[\"a,b]\",\"[c\"]");
        QTest::newRow("escaped quote") << QByteArray("[\"a\\\"b\",\"c\"]");
        QTest::newRow("unicode escape") << QByteArray("[\"\\u0259\"]");
        QTest::newRow("spaces") << QByteArray("[ \"a\" , \"b\" ]");
        QTest::newRow("trailing comma") << QByteArray("[\"a\",]");
        QTest::newRow("not strings") << QByteArray("[1,\"b\"]");
        QTest::newRow("unclosed") << QByteArray("[\"a]");
    }
    void persons_readBackAsWritten()
    {
        QFETCH(QByteArray, text);
        std::vector<std::string> expected;
        // A value that isn't a string becomes an empty name, so [1,"b"] expects "" and "b". Text
        // the parser rejects, such as the unclosed row, gives an empty array and so no persons.
        for (const QJsonValue v : QJsonDocument::fromJson(text).array())
            expected.push_back(v.toString().toStdString());
        QCOMPARE(ReportJson::personsFromText(text.toStdString()), expected);
        // Only the names have to survive the round trip; the written text may differ from the
        // row's, for example in its spaces.
        QCOMPARE(ReportJson::personsFromText(ReportJson::personsToText(expected)), expected);
    }

    // The page says what the list item objects say, with the cursor.
    void listPage_isTheListItemsJson()
    {
        std::vector<Report> reports(3);
        for (std::size_t i = 0; i < reports.size(); ++i) {
            Report &r = reports[i];
            r.id = static_cast<std::int64_t>(i) + 7;
            r.version = 3;
            r.state = static_cast<int>(i) + 1;
            r.sentAt = 1765864200000 + static_cast<std::int64_t>(i) * 3600000;
            r.acceptDeadline = r.sentAt + 24 * 3600000;
            r.senderName = "Semir Torqalov";
            // The quote, the backslash and the control character must each be escaped in JSON,
            // while the Azerbaijani letters test UTF-8.
            r.form.title = "Qaynaq \"tikişi\" \\ çat\u0001";
            r.form.section = "KEYFIYYƏT";
            r.form.area = "1 ULTRASON";
            r.photoCount = static_cast<int>(i);
            // Only the middle report has an acceptor and persons, so the page covers these fields
            // both filled and left at their defaults.
            if (i == 1) {
                r.acceptedByName = "Rovan Dalbeyov";
                r.acceptedAt = r.sentAt + 1000;
                r.form.persons = { "Ayşən", "Rauf" };
            }
        }
        reports[2].state = 3; // the office's work still missing for approval
        reports[0].form.sectionId = 4;
        for (const bool administrator : { false, true })
            for (const std::int64_t cursor : { std::int64_t { 0 }, std::int64_t { 9 } }) {
                const ReportJson::Writer writer { QTimeZone("Asia/Baku"), "/brenmor", 1765900000000,
                    Caller { 5, "Tagir Mesdanov", administrator } };
                QJsonArray items;
                for (const Report &r : reports)
                    items.append(writer.listItem(r));
                // A cursor of 0 is written as null and 9 as the string "9", not as a number.
                const QJsonObject expected { { QStringLiteral("items"), items },
                    { QStringLiteral("nextCursor"),
                        cursor > 0 ? QJsonValue(QString::number(cursor)) : QJsonValue(QJsonValue::Null) } };
                const std::string page = writer.listPage(reports, cursor);
                QJsonParseError error {};
                const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(page), &error);
                // Checked first, so that malformed JSON is reported as a parse error and not as a
                // difference in content.
                QCOMPARE(error.error, QJsonParseError::NoError);
                QCOMPARE(parsed.object(), expected);
                // Stricter than the object comparison: QJsonObject keeps its keys sorted, so
                // listPage must write them in that order, without spaces and with Qt's escapes. A
                // field added to listItem has to appear in listPage at its sorted place.
                QCOMPARE(QByteArray::fromStdString(page), QJsonDocument(expected).toJson(QJsonDocument::Compact));
            }
    }
};

// The tests run on a QCoreApplication, without a display. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestReportJson)
#include "tst_reportjson.moc"
