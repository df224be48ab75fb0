// The outbox against a scripted server: the answers and failures a real
// reports server does not give on demand (500, 401, a refusal, garbage, a
// server that hangs or is not there).
#include "core/outbox/LocalReportStore.h"
#include "core/outbox/ReportOutbox.h"
#include "support/FilledDraft.h"
#include "support/ScriptedServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {
QByteArray header(const QByteArray &raw, const QByteArray &name)
{
    const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    for (const QByteArray &line : head.split('\n'))
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// A port nothing listens on.
int freePort()
{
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

    std::unique_ptr<ReportOutbox> makeOutbox(const QString &base)
    {
        auto outbox = std::make_unique<ReportOutbox>(*store, base);
        outbox->setTiming(50, 400, 1500);
        outbox->setTokenProvider([] { return QStringLiteral("tok-123"); });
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

        server->setDefaultAnswer(ScriptedServer::json(R"({"id": 7, "state": 1})", 201));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        QSignalSpy counts(outbox.get(), &ReportOutbox::countChanged);
        const ReportDraft d = filledDraft(QStringLiteral("Çat"), { photo });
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
        server->queue(ScriptedServer::json(body, status));
        server->setDefaultAnswer(ScriptedServer::json(R"({"id":1})", 201));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        const ReportDraft d = filledDraft(QStringLiteral("Çat"));
        outbox->file(d);
        QTRY_COMPARE(delivered.count(), 1);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().at(1).toString().contains(QString::number(status)));
        QCOMPARE(server->requests.size(), 2);
        // Both tries carry the same key, so the server files the report once.
        QCOMPARE(header(server->requests.at(0).raw, "Idempotency-Key"),
            header(server->requests.at(1).raw, "Idempotency-Key"));
    }

    void refusalIsHeldUntilSendNow()
    {
        server->queue(ScriptedServer::json(R"({"error":"title: too short"})", 422));
        server->setDefaultAnswer(ScriptedServer::json(R"({"id":2})", 201));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        outbox->file(filledDraft(QStringLiteral("Çat")));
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
        server->queue(ScriptedServer::json(R"({"error":"unauthorized"})", 401));
        server->setDefaultAnswer(ScriptedServer::json(R"({"id":3})", 201));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy expired(outbox.get(), &ReportOutbox::sessionExpired);
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        outbox->file(filledDraft(QStringLiteral("Çat")));
        QTRY_COMPARE(expired.count(), 1);
        QVERIFY(outbox->isPaused());
        outbox->sendNow(); // asking does not help while the session is gone
        QTest::qWait(300);
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(outbox->count(), 1);
        outbox->resume();
        QTRY_COMPARE(delivered.count(), 1);
        QCOMPARE(server->requests.size(), 2);
    }

    void hangingServerTimesOutAndTheReportWaits()
    {
        ScriptedServer::Answer hang;
        hang.hang = true;
        server->queue(hang);
        server->setDefaultAnswer(ScriptedServer::json(R"({"id":4})", 201));
        auto outbox = makeOutbox(server->baseUrl());
        QSignalSpy failed(outbox.get(), &ReportOutbox::attemptFailed);
        QSignalSpy delivered(outbox.get(), &ReportOutbox::delivered);
        outbox->file(filledDraft(QStringLiteral("Çat")));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count(), 1, 10000);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().at(2).toBool());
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
