/*
 * Keeps the state the new report form shows while a report is being filed: a key, a percent, a
 * sentence and its good or bad mark. send() sets that state and hands the draft to the outbox,
 * whose signals then come back to the on… handlers. Each handler first compares the signal's key
 * with the stored one and drops signals about other reports. A delivery, a queue failure or a
 * failed attempt ends in finish(), which frees the controller for the next send().
 */
#include "core/newreport/ReportSendController.h"

#include "core/outbox/ReportOutbox.h"

#include <QFileInfo>

ReportSendController::ReportSendController(ReportOutbox &outbox, QObject *parent)
    : QObject(parent)
    , m_outbox(outbox)
{
    connect(&outbox, &ReportOutbox::queued, this, &ReportSendController::onQueued);
    connect(&outbox, &ReportOutbox::queueFailed, this, &ReportSendController::onQueueFailed);
    connect(&outbox, &ReportOutbox::progress, this, &ReportSendController::onProgress);
    connect(&outbox, &ReportOutbox::delivered, this, &ReportSendController::onDelivered);
    connect(&outbox, &ReportOutbox::attemptFailed, this, &ReportSendController::onAttemptFailed);
}

ReportSendController::~ReportSendController() = default;

bool ReportSendController::send(const ReportDraft &draft)
{
    if (isSending())
        return false; // one report at a time from the form
    // The key and the rest of the state are in place before file() is called, because the handlers
    // drop a signal whose key does not match m_key.
    m_key = draft.idempotencyKey;
    m_waitingKey.clear(); // the sentence is about this report from now on
    m_bytes = 0;
    // A first estimate from the files on disk; a path that does not exist adds 0. onProgress()
    // later decides by the real upload total.
    for (const QString &path : draft.photoPaths)
        m_bytes += QFileInfo(path).size();
    m_percent = -1;
    m_progressVisible = m_bytes >= kProgressBarBytes;
    m_status.clear();
    m_good = true;
    Q_EMIT changed();
    m_outbox.file(draft);
    return true;
}

QString ReportSendController::buttonText() const
{
    if (!isSending())
        return QStringLiteral("Göndər");
    return m_percent < 0 ? QStringLiteral("Göndərilir…") : QStringLiteral("Göndərilir… %1%").arg(m_percent);
}

void ReportSendController::clearStatus()
{
    if (m_status.isEmpty())
        return;
    m_status.clear();
    m_good = true;
    Q_EMIT changed();
}

// Leaves m_key set: the report is stored but not yet delivered, so isSending() stays true and
// send() still refuses another one.
void ReportSendController::onQueued(const QString &key)
{
    if (!isSending() || key != m_key)
        return;
    Q_EMIT queued();
}

void ReportSendController::onQueueFailed(const QString &key, const QString &message)
{
    if (!isSending() || key != m_key)
        return;
    finish(QStringLiteral("Hesabat göndərilmədi: %1").arg(message), false);
}

// A total of 0 or less is dropped before the division. With 300000 of 1200000 bytes sent the
// percent is 25, and the bar shows because 1200000 is at least 524288.
void ReportSendController::onProgress(const QString &key, qint64 sent, qint64 total)
{
    if (!isSending() || key != m_key || total <= 0)
        return;
    m_progressVisible = total >= kProgressBarBytes;
    m_percent = static_cast<int>(sent * 100 / total);
    Q_EMIT changed();
}

void ReportSendController::onDelivered(const QString &key, const QString &serverId)
{
    // The report on its way, or the one the sentence says is still waiting.
    const bool ours = isSending() ? key == m_key : !m_waitingKey.isEmpty() && key == m_waitingKey;
    if (!ours)
        return;
    m_waitingKey.clear();
    finish(serverId.isEmpty()
            ? QStringLiteral("Göndərildi. Hesabat serverdə \"Gözləyən\" vəziyyətindədir.")
            : QStringLiteral("Göndərildi. Hesabat № %1 serverdə \"Gözləyən\" vəziyyətindədir.").arg(serverId),
        true);
}

void ReportSendController::onAttemptFailed(const QString &key, const QString &message, bool willRetry)
{
    if (!isSending() || key != m_key)
        return;
    // finish() clears m_key, so the key is copied first and becomes m_waitingKey afterwards;
    // onDelivered() can then still match a later delivery.
    const QString waiting = m_key;
    finish(willRetry ? QStringLiteral("Hələ göndərilməyib: server cavab vermir. Hesabat saxlanıldı və "
                                      "server cavab verən kimi özü göndəriləcək.")
                     : QStringLiteral("Server hesabatı qəbul etmədi: %1").arg(message),
        false); // Still in the outbox: when it arrives after all, the sentence says so.
    m_waitingKey = waiting;
}

// Clearing m_key is what makes isSending() false, and it happens before changed(), so a slot that
// reads the state sees the finished one.
void ReportSendController::finish(const QString &status, bool good)
{
    m_key.clear();
    m_percent = -1;
    m_progressVisible = false;
    m_status = status;
    m_good = good;
    Q_EMIT changed();
}

// A store notice wins over a saved draft, so at most one thing is offered at an opening.
ReportSendController::Offer ReportSendController::offerOnOpening(
    const QString &storeNotice, const std::optional<ReportDraft> &saved, const QString &currentDraftKey)
{
    if (!storeNotice.isEmpty())
        return Offer::StoreNotice;
    if (!saved || !saved->hasUserInput() || saved->idempotencyKey == currentDraftKey)
        return Offer::Nothing;
    return Offer::SavedDraft;
}

QString ReportSendController::savedDraftSentence(const ReportDraft &saved)
{
    return QStringLiteral("Əvvəlki hesabatın yadda saxlanmış qaralaması var: \"%1\".")
        .arg(saved.title.isEmpty() ? QStringLiteral("başlıqsız") : saved.title.left(60));
}
