/*
 * Keeps one form draft, a queue of reports to send and their pictures in a folder on disk: the
 * texts as rows of an SQLite file, the pictures as files named by their SHA-256. open() has to
 * succeed before the other database methods are of use, as they all go through the one named
 * connection it registers. A report enters by copyPhoto() for each picture and then enqueue(), is
 * picked by nextDue(), has its failed tries noted by recordAttempt() and leaves by remove().
 * Changes of several statements run inside a Transaction, so an early return undoes them.
 */
#include "core/outbox/LocalReportStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcStore, "ncrdesk.store")

namespace {
const QString kFileName = QStringLiteral("reports.sqlite");
// readItems() reads these columns by position, body as 1 up to held as 5, so a change of their
// order must be made there too.
const QString kItemColumns = QStringLiteral("SELECT id, body, attempts, next_attempt_at, last_error, held FROM outbox");

QSqlDatabase db(const QString &connection)
{
    return QSqlDatabase::database(connection, false);
}

// Runs one statement; logs and returns false on failure.
bool run(QSqlQuery &q, const char *what)
{
    if (q.exec())
        return true;
    qCWarning(lcStore) << what << "failed:" << q.lastError().text();
    return false;
}

// For statements without bound values. `why`, when given, receives the database's error text and
// is left alone on success.
bool runText(const QSqlDatabase &database, const QString &sql, QString *why = nullptr)
{
    QSqlQuery q(database);
    if (q.exec(sql))
        return true;
    if (why)
        *why = q.lastError().text();
    qCWarning(lcStore) << "statement failed:" << sql << q.lastError().text();
    return false;
}

// One transaction around a change: committed by commit(), rolled back otherwise.
class Transaction
{
public:
    // The QSqlDatabase copy refers to the same connection, so the transaction covers queries made
    // through the caller's own handle.
    explicit Transaction(QSqlDatabase database)
        : m_db(std::move(database))
        , m_open(m_db.transaction())
    { }
    ~Transaction()
    {
        if (m_open)
            m_db.rollback();
    }
    Q_DISABLE_COPY_MOVE(Transaction)
    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        // Cleared before the attempt, because a failed commit is rolled back right here and the
        // destructor must not roll back a second time.
        m_open = false;
        if (m_db.commit())
            return true;
        qCWarning(lcStore) << "commit failed:" << m_db.lastError().text();
        m_db.rollback();
        return false;
    }

private:
    QSqlDatabase m_db;
    bool m_open;
};

} // namespace

// Connection names are shared by the whole process, so a fresh UUID keeps two stores from
// replacing each other's connection.
LocalReportStore::LocalReportStore()
    : m_connection(QStringLiteral("reportStore-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{ }

LocalReportStore::~LocalReportStore()
{
    close();
}

void LocalReportStore::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            // The inner block ends the life of this handle before removeDatabase(), which Qt
            // requires: a connection still referred to would be reported as in use.
            QSqlDatabase d = db(m_connection);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool LocalReportStore::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && db(m_connection).isOpen();
}

QString LocalReportStore::databasePath() const
{
    return QDir(m_folder).filePath(kFileName);
}

QString LocalReportStore::photoFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("photos"));
}

// Accepts exactly the form copyPhoto() produces: 32 bytes of SHA-256 as 64 lowercase hex digits.
// Uppercase digits, dots and path separators are refused, so a name that passes stays inside the
// photo folder when photoPath() joins it.
bool LocalReportStore::isPhotoHash(const QString &name)
{
    return name.size() == 64 && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

QString LocalReportStore::photoPath(const QString &hash) const
{
    if (!isPhotoHash(hash))
        return {};
    return QDir(photoFolder()).filePath(hash);
}

// Opens the store in `folder`, creating what is missing. A file that exists but cannot be used is
// renamed and a new one opened in its place, so the result can be true with m_notice filled;
// m_error is filled when the result is false.
bool LocalReportStore::open(const QString &folder)
{
    close();
    m_folder = folder;
    m_error.clear();
    m_notice.clear();
    if (!QDir().mkpath(photoFolder())) {
        m_error = QStringLiteral("Qovluq yaradıla bilmədi: %1").arg(photoFolder());
        return false;
    }
    const QString path = databasePath();
    QString why;
    if (openFile(path, &why))
        return true;
    // With no file on disk there is nothing to set aside, and the failure is reported as it is.
    if (!QFileInfo::exists(path)) {
        m_error = why;
        return false;
    }
    // The file is there but cannot be used: keep it for a closer look and start afresh.
    close();
    // "newer" is the exact word openFile() puts into `why` for a higher schema version; both
    // places must keep the same text, or such a file would be announced as damaged.
    const bool newer = why == QStringLiteral("newer");
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = path + (newer ? QStringLiteral(".newer-") : QStringLiteral(".damaged-")) + stamp;
    setAside(path, aside);
    m_notice = newer ? QStringLiteral("Qaralamalar faylı proqramın daha yeni versiyası ilə yazılıb və bu versiya onu "
                                      "oxuya bilmir. Fayl silinmədi, kənara qoyuldu: %1")
                           .arg(QDir::toNativeSeparators(aside))
                     : QStringLiteral("Qaralamalar faylı zədələnib və oxunmadı. Fayl silinmədi, kənara qoyuldu: %1")
                           .arg(QDir::toNativeSeparators(aside));
    qCWarning(lcStore) << "database set aside:" << aside << why;
    if (openFile(path, &why))
        return true;
    m_error = why;
    return false;
}

void LocalReportStore::setAside(const QString &path, const QString &aside)
{
    QFile::rename(path, aside);
    // The journal files belong to the file set aside, not to the fresh one.
    for (const QString &suffix : { QStringLiteral("-wal"), QStringLiteral("-shm") })
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, aside + suffix);
}

// Registers the connection and checks the file before anything is written to it. A failure leaves
// the connection registered, which is why open() calls close() before it moves the file and tries
// again.
bool LocalReportStore::openFile(const QString &path, QString *why)
{
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    d.setDatabaseName(path);
    if (!d.open()) {
        *why = d.lastError().text();
        return false;
    }
    QSqlQuery q(d);
    // A file that is not a database fails here, at the first read.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        *why = q.lastError().text();
        return false;
    }
    const int version = q.value(0).toInt();
    // Tested before the integrity check and before the journal mode is set, so a file with a
    // higher schema version is left unchanged.
    if (version > kSchemaVersion) {
        *why = QStringLiteral("newer");
        return false;
    }
    // quick_check answers with a single row "ok" for a sound file; otherwise the first row names a
    // problem, and that text becomes the reason.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QStringLiteral("ok")) {
        *why = q.lastError().isValid() ? q.lastError().text() : q.value(0).toString();
        return false;
    }
    // Ends the read still open on this query, which could otherwise stand in the way of the change
    // of journal mode.
    q.finish();
    // The journal mode is remembered in the file, but synchronous and foreign_keys belong to the
    // connection and must be set at each opening. Without foreign_keys SQLite ignores the
    // REFERENCES and CASCADE of outbox_photo.
    if (!runText(d, QStringLiteral("PRAGMA journal_mode=WAL"), why)
        || !runText(d, QStringLiteral("PRAGMA synchronous=FULL"), why)
        || !runText(d, QStringLiteral("PRAGMA foreign_keys=ON"), why))
        return false;
    // SQLite reports user_version 0 for a file where it was never set, so a new file gets its
    // tables here.
    if (version == 0 && !createSchema()) {
        *why = QStringLiteral("schema");
        return false;
    }
    return true;
}

// Creates the tables and writes the version in one transaction. If a step fails the version stays
// 0 and the next opening tries again. The CHECK on draft allows a single row, and the UNIQUE key
// on outbox allows a report to be queued only once.
bool LocalReportStore::createSchema()
{
    QSqlDatabase d = db(m_connection);
    Transaction t(d);
    const bool ok = t.isOpen()
        && runText(d,
            QStringLiteral("CREATE TABLE IF NOT EXISTS draft (id INTEGER PRIMARY KEY CHECK (id = 1),"
                           " body TEXT NOT NULL, updated_at INTEGER NOT NULL)"))
        && runText(d,
            QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " idempotency_key TEXT NOT NULL UNIQUE, body TEXT NOT NULL,"
                           " queued_at INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0,"
                           " next_attempt_at INTEGER NOT NULL DEFAULT 0,"
                           " last_error TEXT NOT NULL DEFAULT '', held INTEGER NOT NULL DEFAULT 0)"))
        && runText(d,
            QStringLiteral("CREATE TABLE IF NOT EXISTS outbox_photo (outbox_id INTEGER NOT NULL"
                           " REFERENCES outbox(id) ON DELETE CASCADE, position INTEGER NOT NULL,"
                           " hash TEXT NOT NULL, file_name TEXT NOT NULL, size INTEGER NOT NULL,"
                           " PRIMARY KEY (outbox_id, position))"))
        && runText(d, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    return ok && t.commit();
}

// The row has the fixed id 1, so a later save replaces the text of the earlier one.
bool LocalReportStore::saveDraft(const ReportDraft &draft)
{
    QSqlQuery q(db(m_connection));
    q.prepare(QStringLiteral("INSERT INTO draft (id, body, updated_at) VALUES (1, ?, ?)"
                             " ON CONFLICT(id) DO UPDATE SET body = excluded.body, updated_at = excluded.updated_at"));
    q.addBindValue(QString::fromUtf8(draft.toText()));
    q.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return run(q, "saveDraft"); // a single statement is its own transaction
}

// Gives no draft when the query fails, when no row exists and when the text cannot be parsed; in
// the last case the row stays until a later save or discard.
std::optional<ReportDraft> LocalReportStore::loadDraft() const
{
    QSqlQuery q(db(m_connection));
    q.prepare(QStringLiteral("SELECT body FROM draft WHERE id = 1"));
    if (!run(q, "loadDraft") || !q.next())
        return std::nullopt;
    auto draft = ReportDraft::fromText(q.value(0).toString().toUtf8());
    if (!draft)
        qCWarning(lcStore) << "the saved draft could not be read; it is kept as it is";
    return draft;
}

// True also when there was no draft, since deleting nothing is not an error.
bool LocalReportStore::discardDraft()
{
    QSqlQuery q(db(m_connection));
    q.prepare(QStringLiteral("DELETE FROM draft"));
    return run(q, "discardDraft");
}

// Copies a picture into the photo folder under the hash of its content, so equal pictures share
// one file whatever their names. It uses only its arguments and no database connection, which lets
// it run outside the store's thread. On failure `error`, when given, gets the sentence to show.
std::optional<StoredPhoto> LocalReportStore::copyPhoto(const QString &photoFolder, const QString &sourcePath, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<StoredPhoto> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("Şəkil oxunmadı: %1 (%2)").arg(QDir::toNativeSeparators(sourcePath), in.errorString()));
    // Created in the target folder itself, so the final rename stays within one file system and
    // needs no second copy.
    QTemporaryFile out(QDir(photoFolder).filePath(QStringLiteral("incoming-XXXXXX")));
    // Each failing return before the rename thereby removes the half-written copy.
    out.setAutoRemove(true);
    if (!out.open())
        return fail(QStringLiteral("Şəkil saxlanmadı: %1").arg(out.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashing and copying share one pass with a 1 MiB buffer, so a large picture is never held in
    // memory whole. A file of 2500000 bytes goes through as 1048576, 1048576 and 402848 bytes, and
    // then a read of 0 ends the loop.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return fail(QStringLiteral("Şəkil oxunmadı: %1").arg(in.errorString()));
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), n));
        if (out.write(buffer.constData(), n) != n)
            return fail(QStringLiteral("Şəkil saxlanmadı: %1").arg(out.errorString()));
        total += n;
    }
    // Moves Qt's own buffer to the system first; fsync() below can only write out what the system
    // has already received.
    if (!out.flush())
        return fail(QStringLiteral("Şəkil saxlanmadı: %1").arg(out.errorString()));
#ifdef Q_OS_UNIX
    ::fsync(out.handle()); // the outbox row that names it must not outlive it after a power cut
#endif
    StoredPhoto photo { QString::fromLatin1(hash.result().toHex()), QFileInfo(sourcePath).fileName(), total };
    const QString target = QDir(photoFolder).filePath(photo.hash);
    // Reports filed one after another copy on several workers at once, often
    // the same picture: one of them at a time looks at the kept file and puts
    // its copy in place, so none removes a copy another has just placed or
    // finds its own rename refused by it.
    static QMutex placing;
    const QMutexLocker lock(&placing);
    // The name already stands for the content, so the size is compared only to notice an
    // incomplete file, which is then replaced.
    if (QFileInfo::exists(target) && QFileInfo(target).size() == total)
        return photo; // the same content is already kept
    // QFile::rename() does not overwrite, so a file of the wrong size has to go first.
    QFile::remove(target);
    const QString incoming = out.fileName();
    // From here the temporary file is no longer removed by itself, so the failing branch below
    // does it. It is closed before the rename because some platforms refuse to rename an open
    // file.
    out.setAutoRemove(false);
    out.close();
    if (!QFile::rename(incoming, target)) {
        QFile::remove(incoming);
        return fail(QStringLiteral("Şəkil saxlanmadı: %1").arg(QDir::toNativeSeparators(target)));
    }
    return photo;
}

// Puts the report, its photo rows and the removal of its draft into one transaction and returns
// the row's id, or 0 on failure; AUTOINCREMENT ids start at 1, so 0 is free for that. A key
// already in the queue returns the existing id and leaves that row and its photos as they are, so
// a repeated call does not queue the report twice.
qint64 LocalReportStore::enqueue(const ReportDraft &report, const QList<StoredPhoto> &photos)
{
    QSqlDatabase d = db(m_connection);
    Transaction t(d);
    if (!t.isOpen())
        return 0;
    QSqlQuery q(d);
    q.prepare(QStringLiteral("SELECT id FROM outbox WHERE idempotency_key = ?"));
    q.addBindValue(report.idempotencyKey);
    if (!run(q, "enqueue lookup"))
        return 0;
    qint64 id = 0;
    if (q.next()) {
        id = q.value(0).toLongLong();
    } else {
        q.prepare(QStringLiteral("INSERT INTO outbox (idempotency_key, body, queued_at) VALUES (?, ?, ?)"));
        q.addBindValue(report.idempotencyKey);
        q.addBindValue(QString::fromUtf8(report.toText()));
        q.addBindValue(QDateTime::currentMSecsSinceEpoch());
        if (!run(q, "enqueue"))
            return 0;
        id = q.lastInsertId().toLongLong();
        // The position keeps the pictures in the order given and is part of the primary key, so
        // the same picture may appear twice in one report.
        for (int i = 0; i < photos.size(); ++i) {
            q.prepare(QStringLiteral("INSERT INTO outbox_photo (outbox_id, position, hash, file_name, size)"
                                     " VALUES (?, ?, ?, ?, ?)"));
            q.addBindValue(id);
            q.addBindValue(i);
            q.addBindValue(photos.at(i).hash);
            q.addBindValue(photos.at(i).fileName);
            q.addBindValue(photos.at(i).size);
            if (!run(q, "enqueue photo"))
                return 0;
        }
    }
    // The draft became this queued report: the form starts empty again.
    q.prepare(QStringLiteral("DELETE FROM draft WHERE json_extract(body, '$.idempotencyKey') = ?"));
    // Only a draft with this report's key is dropped; one begun meanwhile under another key stays.
    q.addBindValue(report.idempotencyKey);
    if (!run(q, "enqueue drop draft"))
        return 0;
    return t.commit() ? id : 0;
}

// Turns the rows of an already executed kItemColumns query into items, going on from where the
// query stands. A negative limit reads to the end; unreadable rows are skipped and do not count
// towards the limit.
QList<OutboxItem> LocalReportStore::readItems(QSqlQuery &q, int limit) const
{
    QList<OutboxItem> items;
    // The limit is tested before q.next(), so no extra row is consumed. nextDue() depends on this
    // when it calls again with the same query for the following row.
    while ((limit < 0 || items.size() < limit) && q.next()) {
        auto report = ReportDraft::fromText(q.value(1).toString().toUtf8());
        if (!report) {
            qCWarning(lcStore) << "outbox row" << q.value(0).toLongLong() << "could not be read; it is kept";
            continue;
        }
        OutboxItem item;
        item.id = q.value(0).toLongLong();
        item.report = *report;
        item.attempts = q.value(2).toInt();
        item.nextAttemptAtMs = q.value(3).toLongLong();
        item.lastError = q.value(4).toString();
        item.held = q.value(5).toInt() != 0;
        items.append(item);
    }
    for (OutboxItem &item : items) {
        QSqlQuery p(db(m_connection));
        p.prepare(
            QStringLiteral("SELECT hash, file_name, size FROM outbox_photo WHERE outbox_id = ? ORDER BY position"));
        p.addBindValue(item.id);
        if (!run(p, "outbox photos"))
            continue;
        while (p.next())
            item.photos.append({ p.value(0).toString(), p.value(1).toString(), p.value(2).toLongLong() });
    }
    return items;
}

// Oldest first, with held reports included. A failed query reads as an empty list.
QList<OutboxItem> LocalReportStore::outbox() const
{
    QSqlQuery q(db(m_connection));
    q.prepare(kItemColumns + QStringLiteral(" ORDER BY id"));
    if (!run(q, "outbox"))
        return {};
    return readItems(q);
}

std::optional<OutboxItem> LocalReportStore::outboxItem(qint64 id) const
{
    QSqlQuery q(db(m_connection));
    q.prepare(kItemColumns + QStringLiteral(" WHERE id = ?"));
    q.addBindValue(id);
    if (!run(q, "outboxItem"))
        return std::nullopt;
    const QList<OutboxItem> items = readItems(q);
    return items.isEmpty() ? std::nullopt : std::optional<OutboxItem>(items.first());
}

// Returns the oldest due report the account may send, or else the time when the next one falls
// due. Without an account any report qualifies, and a report that names none qualifies for
// everyone. Example: nowMs is 1000, the account is "A", row 1 is due since 0 but belongs to "B",
// and row 2 is due at 5000. Row 1 is passed over, no item is set and nextWakeMs becomes 5000.
LocalReportStore::Due LocalReportStore::nextDue(qint64 nowMs, const std::optional<QString> &account) const
{
    Due due;
    QSqlQuery q(db(m_connection));
    q.prepare(kItemColumns + QStringLiteral(" WHERE held = 0 AND next_attempt_at <= ? ORDER BY id"));
    q.addBindValue(nowMs);
    if (!run(q, "nextDue"))
        return due;
    // A row whose text cannot be read is kept but skipped, as in outbox(), so
    // it does not hold up the rows after it.
    for (QList<OutboxItem> next = readItems(q, 1); !next.isEmpty(); next = readItems(q, 1)) {
        // Another person's report waits for that person's own session.
        const QString &queuedBy = next.first().report.account;
        if (account && !queuedBy.isEmpty() && queuedBy != *account)
            continue;
        due.item = next.first();
        return due;
    }
    // Strictly later than now: a due row just passed over for its account must not give a wake
    // time that has already gone by. Accounts are not looked at here, so the wake may turn out to
    // be for another person's report.
    q.prepare(QStringLiteral("SELECT MIN(next_attempt_at) FROM outbox WHERE held = 0 AND next_attempt_at > ?"));
    q.addBindValue(nowMs);
    // MIN over no rows still yields one row, holding NULL; then nextWakeMs is left unset.
    if (run(q, "nextWake") && q.next() && !q.value(0).isNull())
        due.nextWakeMs = q.value(0).toLongLong();
    return due;
}

// Counts rows without parsing them, so held and unreadable ones are included and the number can be
// higher than the size of outbox().
int LocalReportStore::outboxCount() const
{
    QSqlQuery q(db(m_connection));
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM outbox"));
    if (!run(q, "outboxCount") || !q.next())
        return 0;
    return q.value(0).toInt();
}

// Counts the try and sets when the next may start. A held row is left out by nextDue() whatever
// its time, until makeAllDue() releases it.
bool LocalReportStore::recordAttempt(qint64 id, qint64 nextAttemptAtMs, const QString &error, bool held)
{
    QSqlQuery q(db(m_connection));
    q.prepare(QStringLiteral("UPDATE outbox SET attempts = attempts + 1, next_attempt_at = ?, last_error = ?, held = ?"
                             " WHERE id = ?"));
    q.addBindValue(nextAttemptAtMs);
    q.addBindValue(error);
    q.addBindValue(held ? 1 : 0);
    q.addBindValue(id);
    return run(q, "recordAttempt");
}

// Releases held reports and ends the waits of the others. Rows already at 0 and not held are not
// touched, so a second call straight after changes nothing and counts no further try. The last
// error stays readable.
bool LocalReportStore::makeAllDue()
{
    QSqlQuery q(db(m_connection));
    // One statement, so one commit however many reports wait; the try counts
    // on as recordAttempt() would have counted it.
    q.prepare(QStringLiteral("UPDATE outbox SET attempts = attempts + 1, next_attempt_at = 0, held = 0"
                             " WHERE held = 1 OR next_attempt_at > 0"));
    return run(q, "makeAllDue");
}

// Takes a report out of the queue and then deletes the pictures no other report uses. False means
// the rows are still there; a picture file that could not be deleted does not change the result.
// If the program stops between the two parts, an unused file remains, but no row has lost its
// picture through this call.
bool LocalReportStore::remove(qint64 id)
{
    QSqlDatabase d = db(m_connection);
    QStringList hashes;
    {
        Transaction t(d);
        if (!t.isOpen())
            return false;
        QSqlQuery q(d);
        q.prepare(QStringLiteral("SELECT hash FROM outbox_photo WHERE outbox_id = ?"));
        q.addBindValue(id);
        if (!run(q, "remove photos"))
            return false;
        // Collected before the rows are deleted, since afterwards nothing links the pictures to
        // this report.
        while (q.next())
            hashes.append(q.value(0).toString());
        q.prepare(QStringLiteral("DELETE FROM outbox_photo WHERE outbox_id = ?"));
        q.addBindValue(id);
        if (!run(q, "remove photo rows"))
            return false;
        q.prepare(QStringLiteral("DELETE FROM outbox WHERE id = ?"));
        q.addBindValue(id);
        if (!run(q, "remove") || !t.commit())
            return false;
    }
    // Files go only after the rows are gone, and only those nothing else names.
    for (const QString &hash : std::as_const(hashes)) {
        QSqlQuery q(d);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM outbox_photo WHERE hash = ?"));
        q.addBindValue(hash);
        // photoPath() has no path for such a name, so it is logged and passed over while the
        // remaining pictures are still handled.
        if (!isPhotoHash(hash)) {
            qCWarning(lcStore).noquote() << "outbox row" << id
                                         << "names a photo that is not a hash; no file removed:" << hash.left(100);
            continue;
        }
        // The count runs after the commit, so this report's own rows are no longer in it and 0
        // means that no queued report names the picture. A hash listed twice comes by again and
        // finds the file already gone, which does no harm.
        if (run(q, "photo users") && q.next() && q.value(0).toInt() == 0)
            QFile::remove(photoPath(hash));
    }
    return true;
}
