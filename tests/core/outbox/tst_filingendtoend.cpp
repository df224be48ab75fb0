// Filing reports end to end: the program's outbox (LocalReports) against the
// real ncrdesk-server on a throw-away SQLite database, signed in as the
// sample user. The only stand-in is a relay that holds back the server's
// answers, so the client can be stopped at the one moment no real server
// offers on demand: after the server stored a report, before the client heard.
#include "core/network/HttpClient.h"
#include "core/outbox/LocalReports.h"
#include "core/settings/AppSettings.h"
#include "support/CatalogueServerProcess.h"
#include "support/FilledDraft.h"
#include "support/ServerSignIn.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
const QStringList kSampleData { QStringLiteral("--sample-data") };

// A real PNG of noise (so it hardly compresses): about 4 bytes a pixel.
QByteArray writeNoisePng(const QString &path, int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate();
    }
    if (!image.save(path, "PNG"))
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The caller's newest reports on the server with this title.
QJsonArray reportsTitled(int port, const QByteArray &token, const QString &title)
{
    const auto answer = ServerSignIn::request(port, "GET", "/brenmor/reports?order=desc&limit=200", token);
    QJsonArray found;
    for (const auto &item : answer.json.value(QStringLiteral("items")).toArray())
        if (item.toObject().value(QStringLiteral("basliq")).toString() == title)
            found.append(item);
    return found;
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Relays each connection to the server; while `hold` is set the server's
// answers are swallowed, so the client waits for an answer that never comes.
// With `cutFirstAnswer` the first answer is passed on only up to a few bytes
// of its body, and then that connection is closed. Otherwise the client ends
// a connection; the relay never does.
class AnswerHoldingRelay final : public QObject
{
public:
    explicit AnswerHoldingRelay(int serverPort)
        : m_serverPort(serverPort)
    {
        m_listener.listen(QHostAddress::LocalHost, 0);
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_listener.nextPendingConnection()) {
                auto *server = new QTcpSocket(client);
                server->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_serverPort));
                if (!server->waitForConnected(5000)) {
                    client->abort();
                    client->deleteLater();
                    continue;
                }
                // Like the server's own lingering close, the relay goes on reading
                // after the server has closed, so the client hears the answer
                // even while it is still sending.
                connect(client, &QTcpSocket::readyRead, server, [client, server] {
                    const QByteArray request = client->readAll();
                    if (server->state() == QAbstractSocket::ConnectedState)
                        server->write(request);
                });
                auto passed = std::make_shared<QByteArray>();
                connect(server, &QTcpSocket::readyRead, client, [this, client, server, passed] {
                    const QByteArray answer = server->readAll();
                    if (hold) {
                        ++answersHeld;
                        return;
                    }
                    if (!cutFirstAnswer || answersCut > 0) {
                        client->write(answer);
                        return;
                    }
                    passed->append(answer);
                    const qsizetype bodyStart = passed->indexOf("\r\n\r\n");
                    if (bodyStart < 0 || passed->size() < bodyStart + 4 + 10)
                        return;
                    ++answersCut;
                    client->write(passed->left(bodyStart + 4 + 10));
                    client->flush();
                    client->disconnectFromHost();
                });
                connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                server->write(client->readAll());
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/brenmor").arg(m_listener.serverPort()); }

    bool hold = true;
    int answersHeld = 0;
    bool cutFirstAnswer = false;
    int answersCut = 0;

private:
    QTcpServer m_listener;
    int m_serverPort;
};
} // namespace

class TestFilingEndToEnd : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    QString token;

    // The program's outbox as a fresh start of it opens it: over the data
    // folder of the settings, sending to `baseUrl` with the current token.
    ReportOutbox &startClient(const QString &baseUrl)
    {
        AppSettings::instance().setValue(AppSettings::Key::BaseUrl, baseUrl);
        ReportOutbox &outbox = LocalReports::instance().outbox();
        outbox.http()->setTokenProvider([this] { return token; });
        outbox.setTiming(50, 400, 30000);
        return outbox;
    }

    QStringList twoPhotos(QList<QByteArray> &bytes, int side = 300)
    {
        QStringList paths;
        for (int i = 0; i < 2; ++i) {
            paths << env->path(QStringLiteral("şəkil %1.png").arg(i + 1));
            bytes << writeNoisePng(paths.last(), side + i, side, 7 + static_cast<quint32>(i));
        }
        return paths;
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup()
    {
        LocalReports::resetForTests();
        env.reset();
    }

    void fileWithTwoPhotos_arrivesInStateOneWithPhotosByteForByte()
    {
        CatalogueServerProcess server({}, kSampleData);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        token = QString::fromLatin1(ServerSignIn::userToken(server.port()));
        QVERIFY(!token.isEmpty());

        QList<QByteArray> bytes;
        const QStringList photos = twoPhotos(bytes);
        QVERIFY(!bytes.at(0).isEmpty() && bytes.at(0) != bytes.at(1));
        ReportOutbox &outbox = startClient(server.baseUrl());
        QSignalSpy delivered(&outbox, &ReportOutbox::delivered);
        const ReportDraft d = filledDraft(QStringLiteral("Ultrasəs cihazında çat"), photos);
        outbox.file(d);
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 20000);
        QCOMPARE(delivered.first().at(0).toString(), d.idempotencyKey);
        const QString id = delivered.first().at(1).toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(outbox.count(), 0);

        const auto report
            = ServerSignIn::request(server.port(), "GET", "/brenmor/reports/" + id.toLatin1(), token.toLatin1());
        QCOMPARE(report.status, 200);
        QCOMPARE(report.json.value(QStringLiteral("state")).toInt(), 1);
        QCOMPARE(report.json.value(QStringLiteral("title")).toString(), d.title);
        QCOMPARE(report.json.value(QStringLiteral("description")).toString(), d.description);
        const QJsonArray stored = report.json.value(QStringLiteral("photos")).toArray();
        QCOMPARE(stored.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QJsonObject photo = stored.at(i).toObject();
            QCOMPARE(photo.value(QStringLiteral("sha256")).toString().toLatin1(),
                QCryptographicHash::hash(bytes.at(i), QCryptographicHash::Sha256).toHex());
            const auto file = ServerSignIn::request(
                server.port(), "GET", photo.value(QStringLiteral("url")).toString().toLatin1(), token.toLatin1());
            QCOMPARE(file.status, 200);
            QVERIFY(file.body == bytes.at(i)); // in the order attached, byte for byte
        }
    }

    void fileWhileServerDown_waitsThenArrivesOnce()
    {
        CatalogueServerProcess server({}, kSampleData);
        server.setPort(freePort());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        token = QString::fromLatin1(ServerSignIn::userToken(server.port()));
        QVERIFY(!token.isEmpty());
        server.stop();

        QList<QByteArray> bytes;
        ReportOutbox &outbox = startClient(server.baseUrl());
        QSignalSpy failed(&outbox, &ReportOutbox::attemptFailed);
        QSignalSpy delivered(&outbox, &ReportOutbox::delivered);
        const QString title = QStringLiteral("Server yox ikən göndərildi");
        outbox.file(filledDraft(title, twoPhotos(bytes)));
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() >= 2, 10000);
        QVERIFY(failed.last().at(2).toBool()); // tried again later
        QCOMPARE(outbox.count(), 1);
        QCOMPARE(LocalReports::instance().store().outboxCount(), 1);

        QVERIFY2(server.start(), qPrintable(server.errorString())); // same port, same database
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 20000);
        QCOMPARE(outbox.count(), 0);
        const QJsonArray onServer = reportsTitled(server.port(), token.toLatin1(), title);
        QCOMPARE(onServer.size(), 1);
        QCOMPARE(QString::number(onServer.first().toObject().value(QStringLiteral("id")).toInteger()),
            delivered.first().at(1).toString());
        QCOMPARE(onServer.first().toObject().value(QStringLiteral("photoCount")).toInt(), 2);
    }

    // The server address setting changes while a report waits for an
    // address nobody answers at: the report goes to the new address at once,
    // not after the long wait nor after a restart.
    void serverAddressChanged_waitingReportGoesToTheNewAddress()
    {
        CatalogueServerProcess server({}, kSampleData);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        token = QString::fromLatin1(ServerSignIn::userToken(server.port()));
        QVERIFY(!token.isEmpty());

        ReportOutbox &outbox = startClient(QStringLiteral("http://127.0.0.1:%1/brenmor").arg(freePort()));
        outbox.setTiming(120000, 120000, 30000); // no retry of its own within the test
        QSignalSpy failed(&outbox, &ReportOutbox::attemptFailed);
        QSignalSpy delivered(&outbox, &ReportOutbox::delivered);
        const QString title = QStringLiteral("Ünvan dəyişdi");
        outbox.file(filledDraft(title));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(outbox.count(), 1);

        AppSettings::instance().setValue(AppSettings::Key::BaseUrl, server.baseUrl());
        QCOMPARE(outbox.http()->baseUrl(), server.baseUrl());
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 10000);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(outbox.count(), 0);
        QCOMPARE(reportsTitled(server.port(), token.toLatin1(), title).size(), 1);
    }

    // The client stops after the server stored the report but before its
    // answer arrived; the next start sends the report again with the same
    // key, and the server keeps it once.
    void killedBeforeTheAnswer_resentAfterRestart_arrivesOnce()
    {
        CatalogueServerProcess server({}, kSampleData);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        token = QString::fromLatin1(ServerSignIn::userToken(server.port()));
        QVERIFY(!token.isEmpty());
        AnswerHoldingRelay relay(server.port());

        QList<QByteArray> bytes;
        const QString title = QStringLiteral("Cavab gəlmədən dayandı");
        {
            ReportOutbox &outbox = startClient(relay.baseUrl());
            QSignalSpy delivered(&outbox, &ReportOutbox::delivered);
            outbox.file(filledDraft(title, twoPhotos(bytes, 600)));
            QTRY_VERIFY_WITH_TIMEOUT(relay.answersHeld > 0, 20000);
            QCOMPARE(reportsTitled(server.port(), token.toLatin1(), title).size(), 1); // stored on the server
            QCOMPARE(delivered.count(), 0); // the client does not know
        }
        LocalReports::resetForTests(); // the program ends here

        relay.hold = false;
        ReportOutbox &outbox = startClient(relay.baseUrl());
        QCOMPARE(outbox.count(), 1); // the report waited in the local database
        QSignalSpy delivered(&outbox, &ReportOutbox::delivered);
        QSignalSpy failed(&outbox, &ReportOutbox::attemptFailed);
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 20000);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(outbox.count(), 0);
        const QJsonArray onServer = reportsTitled(server.port(), token.toLatin1(), title);
        QCOMPARE(onServer.size(), 1);
        QCOMPARE(QString::number(onServer.first().toObject().value(QStringLiteral("id")).toInteger()),
            delivered.first().at(1).toString());
    }

    // The server's 201 breaks off a few bytes into its body: the client does
    // not take that for the confirmation and tries again, and the server's
    // second answer (the report filed before under the key) delivers it. The
    // report is on the server once.
    void confirmationCutShort_triedAgain_arrivesOnce()
    {
        CatalogueServerProcess server({}, kSampleData);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        token = QString::fromLatin1(ServerSignIn::userToken(server.port()));
        QVERIFY(!token.isEmpty());
        AnswerHoldingRelay relay(server.port());
        relay.hold = false;
        relay.cutFirstAnswer = true;

        QList<QByteArray> bytes;
        const QString title = QStringLiteral("Təsdiq yarımçıq gəldi");
        ReportOutbox &outbox = startClient(relay.baseUrl());
        QSignalSpy failed(&outbox, &ReportOutbox::attemptFailed);
        QSignalSpy delivered(&outbox, &ReportOutbox::delivered);
        outbox.file(filledDraft(title, twoPhotos(bytes)));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 20000);
        QCOMPARE(relay.answersCut, 1);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().at(2).toBool()); // tried again by itself
        QVERIFY2(failed.first().at(1).toString().contains(QStringLiteral("cut short")),
            qPrintable(failed.first().at(1).toString()));
        QCOMPARE(outbox.count(), 0);
        const QJsonArray onServer = reportsTitled(server.port(), token.toLatin1(), title);
        QCOMPARE(onServer.size(), 1);
        QCOMPARE(QString::number(onServer.first().toObject().value(QStringLiteral("id")).toInteger()),
            delivered.first().at(1).toString());
        QCOMPARE(onServer.first().toObject().value(QStringLiteral("photoCount")).toInt(), 2);
    }

    // The session ends (signed out elsewhere) while reports are filed: the
    // outbox stops, keeps the report, and sends it once after the next sign-in.
    void sessionEndedMidway_pausesAndKeepsTheReport()
    {
        CatalogueServerProcess server({}, kSampleData);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        token = QString::fromLatin1(ServerSignIn::userToken(server.port()));
        QVERIFY(!token.isEmpty());

        ReportOutbox &outbox = startClient(server.baseUrl());
        QSignalSpy delivered(&outbox, &ReportOutbox::delivered);
        QSignalSpy expired(&outbox, &ReportOutbox::sessionExpired);
        outbox.file(filledDraft(QStringLiteral("Sessiya açıq ikən")));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 20000);

        const auto out = ServerSignIn::request(server.port(), "POST", "/brenmor/auth/logout", token.toLatin1());
        QVERIFY2(out.status / 100 == 2, out.head.constData());

        QList<QByteArray> bytes;
        const QString title = QStringLiteral("Sessiya bitdikdən sonra");
        outbox.file(filledDraft(title, twoPhotos(bytes, 600)));
        QTRY_COMPARE_WITH_TIMEOUT(expired.count(), 1, 20000);
        QVERIFY(outbox.isPaused());
        QCOMPARE(outbox.count(), 1);
        const auto waiting = LocalReports::instance().store().outbox();
        QCOMPARE(waiting.size(), 1);
        QVERIFY(!waiting.first().held);
        QCOMPARE(waiting.first().photos.size(), 2);

        token = QString::fromLatin1(ServerSignIn::userToken(server.port()));
        QVERIFY(reportsTitled(server.port(), token.toLatin1(), title).isEmpty());
        outbox.resume();
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 2, 20000);
        QCOMPARE(reportsTitled(server.port(), token.toLatin1(), title).size(), 1);
        QCOMPARE(expired.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFilingEndToEnd)
#include "tst_filingendtoend.moc"
