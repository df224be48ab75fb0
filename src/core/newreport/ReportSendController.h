#pragma once

#include "core/outbox/ReportDraft.h"

#include <QObject>
#include <QString>

#include <optional>

class ReportOutbox;

// The new report form's way of filing a report: one report at a time goes
// through the outbox, and what the form shows meanwhile ("Göndər" on the
// button, its progress, the sentence under it) follows the outbox's signals
// for that report only. Once the outbox holds the report the form is free for
// the next one (queued()); the sentence comes when the server has answered.
// Also the form's draft rules: which saved draft to offer back at opening and
// when a discard asks first. Holds no widgets; the form draws what it says.
class ReportSendController final : public QObject
{
    Q_OBJECT
public:
    // Pictures larger than this in total show a progress bar while they upload.
    static constexpr qint64 kProgressBarBytes = 512 * 1024;

    explicit ReportSendController(ReportOutbox &outbox, QObject *parent = nullptr);
    ~ReportSendController() override;
    Q_DISABLE_COPY_MOVE(ReportSendController)

    // Files the draft through the outbox. Refused (false, nothing done) while
    // a report of this form is still on its way.
    bool send(const ReportDraft &draft);

    bool isSending() const { return !m_key.isEmpty(); }
    QString sendingKey() const { return m_key; }
    // "Göndər", or while sending "Göndərilir…" with the upload's percent once known.
    QString buttonText() const;
    bool progressVisible() const { return m_progressVisible; }
    int progressPercent() const { return m_percent < 0 ? 0 : m_percent; }
    // The sentence under the buttons (empty: none) and whether it is good news.
    // A report that did not go at once and arrives later says so then.
    QString statusText() const { return m_status; }
    bool statusGood() const { return m_good; }
    void clearStatus();

    // The outbox's word on a report; only the report this form sent counts.
    void onQueued(const QString &key);
    void onQueueFailed(const QString &key, const QString &message);
    void onProgress(const QString &key, qint64 sent, qint64 total);
    // `serverId`: the report's number on the server, when it said one.
    void onDelivered(const QString &key, const QString &serverId = {});
    void onAttemptFailed(const QString &key, const QString &message, bool willRetry);

    // What the form offers when it opens: a notice of the local store (told
    // once), a draft an earlier run left behind, or nothing. Within a run the
    // draft's choices are still in the form (the same key): nothing to offer.
    enum class Offer { Nothing, StoreNotice, SavedDraft };
    static Offer offerOnOpening(
        const QString &storeNotice, const std::optional<ReportDraft> &saved, const QString &currentDraftKey);
    // The question's second sentence, naming the saved draft by its title.
    static QString savedDraftSentence(const ReportDraft &saved);
    // "Ləğv et" asks before discarding only when the user has entered something.
    static bool discardAsksFirst(const ReportDraft &current) { return current.hasUserInput(); }

Q_SIGNALS:
    // Anything the form shows changed.
    void changed();
    // The outbox holds the report: the form clears for the next one.
    void queued();

private:
    void finish(const QString &status, bool good);

    ReportOutbox &m_outbox;
    QString m_key; // the report on its way; empty when none
    // The report the last sentence is about, still in the outbox after a
    // failed try: its later delivery replaces the sentence.
    QString m_waitingKey;
    qint64 m_bytes = 0;
    int m_percent = -1; // -1: not known yet
    bool m_progressVisible = false;
    QString m_status;
    bool m_good = true;
};
