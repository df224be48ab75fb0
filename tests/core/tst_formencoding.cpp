/*
 * Pins the exact bytes that FormEncoding::encode produces from an ordered list of names and
 * optional values, and the content type sent with them.
 */
#include "core/network/FormEncoding.h"

#include <QTest>

class TestFormEncoding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Values are turned into UTF-8 first and then escaped byte by byte: ə is C9 99 and becomes
    // %C9%99. A space becomes a plus sign.
    void encodesFieldsInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("azerbaijani letters and a space")
            << QStringLiteral("Ağac bölmə") << QStringLiteral("0") << QByteArray("name=A%C4%9Fac+b%C3%B6lm%C9%99&status=0");
        // A null string is still a value, so the equals sign stays, unlike with std::nullopt
        // below.
        QTest::newRow("empty name") << QString() << QStringLiteral("0") << QByteArray("name=&status=0");
        QTest::newRow("unreserved stay") << QStringLiteral("a-b.c_d~e") << QStringLiteral("1")
                                         << QByteArray("name=a-b.c_d~e&status=1");
        // A literal plus must become %2B, because a bare one would be read as a space.
        QTest::newRow("reserved escaped") << QStringLiteral("a&b=c+d/é%") << QStringLiteral("0")
                                          << QByteArray("name=a%26b%3Dc%2Bd%2F%C3%A9%25&status=0");
        QTest::newRow("four-byte character") << QStringLiteral("😀") << QStringLiteral("0")
                                             << QByteArray("name=%F0%9F%98%80&status=0");
    }
    void encodesFieldsInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, status);
        QFETCH(QByteArray, expected);
        QCOMPARE(FormEncoding::encode({{QStringLiteral("name"), name}, {QStringLiteral("status"), status}}), expected);
    }

    void absentValueIsNameAlone()
    {
        // Without a value the equals sign is dropped too.
        QCOMPARE(FormEncoding::encode({{QStringLiteral("id"), std::nullopt}, {QStringLiteral("status"), QStringLiteral("1")}}),
                 QByteArray("id&status=1"));
    }

    void contentTypeHasNoSpace()
    {
        QCOMPARE(QByteArray(FormEncoding::kContentType), QByteArray("application/x-www-form-urlencoded;charset=utf-8"));
    }
};

QTEST_GUILESS_MAIN(TestFormEncoding)
#include "tst_formencoding.moc"
