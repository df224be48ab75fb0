/*
 * Exercises the local report store against real SQLite and picture files in a temporary folder
 * that is made anew for each test and data row. The tests act through the store's public calls,
 * then look at the outcome from outside: they reopen the folder, read files directly or use a
 * second, named SQL connection. Such a connection also plants states the store would not write
 * itself, such as a higher schema number or a foreign photo name. The last test drives
 * DraftAutosave over an open store and needs a running event loop for its delay.
 */
#include "core/outbox/DraftAutosave.h"
#include "core/outbox/LocalReportStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <optional>
#include <thread>
#include <vector>

namespace {
ReportDraft sampleDraft()
{
    // Each call makes a new draft with its own key, so two sample drafts count as two reports in
    // the outbox. A test that compares against a stored draft must therefore keep its copy instead
    // of calling this again.
    ReportDraft d = ReportDraft::create();
    d.title = QStringLiteral("Qaynaq tikişində çat");
    d.description = QStringLiteral("Ultrasəs yoxlamasında 3 sm çat");
    d.standard = QStringLiteral("ISO 5817 / 4.2");
    // The same entry stands here twice on purpose of the round trip: a store that merged
    // duplicates would fail the draft comparisons.
    d.persons = { QStringLiteral("Aqil Vemsurov"), QStringLiteral("Aqil Vemsurov") };
    d.raised = QStringLiteral("Podratçı");
    d.section = QStringLiteral("PORTAL");
    d.area = QStringLiteral("2p");
    d.finding = QStringLiteral("MÜŞAHİDƏ");
    d.root = QStringLiteral("Bəli");
    d.photoPaths = { QStringLiteral("/tmp/a b.jpg") };
    return d;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives an empty array both for a missing file and for an empty one, so comparing with non-empty
// bytes also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList asideFiles(const QString &folder)
{
    // The pattern needs a dot after "sqlite" and a dash later on. A name like
    // reports.sqlite.damaged-1 matches, while the live reports.sqlite and its companion
    // reports.sqlite-wal do not.
    return QDir(folder).entryList({ QStringLiteral("reports.sqlite.*-*") }, QDir::Files);
}
} // namespace

class TestLocalReportStore : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row. Replacing the
    // pointer deletes the previous folder with its contents, so no database or photo carries over.
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void draftSurvivesReopening()
    {
        const ReportDraft draft = sampleDraft();
        {
            // The inner block destroys the first store before the second one opens, so the draft
            // found later must have come from disk.
            LocalReportStore store;
            QVERIFY2(store.open(dir->path()), qPrintable(store.errorString()));
            QVERIFY(store.notice().isEmpty());
            QVERIFY(!store.loadDraft());
            QVERIFY(store.saveDraft(draft));
        }
        LocalReportStore store;
        QVERIFY(store.open(dir->path()));
        // Comparing whole optionals makes an absent draft an ordinary test failure instead of a
        // read of an empty optional.
        QCOMPARE(store.loadDraft(), std::optional<ReportDraft>(draft));
        QVERIFY(store.discardDraft());
        QVERIFY(!store.loadDraft());
    }

    void databaseRunsInWalMode()
    {
        LocalReportStore store;
        QVERIFY(store.open(dir->path()));
        QVERIFY(store.saveDraft(sampleDraft()));
        // WAL mode is recorded in the database file itself, so a separate connection sees what the
        // store set, not merely its own default.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        {
            db.setDatabaseName(store.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
            db.close();
        }
        // A connection may be removed only when no handle or query still refers to it, or Qt warns
        // that it is in use. The query ended with the block above; assigning an empty handle lets
        // go of the last reference.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    }

    void unreadableFileIsSetAsideNotEmptied_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("noticeWord");
        QTest::newRow("garbage") << QByteArray("this is not a database at all, just text\n").repeated(200)
                                 << QStringLiteral("damaged") << QStringLiteral("zədələnib");
        // The explicit length 16 keeps the zero byte that ends SQLite's magic string. With the 100
        // filler bytes the file has 116 bytes: it begins like a database, but its header fields
        // make no sense.
        QTest::newRow("truncated header") << QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\x01')
                                          << QStringLiteral("damaged") << QStringLiteral("zədələnib");
        // Empty content does not mean an empty file here: it tells the test body to build a real
        // database and then raise its schema number.
        QTest::newRow("newer version") << QByteArray() << QStringLiteral("newer") << QStringLiteral("daha yeni");
    }
    void unreadableFileIsSetAsideNotEmptied()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, suffix);
        QFETCH(QString, noticeWord);
        const QString path = QDir(dir->path()).filePath(QStringLiteral("reports.sqlite"));
        if (content.isEmpty()) {
            // A database a later version wrote: its schema number is higher than ours.
            {
                LocalReportStore store;
                QVERIFY(store.open(dir->path()));
                QVERIFY(store.saveDraft(sampleDraft()));
            }
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bump"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99"));
            // Closing the last connection to a WAL database moves the logged changes into the main
            // file. The bytes read below then include the raised version number and can be
            // compared with the file set aside.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("bump"));
        } else {
            writeFile(path, content);
        }
        const QByteArray before = readFile(path);

        LocalReportStore store;
        // Opening must succeed even over an unreadable file: the old file is moved away, a fresh
        // one takes its place, and the notice carries the news to the user.
        QVERIFY2(store.open(dir->path()), qPrintable(store.errorString()));
        QVERIFY2(store.notice().contains(noticeWord), qPrintable(store.notice()));
        const QStringList aside = asideFiles(dir->path());
        QCOMPARE(aside.size(), 1);
        QVERIFY(aside.first().contains(suffix));
        QVERIFY(store.notice().contains(aside.first()));
        // Byte equality shows that the old file was kept whole, so its contents can still be
        // recovered.
        QCOMPARE(readFile(QDir(dir->path()).filePath(aside.first())), before);
        // The fresh database works.
        QVERIFY(!store.loadDraft());
        QVERIFY(store.saveDraft(sampleDraft()));
        QCOMPARE(store.outboxCount(), 0);
    }

    void photosAreKeptUnderTheirContentHash()
    {
        LocalReportStore store;
        QVERIFY(store.open(dir->path()));
        // The size is 3145745 bytes, an odd number, so a copy made in even-sized blocks has to
        // handle a short last block.
        QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        // The shift changes the pattern every 512 bytes, so neighbouring blocks differ and a
        // swapped or repeated one would show. Byte 0 is 0, byte 1 is 131, and byte 512 is 1
        // instead of 0 again.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
        const QString a = dir->filePath(QStringLiteral("şəkil 1.jpg"));
        const QString b = dir->filePath(QStringLiteral("copy.JPG"));
        writeFile(a, bytes);
        writeFile(b, bytes);
        const auto pa = LocalReportStore::copyPhoto(store.photoFolder(), a);
        const auto pb = LocalReportStore::copyPhoto(store.photoFolder(), b);
        QVERIFY(pa && pb);
        QCOMPARE(pa->hash, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(pa->hash, pb->hash);
        // The user's file name travels beside the hash, because the kept file is named by the hash
        // alone, without an extension.
        QCOMPARE(pa->fileName, QStringLiteral("şəkil 1.jpg"));
        QCOMPARE(pa->size, bytes.size());
        QCOMPARE(readFile(store.photoPath(pa->hash)), bytes);
        // One file for the same content, and no temporary leftovers.
        QCOMPARE(QDir(store.photoFolder()).entryList(QDir::Files), QStringList { pa->hash });

        QString error;
        QVERIFY(!LocalReportStore::copyPhoto(store.photoFolder(), dir->filePath(QStringLiteral("gone.jpg")), &error));
        QVERIFY(error.contains(QStringLiteral("gone.jpg")));
    }

    // Reports filed one after another copy on several workers at once, often
    // the same picture: every copy succeeds and one file is kept.
    void sameContentCopiedAtOnceFromManyThreads()
    {
        LocalReportStore store;
        QVERIFY(store.open(dir->path()));
        const QByteArray bytes(256 * 1024, 'p');
        const QString source = dir->filePath(QStringLiteral("same.jpg"));
        writeFile(source, bytes);
        constexpr int kThreads = 8;
        std::array<std::optional<StoredPhoto>, kThreads> results;
        std::array<QString, kThreads> errors;
        {
            // The vector's end joins all the threads, so the results are read only after every
            // copy has finished. Each thread writes its own array elements and needs no lock; the
            // index is captured by value because the loop goes on changing it.
            std::vector<std::jthread> threads;
            for (int i = 0; i < kThreads; ++i)
                threads.emplace_back(
                    [&, i] { results[i] = LocalReportStore::copyPhoto(store.photoFolder(), source, &errors[i]); });
        }
        for (int i = 0; i < kThreads; ++i)
            QVERIFY2(results[i].has_value(), qPrintable(errors[i]));
        QCOMPARE(readFile(store.photoPath(results[0]->hash)), bytes);
        QCOMPARE(QDir(store.photoFolder()).entryList(QDir::Files), QStringList { results[0]->hash });
    }

    void enqueueTakesTheDraftAndIsIdempotent()
    {
        LocalReportStore store;
        QVERIFY(store.open(dir->path()));
        const QString photoFile = dir->filePath(QStringLiteral("p.png"));
        writeFile(photoFile, QByteArray("png bytes"));
        const auto photo = LocalReportStore::copyPhoto(store.photoFolder(), photoFile);
        QVERIFY(photo);

        ReportDraft draft = sampleDraft();
        QVERIFY(store.saveDraft(draft));
        const qint64 id = store.enqueue(draft, { *photo });
        QVERIFY(id > 0);
        QVERIFY(!store.loadDraft()); // the draft became the queued report
        // Queueing the same draft again returns the first row's id instead of failing, so a
        // repeated call adds no second report.
        QCOMPARE(store.enqueue(draft, { *photo }), id); // the same key is queued once
        QCOMPARE(store.outboxCount(), 1);

        // Another draft uses the same picture.
        ReportDraft other = sampleDraft();
        const qint64 id2 = store.enqueue(other, { *photo });
        QVERIFY(id2 > id);
        QVERIFY(store.saveDraft(sampleDraft())); // a draft with another key stays
        const QList<OutboxItem> items = store.outbox();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.first().report, draft);
        QCOMPARE(items.first().photos, QList<StoredPhoto> { *photo });

        // The arguments after the id are the time of the next try in milliseconds, the error text,
        // and whether the report is held. The attempt counter goes up by one within the call.
        QVERIFY(store.recordAttempt(id, 12345, QStringLiteral("bağlantı yoxdur"), false));
        const auto item = store.outboxItem(id);
        QVERIFY(item);
        QCOMPARE(item->attempts, 1);
        QCOMPARE(item->nextAttemptAtMs, 12345);
        QCOMPARE(item->lastError, QStringLiteral("bağlantı yoxdur"));

        // A photo file is shared by all the rows that name its hash, so removing a report deletes
        // the file only when no other row needs it. Here the first removal leaves it and the
        // second takes it.
        QVERIFY(store.remove(id));
        QVERIFY(QFile::exists(store.photoPath(photo->hash))); // still used by the second report
        QVERIFY(store.remove(id2));
        QVERIFY(!QFile::exists(store.photoPath(photo->hash)));
        QCOMPARE(store.outboxCount(), 0);
        QVERIFY(store.loadDraft());
    }

    // A kept photo's name in the outbox is its hash; a damaged or edited row
    // naming anything else (a path out of the photo folder, a file in it by
    // another name) removes no file and gives no path.
    void tamperedPhotoName_neverReachesAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inFolder"); // a file of that name can lie in the photo folder
        QTest::newRow("up and out") << QStringLiteral("../../victim.txt") << false;
        // The data function runs before init() has made the row's folder, so the real path cannot
        // be known yet; the test body puts it in.
        QTest::newRow("absolute path") << QStringLiteral("%ABS%") << false;
        // The first 64 characters alone would pass as a hash, so this row catches a check that
        // looks at the beginning and not at the whole name.
        QTest::newRow("hash then a path") << QString(64, u'a') + QStringLiteral("/../../../victim.txt") << false;
        QTest::newRow("the folder above") << QStringLiteral("..") << false;
        // Hashes are written in lower-case hex. Capitals have the right length and digits but
        // still name a different file where file names are case-sensitive.
        QTest::newRow("capital hex") << QString(64, u'A') << true;
        QTest::newRow("one digit short") << QString(63, u'a') << true;
    }
    void tamperedPhotoName_neverReachesAFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, inFolder);
        LocalReportStore store;
        // The store gets a subfolder, so the victim file beside it lies outside everything the
        // store keeps.
        QVERIFY(store.open(dir->filePath(QStringLiteral("data"))));
        const QString victim = dir->filePath(QStringLiteral("victim.txt"));
        writeFile(victim, QByteArray("not the store's"));
        if (name == QStringLiteral("%ABS%"))
            name = victim;
        // A file in the photo folder under the tampered name, where there can be one.
        if (inFolder)
            writeFile(QDir(store.photoFolder()).filePath(name), QByteArray("kept by another name"));
        const QString photoFile = dir->filePath(QStringLiteral("p.png"));
        writeFile(photoFile, QByteArray("png bytes"));
        const auto photo = LocalReportStore::copyPhoto(store.photoFolder(), photoFile);
        QVERIFY(photo);
        QVERIFY(LocalReportStore::isPhotoHash(photo->hash));
        const qint64 id = store.enqueue(sampleDraft(), { *photo });
        QVERIFY(id > 0);
        {
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
            db.setDatabaseName(store.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE outbox_photo SET hash = ? WHERE outbox_id = ?"));
            q.addBindValue(name);
            q.addBindValue(id);
            QVERIFY(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tamper"));

        // Reading the outbox hands back the stored name unchanged; the refusal comes later, when a
        // path is asked for or the row is removed.
        QCOMPARE(store.outbox().first().photos.first().hash, name);
        QVERIFY(!LocalReportStore::isPhotoHash(name));
        QVERIFY(store.photoPath(name).isEmpty());
        // The expected warning must be announced before the call that logs it, and the test fails
        // if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("names a photo that is not a hash")));
        QVERIFY(store.remove(id));
        QCOMPARE(store.outboxCount(), 0);
        QCOMPARE(readFile(victim), QByteArray("not the store's"));
        if (inFolder)
            QVERIFY(QFile::exists(QDir(store.photoFolder()).filePath(name)));
    }

    // The outbox sends the oldest report that is neither held nor waiting;
    // a row that cannot be read does not hold up the rows behind it.
    void nextDueSkipsHeldWaitingAndUnreadableRows()
    {
        LocalReportStore store;
        QVERIFY(store.open(dir->path()));
        qint64 ids[4] = {};
        for (qint64 &id : ids) {
            id = store.enqueue(sampleDraft(), {});
            QVERIFY(id > 0);
        }
        QCOMPARE(store.nextDue(1000).item->id, ids[0]);

        QVERIFY(store.recordAttempt(ids[0], 0, QStringLiteral("rədd edildi"), true)); // held
        QVERIFY(store.recordAttempt(ids[1], 5000, QStringLiteral("bağlantı yoxdur"), false)); // waits until 5000
        {
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spoil"));
            db.setDatabaseName(store.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("UPDATE outbox SET body = 'not json' WHERE id = %1").arg(ids[2])));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("spoil"));

        // At time 1000 the first row is held, the second waits until 5000 and the third has no
        // readable body, so the fourth is the one due.
        LocalReportStore::Due due = store.nextDue(1000);
        QVERIFY(due.item);
        QCOMPARE(due.item->id, ids[3]);
        QCOMPARE(due.item->report.title, sampleDraft().title);

        QVERIFY(store.remove(ids[3]));
        due = store.nextDue(1000);
        QVERIFY(!due.item);
        QCOMPARE(due.nextWakeMs, 5000); // the held one never wakes by itself
        // The limit is inclusive: a report waiting until 5000 is due at exactly 5000.
        QCOMPARE(store.nextDue(5000).item->id, ids[1]);

        QVERIFY(store.makeAllDue());
        QCOMPARE(store.nextDue(1000).item->id, ids[0]);
        QCOMPARE(store.outboxItem(ids[0])->attempts, 2);
        QCOMPARE(store.outboxItem(ids[1])->nextAttemptAtMs, 0);
        // Four were queued and one removed; the count includes the row whose body cannot be read.
        QCOMPARE(store.outboxCount(), 3); // the unreadable row is kept
    }

    void autosaveWritesWithinItsDelayAndDropsEmptyDrafts()
    {
        LocalReportStore store;
        QVERIFY(store.open(dir->path()));
        ReportDraft current = ReportDraft::create();
        // The autosave asks the lambda for the draft when it needs it. Both the store and the
        // captured draft are declared earlier, so they outlive it.
        DraftAutosave autosave(
            &store, [&current] { return current; }, nullptr, 200);
        QSignalSpy saved(&autosave, &DraftAutosave::saved);
        // Steady changes do not postpone the save.
        for (int i = 0; i < 10; ++i) {
            current.title += QLatin1Char('a');
            autosave.touch();
            QTest::qWait(30);
        }
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() >= 1, 1000);
        // An earlier save may have stored a shorter title, so this polls until all ten letters
        // have arrived.
        QTRY_COMPARE_WITH_TIMEOUT(store.loadDraft().value_or(ReportDraft {}).title, current.title, 1000);

        current.title.clear();
        autosave.touch();
        // Flushing acts at once, without waiting out the 200 ms. The draft still has its key, but
        // with the title gone it counts as empty and the stored copy is dropped.
        autosave.flush();
        QVERIFY(!autosave.pending());
        QVERIFY(!store.loadDraft()); // nothing typed, nothing kept
    }
};

// This main sets up a QCoreApplication without a GUI, which gives the autosave timer and the timed
// waits their event loop.
QTEST_GUILESS_MAIN(TestLocalReportStore)
#include "tst_localreportstore.moc"
