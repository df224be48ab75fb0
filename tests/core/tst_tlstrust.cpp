/*
 * Tests that an extra CA file widens what the HTTP client trusts, and that an unusable one leaves
 * the default trust unchanged. One self-signed certificate, made before the tests run, serves as
 * both server certificate and CA file. The CA list is first checked on the configuration alone,
 * then in a real round trip between HttpClient and a small local server.
 */
#include "core/network/HttpClient.h"
#include "core/network/TlsTrust.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// An https server on 127.0.0.1 that answers every request with "[]".
class TinyHttpsServer final : public QSslServer
{
public:
    // Returns before listen() when either file cannot be opened, so isListening() stays false; the
    // round trip checks that before it uses the port.
    TinyHttpsServer(const QString &certFile, const QString &keyFile)
    {
        QFile cert(certFile);
        QFile key(keyFile);
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
            return;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
        config.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
        // The server asks for no client certificate. The client's own check of the server is not
        // affected by this.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(config);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Content-Length has to equal the size of the body, here the two bytes of
                    // "[]".
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                                  "Connection: close\r\n\r\n[]");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free port, which the test then reads from serverPort().
        listen(QHostAddress::LocalHost, 0);
    }
};
} // namespace

class TestTlsTrust : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Both paths lie in env's folder, are set once in initTestCase and are read by the later
    // tests.
    QString m_cert;
    QString m_key;

    // Turns the asynchronous request into a call that returns its result. The callback writes to
    // locals by reference, so a timeout ends the program through qFatal instead of returning and
    // leaving those references dangling.
    HttpResult get(HttpClient &client)
    {
        HttpResult out;
        bool done = false;
        client.get(u"/section/all"_s, this, [&](const HttpResult &r) {
            out = r;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 15000))
            qFatal("request did not finish");
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip raised in initTestCase skips the test functions of the whole class.
        if (!QSslSocket::supportsSsl())
            QSKIP("this Qt has no TLS backend");
        // A throw-away certificate for 127.0.0.1, made here; it is its own authority.
        m_cert = env.path(u"cert.pem"_s);
        m_key = env.path(u"key.pem"_s);
        QProcess openssl;
        openssl.start(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s,
                                      u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                                      u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, m_key, u"-out"_s, m_cert});
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);
    }

    void caFileIsTrustedBesidesTheSystemStore()
    {
        QString error;
        const QSslConfiguration config = TlsTrust::configuration(m_cert, &error);
        QVERIFY(error.isEmpty());
        const QList<QSslCertificate> cas = config.caCertificates();
        QVERIFY(cas.contains(QSslCertificate::fromPath(m_cert).value(0)));
        // The system's authorities stay.
        QVERIFY(cas.size() > 1 || QSslConfiguration::systemCaCertificates().isEmpty());
    }

    void unusableCaFileTrustsTheSystemOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << QByteArray() << false << u"cannot be read"_s;
        QTest::newRow("empty") << QByteArray() << true << u"holds no certificate"_s;
        // The PEM markers alone are not enough: this file can be read, but yields no certificate.
        QTest::newRow("not a certificate") << QByteArray("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n")
                                           << true << u"holds no certificate"_s;
    }
    void unusableCaFileTrustsTheSystemOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QFETCH(QString, why);
        // The row's name becomes the file name, e.g. "not a certificate" gives
        // ca-not-a-certificate.pem. env is shared by the rows, so each needs a file of its own.
        const QString path = env.path(u"ca-%1.pem"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QString error;
        // Has to be set before the call that warns. It also makes the test fail if no matching
        // warning arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(why)));
        const QSslConfiguration config = TlsTrust::configuration(path, &error);
        QVERIFY(error.contains(why));
        QCOMPARE(config.caCertificates().size(), QSslConfiguration::defaultConfiguration().caCertificates().size());
    }

    // The round trip: the plant's own certificate is refused until its CA file is set.
    void httpsRoundTrip()
    {
        TinyHttpsServer server(m_cert, m_key);
        QVERIFY(server.isListening());
        HttpClient client(u"https://127.0.0.1:%1/brenmor"_s.arg(server.serverPort()));
        const HttpResult refused = get(client);
        QVERIFY(!refused.ok);
        // The refusal comes during the TLS handshake, before any HTTP answer, hence status 0.
        QCOMPARE(refused.error.status, 0);

        // Client and server stay the same, so the trust settings are the only difference between
        // the two requests.
        client.setSslConfiguration(TlsTrust::configuration(m_cert));
        const HttpResult trusted = get(client);
        QVERIFY2(trusted.ok, qPrintable(trusted.error.description));
        QVERIFY(trusted.response.json.isArray());
    }
};

QTEST_GUILESS_MAIN(TestTlsTrust)
#include "tst_tlstrust.moc"
