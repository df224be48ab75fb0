#pragma once

#include "core/network/HttpClient.h"
#include "core/outbox/LocalReportStore.h"
#include "core/outbox/ReportDraft.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkReply;
class QTimer;

// Files reports with the server and keeps those it could not file yet.
//
// file() copies the pictures into the store (on a worker thread, so the
// window never waits for the disk) and puts the report into the outbox in one
// transaction; from there the outbox sends one report at a time as a
// multipart POST {base}/reports with its idempotency key, through the run's
// HttpClient (its token, trust, redirect policy and limits). A report leaves
// the outbox only when the server has confirmed it: an answer 201 (filed now)
// or 200 (filed before under the same key) whose report carries a real id and
// the key that was sent. Anything else keeps it, with the reason: a crash or
// kill while sending just sends it again, and the key makes the server file
// it once. When the server cannot be reached, or its answer broke off, the
// report waits, with growing waits between tries; an answer that is not the
// server's confirmation (another web server answering 200, a redirect) holds
// it until sendNow(). A 401 pauses the outbox until resume() (the next
// sign-in).
class ReportOutbox final : public QObject
{
    Q_OBJECT
public:
    // The waits between tries: 2 s, 4 s, 8 s … up to a minute, so a server
    // that comes back is noticed within a minute.
    static constexpr qint64 kFirstWaitMs = 2000;
    static constexpr qint64 kMaxWaitMs = 60000;
    static constexpr int kTransferTimeoutMs = 30000;
    // The wait after the given number of failed tries (1, 2, …).
    qint64 waitAfter(int attempts) const;
    // Shorter waits and time-outs (tests).
    void setTiming(qint64 firstWaitMs, qint64 maxWaitMs, int transferTimeoutMs);

    // Reports go to the client's base address + "/reports". When the client
    // moves to another address the waiting reports are tried there at once;
    // a report on its way to the old address finishes there first. Nothing
    // is sent once the client is gone.
    ReportOutbox(LocalReportStore &store, HttpClient &http, QObject *parent = nullptr);
    ~ReportOutbox() override;
    Q_DISABLE_COPY_MOVE(ReportOutbox)

    HttpClient *http() const { return m_http; }

    // Queues the report and starts sending. Emits queued() or queueFailed().
    void file(const ReportDraft &report);
    // Tries every waiting report now, also one the server refused before.
    void sendNow();
    // The session was renewed: sending goes on.
    void resume();
    // Who is signed in at this desk now ("" for nobody). When set, a report
    // goes only under the session of the account that queued it: the outbox
    // belongs to the desk, a report is never filed in someone else's name.
    void setAccount(std::function<QString()> current) { m_account = std::move(current); }
    bool isPaused() const { return m_paused; }
    // Reports not yet on the server (the outbox and those being copied in).
    int count() const;
    // The reports in the outbox, in the order they were queued (not those
    // still being copied in).
    QList<OutboxItem> waiting() const;
    // The key of the report being sent (empty when none).
    QString sendingKey() const { return m_sendingKey; }

    // The server's id of the report when `answer` confirms that it filed the
    // report with `key`: 201 (filed now) or 200 (filed before under the key),
    // a report object whose "id" is a positive integer and whose
    // "idempotencyKey" is `key`. Empty otherwise.
    static QString confirmedId(const HttpResponse &answer, const QString &key);

Q_SIGNALS:
    void countChanged(int count);
    // A report came into the outbox or left it (see waiting()).
    void waitingChanged();
    void queued(const QString &key);
    void queueFailed(const QString &key, const QString &message);
    void progress(const QString &key, qint64 sent, qint64 total);
    // The server has the report; `serverId` is its id there when it said one.
    void delivered(const QString &key, const QString &serverId);
    // A try failed. `willRetry` false: the server refused the report and it
    // waits in the outbox until sendNow().
    void attemptFailed(const QString &key, const QString &message, bool willRetry);
    // The server answered 401: the outbox waits for resume(). (The client
    // has ended the session that token belonged to.)
    void sessionExpired();

private:
    // Copies the pictures on a worker, then queues the report; `retried` once
    // a kept picture went missing before the report named it.
    void copyThenQueue(const ReportDraft &report, bool retried);
    void pump();
    void send(const OutboxItem &item);
    void finished(const HttpResult &result, qint64 id, const QString &key, int attempts);
    void emitCount();

    LocalReportStore &m_store;
    QPointer<HttpClient> m_http;
    QTimer *m_timer;
    QPointer<QNetworkReply> m_reply;
    QString m_sendingKey;
    int m_copying = 0;
    bool m_paused = false;
    std::function<QString()> m_account;
    int m_lastCount = -1;
    qint64 m_firstWait = kFirstWaitMs;
    qint64 m_maxWait = kMaxWaitMs;
    int m_transferTimeout = kTransferTimeoutMs;
};
