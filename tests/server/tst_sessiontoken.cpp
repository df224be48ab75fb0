// Session tokens: their shape, the stored digest and the Authorization header.
#include "auth/SessionToken.h"

#include <QSet>
#include <QTest>

class TestSessionToken : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A set keeps one copy of equal values, so 200 entries after 200 draws means no token
    // repeated. Each token also has to survive the trip through the header parser unchanged.
    void generate_isRandomBase64Url()
    {
        QSet<QByteArray> seen;
        for (int i = 0; i < 200; ++i) {
            const std::string token = SessionToken::generate();
            QCOMPARE(token.size(), SessionToken::kTokenLength);
            // A refused header becomes an empty string here, so it fails the comparison instead of
            // reading an empty optional.
            QVERIFY(SessionToken::fromAuthorization("Bearer " + token).value_or(std::string()) == token);
            seen.insert(QByteArray::fromStdString(token));
        }
        QCOMPARE(seen.size(), 200);
    }

    void digest_isHexSha256()
    {
        // SHA-256 of "abc".
        QCOMPARE(QByteArray::fromStdString(SessionToken::digest("abc")),
            QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    void fromAuthorization_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("accepted");
        // 43 characters is the accepted length; the rows with 42 and 44 fail on length alone.
        const QByteArray token(43, 'a');
        QTest::newRow("bearer") << "Bearer " + token << true;
        QTest::newRow("scheme in small letters") << "bearer " + token << true;
        QTest::newRow("spaces around") << "  Bearer   " + token + "  " << true;
        // 41 letters plus the two signs make 43, so this row tests the alphabet and not the
        // length.
        QTest::newRow("base64url signs") << "Bearer " + QByteArray(41, 'Z') + "-_" << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("scheme only") << QByteArray("Bearer ") << false;
        QTest::newRow("basic") << "Basic " + token << false;
        QTest::newRow("no space") << "Bearer" + token << false;
        QTest::newRow("one short") << "Bearer " + QByteArray(42, 'a') << false;
        QTest::newRow("one long") << "Bearer " + QByteArray(44, 'a') << false;
        QTest::newRow("plus sign") << "Bearer " + QByteArray(42, 'a') + "+" << false;
        QTest::newRow("padding") << "Bearer " + QByteArray(42, 'a') + "=" << false;
        // The two bytes after 41 letters bring the total to 43, so the length is right and the
        // content must cause the refusal.
        QTest::newRow("non-ASCII") << "Bearer " + QByteArray(41, 'a') + "\xC9\x99" << false;
        // 21 + 1 + 21 is 43 again. The NUL comes from a counted constructor because a plain
        // literal would end at it.
        QTest::newRow("NUL inside") << "Bearer " + QByteArray(21, 'a') + QByteArray(1, '\0') + QByteArray(21, 'a') << false;
    }
    void fromAuthorization()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, accepted);
        // The view gets an explicit size, otherwise the header with a NUL would be cut short
        // there.
        QCOMPARE(SessionToken::fromAuthorization(std::string_view(header.constData(), header.size())).has_value(),
            accepted);
    }
};

QTEST_GUILESS_MAIN(TestSessionToken)
#include "tst_sessiontoken.moc"
