// The catalogue server's HTTP connection handling, driven with raw bytes over
// a socket, once over plain HTTP and once over TLS: byte ranges, request
// framing a proxy could read differently, half-closed clients, pipelined
// requests, how error answers end the connection, refused uploads the client
// is still sending, and the deadlines of slow clients.
#include "support/CatalogueServerProcess.h"
#include "support/RawHttpConnection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
using Answer = RawHttpConnection::Answer;

// Ends with its own line break, so it can be joined straight into a head; whoever uses it still
// has to add the blank line that ends the head.
const QByteArray kForm = "Content-Type: application/x-www-form-urlencoded\r\n";

// `extra` must be whole header lines, each ending in CRLF, or it runs into Content-Length. The
// length is counted from `body`, so "status=0" gives 8. Requests whose declared length should not
// match what follows are written out by hand in the tests. Without a "Connection: close" in
// `extra`, HTTP/1.1 keeps the connection open.
QByteArray post(const QByteArray &path, const QByteArray &body, const QByteArray &extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + kForm + extra
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The last CRLF is the blank line that ends the head. An `extra` without its own CRLF would use it
// up and leave the request unfinished.
QByteArray get(const QByteArray &path, const QByteArray &extra = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// Whether a TLS handshake offering only these versions and suites succeeds.
bool tlsHandshake(int port, int minVersion, int maxVersion, const char *tls12Ciphers, const char *tls13Suites)
{
    // A new client context does not verify the server's certificate, so the self-signed one does
    // not fail the handshake and the result turns on versions and suites.
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(context, minVersion);
    SSL_CTX_set_max_proto_version(context, maxVersion);
    SSL_CTX_set_security_level(context, 0); // let the client offer old suites
    // An empty string leaves OpenSSL's default list in place. Once `ok` is false the later steps
    // are skipped, but the clean-up at the end still runs.
    bool ok = (!*tls12Ciphers || SSL_CTX_set_cipher_list(context, tls12Ciphers) == 1)
        && (!*tls13Suites || SSL_CTX_set_ciphersuites(context, tls13Suites) == 1);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok = ok && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    SSL *ssl = SSL_new(context);
    ok = ok && SSL_set_fd(ssl, fd) == 1 && SSL_connect(ssl) == 1;
    // OpenSSL's error queue belongs to the thread and is consulted by SSL_get_error. Entries left
    // by a refused handshake could be taken for errors of a later TLS connection.
    ERR_clear_error();
    // SSL_set_fd does not hand over the descriptor, so SSL_free leaves it open and it needs a
    // close of its own.
    SSL_free(ssl);
    ::close(fd);
    SSL_CTX_free(context);
    return ok;
}
} // namespace

// One instance covers one transport, fixed at construction. Most tests share the server started in
// initTestCase; those that need short deadlines, few workers or low caps start their own. Sections
// saved on the shared server stay there for later tests, and checks count them by name, so each
// test must save under a name no other test uses.
class TestHttpConnection : public QObject
{
    Q_OBJECT
    const bool m_tls;
    // Holds the certificate and key of this instance's servers. It is declared before m_server so
    // that it is destroyed after it, and the files outlive the process using them.
    QTemporaryDir m_dir;
    // Null until initTestCase and again after cleanupTestCase; port() and sectionsNamed() may only
    // be called in between.
    std::unique_ptr<CatalogueServerProcess> m_server;

    int port() const { return m_server->port(); }

    // The server's arguments: over TLS with a throw-away certificate.
    QStringList serverArguments(QStringList arguments)
    {
        if (!m_tls)
            return arguments;
        const QString cert = m_dir.filePath(u"server.crt"_s);
        const QString key = m_dir.filePath(u"server.key"_s);
        // The pair is made on the first call and reused by every later server of the instance, so
        // only one openssl run is needed.
        if (!QFile::exists(cert)) {
            QProcess openssl;
            // The key has to be an elliptic-curve one: the TLS 1.2 suites tlsPolicy expects to be
            // accepted are ECDHE-ECDSA, which an RSA certificate could not serve. "-nodes" leaves
            // the key without a passphrase, as nobody is there to type one.
            openssl.start(u"openssl"_s,
                { u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s, u"-nodes"_s,
                    u"-days"_s, u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-keyout"_s, key, u"-out"_s, cert });
            // waitForFinished also returns false when the program could not be started, so a
            // missing openssl is reported here too.
            if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
                qWarning("openssl: %s", openssl.readAllStandardError().constData());
        }
        return arguments << u"--tls-cert"_s << cert << u"--tls-key"_s << key;
    }

    // How many listed sections carry `name`.
    int sectionsNamed(const QString &name)
    {
        // Asks the shared server over a fresh connection, so the state of the connection under
        // test does not matter.
        RawHttpConnection c(port(), m_tls);
        c.send(get("/brenmor/section/all", "Connection: close\r\n"));
        const QList<Answer> answers = c.readAnswers(1, 5000);
        // -1 matches neither expected count. With 0 instead, a listing that failed would pass for
        // "nothing was stored" in the smuggling test.
        if (answers.isEmpty() || answers.first().status != 200)
            return -1;
        int n = 0;
        for (const QJsonValue &v : QJsonDocument::fromJson(answers.first().body).array())
            n += v.toObject().value(u"name"_s).toString() == name;
        return n;
    }

public:
    explicit TestHttpConnection(bool tls)
        : m_tls(tls)
    { }

private Q_SLOTS:
    // Qt Test runs this before the other slots and skips them if it fails, so they can rely on a
    // running server.
    void initTestCase()
    {
        qInfo("over %s", m_tls ? "TLS" : "plain HTTP");
        // The tests save sections without sending credentials and expect 201, so the servers they
        // save to are started with this option.
        m_server = std::make_unique<CatalogueServerProcess>(
            QString(), serverArguments({ QStringLiteral("--open-catalogue-changes") }));
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        // Guards against the TLS instance quietly running over plain HTTP, which would leave HTTPS
        // untested.
        QCOMPARE(m_server->baseUrl().startsWith(u"https:"_s), m_tls);
        RawHttpConnection c(port(), m_tls);
        // Puts one section in the list, so the listing that later rows ask ranges of has content
        // that could be cut.
        QVERIFY(c.send(post("/brenmor/section/save", "name=Qaynaq&status=0", "Connection: close\r\n")));
        // value(0) gives a default Answer when none came, so a timeout shows up as a wrong status
        // rather than an out-of-range access. The other tests use it the same way.
        QCOMPARE(c.readAnswers(1, 5000).value(0).status, 201);
    }
    void cleanupTestCase() { m_server.reset(); }

    // Range is ignored everywhere: the answer is the one without it, whole.
    void range_ignoredOnEveryRoute_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        // Empty for rows that store nothing; the test then leaves out the look-up in the listing.
        QTest::addColumn<QString>("savedName");
        // Both ends are inclusive: a server honouring this would send the first five bytes with
        // status 206.
        const QByteArray range = "Range: bytes=0-4\r\n";
        QTest::newRow("save") << post("/brenmor/section/save", "name=Range+save&status=0", range) << 201
                              << u"Range save"_s;
        QTest::newRow("list") << get("/brenmor/section/all", range) << 200 << QString();
        QTest::newRow("several ranges") << get("/brenmor/section/all", "Range: bytes=0-1,3-4,6-9\r\n") << 200
                                        << QString();
        QTest::newRow("suffix range past the end")
            << get("/brenmor/section/all", "Range: bytes=-100000\r\n") << 200 << QString();
        QTest::newRow("not found") << get("/brenmor/nothing", range) << 404 << QString();
        QTest::newRow("refused save") << post("/brenmor/section/save", "status=0", range) << 400 << QString();
        // No body is sent. The declared 70000 bytes exceed the 64 KiB limit (65536), so the
        // refusal has to come from the head alone.
        QTest::newRow("body too large") << "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm + range
                + "Content-Length: 70000\r\n\r\n"
                                        << 413 << QString();
        QTest::newRow("static picture") << get("/static/sample-1.jpg", range) << 200 << QString();
        // Ranges httplib would refuse with 416, or apply to the answer of any route.
        QTest::newRow("unreadable range") << get("/brenmor/section/all", "Range: bytes=abc\r\n") << 200 << QString();
        QTest::newRow("backwards range") << get("/brenmor/section/all", "Range: bytes=9-1\r\n") << 200 << QString();
        QTest::newRow("two ranges") << get("/brenmor/section/all", "Range: bytes=0-1,3-4\r\n") << 200 << QString();
        QTest::newRow("range past the end")
            << get("/brenmor/section/all", "Range: bytes=900000-\r\n") << 200 << QString();
        QTest::newRow("unit other than bytes")
            << get("/brenmor/section/all", "Range: items=0-1\r\n") << 200 << QString();
        // Header names ignore case, so the second line counts as another Range header, and an
        // unreadable one.
        QTest::newRow("two range headers")
            << get("/brenmor/section/all", "Range: bytes=0-1\r\nrange: bytes=abc\r\n") << 200 << QString();
        QTest::newRow("if-range") << get("/brenmor/section/all", "If-Range: x\r\nRange: bytes=0-1\r\n") << 200
                                  << QString();
        QTest::newRow("unreadable range, save") << post("/brenmor/section/save", "name=Bad+range+save&status=0",
            "Range: bytes=x\r\n") << 201 << u"Bad range save"_s;
        QTest::newRow("unreadable range, not found")
            << get("/brenmor/nothing", "Range: bytes=x\r\n") << 404 << QString();
        // The route answers 401 to a request without credentials, and an unreadable range must not
        // turn that into a 416.
        QTest::newRow("unreadable range, report route")
            << get("/brenmor/reports", "Range: bytes=x\r\n") << 401 << QString();
        QTest::newRow("three ranges, picture")
            << get("/static/sample-2.jpg", "Range: bytes=0-1,3-4,6-9\r\n") << 200 << QString();
    }
    void range_ignoredOnEveryRoute()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, savedName);
        RawHttpConnection c(port(), m_tls);
        QVERIFY(c.send(request));
        const QList<Answer> answers = c.readAnswers(1, 5000);
        QCOMPARE(answers.size(), 1);
        const Answer &a = answers.first();
        QCOMPARE(a.status, status);
        // This header belongs to partial answers (206) and to range refusals (416), so its absence
        // rules out both.
        QCOMPARE(a.headerCount("Content-Range"), 0);
        QCOMPARE(a.header("Content-Length"), QByteArray::number(a.body.size()));
        // A cut body with a matching Content-Length would pass the check above. It fails here,
        // because the first few bytes of a JSON list or object do not parse.
        if (a.header("Content-Type").startsWith("application/json")) {
            QJsonParseError error {};
            QJsonDocument::fromJson(a.body, &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
        } else {
            // The leading marker shows the picture starts at its beginning, and the size rules out
            // the handful of bytes the rows ask for.
            QVERIFY(a.body.startsWith("\xFF\xD8") && a.body.size() > 1000); // the whole JPEG
        }
        // Exactly one: 0 would mean the save was answered but not done, 2 that the request was
        // handled twice.
        if (!savedName.isEmpty())
            QCOMPARE(sectionsNamed(savedName), 1);
    }

    // Framing that a proxy in front could read differently from the server
    // (request smuggling) is refused with 400 and the connection closed:
    // whatever follows in the stream is never taken for a request.
    void ambiguousFraming_refusedAndClosed_data()
    {
        QTest::addColumn<QByteArray>("head");
        // Left without its blank line: the rows add their framing headers and the test then ends
        // the head.
        const QByteArray start = "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm;
        // The body really is 22 bytes. A reader that believed the 5 would leave 17 bytes in the
        // stream, to be taken for the start of another request.
        QTest::newRow("two lengths") << start + "Content-Length: 22\r\nContent-Length: 5\r\n";
        QTest::newRow("two equal lengths") << start + "Content-Length: 22\r\nContent-Length: 22\r\n";
        QTest::newRow("length and chunked") << start + "Content-Length: 22\r\nTransfer-Encoding: chunked\r\n";
        QTest::newRow("chunked and length") << start + "transfer-encoding: chunked\r\ncontent-length: 22\r\n";
        QTest::newRow("encoding other than chunked") << start + "Transfer-Encoding: gzip, chunked\r\n";
        QTest::newRow("chunked twice") << start + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n";
        // A lenient number parser would read this as 22, while a stricter proxy in front might
        // not.
        QTest::newRow("length with a sign") << start + "Content-Length: +22\r\n";
    }
    void ambiguousFraming_refusedAndClosed()
    {
        QFETCH(QByteArray, head);
        const QByteArray body = "name=Smuggled&status=0";
        // Chunk sizes are hexadecimal, so the 22 bytes are announced as "16"; the chunk of size 0
        // ends the body.
        const QByteArray chunked = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n";
        RawHttpConnection c(port(), m_tls);
        // The body is sent in the form the head announces, chunked if it names that encoding at
        // all. The GET behind it is the probe: a server that read on would answer it with a 404,
        // and the count of answers below would be 2.
        QVERIFY(c.send(head + "\r\n" + (head.contains("hunked") ? chunked : body) + get("/brenmor/nothing")));
        c.readUntilClosed(5000);
        QVERIFY(c.closedByServer());
        const QList<Answer> answers = RawHttpConnection::parseAnswers(c.received());
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().status, 400);
        QCOMPARE(answers.first().header("Connection"), QByteArray("close"));
        QVERIFY(!QJsonDocument::fromJson(answers.first().body).object().value(u"error"_s).toString().isEmpty());
        QCOMPARE(sectionsNamed(u"Smuggled"_s), 0);
    }

    // A body framed by chunked encoding alone is read and served.
    void chunkedBody_served()
    {
        const QByteArray body = "name=Chunked+body&status=0";
        RawHttpConnection c(port(), m_tls);
        // The 26 bytes go out as chunks of 10 ("a") and 16 ("10"). The cut falls inside the name,
        // after "name=Chunk", so the section is only found if the pieces are joined exactly.
        QVERIFY(c.send("POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm
            + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(10, 16) + "\r\n" + body.left(10) + "\r\n"
            + QByteArray::number(body.size() - 10, 16) + "\r\n" + body.mid(10) + "\r\n0\r\n\r\n"));
        const QList<Answer> answers = c.readAnswers(1, 5000);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().status, 201);
        QCOMPARE(sectionsNamed(u"Chunked body"_s), 1);
    }

    // A client that trickles its request head is cut off at the header
    // deadline (408), one that never starts (nor finishes a TLS handshake) is
    // closed, and other clients are served meanwhile.
    void slowHead_cutOffAtDeadline_othersServed()
    {
        CatalogueServerProcess server(QString(), serverArguments({ u"--header-timeout"_s, u"1s"_s }));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // Plain even in the TLS run, so there the server is left waiting for a handshake that does
        // not begin.
        RawHttpConnection silent(server.port(), false); // no request, no TLS handshake
        RawHttpConnection trickler(server.port(), m_tls);
        QVERIFY(silent.isConnected() && trickler.isConnected());
        const QByteArray request = get("/brenmor/section/all");
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        int served = 0;
        // Each round sends one byte of the head, has a normal client served, then waits up to 200
        // ms for an answer. At that pace the 54 bytes would take over ten seconds, far past the 1
        // s deadline; the 6 s limit keeps the loop from running on if the server does not cut off.
        while (clock.elapsed() < 6000 && !trickler.closedByServer() && trickler.received().isEmpty()
            && sent < request.size()) {
            if (!trickler.send(request.mid(sent++, 1)))
                break;
            RawHttpConnection normal(server.port(), m_tls);
            QVERIFY(normal.send(get("/brenmor/section/all", "Connection: close\r\n")));
            served += normal.readAnswers(1, 5000).value(0).status == 200;
            trickler.readAnswers(1, 200);
        }
        trickler.readUntilClosed(3000);
        const qint64 cutOffAfter = clock.elapsed();
        QVERIFY(trickler.closedByServer());
        QVERIFY2(cutOffAfter < 5000, qPrintable(QString::number(cutOffAfter)));
        QVERIFY2(sent < request.size(), "the trickled head arrived whole before the deadline");
        QCOMPARE(RawHttpConnection::parseAnswers(trickler.received()).value(0).status, 408);
        // Each byte sent is paired with one normal client, so equal counts mean that none of them
        // went unserved.
        QVERIFY(served > 0 && served == sent);
        silent.readUntilClosed(3000);
        QVERIFY(silent.closedByServer() || silent.resetByServer());
        // A client that sent no request gets no 408, just the close.
        QVERIFY(RawHttpConnection::parseAnswers(silent.received()).isEmpty());
    }

    // Connections waiting for their request hold no worker thread: with two
    // workers, forty clients idle or halfway through their head leave a
    // normal client served at once.
    void waitingConnections_holdNoWorker()
    {
        CatalogueServerProcess server(QString(), serverArguments({ u"--threads"_s, u"2"_s }));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // Keeps the connections open until the test ends; destroying one would take it out of the
        // load.
        std::vector<std::unique_ptr<RawHttpConnection>> waiting;
        for (int i = 0; i < 40; ++i) {
            waiting.push_back(std::make_unique<RawHttpConnection>(server.port(), m_tls));
            QVERIFY(waiting.back()->isConnected());
            // The odd ones stop in the middle of the "Host" header name, the even ones stay idle.
            if (i % 2)
                QVERIFY(waiting.back()->send("GET /brenmor/section/all HTTP/1.1\r\nHo"));
        }
        for (int i = 0; i < 5; ++i) {
            RawHttpConnection normal(server.port(), m_tls);
            QVERIFY(normal.send(get("/brenmor/section/all", "Connection: close\r\n")));
            QCOMPARE(normal.readAnswers(1, 3000).value(0).status, 200);
        }
        // Those waiting are still good for their request.
        QVERIFY(waiting.at(1)->send("st: x\r\n\r\n"));
        QCOMPARE(waiting.at(1)->readAnswers(1, 3000).value(0).status, 200);
    }

    // Past the cap on connections (from one address, or in all) new ones are
    // refused at once, a 503 with Retry-After over plain HTTP; those already
    // held are still served, and a closed one makes room again.
    void connectionCap_refusesNewOnesQuickly_data()
    {
        QTest::addColumn<QString>("option");
        // Every client here comes from the loopback address, so both caps count the same
        // connections and one test body serves for both.
        QTest::newRow("per address") << u"--max-connections-per-address"_s;
        QTest::newRow("in all") << u"--max-connections"_s;
    }
    void connectionCap_refusesNewOnesQuickly()
    {
        QFETCH(QString, option);
        CatalogueServerProcess server(QString(), serverArguments({ option, u"3"_s }));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        std::vector<std::unique_ptr<RawHttpConnection>> held;
        // Each connection gets an answer before the next is opened, so the server has surely
        // counted all three when the fourth arrives. No "Connection: close" is sent, so they stay
        // open.
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<RawHttpConnection>(server.port(), m_tls));
            QVERIFY(held.back()->send(get("/brenmor/section/all")));
            QCOMPARE(held.back()->readAnswers(1, 3000).value(0).status, 200);
        }
        QElapsedTimer clock;
        clock.start();
        RawHttpConnection refused(server.port(), false); // over TLS too: only the close is seen
        refused.readUntilClosed(3000);
        QVERIFY(refused.closedByServer() || refused.resetByServer());
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // Over TLS the refused client speaks no TLS, so there is no readable answer to check.
        if (!m_tls) {
            const Answer a = RawHttpConnection::parseAnswers(refused.received()).value(0);
            QCOMPARE(a.status, 503);
            // toInt gives 0 for a missing header or one that is not a number, so both fail here.
            QVERIFY(a.header("Retry-After").toInt() > 0);
        }
        // Each refusal is logged once per address per minute, not per connection.
        RawHttpConnection refusedAgain(server.port(), false);
        refusedAgain.readUntilClosed(3000);
        QVERIFY(refusedAgain.closedByServer() || refusedAgain.resetByServer());
        QVERIFY(held.at(0)->send(get("/brenmor/section/all")));
        // readAnswers counts from the start of the connection: the first answer was read above, so
        // this one is at index 1.
        QCOMPARE(held.at(0)->readAnswers(2, 3000).value(1).status, 200);
        // Destroying the client closes its socket, but the server notices in its own time. The
        // loop below therefore retries instead of expecting room at once.
        held.at(2).reset();
        bool servedAgain = false;
        QByteArray tried;
        // The timer is invalid until the first round starts it, so at least one try is made. Tries
        // follow 50 ms apart until one is served or 5 s have passed.
        for (QElapsedTimer waited; !servedAgain && (!waited.isValid() || waited.elapsed() < 5000); QTest::qWait(50)) {
            if (!waited.isValid())
                waited.start();
            RawHttpConnection again(server.port(), m_tls);
            const bool sent = again.send(get("/brenmor/section/all", "Connection: close\r\n"));
            const QList<Answer> answers = again.readAnswers(1, 2000);
            servedAgain = sent && answers.value(0).status == 200;
            // One entry per try, as elapsed ms, whether the send worked, and the status:
            // "120:1/503" is a request sent and refused, finished 120 ms in.
            tried += QByteArray::number(waited.elapsed()) + ":" + QByteArray::number(sent) + "/"
                + QByteArray::number(answers.value(0).status) + " ";
        }
        // A failed QVERIFY leaves the function, so the tries and the end of the server's log have
        // to be printed before it.
        if (!servedAgain) {
            QFile l(server.logPath());
            l.open(QIODevice::ReadOnly);
            qInfo("%s\n%s", tried.constData(), l.readAll().right(2000).constData());
        }
        QVERIFY(servedAgain);
        QFile log(server.logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // At least two connections were refused, perhaps more in the retry loop, yet one line is
        // expected. This holds as long as the test ends within the one-minute window.
        QCOMPARE(log.readAll().count("cut off 127.0.0.1: too many connections"), 1);
    }

    // A keep-alive connection without a next request is closed after the idle time.
    void idleKeepAlive_closedAfterIdleTime()
    {
        CatalogueServerProcess server(QString(), serverArguments({ u"--idle-timeout"_s, u"500ms"_s }));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        RawHttpConnection c(server.port(), m_tls);
        QVERIFY(c.send(get("/brenmor/section/all")));
        QCOMPARE(c.readAnswers(1, 3000).value(0).status, 200);
        c.readUntilClosed(4000);
        QVERIFY(c.closedByServer());
        // Still just the first answer: an idle connection is closed without a 408, which a client
        // could mistake for the answer to its next request.
        QCOMPARE(RawHttpConnection::parseAnswers(c.received()).size(), 1);
    }

    // A body trickled below the minimum rate is cut off and stores nothing.
    void slowBody_cutOff()
    {
        CatalogueServerProcess server(QString(),
            serverArguments(
                { u"--open-catalogue-changes"_s, u"--header-timeout"_s, u"1s"_s, u"--min-body-rate"_s, u"100"_s }));
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // The name comes last on purpose: once it has begun, whatever part has arrived reads as a
        // complete form. A server that handled the cut body would store a shortened name, and the
        // check at the end would find it.
        const QByteArray body = "status=0&name=Trickled" + QByteArray(400, 'a');
        RawHttpConnection c(server.port(), m_tls);
        QVERIFY(c.send("POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"));
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        // Five bytes every 200 ms make about 25 a second, below the 100 the server is given. The
        // 422 bytes would need some 17 s, so the body cannot arrive whole within the 8 s limit.
        while (sent < body.size() && clock.elapsed() < 8000 && c.received().isEmpty() && !c.closedByServer()
            && !c.resetByServer()) {
            if (!c.send(body.mid(sent, 5)))
                break;
            sent += 5;
            c.readAnswers(1, 200);
        }
        c.readUntilClosed(3000);
        QVERIFY(c.closedByServer() || c.resetByServer());
        QVERIFY2(sent < body.size(), "the trickled body arrived whole");
        const QList<Answer> answers = RawHttpConnection::parseAnswers(c.received());
        // The server may cut the connection without an answer, or a reset may lose it, so none is
        // accepted too; one that does arrive must be an error.
        QVERIFY(answers.isEmpty() || answers.first().status >= 400);
        RawHttpConnection list(server.port(), m_tls);
        QVERIFY(list.send(get("/brenmor/section/all", "Connection: close\r\n")));
        QVERIFY(!list.readAnswers(1, 3000).value(0).body.contains("Trickled"));
    }

    // HTTPS offers TLS 1.2 and 1.3 with forward-secret AEAD suites only.
    void tlsPolicy_data()
    {
        QTest::addColumn<int>("minVersion");
        QTest::addColumn<int>("maxVersion");
        QTest::addColumn<QByteArray>("tls12Ciphers");
        QTest::addColumn<bool>("accepted");
        // Equal minimum and maximum pin the handshake to one version, so it cannot succeed by
        // falling back to another.
        QTest::newRow("TLS 1.3") << TLS1_3_VERSION << TLS1_3_VERSION << QByteArray() << true;
        QTest::newRow("TLS 1.2, ECDHE AES-GCM")
            << TLS1_2_VERSION << TLS1_2_VERSION << QByteArray("ECDHE-ECDSA-AES128-GCM-SHA256") << true;
        QTest::newRow("TLS 1.2, ECDHE ChaCha20")
            << TLS1_2_VERSION << TLS1_2_VERSION << QByteArray("ECDHE-ECDSA-CHACHA20-POLY1305") << true;
        // Keeps the ephemeral key exchange and certificate type of the accepted rows; only the
        // cipher mode differs, so the refusal is down to that.
        QTest::newRow("TLS 1.2, CBC with SHA-1")
            << TLS1_2_VERSION << TLS1_2_VERSION << QByteArray("ECDHE-ECDSA-AES128-SHA") << false;
        QTest::newRow("TLS 1.2, CBC with SHA-256")
            << TLS1_2_VERSION << TLS1_2_VERSION << QByteArray("ECDHE-ECDSA-AES128-SHA256") << false;
        QTest::newRow("TLS 1.2, static RSA key exchange")
            << TLS1_2_VERSION << TLS1_2_VERSION << QByteArray("AES128-GCM-SHA256") << false;
        // The range starts at TLS 1.0, so the row covers both old versions. The security level is
        // repeated in the cipher string because OpenSSL otherwise bars these versions on the
        // client side.
        QTest::newRow("TLS 1.1") << TLS1_VERSION << TLS1_1_VERSION << QByteArray("ALL:@SECLEVEL=0") << false;
    }
    void tlsPolicy()
    {
        if (!m_tls)
            QSKIP("HTTPS only");
        QFETCH(int, minVersion);
        QFETCH(int, maxVersion);
        QFETCH(QByteArray, tls12Ciphers);
        QFETCH(bool, accepted);
        QCOMPARE(tlsHandshake(port(), minVersion, maxVersion, tls12Ciphers.constData(), ""), accepted);
    }

    // A request is complete when its body is: a client that shut down its
    // sending side after it still gets the answer.
    void halfClosedClient_getsItsAnswer()
    {
        RawHttpConnection c(port(), m_tls);
        // Does not ask for the connection to be closed, so the close awaited below follows from
        // the client having ended its side.
        QVERIFY(c.send(post("/brenmor/section/save", "name=Half+closed&status=0")));
        c.shutdownWrite();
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
        RawHttpConnection c(port(), m_tls);
        // The three are chosen to depend on each other: the 404 must not end the connection, the
        // POST body must be consumed to its exact length for the next GET to be readable, and the
        // listing shows the new section only if the save was done first.
        QVERIFY(c.send(get("/brenmor/nothing") + post("/brenmor/section/save", "name=Pipelined&status=0")
            + get("/brenmor/section/all")));
        // Less than the server's keep-alive time: a dropped request would leave us waiting for it.
        const QList<Answer> answers = c.readAnswers(3, 3000);
        QCOMPARE(answers.size(), 3);
        QCOMPARE(answers.at(0).status, 404);
        QCOMPARE(answers.at(1).status, 201);
        QCOMPARE(answers.at(2).status, 200);
        QVERIFY(answers.at(2).body.contains("Pipelined"));
        QVERIFY(!c.closedByServer());
        // The connection is still good for another request.
        QVERIFY(c.send(get("/brenmor/section/all")));
        // Four in total, counting the three already read.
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
        // Here there are two reasons to close, the refusal and the client's wish, and still only
        // one header may result.
        QTest::newRow("too large, client asks to close") << "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm
                + "Connection: close\r\nContent-Length: 70000\r\n\r\n"
                                                         << 413;
        // The 7 bytes are just the closing boundary, "--b--" and CRLF. The body is well framed, so
        // the refusal is about its type.
        QTest::newRow("multipart body") << QByteArray(
            "POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n"
            "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 7\r\n\r\n--b--\r\n")
                                        << 415;
        // The same 404 keeps the connection open in the pipelining test; here only the client's
        // header ends it.
        QTest::newRow("client asks to close") << get("/brenmor/nothing", "Connection: close\r\n") << 404;
    }
    void closingAnswers_sayConnectionCloseOnce()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        RawHttpConnection c(port(), m_tls);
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
        // 8 MiB is 128 times the limit and far more than socket buffers usually take in, so the
        // client is still sending when the refusal is decided.
        const QByteArray body = "status=0&name=" + QByteArray(8 << 20, 'a');
        RawHttpConnection c(port(), m_tls);
        QVERIFY(c.send("POST /brenmor/section/save HTTP/1.1\r\nHost: x\r\n" + kForm
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"));
        // Closing a socket with unread input makes TCP send a reset, which can also wipe out an
        // answer the client has not read yet. The send succeeds only if the server goes on taking
        // in the body it has refused.
        QVERIFY2(c.send(body), "the server reset the connection while the body was being sent");
        c.readUntilClosed(10000);
        QVERIFY(!c.resetByServer());
        const QList<Answer> answers = RawHttpConnection::parseAnswers(c.received());
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().status, 413);
        QVERIFY(
            QJsonDocument::fromJson(answers.first().body).object().value(u"error"_s).toString().contains(u"64 KiB"_s));
    }
};

// Written out because Qt's own macro runs a single test object, while this needs one for each
// transport.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const bool tls : { false, true }) {
        TestHttpConnection test(tls);
        // qExec returns the number of failures, so OR-ing keeps the exit code non-zero if either
        // run failed.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "tst_httpconnection.moc"
