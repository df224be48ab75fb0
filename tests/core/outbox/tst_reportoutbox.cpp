// The outbox against a scripted server: the answers and failures a real
// reports server does not give on demand (500, 401, a refusal, garbage, a
// server that hangs or is not there).
#include "core/network/HttpClient.h"
#include "core/outbox/LocalReportStore.h"
#include "core/outbox/ReportOutbox.h"
#include "support/FilledDraft.h"
#include "support/ScriptedServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {
// Finds a header by name without regard to case and returns its value, or an empty array when it
// is absent. The search stops at the blank line, so text in the body cannot match. Lines are split
// at the newline alone, and trimmed() removes the carriage return left at the end together with
// the space after the colon.
QByteArray header(const QByteArray &raw, const QByteArray &name)
{
    const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// The server's confirmation: the report filed, with its id and the key sent.
ScriptedServer::Answer filed(int id, const ReportDraft &draft, int status = 201)
{
    return ScriptedServer::json(
        QStringLiteral(R"({"id": %1, "state": 1, "idempotencyKey": "%2"})").arg(id).arg(draft.idempotencyKey).toUtf8(),
        status);
}

// A port nothing listens on.
int freePort()
{
    // Port 0 lets the system pick a free port. The listener closes when probe goes out of scope on
    // return, so a later connection to that number is refused at once.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

class TestReportOutbox : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<LocalReportStore> store;
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<HttpClient> http;

    std::unique_ptr<ReportOutbox> makeOutbox(const QString &base)
    {
        http = std::make_unique<HttpClient>(base);
        http->setTokenProvider([] { return QStringLiteral("tok-123"); });
        auto outbox = std::make_unique<ReportOutbox>(*store, *http);
        outbox->setTiming(50, 400, 1500);
        return outbox;
    }

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        store = std::make_unique<LocalReportStore>();
        QVERIFY(store->open(dir->filePath(QStringLiteral("data"))));
        server = std::make_unique<ScriptedServer>();
    }
    void cleanup()
    {
        server.reset();
        http.reset();
        store.reset();
    }

    void sendsMultipartWithKeyAndToken()
    {
        const QString photo = dir->filePath(QStringLiteral("foto \"1\".png"));
        QFile f(photo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(70000, 'x');
        f.write(bytes);
        f.close();

        const ReportDraft d = filledDraft(QStringLiteral("Çat"), { photo });
        server->setDefaultAnswer(filed(7, d));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        QSignalSpy counts(outbox.get(), &ReportOutbox::countChanged);
        outbox->file(d);
        QTRY_COMPARE(delivered.count(), 1);
        QCOMPARE(delivered.first().at(0).toString(), d.idempotencyKey);
        QCOMPARE(delivered.first().at(1).toString(), QStringLiteral("7"));
        QCOMPARE(outbox->count(), 0);
        QCOMPARE(counts.last().at(0).toInt(), 0);

        QCOMPARE(server->requests.size(), 1);
        const auto &r = server->requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QVERIFY(r.path.endsWith("/reports"));
        QCOMPARE(header(r.raw, "Idempotency-Key"), d.idempotencyKey.toLatin1());
        QCOMPARE(header(r.raw, "Authorization"), QByteArray("Bearer tok-123"));
        QVERIFY(r.contentType.startsWith("multipart/form-data; boundary="));
        QVERIFY(r.body.contains("name=\"report\""));
        QVERIFY(r.body.contains(QByteArray("\"title\":\"" + QStringLiteral("Çat").toUtf8() + '"')));
        // The user's file name cannot break out of its header.
        QVERIFY(r.body.contains("name=\"photo\"; filename=\"foto _1_.png\""));
        QVERIFY(r.body.contains(bytes));
    }

    // A picture found already kept can go with a report delivered meanwhile
    // (its files go once no queued report names them), before the new report
    // names it: it is copied again, never queued without its file.
    void keptPictureGoneBeforeQueueingIsCopiedAgain()
    {
        const QString photo = dir->filePath(QStringLiteral("kept.png"));
        const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4096, 'k');
        QFile f(photo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const auto kept = LocalReportStore::copyPhoto(store->photoFolder(), photo);
        QVERIFY(kept);

        auto outbox = makeOutbox(QStringLiteral("http://127.0.0.1:%1/brenmor").arg(freePort()));
        QSignalSpy queued(outbox.get(), &ReportOutbox::queued);
        QSignalSpy refused(outbox.get(), &ReportOutbox::queueFailed);
        outbox->file(filledDraft(QStringLiteral("Çat"), { photo }));
        QThreadPool::globalInstance()->waitForDone(); // the copy has found the kept file...
        QVERIFY(QFile::remove(store->photoPath(kept->hash))); // ...which a delivery's clean-up then takes
        QTRY_COMPARE(queued.count(), 1);
        QCOMPARE(refused.count(), 0);
        QFile again(store->photoPath(kept->hash));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), bytes);
    }

    void unreachableServerKeepsReportAndRetriesWithGrowingWaits()
    {
        auto outbox = makeOutbox(QStringLiteral("http://127.0.0.1:%1/brenmor").arg(freePort()));
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        outbox->file(filledDraft(QStringLiteral("Çat")));
        QTRY_VERIFY(failed.count() >= 3);
        QVERIFY(failed.first().at(2).toBool()); // will retry
        QCOMPARE(outbox->count(), 1);
        const auto items = store->outbox();
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first().attempts >= 3);
        QCOMPARE(outbox->waitAfter(1), 50);
        QCOMPARE(outbox->waitAfter(2), 100);
        QCOMPARE(outbox->waitAfter(3), 200);
        QCOMPARE(outbox->waitAfter(10), 400);
    }

    void serverErrorsAndGarbageAreRetried_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << QByteArray(R"({"error":"boom"})");
        QTest::newRow("503 garbage") << 503 << QByteArray("\x01\x02 not json");
        QTest::newRow("429") << 429 << QByteArray("{}");
    }
    void serverErrorsAndGarbageAreRetried()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const ReportDraft d = filledDraft(QStringLiteral("Çat"));
        server->queue(ScriptedServer::json(body, status));
        server->setDefaultAnswer(filed(1, d));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        outbox->file(d);
        QTRY_COMPARE(delivered.count(), 1);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().at(1).toString().contains(QString::number(status)));
        QCOMPARE(server->requests.size(), 2);
        // Both tries carry the same key, so the server files the report once.
        QCOMPARE(header(server->requests.at(0).raw, "Idempotency-Key"),
            header(server->requests.at(1).raw, "Idempotency-Key"));
    }

    // A report leaves the outbox only on the server's confirmation: 201 (or
    // 200, filed before under this key) with the report's id and the key
    // sent. Anything else keeps it, with its photo, and says why: an answer
    // that is not the server's word holds it; one broken off is tried again,
    // and the server's second answer (200 with the key) delivers it.
    void onlyTheServersConfirmationDelivers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<bool>("retried");
        QTest::addColumn<QString>("says");
        const QByteArray json = "application/json";
        const QString notConfirmed = QStringLiteral("təsdiqləmir");
        // Behind an http->https front: followed, the POST would come back as GET /reports.
        QTest::newRow("301 to the list") << 301 << QByteArray("text/html") << QByteArray("moved")
                                         << QByteArray("/brenmor/reports") << false << false
                                         << QStringLiteral("yönləndirdi");
        QTest::newRow("307 elsewhere") << 307 << QByteArray("text/html") << QByteArray("moved")
                                       << QByteArray("https://elsewhere.invalid/reports") << false << false
                                       << QStringLiteral("https://elsewhere.invalid/reports");
        QTest::newRow("200 for everything") << 200 << QByteArray("text/html") << QByteArray("<html>OK</html>")
                                            << QByteArray() << false << false << notConfirmed;
        QTest::newRow("a list page") << 200 << json << QByteArray(R"({"items":[],"nextCursor":null})") << QByteArray()
                                     << false << false << notConfirmed;
        QTest::newRow("201 without the key")
            << 201 << json << QByteArray(R"({"id":5,"state":1})") << QByteArray() << false << false << notConfirmed;
        QTest::newRow("201 with another key")
            << 201 << json << QByteArray(R"({"id":5,"idempotencyKey":"6f1c0b52-0d7e-4c55-9d0e-2f8f0e4d7a11"})")
            << QByteArray() << false << false << notConfirmed;
        QTest::newRow("201 without an id")
            << 201 << json << QByteArray(R"({"id":"x","idempotencyKey":"{Idempotency-Key}"})") << QByteArray() << false
            << false << notConfirmed;
        QTest::newRow("202 with the key")
            << 202 << json << QByteArray(R"({"id":5,"idempotencyKey":"{Idempotency-Key}"})") << QByteArray() << false
            << false << notConfirmed;
        QTest::newRow("201 cut short") << 201 << json
                                       << QByteArray(R"({"id":5,"state":1,"idempotencyKey":"{Idempotency-Key}"})")
                                       << QByteArray() << true << true << QStringLiteral("cut short");
    }
    void onlyTheServersConfirmationDelivers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(bool, cutShort);
        QFETCH(bool, retried);
        QFETCH(QString, says);
        const QString photo = dir->filePath(QStringLiteral("foto.png"));
        QFile f(photo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, 'p'));
        f.close();

        ScriptedServer::Answer first = ScriptedServer::json(body, status);
        first.contentType = contentType;
        if (!location.isEmpty())
            first.headers = { { "Location", location } };
        first.cutShort = cutShort;
        server->queue(first);
        server->setDefaultAnswer(ScriptedServer::filedReport(9, 200)); // filed before under this key
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        const ReportDraft d = filledDraft(QStringLiteral("Çat"), { photo });
        outbox->file(d);
        QTRY_COMPARE(failed.count(), 1);
        const QString message = failed.first().at(1).toString();
        QVERIFY2(message.contains(says), qPrintable(message));
        QCOMPARE(failed.first().at(2).toBool(), retried);
        if (retried) {
            QTRY_COMPARE(delivered.count(), 1);
            QCOMPARE(delivered.first().at(1).toString(), QStringLiteral("9"));
            QCOMPARE(outbox->count(), 0);
            return;
        }
        QTest::qWait(300); // longer than every wait: a held report is not sent again by itself
        QCOMPARE(delivered.count(), 0);
        QCOMPARE(server->requests.size(), 1); // no redirect followed either
        QCOMPARE(outbox->count(), 1);
        const auto items = store->outbox();
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first().held);
        QCOMPARE(items.first().lastError, message);
        QCOMPARE(items.first().photos.size(), 1);
        QVERIFY(QFile::exists(store->photoPath(items.first().photos.first().hash)));
        // Asked to, it tries again, and the server's confirmation delivers it.
        outbox->sendNow();
        QTRY_COMPARE(delivered.count(), 1);
        QCOMPARE(outbox->count(), 0);
    }

    // A damaged or edited outbox row naming a file outside the photo folder:
    // that file is neither sent nor removed, and the report is held with why.
    void tamperedPhotoNameIsNeitherSentNorRemoved()
    {
        const QString victim = dir->filePath(QStringLiteral("victim.txt"));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("private, not a photo");
        v.close();
        const QString photo = dir->filePath(QStringLiteral("foto.png"));
        QFile f(photo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'p'));
        f.close();
        const auto kept = LocalReportStore::copyPhoto(store->photoFolder(), photo);
        QVERIFY(kept);
        const qint64 id = store->enqueue(filledDraft(QStringLiteral("Çat")), { *kept });
        QVERIFY(id > 0);
        {
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
            db.setDatabaseName(store->databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("UPDATE outbox_photo SET hash = '../../victim.txt'")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tamper"));

        server->setDefaultAnswer(ScriptedServer::filedReport(3));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("names a photo that is not a hash")));
        auto outbox = makeOutbox(server->baseUrl()); // sends what waits at once
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY2(failed.first().at(1).toString().contains(QStringLiteral("pozulub")),
            qPrintable(failed.first().at(1).toString()));
        QVERIFY(!failed.first().at(2).toBool());
        QVERIFY(server->requests.isEmpty());
        QVERIFY(store->outboxItem(id)->held);
        QVERIFY(QFile::exists(victim));
    }

    void refusalIsHeldUntilSendNow()
    {
        const ReportDraft d = filledDraft(QStringLiteral("Çat"));
        server->queue(ScriptedServer::json(R"({"error":"title: too short"})", 422));
        server->setDefaultAnswer(filed(2, d));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        outbox->file(d);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!failed.first().at(2).toBool());
        QVERIFY(failed.first().at(1).toString().contains(QStringLiteral("title: too short")));
        QTest::qWait(300); // longer than every wait: a held report is not tried by itself
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(outbox->count(), 1);
        outbox->sendNow();
        QTRY_COMPARE(delivered.count(), 1);
        QCOMPARE(outbox->count(), 0);
    }

    void expiredSessionPausesUntilResume()
    {
        const ReportDraft d = filledDraft(QStringLiteral("Çat"));
        server->queue(ScriptedServer::json(R"({"error":"unauthorized"})", 401));
        server->setDefaultAnswer(filed(3, d));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy expired(outbox.get(), &ReportOutbox::sessionExpired);
        QSignalSpy refused(http.get(), &HttpClient::tokenRefused);
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        outbox->file(d);
        QTRY_COMPARE(expired.count(), 1);
        QVERIFY(outbox->isPaused());
        QCOMPARE(refused.count(), 1); // the one 401 path: the client ends that session
        QCOMPARE(refused.first().at(0).toString(), QStringLiteral("tok-123"));
        outbox->sendNow(); // asking does not help while the session is gone
        QTest::qWait(300);
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(outbox->count(), 1);
        outbox->resume();
        QTRY_COMPARE(delivered.count(), 1);
        QCOMPARE(server->requests.size(), 2);
    }

    // The outbox belongs to the desk: a report goes only under the session of
    // whoever queued it, never in the name of the next person to sign in; one
    // queued before the desk kept accounts goes with whoever is signed in.
    void reportWaitsForTheSessionOfWhoQueuedIt()
    {
        ReportDraft ayten = filledDraft(QStringLiteral("Aytənin hesabatı"));
        ayten.account = QStringLiteral("ayten@plant.az");
        ReportDraft older = filledDraft(QStringLiteral("Köhnə hesabat"));
        QString signedIn = QStringLiteral("bahar@plant.az");
        auto outbox = makeOutbox(server->baseUrl());
        outbox->setAccount([&signedIn] { return signedIn; });
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        server->setDefaultAnswer(filed(4, older));
        outbox->file(older);
        QTRY_COMPARE(delivered.count(), 1);
        server->setDefaultAnswer(filed(5, ayten));
        outbox->file(ayten);
        QTest::qWait(400); // several tries' worth of waits (50 ms doubling)
        outbox->sendNow();
        QTest::qWait(200);
        QCOMPARE(server->requests.size(), 1); // Bahar's session sent only the older report
        QCOMPARE(outbox->count(), 1);
        signedIn = QStringLiteral("ayten@plant.az");
        outbox->resume(); // as a sign-in does
        QTRY_COMPARE(delivered.count(), 2);
        QCOMPARE(delivered.last().at(0).toString(), ayten.idempotencyKey);
        QCOMPARE(server->requests.size(), 2);
    }

    void hangingServerTimesOutAndTheReportWaits()
    {
        ScriptedServer::Answer hang;
        hang.hang = true;
        const ReportDraft d = filledDraft(QStringLiteral("Çat"));
        server->queue(hang);
        server->setDefaultAnswer(filed(4, d));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        outbox->file(d);
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 10000);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().at(2).toBool());
        QVERIFY2(failed.first().at(1).toString().contains(QStringLiteral("timed out")),
            qPrintable(failed.first().at(1).toString()));
    }

    void missingPictureFailsBeforeQueueing()
    {
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy queueFailed(outbox.get(), &ReportOutbox::queueFailed);
        outbox->file(filledDraft(QStringLiteral("Çat"), { dir->filePath(QStringLiteral("yoxdur.jpg")) }));
        QTRY_COMPARE(queueFailed.count(), 1);
        QVERIFY(queueFailed.first().at(1).toString().contains(QStringLiteral("yoxdur.jpg")));
        QCOMPARE(outbox->count(), 0);
        QVERIFY(server->requests.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReportOutbox)
#include "tst_reportoutbox.moc"
