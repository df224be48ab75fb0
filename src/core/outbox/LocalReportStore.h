#pragma once

#include "core/outbox/ReportDraft.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <optional>

class QSqlQuery;

Q_DECLARE_LOGGING_CATEGORY(lcStore)

// A picture copied into the store's photo folder under the hash of its
// content, so later moves or edits of the original do not matter and the
// same picture attached twice is kept once.
struct StoredPhoto
{
    QString hash; // SHA-256 of the content, lower-case hex
    QString fileName; // the original file's name, sent to the server
    qint64 size = 0;
    bool operator==(const StoredPhoto &) const = default;
};

// A report waiting in the outbox.
struct OutboxItem
{
    qint64 id = 0;
    ReportDraft report;
    QList<StoredPhoto> photos;
    int attempts = 0;
    qint64 nextAttemptAtMs = 0;
    QString lastError;
    bool held = false; // refused by the server: kept, but not tried again by itself
};

// The local SQLite database of the drafts and the outbox, in the program's
// data folder, with the photo folder beside it. The database runs in WAL mode
// and every change is one transaction, so a crash or power cut leaves either
// the old or the new state. A file that cannot be read, or one written by a
// newer version of the program, is renamed aside (never emptied) and a fresh
// one is started; notice() then says so in words for the user.
class LocalReportStore final
{
public:
    static constexpr int kSchemaVersion = 1;

    LocalReportStore();
    ~LocalReportStore();
    Q_DISABLE_COPY_MOVE(LocalReportStore)

    // Opens (or creates) the database in `folder`. False with errorString()
    // only when not even a fresh database can be made there.
    bool open(const QString &folder);
    bool isOpen() const;
    QString errorString() const { return m_error; }
    // What the user should be told about opening, e.g. a file set aside; empty when nothing.
    QString notice() const { return m_notice; }
    QString databasePath() const;
    QString photoFolder() const;
    // Where the photo with this hash is kept; empty when `hash` is not one
    // (a damaged or edited row), so such a name never reaches the file system.
    QString photoPath(const QString &hash) const;
    // A kept photo's name: the SHA-256 of its content, 64 lower-case hex digits.
    static bool isPhotoHash(const QString &name);

    // The one current draft of the form.
    bool saveDraft(const ReportDraft &draft);
    std::optional<ReportDraft> loadDraft() const;
    bool discardDraft();

    // Copies a picture file into the photo folder (safe to call from any
    // thread: it touches files only). Nothing on failure, with `error` set.
    static std::optional<StoredPhoto> copyPhoto(
        const QString &photoFolder, const QString &sourcePath, QString *error = nullptr);

    // Puts a report with its copied photos into the outbox and drops the
    // current draft when it carries the same key, in one transaction. A key
    // already in the outbox is not queued twice. The new item's id, or 0.
    qint64 enqueue(const ReportDraft &report, const QList<StoredPhoto> &photos);
    QList<OutboxItem> outbox() const;
    std::optional<OutboxItem> outboxItem(qint64 id) const;
    int outboxCount() const;
    // The report to send next at `nowMs`: the first queued one that is neither
    // held nor waiting. When none is due, `nextWakeMs` is the earliest time a
    // waiting one is (-1: nothing waits). Reads only that one report, so the
    // outbox costs the same to look at with one report or a hundred.
    struct Due
    {
        std::optional<OutboxItem> item;
        qint64 nextWakeMs = -1;
    };
    // The first report due by `nowMs`; with `account`, only one that account
    // queued (or one queued without an account, before accounts were kept).
    Due nextDue(qint64 nowMs, const std::optional<QString> &account = std::nullopt) const;
    bool recordAttempt(qint64 id, qint64 nextAttemptAtMs, const QString &error, bool held);
    // Every waiting or held report becomes due now (one transaction).
    bool makeAllDue();
    // Takes a report out of the outbox once the server has it, and deletes
    // the photo files no other queued report uses (never a file whose name
    // in the row is not a hash).
    bool remove(qint64 id);

private:
    bool openFile(const QString &path, QString *why);
    void setAside(const QString &path, const QString &suffix);
    bool createSchema();
    void close();
    // The items a query selecting (id, body, attempts, next_attempt_at,
    // last_error, held) gives, with their photos; at most `limit` (-1: all).
    QList<OutboxItem> readItems(QSqlQuery &query, int limit = -1) const;

    QString m_folder;
    QString m_connection;
    QString m_error;
    QString m_notice;
};
