/*
 * Checks how the catalogue records are read from JSON, written back to it and judged to be in use.
 * The fromJson and onlyStatusZeroIsInUse tests run once for each row of their _data tables, while
 * the other two build a record by hand, write it and read it back. Each test makes its own
 * records, so they share no state and can run in any order. The runner creates no Qt application
 * object, since nothing here needs an event loop.
 */
#include "core/catalogue/AppliesModel.h"
#include "core/catalogue/CausesModel.h"
#include "core/catalogue/RaisedModel.h"
#include "core/catalogue/SectionModel.h"

#include <QJsonDocument>
#include <QTest>

#include <type_traits>

// Checked at compile time: if one of these two types became an alias of the other, or gained an
// implicit conversion, a section could be passed where a cause is expected and this file would
// stop compiling.
static_assert(!std::is_same_v<SectionModel, CausesModel> && !std::is_convertible_v<SectionModel, CausesModel>,
              "the catalogue records are distinct types");

using namespace Qt::Literals::StringLiterals;
using Text = std::optional<QString>;
// Text is a column type in the tables below, and QTest stores cells through Qt's meta type system.
Q_DECLARE_METATYPE(Text)

class TestCatalogueRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<Text>("id");
        QTest::addColumn<Text>("name");
        QTest::addColumn<Text>("status");
        const Text none;
        QTest::newRow("all three texts") << QByteArray(R"({"id":"7","name":"Məhsul","status":"0"})") << true
                                         << Text(u"7"_s) << Text(u"Məhsul"_s) << Text(u"0"_s);
        // A refused object yields no record at all, even when its other keys are readable, so the
        // three text columns are only placeholders here.
        QTest::newRow("numeric id is refused") << QByteArray(R"({"id":7,"name":"X","status":"0"})") << false << none
                                               << none << none;
        QTest::newRow("only a name") << QByteArray(R"({"name":"X"})") << true << none << Text(u"X"_s) << none;
        QTest::newRow("extra keys are ignored") << QByteArray(R"({"id":"3","name":"X","status":"0","extra":true})")
                                                << true << Text(u"3"_s) << Text(u"X"_s) << Text(u"0"_s);
        QTest::newRow("null is absent") << QByteArray(R"({"id":null,"name":"X","status":null})") << true << none
                                        << Text(u"X"_s) << none;
        QTest::newRow("numeric status is refused") << QByteArray(R"({"id":"1","name":"X","status":0})") << false
                                                   << none << none << none;
        QTest::newRow("boolean name is refused") << QByteArray(R"({"id":"1","name":false})") << false << none << none
                                                 << none;
        QTest::newRow("array name is refused") << QByteArray(R"({"id":"1","name":["X"]})") << false << none << none
                                               << none;
        QTest::newRow("object status is refused") << QByteArray(R"({"status":{}})") << false << none << none << none;
        // An empty string must stay distinct from an absent one: the expected cells hold a value
        // of length zero, not an empty optional.
        QTest::newRow("empty texts stay texts") << QByteArray(R"({"id":"","name":"","status":""})") << true
                                                << Text(u""_s) << Text(u""_s) << Text(u""_s);
    }
    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QString error;
        const auto section = SectionModel::fromJson(object, &error);
        QCOMPARE(section.has_value(), readable);
        // The error text is filled exactly when reading fails, so an empty text goes with readable
        // being true.
        QCOMPARE(error.isEmpty(), readable);
        // Every catalogue type reads alike.
        QCOMPARE(AppliesModel::fromJson(object).has_value(), readable);
        QCOMPARE(CausesModel::fromJson(object).has_value(), readable);
        QCOMPARE(RaisedModel::fromJson(object).has_value(), readable);
        // Without a record the optional is empty, and dereferencing it below would be undefined
        // behaviour.
        if (!readable)
            return;
        QTEST(section->id, "id");
        QTEST(section->name, "name");
        QTEST(section->status, "status");
    }

    void onlyStatusZeroIsInUse_data()
    {
        QTest::addColumn<Text>("status");
        QTest::addColumn<bool>("inUse");
        QTest::newRow("0") << Text(u"0"_s) << true;
        QTest::newRow("1") << Text(u"1"_s) << false;
        QTest::newRow("absent") << Text() << false;
        // The status is compared as text. Parsed as a number, both "00" and " 0" would become 0
        // and wrongly count as in use.
        QTest::newRow("00") << Text(u"00"_s) << false;
        QTest::newRow("0 with space") << Text(u" 0"_s) << false;
    }
    void onlyStatusZeroIsInUse()
    {
        QFETCH(Text, status);
        RaisedModel r;
        r.status = status;
        QTEST(r.isInUse(), "inUse");
    }

    void toJsonWritesNullForAbsentInKeyOrder()
    {
        CausesModel c;
        c.id = u"4"_s;
        c.status = u"0"_s;
        const QJsonObject o = c.toJson();
        // isNull() is true only for a stored null. A missing key would give an undefined value, so
        // this also proves that the key was written.
        QVERIFY(o.value(u"name").isNull());
        QCOMPARE(o.value(u"id").toString(), u"4"_s);
        QCOMPARE(o.size(), 3);
        QCOMPARE(CatalogueJson::writeText(c), QByteArray(R"({"id":"4","name":null,"status":"0"})"));
        // Written and read again, a record is the same record.
        QCOMPARE(CausesModel::fromJson(o), std::optional<CausesModel>(c));
    }

    void writeTextEscapesLikeJson()
    {
        SectionModel s;
        s.id = u"1"_s;
        s.name = u"Ağac \"bölmə\"\n"_s;
        s.status = u"0"_s;
        const QByteArray text = CatalogueJson::writeText(s);
        QCOMPARE(text, QByteArray("{\"id\":\"1\",\"name\":\"Ağac \\\"bölmə\\\"\\n\",\"status\":\"0\"}"));
        QCOMPARE(SectionModel::fromJson(QJsonDocument::fromJson(text).object()), std::optional<SectionModel>(s));
    }
};

QTEST_APPLESS_MAIN(TestCatalogueRecord)
#include "tst_cataloguerecord.moc"
