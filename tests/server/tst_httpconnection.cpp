// The catalogue server's HTTP connection handling, driven with raw bytes over
// a socket: byte ranges, half-closed clients, pipelined requests, how error
// answers end the connection, and refused uploads the client is still sending.
#include "support/CatalogueServerProcess.h"
#include "support/RawHttpConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
using Answer = RawHttpConnection::Answer;

// Ends in its own line break, as any header passed as `extra` must, so that header lines can be
// joined without a separator.
const QByteArray kForm = "Content-Type: application/x-www-form-urlencoded\r\n";

// Builds a whole request. The body must already be form-encoded, with "+" for a space.
// Content-Length is taken from the body's size, which lets another request follow directly in the
// same write.
QByteArray post(const QByteArray &path, const QByteArray &body, const QByteArray &extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kForm + extra
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The last empty line ends the headers and, as there is no body, the request.
QByteArray get(const QByteArray &path, const QByteArray &extra = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}
} // namespace

// One server process serves all the tests, and sections saved by one test stay listed for the
// next. Each test that counts sections therefore saves under a name of its own.
class TestHttpConnection : public QObject
{
    Q_OBJECT
    std::unique_ptr<CatalogueServerProcess> m_server;

    // Usable only once initTestCase() has created the server object.
    int port() const { return m_server->port(); }

    // How many listed sections carry `name`.
    int sectionsNamed(const QString &name)
    {
        // Uses a separate connection, so the listing never mixes with the answers a test is
        // examining.
        RawHttpConnection c(port());
        c.send(get("/brenmor/section/all", "Connection: close\r\n"));
        const QList<Answer> answers = c.readAnswers(1, 5000);
        // -1 keeps a failed listing apart from a count of 0, meaning the name is absent.
        if (answers.isEmpty() || answers.first().status != 200)
            return -1;
        // Each comparison adds 0 or 1, so a section saved twice gives 2 and fails a test expecting
        // 1.
        int n = 0;
        for (const QJsonValue &v : QJsonDocument::fromJson(answers.first().body).array())
            n += v.toObject().value(u"name"_s).toString() == name;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<CatalogueServerProcess>(
            QString(), QStringList { QStringLiteral("--open-catalogue-changes") });
        // A failure here makes Qt Test skip the test functions, which all need the running server.
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        RawHttpConnection c(port());
        QVERIFY(c.send(post("/brenmor/section/save", "name=Qaynaq&status=0", "Connection: close\r\n")));
        // value(0) gives a default Answer when none arrived, where first() would be invalid on an
        // empty list.
        QCOMPARE(c.readAnswers(1, 5000).value(0).status, 201);
    }
    void cleanupTestCase() { m_server.reset(); }

    // Range is ignored everywhere: the answer is the one without it, whole.
    void range_ignoredOnEveryRoute_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("savedName");
        const QByteArray range = "Range: bytes=0-4\r\n";
        // The server decodes "+" to a space, so the expected name is written with one. Rows with
        // an empty savedName skip the count of saved sections.
        QTest::newRow("save") << post("/brenmor/section/save", "name=Range+save&status=0", range) << 201
                              << u"Range save"_s;
        QTest::newRow("list") << get("/brenmor/section/all", range) << 200 << QString();
        QTest::newRow("several ranges") << get("/brenmor/section/all", "Range: bytes=0-1,3-4,6-9\r\n") << 200
                                        << QString();
        QTest::newRow("suffix range past the end")
            << get("/brenmor/section/all", "Range: bytes=-100000\r\n") << 200 << QString();
        QTest::newRow("not found") << get("/brenmor/nothing", range) << 404 << QString();
        QTest::newRow("refused save") << post("/brenmor/section/save", "status=0", range) << 400 << QString();
        // Only the headers are sent. The 413 has to come from the declared 70000 bytes, which
        // exceed 64 KiB (65536), without waiting for a body.
        QTest::newRow("body too large") << "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm + range
                + "Content-Length: 70000\r\n\r\n"
                                        << 413 << QString();
        QTest::newRow("static picture") << get("/static/sample-1.jpg", range) << 200 << QString();
    }
    void range_ignoredOnEveryRoute()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, savedName);
        RawHttpConnection c(port());
        QVERIFY(c.send(request));
        const QList<Answer> answers = c.readAnswers(1, 5000);
        // QCOMPARE leaves the function on a mismatch, so first() below is not reached with an
        // empty list.
        QCOMPARE(answers.size(), 1);
        const Answer &a = answers.first();
        QCOMPARE(a.status, status);
        QCOMPARE(a.headerCount("Content-Range"), 0);
        QCOMPARE(a.header("Content-Length"), QByteArray::number(a.body.size()));
        if (a.header("Content-Type").startsWith("application/json")) {
            // Parsing exposes a cut body: five bytes such as {"id" are not a complete JSON
            // document.
            QJsonParseError error {};
            QJsonDocument::fromJson(a.body, &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
        } else {
            // Bytes 0-4 of the picture would also begin with the JPEG marker FF D8, so the size
            // check is what rules out a partial answer.
            QVERIFY(a.body.startsWith("\xFF\xD8") && a.body.size() > 1000); // the whole JPEG
        }
        if (!savedName.isEmpty())
            QCOMPARE(sectionsNamed(savedName), 1);
    }

    // A request is complete when its body is: a client that shut down its
    // sending side after it still gets the answer.
    void halfClosedClient_getsItsAnswer()
    {
        RawHttpConnection c(port());
        QVERIFY(c.send(post("/brenmor/section/save", "name=Half+closed&status=0")));
        // Must follow the complete request. Only sending ends here; the socket can still receive.
        c.shutdownWrite();
        // Reading up to the close before parsing means that a surplus second answer would be
        // counted too.
        c.readUntilClosed(5000);
        QVERIFY(c.closedByServer());
        const QList<Answer> answers = RawHttpConnection::parseAnswers(c.received());
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().status, 201);
        QCOMPARE(QJsonDocument::fromJson(answers.first().body).object().value(u"name"_s).toString(), u"Half closed"_s);
        QCOMPARE(sectionsNamed(u"Half closed"_s), 1);
    }

    // Requests sent in one write on a keep-alive connection are answered in order.
    void pipelinedRequests_answeredInOrder()
    {
        RawHttpConnection c(port());
        // The 404 comes first to show that an error answer neither ends the connection nor loses
        // the requests behind it.
        QVERIFY(c.send(get("/brenmor/nothing") + post("/brenmor/section/save", "name=Pipelined&status=0")
            + get("/brenmor/section/all")));
        // Less than the server's keep-alive time: a dropped request would leave us waiting for it.
        const QList<Answer> answers = c.readAnswers(3, 3000);
        QCOMPARE(answers.size(), 3);
        QCOMPARE(answers.at(0).status, 404);
        QCOMPARE(answers.at(1).status, 201);
        QCOMPARE(answers.at(2).status, 200);
        // The listing contains the section saved just before it, so the requests also took effect
        // in order.
        QVERIFY(answers.at(2).body.contains("Pipelined"));
        QVERIFY(!c.closedByServer());
        // The connection is still good for another request.
        QVERIFY(c.send(get("/brenmor/section/all")));
        // The count covers the whole connection: the three earlier answers plus this one.
        QCOMPARE(c.readAnswers(4, 3000).size(), 4);
    }

    // An answer that ends the connection says "Connection: close" once (and no
    // Keep-Alive); the server then closes cleanly.
    void closingAnswers_sayConnectionCloseOnce_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("unreadable request") << QByteArray("GARBAGE\r\n\r\n") << 400;
        QTest::newRow("declared body too large") << "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm
                + "Content-Length: 70000\r\n\r\n" << 413;
        // Here both the refusal and the client's header call for closing, yet the answer may carry
        // only one Connection header.
        QTest::newRow("too large, client asks to close") << "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm
                + "Connection: close\r\nContent-Length: 70000\r\n\r\n"
                                                         << 413;
        // The body "--b--" plus its line break is exactly the 7 bytes declared, so the request is
        // complete and the 415 concerns its type.
        QTest::newRow("multipart body")
            << QByteArray("POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n"
                          "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 7\r\n\r\n--b--\r\n")
            << 415;
        // The same 404 leaves the connection open in the pipelining test; here the client's header
        // is what ends it.
        QTest::newRow("client asks to close") << get("/brenmor/nothing", "Connection: close\r\n") << 404;
    }
    void closingAnswers_sayConnectionCloseOnce()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        RawHttpConnection c(port());
        QVERIFY(c.send(request));
        c.readUntilClosed(5000);
        QVERIFY(c.closedByServer());
        const QList<Answer> answers = RawHttpConnection::parseAnswers(c.received());
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().status, status);
        QCOMPARE(answers.first().headerCount("Connection"), 1);
        QCOMPARE(answers.first().header("Connection"), QByteArray("close"));
        QCOMPARE(answers.first().headerCount("Keep-Alive"), 0);
    }

    // A client that sends the whole body before reading (as Qt does) gets the
    // 413 and its reason, not a reset.
    void oversizedUpload_clientStillSending_getsThe413()
    {
        // 8 << 20 is 8388608, and the 14 bytes before it make 8388622. That is meant to be more
        // than can sit unread in socket buffers, so the send depends on the server still reading
        // after it has refused.
        const QByteArray body = "status=0&name=" + QByteArray(8 << 20, 'a');
        RawHttpConnection c(port());
        // The headers go out alone, so the server can refuse the upload before any of the body
        // arrives.
        QVERIFY(c.send("POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"));
        QVERIFY2(c.send(body), "the server reset the connection while the body was being sent");
        c.readUntilClosed(10000);
        // A TCP reset can discard an answer the client has not read yet, so the close must be an
        // orderly one.
        QVERIFY(!c.resetByServer());
        const QList<Answer> answers = RawHttpConnection::parseAnswers(c.received());
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().status, 413);
        QVERIFY(
            QJsonDocument::fromJson(answers.first().body).object().value(u"error"_s).toString().contains(u"64 KiB"_s));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHttpConnection)
#include "tst_httpconnection.moc"
