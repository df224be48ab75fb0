/*
 * Tests what ReportSendController shows on the report form while a report is sent: the button's
 * text, the progress and the status sentence. Most of the tests that send do so through a real
 * ReportOutbox and then call the controller's on... methods themselves, so each outcome comes at a
 * known moment; one waits for the outbox's own signals. The report's idempotencyKey decides
 * whether such a call concerns the form. init() and cleanup() build and take down store, client
 * and outbox around every row. The last three tests call static functions and need no controller.
 */
#include "core/network/HttpClient.h"
#include "core/newreport/ReportSendController.h"
#include "core/outbox/LocalReportStore.h"
#include "core/outbox/ReportOutbox.h"
#include "support/FilledDraft.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {
// A port nothing listens on: every try to send fails and is retried.
int closedPort()
{
    // Port 0 lets the system pick a free port; the probe stops listening when it goes out of
    // scope, which leaves the returned number without a listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

const QString Delivered = QStringLiteral("Göndərildi. Hesabat serverdə \"Gözləyən\" vəziyyətindədir.");
const QString WillRetry = QStringLiteral(
    "Hələ göndərilməyib: server cavab vermir. Hesabat saxlanıldı və server cavab verən kimi özü göndəriləcək.");
} // namespace

class TestReportSendController : public QObject
{
    Q_OBJECT
    TestEnv env;
    std::unique_ptr<LocalReportStore> store;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ReportOutbox> outbox;

    // Writes a file of exactly the given size and returns its path, or an empty string when it
    // can't be written. The content is only the letter x and no picture, since the tests look at
    // the size alone.
    QString photo(const QString &name, qint64 bytes)
    {
        const QString path = env.path(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(bytes, 'x')) != bytes)
            return {};
        return path;
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<LocalReportStore>();
        // Named after the function, not the row: rows of one test open the same folder in turn,
        // while another test starts in a folder of its own.
        // unreachableServer_queuesThenSaysItWillRetry relies on this when it expects exactly one
        // report in the outbox.
        QVERIFY(store->open(env.path(QStringLiteral("data-") + QString::fromLatin1(QTest::currentTestFunction()))));
        http = std::make_unique<HttpClient>(QStringLiteral("http://127.0.0.1:%1/brenmor").arg(closedPort()));
        outbox = std::make_unique<ReportOutbox>(*store, *http);
        // The first two waits are far longer than a test takes, so a failed report isn't tried
        // again while the test is looking.
        outbox->setTiming(60000, 60000, 1500);
    }
    void cleanup()
    {
        // The outbox was given references to the other two and must be gone before them.
        outbox.reset();
        http.reset();
        store.reset();
    }

    // What the form shows after the outbox's word on the report it sent (or
    // on another report, which changes nothing).
    void outboxWord_showsOnTheForm_data()
    {
        // The columns up to willRetry are fed to the controller; from sending on they hold what it
        // should show afterwards, and QTEST reads them by name.
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("willRetry");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("good");
        QTest::addColumn<int>("clears");

        const qint64 big = ReportSendController::kProgressBarBytes;
        QTest::newRow("queued: the form clears, the report is still on its way")
            << QStringLiteral("queued") << true << 0LL << 0LL << QString() << false << true
            << QStringLiteral("Göndərilir…") << false << 0 << QString() << true << 1;
        QTest::newRow("another report queued")
            << QStringLiteral("queued") << false << 0LL << 0LL << QString() << false << true
            << QStringLiteral("Göndərilir…") << false << 0 << QString() << true << 0;
        // The queued signal must not come here, or the form would be cleared of a report that was
        // not kept.
        QTest::newRow("not queued") << QStringLiteral("queueFailed") << true << 0LL << 0LL
                                    << QStringLiteral("disk dolu") << false << false << QStringLiteral("Göndər")
                                    << false << 0 << QStringLiteral("Hesabat göndərilmədi: disk dolu") << false << 0;
        // 50 of 200 bytes is 25%; the bar stays hidden because the total is below
        // kProgressBarBytes.
        QTest::newRow("small upload: percent, no bar")
            << QStringLiteral("progress") << true << 50LL << 200LL << QString() << false << true
            << QStringLiteral("Göndərilir… 25%") << false << 25 << QString() << true << 0;
        QTest::newRow("large upload: percent and bar")
            << QStringLiteral("progress") << true << big << 2 * big << QString() << false << true
            << QStringLiteral("Göndərilir… 50%") << true << 50 << QString() << true << 0;
        QTest::newRow("upload of exactly the threshold shows the bar")
            << QStringLiteral("progress") << true << big << big << QString() << false << true
            << QStringLiteral("Göndərilir… 100%") << true << 100 << QString() << true << 0;
        // A total of 0 gives no percentage to work out, so the button keeps its text without a
        // number.
        QTest::newRow("progress without a total is no news")
            << QStringLiteral("progress") << true << 10LL << 0LL << QString() << false << true
            << QStringLiteral("Göndərilir…") << false << 0 << QString() << true << 0;
        QTest::newRow("another report's progress")
            << QStringLiteral("progress") << false << 1LL << 2LL << QString() << false << true
            << QStringLiteral("Göndərilir…") << false << 0 << QString() << true << 0;
        QTest::newRow("delivered") << QStringLiteral("delivered") << true << 0LL << 0LL << QString() << false << false
                                   << QStringLiteral("Göndər") << false << 0 << Delivered << true << 0;
        QTest::newRow("another report delivered")
            << QStringLiteral("delivered") << false << 0LL << 0LL << QString() << false << true
            << QStringLiteral("Göndərilir…") << false << 0 << QString() << true << 0;
        // With willRetry set the outbox's own message, here timeout, is left out in favour of the
        // fixed sentence.
        QTest::newRow("no answer: kept and retried")
            << QStringLiteral("attemptFailed") << true << 0LL << 0LL << QStringLiteral("timeout") << true << false
            << QStringLiteral("Göndər") << false << 0 << WillRetry << false << 0;
        // With willRetry false the server's reason becomes part of the sentence, and nothing
        // promises another try.
        QTest::newRow("refused by the server")
            << QStringLiteral("attemptFailed") << true << 0LL << 0LL << QStringLiteral("Başlıq boşdur") << false
            << false << QStringLiteral("Göndər") << false << 0
            << QStringLiteral("Server hesabatı qəbul etmədi: Başlıq boşdur") << false << 0;
    }
    void outboxWord_showsOnTheForm()
    {
        QFETCH(QString, event);
        QFETCH(bool, ours);
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(QString, message);
        QFETCH(bool, willRetry);

        ReportSendController c(*outbox);
        QSignalSpy clears(&c, &ReportSendController::queued);
        const ReportDraft draft = filledDraft(QStringLiteral("Çat"));
        // send() marks the controller as sending at once. The test then runs no event loop until
        // its checks are done, so no network answer can mix with the call made by hand below.
        QVERIFY(c.send(draft));
        QVERIFY(c.isSending());
        QCOMPARE(c.buttonText(), QStringLiteral("Göndərilir…"));
        const QString key = ours ? draft.idempotencyKey : QStringLiteral("another-key");
        if (event == QLatin1String("queued"))
            c.onQueued(key);
        else if (event == QLatin1String("queueFailed"))
            c.onQueueFailed(key, message);
        else if (event == QLatin1String("progress"))
            c.onProgress(key, sent, total);
        else if (event == QLatin1String("delivered"))
            c.onDelivered(key);
        else
            c.onAttemptFailed(key, message, willRetry);

        QTEST(c.isSending(), "sending");
        QTEST(c.buttonText(), "button");
        QTEST(c.progressVisible(), "bar");
        QTEST(c.progressPercent(), "percent");
        QTEST(c.statusText(), "status");
        QTEST(c.statusGood(), "good");
        // QTEST reads the column as the type of the value it is given, so the size is cast to the
        // column's int.
        QTEST(int(clears.size()), "clears");
    }

    // One report at a time; a new send clears the last sentence; the bar
    // shows from the start when the pictures are large.
    void send_oneAtATime_withTheBarForLargePictures_data()
    {
        QTest::addColumn<qint64>("photoBytes");
        QTest::addColumn<bool>("bar");
        // -1 stands for no picture at all, since 0 would still attach an empty file.
        QTest::newRow("no picture") << -1LL << false;
        QTest::newRow("small picture") << 1000LL << false;
        // These two rows pin the limit from both sides: the bar appears from kProgressBarBytes on,
        // that size included.
        QTest::newRow("just under the threshold") << ReportSendController::kProgressBarBytes - 1 << false;
        QTest::newRow("at the threshold") << ReportSendController::kProgressBarBytes << true;
    }
    void send_oneAtATime_withTheBarForLargePictures()
    {
        QFETCH(qint64, photoBytes);
        QStringList photos;
        if (photoBytes >= 0)
            photos << photo(QStringLiteral("p.jpg"), photoBytes);
        ReportSendController c(*outbox);
        const ReportDraft first = filledDraft(QStringLiteral("Bir"));
        QVERIFY(c.send(first));
        // A refusal ends the first send, which leaves a sentence to be cleared and the controller
        // free for the second.
        c.onAttemptFailed(first.idempotencyKey, QStringLiteral("x"), false);
        QVERIFY(!c.statusText().isEmpty());

        // Created after the first report is over, so it counts only what the second and third send
        // cause.
        QSignalSpy changed(&c, &ReportSendController::changed);
        const ReportDraft second = filledDraft(QStringLiteral("İki"), photos);
        QVERIFY(c.send(second));
        QCOMPARE(c.statusText(), QString());
        QTEST(c.progressVisible(), "bar");
        QCOMPARE(c.progressPercent(), 0);
        // Refused while the second is under way: it returns false, leaves sendingKey() alone and
        // emits no changed, so the count below stays at 1.
        QVERIFY(!c.send(filledDraft(QStringLiteral("Üç"))));
        QCOMPARE(c.sendingKey(), second.idempotencyKey);
        QCOMPARE(changed.size(), 1);
    }

    // A report that did not go at once (no answer, or refused until sent
    // again) and arrives later replaces the "not sent yet" sentence, with its
    // number on the server; another report's delivery changes nothing, nor
    // does the old one's once a new report is on its way.
    void laterDelivery_replacesTheNotSentSentence_data()
    {
        QTest::addColumn<bool>("willRetry");
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<QString>("status");
        QTest::newRow("tried again, with its number")
            << true << QStringLiteral("17")
            << QStringLiteral("Göndərildi. Hesabat № 17 serverdə \"Gözləyən\" vəziyyətindədir.");
        QTest::newRow("tried again, no number said") << true << QString() << Delivered;
        QTest::newRow("refused, then sent again")
            << false << QStringLiteral("18")
            << QStringLiteral("Göndərildi. Hesabat № 18 serverdə \"Gözləyən\" vəziyyətindədir.");
    }
    void laterDelivery_replacesTheNotSentSentence()
    {
        QFETCH(bool, willRetry);
        QFETCH(QString, serverId);
        QFETCH(QString, status);
        ReportSendController c(*outbox);
        const ReportDraft draft = filledDraft(QStringLiteral("Çat"));
        QVERIFY(c.send(draft));
        // The attempt is over, yet the controller has to remember this key to recognise the later
        // delivery.
        c.onAttemptFailed(draft.idempotencyKey, QStringLiteral("timeout"), willRetry);
        QVERIFY(!c.statusGood());
        const QString notSent = c.statusText();
        // The foreign key must be ignored, number 99 included, or the user would read that this
        // report arrived.
        c.onDelivered(QStringLiteral("another-key"), QStringLiteral("99"));
        QCOMPARE(c.statusText(), notSent);
        QSignalSpy changed(&c, &ReportSendController::changed);
        c.onDelivered(draft.idempotencyKey, serverId);
        QCOMPARE(c.statusText(), status);
        QVERIFY(c.statusGood());
        QVERIFY(!c.isSending());
        QCOMPARE(changed.size(), 1);
        c.onDelivered(draft.idempotencyKey, serverId); // told once
        QCOMPARE(changed.size(), 1);

        const ReportDraft next = filledDraft(QStringLiteral("İkinci"));
        QVERIFY(c.send(next));
        c.onAttemptFailed(next.idempotencyKey, QStringLiteral("timeout"), true);
        const ReportDraft third = filledDraft(QStringLiteral("Üçüncü"));
        // Sending the third report clears the sentence about the second. When the second is
        // delivered afterwards, it must neither end the third's sending nor write its own sentence
        // over the empty status.
        QVERIFY(c.send(third));
        c.onDelivered(next.idempotencyKey, QStringLiteral("20"));
        QVERIFY(c.isSending());
        QCOMPARE(c.statusText(), QString());
    }

    // Through a real outbox whose server does not answer: the report is
    // queued (the form clears) and the sentence says it will go by itself.
    void unreachableServer_queuesThenSaysItWillRetry()
    {
        outbox->setTiming(60000, 60000, 1500);
        ReportSendController c(*outbox);
        QSignalSpy clears(&c, &ReportSendController::queued);
        QVERIFY(c.send(filledDraft(QStringLiteral("Çat"))));
        // QTRY_COMPARE runs the event loop while it waits, which lets the outbox save the report
        // and try the closed port.
        QTRY_COMPARE(clears.size(), 1);
        // The attempt has to fail first, so this waits up to 10 s instead of the usual 5.
        QTRY_COMPARE_WITH_TIMEOUT(c.statusText(), WillRetry, 10000);
        QVERIFY(!c.statusGood());
        QVERIFY(!c.isSending());
        QCOMPARE(outbox->count(), 1);
    }

    void offerOnOpening_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("sameKey");
        QTest::addColumn<int>("offer");
        // The enum is compared as int, which a test column can hold and print without
        // registration.
        const int nothing = int(ReportSendController::Offer::Nothing);
        const int notice = int(ReportSendController::Offer::StoreNotice);
        const int draft = int(ReportSendController::Offer::SavedDraft);
        QTest::newRow("nothing saved") << QString() << false << QString() << false << nothing;
        QTest::newRow("an earlier run's draft") << QString() << true << QStringLiteral("Çat") << false << draft;
        // The same key means the saved draft is the one already open in the form, so there is
        // nothing to bring back.
        QTest::newRow("this run's draft (same key)") << QString() << true << QStringLiteral("Çat") << true << nothing;
        QTest::newRow("a draft without input") << QString() << true << QString() << false << nothing;
        QTest::newRow("the store's notice comes first")
            << QStringLiteral("Fayl kənara qoyuldu") << true << QStringLiteral("Çat") << false << notice;
    }
    void offerOnOpening()
    {
        QFETCH(QString, notice);
        QFETCH(bool, saved);
        QFETCH(QString, title);
        QFETCH(bool, sameKey);
        ReportDraft draft = ReportDraft::create();
        draft.title = title;
        const QString current = sameKey ? draft.idempotencyKey : QStringLiteral("current-key");
        const auto offer = ReportSendController::offerOnOpening(
            notice, saved ? std::optional<ReportDraft>(draft) : std::nullopt, current);
        QTEST(int(offer), "offer");
    }

    void savedDraftSentence_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("titled") << QStringLiteral("Tikişdə çat")
                                << QStringLiteral("Əvvəlki hesabatın yadda saxlanmış qaralaması var: \"Tikişdə çat\".");
        QTest::newRow("untitled") << QString()
                                  << QStringLiteral("Əvvəlki hesabatın yadda saxlanmış qaralaması var: \"başlıqsız\".");
        // 70 letters come out as 60, with no dots or other mark for the cut. The letter ə takes
        // two bytes in UTF-8, so the limit is in letters, not bytes.
        QTest::newRow("a long title is cut at 60")
            << QString(70, QChar(0x0259))
            << QStringLiteral("Əvvəlki hesabatın yadda saxlanmış qaralaması var: \"%1\".")
                   .arg(QString(60, QChar(0x0259)));
    }
    void savedDraftSentence()
    {
        QFETCH(QString, title);
        ReportDraft draft = ReportDraft::create();
        draft.title = title;
        QTEST(ReportSendController::savedDraftSentence(draft), "sentence");
    }

    void discardAsksFirst_onlyWithInput_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("asks");
        // No branch below matches this word, so the draft has only its section set; a choice from
        // a list isn't worth a question.
        QTest::newRow("choices only") << QStringLiteral("choices") << false;
        QTest::newRow("a typed text") << QStringLiteral("text") << true;
        QTest::newRow("a person") << QStringLiteral("person") << true;
        QTest::newRow("a picture") << QStringLiteral("picture") << true;
    }
    void discardAsksFirst_onlyWithInput()
    {
        QFETCH(QString, what);
        ReportDraft draft = ReportDraft::create();
        draft.section = QStringLiteral("PORTAL");
        if (what == QLatin1String("text"))
            draft.standard = QStringLiteral("ISO 9001");
        else if (what == QLatin1String("person"))
            draft.persons << QStringLiteral("Aqil Vemsurov");
        else if (what == QLatin1String("picture"))
            draft.photoPaths << QStringLiteral("/x/a.png");
        QTEST(ReportSendController::discardAsksFirst(draft), "asks");
    }
};

QTEST_GUILESS_MAIN(TestReportSendController)
#include "tst_reportsendcontroller.moc"
