/*
 * Keeps reports, their photos' records and a hash-chained history in SQLite or PostgreSQL,
 * borrowing a pooled connection for each operation. Writes line up behind the single report_chain
 * row: a transaction updates it before reading what it decides on, so checks of keys, quotas and
 * versions cannot be overtaken by another writer. That row also hands out report, photo and
 * history numbers and holds the head of the chain. Filing, changing and seeding a report store the
 * new content first and then append a history row in the same transaction, so the row's digest
 * describes what was just stored. The verification pass later walks that chain and compares
 * reports with their newest digests.
 */
#include "reports/ReportStore.h"

#include "reports/HistoryKey.h"
#include "reports/ReportAnalysis.h"
#include "reports/ReportContent.h"
#include "reports/ReportJson.h"
#include "reports/SearchText.h"
#include "store/StoreError.h"

#include <sodium.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// Columns arrive as text. Empty text counts as 0, which callers also use for "not set" (no
// acceptor, an open stay); text that does not begin with a number, or one beyond 64 bits, makes
// std::stoll throw.
std::int64_t toInt(const std::string &text)
{
    return text.empty() ? 0 : std::stoll(text);
}

// The order is a contract with toReport, which reads by position: id is 0, the photo count 25,
// accepted_by_worker_id 30. A new column belongs at the end, or the positions after it shift. The
// subquery refers to report.id, so a statement using this list must expose its source under the
// name report.
constexpr const char *kColumns
    = "id, version, state, sender_user_id, sender_name, idempotency_key, sent_at, accept_deadline, "
      "accepted_by_user_id, accepted_by_name, accepted_at, timer_fixed, form_date, initiator, persons, raised_to, "
      "applies_to, section, area, title, finding_type, description, standard_clause, rca_required, office, "
      "(SELECT COUNT(*) FROM report_photo p WHERE p.report_id = report.id), section_id, area_id, person_ids, "
      "sender_worker_id, accepted_by_worker_id";

// Fills the report's own columns and the photo count; the photos and history vectors stay empty
// until a caller loads them with photosOf and historyOf.
Report toReport(const SqlConnection::Row &row)
{
    Report r;
    r.id = toInt(row.at(0));
    r.version = toInt(row.at(1));
    r.state = static_cast<int>(toInt(row.at(2)));
    r.senderUserId = toInt(row.at(3));
    r.senderName = row.at(4);
    r.idempotencyKey = row.at(5);
    r.sentAt = toInt(row.at(6));
    r.acceptDeadline = toInt(row.at(7));
    r.acceptedByUserId = toInt(row.at(8));
    r.acceptedByName = row.at(9);
    r.acceptedAt = toInt(row.at(10));
    r.timerFixed = static_cast<int>(toInt(row.at(11)));
    ReportFiling &f = r.form;
    f.date = row.at(12);
    f.initiator = row.at(13);
    f.persons = ReportJson::personsFromText(row.at(14));
    f.raisedTo = row.at(15);
    f.appliesTo = row.at(16);
    f.section = row.at(17);
    f.area = row.at(18);
    f.title = row.at(19);
    f.findingType = row.at(20);
    f.description = row.at(21);
    f.standardClause = row.at(22);
    f.rcaRequired = toInt(row.at(23)) != 0;
    r.office = ReportJson::officeFromText(row.at(24));
    r.photoCount = static_cast<int>(toInt(row.at(25)));
    f.sectionId = toInt(row.at(26));
    f.areaId = toInt(row.at(27));
    f.personIds = ReportJson::idsFromText(row.at(28));
    // Names and ids are parallel lists, so the ids are cut or padded with zeros to the number of
    // names: three names stored with the ids [4] give [4, 0, 0]. Code indexing both lists together
    // relies on equal lengths.
    f.personIds.resize(f.persons.size());
    r.senderWorkerId = toInt(row.at(29));
    r.acceptedByWorkerId = toInt(row.at(30));
    return r;
}

// Reads by position in the order of kHistoryColumns, 0 for seq up to 17 for signature_statement;
// the two have to change together.
HistoryRow toHistory(const SqlConnection::Row &row)
{
    HistoryRow h;
    h.seq = toInt(row.at(0));
    h.reportId = toInt(row.at(1));
    h.at = toInt(row.at(2));
    h.actorUserId = toInt(row.at(3));
    h.actorName = row.at(4);
    h.action = row.at(5);
    h.fromState = static_cast<int>(toInt(row.at(6)));
    h.toState = static_cast<int>(toInt(row.at(7)));
    h.changedFields = row.at(8);
    h.comment = row.at(9);
    h.signatureMeaning = row.at(10);
    h.prevHash = row.at(11);
    h.hash = row.at(12);
    h.chainVersion = static_cast<int>(toInt(row.at(13)));
    h.contentVersion = static_cast<int>(toInt(row.at(14)));
    h.contentDigest = row.at(15);
    h.signedDigest = row.at(16);
    h.signatureStatement = row.at(17);
    return h;
}

// The INSERT in appendHistory spells out the same columns separately, so a column added here also
// needs a value there, or toHistory reads back something other than what was hashed.
constexpr const char *kHistoryColumns
    = "seq, report_id, at, actor_user_id, actor_name, action, from_state, to_state, changed_fields, comment, "
      "signature_meaning, prev_hash, hash, chain_version, content_version, content_digest, signed_digest, "
      "signature_statement";

// Gives 32 bytes from libsodium's random generator. The constructor starts m_historyKey with such
// a key, so hashes made under it can be checked only by a store holding that same key.
std::string randomKey()
{
    std::string key(32, '\0');
    randombytes_buf(key.data(), key.size());
    return key;
}

} // namespace

class ReportStore::Lease final : public ConnectionPool::Lease
{
public:
    explicit Lease(ReportStore &store)
        : ConnectionPool::Lease(store.m_pool)
    { }
};

ReportStore::ReportStore(ConnectionFactory factory, std::size_t connections)
    : m_historyKey(randomKey())
    , m_pool(std::move(factory), connections)
{
    // One connection is borrowed just to learn the SQL dialect, which is then kept; search, filing
    // and the month calculation branch on it without asking again.
    auto first = m_pool.acquire();
    m_dialect = first->dialect();
    m_pool.release(std::move(first));
}

ReportStore::~ReportStore() = default;

std::unique_ptr<ReportStore> ReportStore::open(const std::string &url, std::size_t connections)
{
    return std::make_unique<ReportStore>(ConnectionPool::factoryFor(url), connections);
}

// Runs on the caller's connection, so inside a write transaction it sees that transaction's own
// uncommitted changes. contentDigest depends on this.
std::optional<Report> ReportStore::readReport(SqlConnection &c, std::int64_t id)
{
    const auto rows = c.query(std::string("SELECT ") + kColumns + " FROM report WHERE id = $1", { id });
    if (rows.empty())
        return std::nullopt;
    return toReport(rows.front());
}

std::vector<ReportPhoto> ReportStore::photosOf(SqlConnection &c, std::int64_t id)
{
    std::vector<ReportPhoto> out;
    for (const auto &row : c.query("SELECT id, position, sha256, content_type, bytes FROM report_photo "
                                   "WHERE report_id = $1 ORDER BY position",
             { id }))
        out.push_back(ReportPhoto {
            toInt(row.at(0)), static_cast<int>(toInt(row.at(1))), row.at(2), row.at(3), toInt(row.at(4)) });
    return out;
}

std::vector<HistoryRow> ReportStore::historyOf(SqlConnection &c, std::int64_t id)
{
    std::vector<HistoryRow> out;
    for (const auto &row :
        c.query(std::string("SELECT ") + kHistoryColumns + " FROM report_history WHERE report_id = $1 ORDER BY seq",
            { id }))
        out.push_back(toHistory(row));
    return out;
}

// Must run inside a write transaction that already holds the chain row, and after the report and
// its photos are in their final form, because the digest is taken from the tables and not from the
// caller's objects. The caller fills in who, when, what and the states; sequence, hashes and
// versions are set here.
void ReportStore::appendHistory(SqlConnection &c, HistoryRow row)
{
    // The chain row is already locked by this transaction (every write starts with it).
    const auto head
        = c.query("UPDATE report_chain SET last_seq = last_seq + 1 WHERE id = 1 RETURNING last_seq, last_hash", {});
    if (head.empty())
        throw StoreError("report_chain has no row");
    // The UPDATE above returned the incremented number but the still unchanged hash: with a head
    // at 41, the new row gets 42 and its prevHash is the hash of row 41.
    row.seq = toInt(head.front().at(0));
    row.prevHash = head.front().at(1);
    // Rows written here are version 2 of the chain; adoptHistoryKey looks for version 1 rows when
    // it seals the older part.
    row.chainVersion = 2;
    row.contentVersion = ReportContent::kVersion;
    row.contentDigest = contentDigest(c, row.reportId);
    if (!row.signatureMeaning.empty())
        row.signatureStatement = ReportContent::signatureStatement(row.signatureMeaning);
    // Hashing comes after the other fields are set. Changing one of them between this line and the
    // INSERT would store a row that differs from the one hashed.
    row.hash = HistoryChain::hashOf(row, m_historyKey);
    c.query("INSERT INTO report_history (seq, report_id, at, actor_user_id, actor_name, action, from_state, to_state, "
            "changed_fields, comment, signature_meaning, prev_hash, hash, chain_version, content_version, "
            "content_digest, signed_digest, signature_statement) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18)",
        { row.seq, row.reportId, row.at, row.actorUserId, std::string_view(row.actorName), std::string_view(row.action),
            std::int64_t { row.fromState }, std::int64_t { row.toState }, std::string_view(row.changedFields),
            std::string_view(row.comment), std::string_view(row.signatureMeaning), std::string_view(row.prevHash),
            std::string_view(row.hash), std::int64_t { row.chainVersion }, std::int64_t { row.contentVersion },
            std::string_view(row.contentDigest), std::string_view(row.signedDigest),
            std::string_view(row.signatureStatement) });
    // The head moves in the same transaction as the row, so the next writer links to this hash and
    // checkHistory finds the end of the chain where the head says it is.
    c.query("UPDATE report_chain SET last_hash = $1 WHERE id = 1", { std::string_view(row.hash) });
    if (row.fromState == row.toState)
        return; // an edit: the stay goes on
    // A move ends the report's open stay and begins the next one.
    c.query("UPDATE report_stay SET left_at = $1, length_ms = $1 - entered_at WHERE report_id = $2 AND left_at = 0",
        { row.at, row.reportId });
    // left_at = 0 marks the stay as open, and the next move closes it: entered at 1000 and left at
    // 4600 gives a length_ms of 3600. The month is worked out in the database from the offset in
    // report_stay_zone, the same one useZoneOffset applies when it rewrites existing stays.
    c.query("INSERT INTO report_stay (seq, report_id, state, entered_at, left_at, length_ms, month) "
            "SELECT $1, $2, $3, CAST($4 AS BIGINT), 0, 0, "
            + ReportAnalysis::calendarSql(m_dialect, "CAST($4 AS BIGINT)", "offset_seconds", false)
            + " FROM report_stay_zone WHERE id = 1",
        { row.seq, row.reportId, std::int64_t { row.toState }, row.at });
}

// Reads the report back through the given connection, with photos in position order, and digests
// that. Called before an update it describes the old content, called after it the new; apply uses
// both.
std::string ReportStore::contentDigest(SqlConnection &c, std::int64_t id)
{
    auto report = readReport(c, id);
    // Within a write the report was just inserted or found, so its absence means the transaction
    // is inconsistent and must not go on to record history.
    if (!report)
        throw StoreError("report " + std::to_string(id) + " is missing from its own change");
    report->photos = photosOf(c, id);
    return ReportContent::digest(*report);
}

// The key is looked up together with its sender, so the same key used by two senders names two
// different filings. The report comes back complete, with photos and history.
std::optional<Report> ReportStore::findByKey(std::int64_t senderUserId, const std::string &idempotencyKey)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) -> std::optional<Report> {
        const auto rows = c.query("SELECT id FROM report WHERE sender_user_id = $1 AND idempotency_key = $2",
            { senderUserId, std::string_view(idempotencyKey) });
        if (rows.empty())
            return std::nullopt;
        const std::int64_t id = toInt(rows.front().at(0));
        auto r = readReport(c, id);
        if (r) {
            r->photos = photosOf(c, id);
            r->history = historyOf(c, id);
        }
        return r;
    });
}

// Ends in one of three ways: a new report, the earlier report when this sender already used the
// key (created is false), or a refusal with no report in it. placePhotos is called only for a
// filing that passed the key and quota checks, so repeats and refusals move no files.
ReportStore::Filed ReportStore::file(const Caller &sender, const std::string &idempotencyKey, const ReportFiling &form,
    const std::vector<ReportPhoto> &photos, std::int64_t nowMs, std::int64_t acceptWindowMs,
    const std::function<bool()> &placePhotos)
{
    std::int64_t id = 0;
    bool created = false;
    Filed::Refused refused = Filed::Refused::No;
    std::int64_t retryAfterMs = 0;
    std::int64_t storedBytes = 0;
    {
        Lease lease(*this);
        lease.run([&](SqlConnection &c) {
            c.beginWrite();
            // Locks the chain row first: a second filing with the same key waits
            // here and then sees the first one's row.
            const auto counters
                = c.query("UPDATE report_chain SET last_report_id = last_report_id + 1, last_photo_id = last_photo_id "
                          "+ $1 WHERE id = 1 RETURNING last_report_id, last_photo_id",
                    { static_cast<std::int64_t>(photos.size()) });
            if (counters.empty())
                throw StoreError("report_chain has no row");
            // This runs before the quotas, so repeating a filing that already went through returns
            // its report even when the sender has since used up the hour.
            const auto existing = c.query("SELECT id FROM report WHERE sender_user_id = $1 AND idempotency_key = $2",
                { sender.userId, std::string_view(idempotencyKey) });
            if (!existing.empty()) {
                id = toInt(existing.front().at(0));
                // Rolling back also undoes the counter update above, so a repeated filing uses up
                // no report or photo numbers. The refusals below do the same.
                c.exec("ROLLBACK");
                return;
            }
            // The sender's quota, under the chain's lock: filings racing each
            // other are counted one after the other.
            if (m_quota.filingsPerHour > 0) {
                // Fetching no more rows than the quota is enough to tell whether it is used up.
                // Sorted by time, the first row is the oldest filing inside the hour; one sent
                // exactly an hour ago no longer counts. A quota of 0 turns the check off.
                const auto recent = c.query("SELECT sent_at FROM report WHERE sender_user_id = $1 AND sent_at > $2 "
                                            "ORDER BY sent_at LIMIT $3",
                    { sender.userId, nowMs - 3600 * 1000, std::int64_t { m_quota.filingsPerHour } });
                if (static_cast<int>(recent.size()) >= m_quota.filingsPerHour) {
                    refused = Filed::Refused::TooManyFilings;
                    // A place frees up when the oldest counted filing turns one hour old: sent 50
                    // minutes ago, it gives a wait of 600000 ms. The floor of 1000 ms keeps the
                    // answer from being zero or close to it.
                    retryAfterMs = std::max<std::int64_t>(toInt(recent.front().at(0)) + 3600 * 1000 - nowMs, 1000);
                    c.exec("ROLLBACK");
                    return;
                }
            }
            // A filing without photos skips this check, so a sender whose storage is full can
            // still file text.
            if (m_quota.storedBytes > 0 && !photos.empty()) {
                std::int64_t adding = 0;
                for (const ReportPhoto &p : photos)
                    adding += p.bytes;
                // The sum goes over photo rows, not distinct files: the same picture attached to
                // two reports counts twice.
                const auto stored = c.query("SELECT COALESCE(SUM(p.bytes), 0) FROM report_photo p JOIN report r ON "
                                            "r.id = p.report_id WHERE r.sender_user_id = $1",
                    { sender.userId });
                storedBytes = stored.empty() ? 0 : toInt(stored.front().at(0));
                // Filling the quota exactly is allowed: with a quota of 100 bytes and 90 stored,
                // 10 more pass and 11 are refused. Nothing is stored in part; the whole filing is
                // turned down.
                if (storedBytes + adding > m_quota.storedBytes) {
                    refused = Filed::Refused::StorageFull;
                    c.exec("ROLLBACK");
                    return;
                }
            }
            // The files are moved while the chain row is locked and before their names are
            // committed. removeUnnamedPhotos takes the same lock before deleting, so it cannot
            // remove a file in this gap. A crash here can leave a file that no report names, but
            // not a committed report whose files were never placed.
            if (placePhotos && !placePhotos())
                throw StoreError("a photo could not be moved into the photo folder");
            id = toInt(counters.front().at(0));
            // The counter already includes this filing's photos: with 3 photos and a returned
            // value of 13, the ids are 11, 12 and 13. With no photos the result goes unused.
            const std::int64_t firstPhoto
                = toInt(counters.front().at(1)) - static_cast<std::int64_t>(photos.size()) + 1;
            const std::string persons = ReportJson::personsToText(form.persons);
            const std::string office = ReportJson::officeToText({});
            // The newline keeps the last word of the title from running into the first word of the
            // description. Both the column and the SQLite index get this same folded text.
            const std::string search = SearchText::fold(form.title + "\n" + form.description);
            // A new report starts at version 1 in state 1, with no acceptor and timer_fixed at -1.
            // The deadline is the sent time plus the window, both in milliseconds.
            c.query("INSERT INTO report (id, version, state, sender_user_id, sender_name, idempotency_key, sent_at, "
                    "accept_deadline, accepted_by_user_id, accepted_by_name, accepted_at, timer_fixed, form_date, "
                    "initiator, persons, raised_to, applies_to, section, area, title, finding_type, description, "
                    "standard_clause, rca_required, office, search_text) VALUES ($1, 1, 1, $2, $3, $4, $5, $6, 0, '', "
                    "0, -1, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20)",
                { id, sender.userId, std::string_view(sender.name), std::string_view(idempotencyKey), nowMs,
                    nowMs + acceptWindowMs, std::string_view(form.date), std::string_view(form.initiator),
                    std::string_view(persons), std::string_view(form.raisedTo), std::string_view(form.appliesTo),
                    std::string_view(form.section), std::string_view(form.area), std::string_view(form.title),
                    std::string_view(form.findingType), std::string_view(form.description),
                    std::string_view(form.standardClause), std::int64_t { form.rcaRequired ? 1 : 0 },
                    std::string_view(office), std::string_view(search) });
            // Has to come before appendHistory, which reads the report back for its digest; ids
            // written afterwards would be missing from what it read.
            storePeople(c, id, form, sender.workerId);
            // On SQLite the full-text index is a table of its own, whose rowid must equal the
            // report id because list joins on it. PostgreSQL searches use report.search_vector, so
            // no index row is written there.
            if (m_dialect == SqlConnection::Dialect::Sqlite)
                c.query(
                    "INSERT INTO report_search (rowid, search_text) VALUES ($1, $2)", { id, std::string_view(search) });
            // Positions count from 1 in the order the photos were handed in, while the ids
            // continue from firstPhoto.
            for (std::size_t i = 0; i < photos.size(); ++i)
                c.query("INSERT INTO report_photo (id, report_id, position, sha256, content_type, bytes) "
                        "VALUES ($1, $2, $3, $4, $5, $6)",
                    { firstPhoto + static_cast<std::int64_t>(i), id, static_cast<std::int64_t>(i + 1),
                        std::string_view(photos[i].sha256), std::string_view(photos[i].contentType), photos[i].bytes });
            // fromState is not set, which sets the filing apart from an edit: appendHistory opens
            // the first stay when the two states differ.
            HistoryRow row;
            row.reportId = id;
            row.at = nowMs;
            row.actorUserId = sender.userId;
            row.actorName = sender.name;
            row.action = "filed";
            row.toState = 1;
            appendHistory(c, std::move(row));
            c.exec("COMMIT");
            created = true;
        });
    }
    // The refusal is carried out of the lambda in local variables. id is still 0 here, so this
    // return must precede the read-back below.
    if (refused != Filed::Refused::No) {
        Filed out;
        out.refused = refused;
        out.retryAfterMs = retryAfterMs;
        out.storedBytes = storedBytes;
        return out;
    }
    // Runs once the commit is done and the lease's block has ended, and not for a repeated filing.
    if (created && afterFileCommit)
        afterFileCommit(id);
    // Reads the report afresh, so a new and a repeated filing answer with the same complete form.
    // The lease above has ended by now, so one filing does not hold two connections.
    auto report = get(id);
    if (!report)
        throw StoreError("a filed report cannot be read back");
    return Filed { std::move(*report), created };
}

// Gives the number of filings after sinceMs, capped at limit, and the time of the oldest of them,
// or 0 when there are none. It takes no lock, so another filing may follow at once; the binding
// check is the one inside file.
std::pair<int, std::int64_t> ReportStore::filingsSince(std::int64_t senderUserId, std::int64_t sinceMs, int limit)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) {
        const auto rows
            = c.query("SELECT sent_at FROM report WHERE sender_user_id = $1 AND sent_at > $2 ORDER BY sent_at LIMIT $3",
                { senderUserId, sinceMs, std::int64_t { limit } });
        return std::pair { static_cast<int>(rows.size()),
            rows.empty() ? std::int64_t { 0 } : toInt(rows.front().at(0)) };
    });
}

// Calls remove for each given hash that no photo row names, and returns how many calls were made.
// The callback reports nothing back, so a file it could not delete is counted as well. Hashes
// given twice are handled once.
std::size_t ReportStore::removeUnnamedPhotos(
    const std::vector<std::string> &sha256s, const std::function<void(const std::string &)> &remove)
{
    // First without the lock: most files are named, and one pass over the
    // names keeps the locked part to the few that may be orphans.
    std::set<std::string> unnamed(sha256s.begin(), sha256s.end());
    if (unnamed.empty())
        return 0;
    {
        Lease lease(*this);
        lease.run([&](SqlConnection &c) {
            for (const auto &row : c.query("SELECT DISTINCT sha256 FROM report_photo", {}))
                unnamed.erase(row.at(0));
        });
    }
    std::vector<std::string> left(unnamed.begin(), unnamed.end());
    std::size_t removed = 0;
    // Each batch is a transaction of its own, so filings waiting for the chain row get their turn
    // in between: 450 candidates are handled as 200, 200 and 50.
    constexpr std::size_t batch = 200;
    for (std::size_t from = 0; from < left.size(); from += batch) {
        const std::size_t to = std::min(left.size(), from + batch);
        Lease lease(*this);
        lease.run([&](SqlConnection &c) {
            c.beginWrite();
            // The chain row is the lock every filing takes before it places its files.
            c.query("UPDATE report_chain SET last_seq = last_seq WHERE id = 1", {});
            // The names are asked for again under the lock, because a filing may have committed
            // one of these hashes since the first pass.
            std::string sql = "SELECT DISTINCT sha256 FROM report_photo WHERE sha256 IN (";
            std::vector<SqlConnection::Param> params;
            for (std::size_t i = from; i < to; ++i) {
                // Placeholders restart at $1 in every batch, hence the subtraction of from: in the
                // second batch i = 200 gives $1 and i = 201 gives $2.
                sql += (i == from ? "$" : ", $") + std::to_string(i - from + 1);
                params.emplace_back(std::string_view(left[i]));
            }
            sql += ")";
            std::set<std::string> named;
            for (const auto &row : c.query(sql, params))
                named.insert(row.at(0));
            for (std::size_t i = from; i < to; ++i)
                if (!named.count(left[i])) {
                    // Must happen before the COMMIT. Once the lock is gone, a filing could place
                    // and name this very file between the check and the removal.
                    remove(left[i]);
                    ++removed;
                }
            c.exec("COMMIT");
        });
    }
    return removed;
}

std::optional<Report> ReportStore::get(std::int64_t id)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) -> std::optional<Report> {
        auto r = readReport(c, id);
        if (r) {
            r->photos = photosOf(c, id);
            r->history = historyOf(c, id);
        }
        return r;
    });
}

// The photo must belong to the given report; a photo id from another report gives nullopt. Callers
// that checked access to the report rely on this.
std::optional<ReportPhoto> ReportStore::photo(std::int64_t reportId, std::int64_t photoId)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) -> std::optional<ReportPhoto> {
        const auto rows = c.query("SELECT id, position, sha256, content_type, bytes FROM report_photo "
                                  "WHERE report_id = $1 AND id = $2",
            { reportId, photoId });
        if (rows.empty())
            return std::nullopt;
        const auto &row = rows.front();
        return ReportPhoto { toInt(row.at(0)), static_cast<int>(toInt(row.at(1))), row.at(2), row.at(3),
            toInt(row.at(4)) };
    });
}

namespace {
// Names the placeholder for the value about to be added, so it has to be called before the
// matching emplace_back: with two values present it returns $3.
std::string nextParam(const std::vector<SqlConnection::Param> &params)
{
    return "$" + std::to_string(params.size() + 1);
}

// The conditions of a list other than the search, on `idColumn` for the cursor.
std::string listFilters(
    const ReportStore::ListQuery &q, const std::string &idColumn, std::vector<SqlConnection::Param> &params)
{
    // Every condition starts with AND, so the statement must already have a WHERE, which is why
    // the callers write WHERE 1 = 1. Numbering goes on from whatever params already holds.
    std::string sql;
    // State 0, an empty section and a cursor of 0 mean "no condition", while for the sender it is
    // a negative id; sender 0 does filter.
    if (q.state != 0) {
        sql += " AND state = " + nextParam(params);
        params.emplace_back(std::int64_t { q.state });
    }
    if (!q.section.empty()) {
        sql += " AND section = " + nextParam(params);
        params.emplace_back(std::string_view(q.section));
    }
    // Widens "own reports" by those of one section: sender 7 with section 3 gives (sender_user_id
    // = $1 OR section_id = $2). The parentheses matter, since without them the OR would escape the
    // conditions joined by AND. The section has no effect without a sender.
    if (q.senderUserId >= 0 && q.orSectionId > 0) {
        sql += " AND (sender_user_id = " + nextParam(params);
        params.emplace_back(q.senderUserId);
        sql += " OR section_id = " + nextParam(params) + ")";
        params.emplace_back(q.orSectionId);
    } else if (q.senderUserId >= 0) {
        sql += " AND sender_user_id = " + nextParam(params);
        params.emplace_back(q.senderUserId);
    }
    // The cursor is the last id of the previous page and is itself left out: descending after 40
    // with a limit of 2 gives 39 and 38 if both match. Deleted or newly added rows do not shift
    // later pages, as an offset would.
    if (q.after > 0) {
        sql += " AND " + idColumn + (q.descending ? " < " : " > ") + nextParam(params);
        params.emplace_back(q.after);
    }
    return sql;
}
} // namespace

// The reports carry photoCount but neither photos nor history; get loads those for a single
// report.
std::vector<Report> ReportStore::list(const ListQuery &q)
{
    if (!q.words.empty() && m_dialect == SqlConnection::Dialect::Postgres)
        return searchPostgres(q);
    // The statement is put together from fixed fragments; every value is a parameter.
    // A search on SQLite walks the full-text index in id order and stops at the
    // page's end (the index holds the report's id as its rowid); matching the
    // whole index first and then sorting costs several times more for a common word.
    const bool fts = !q.words.empty();
    // The cursor and the ORDER BY must use the same column. For a search that is the index's
    // rowid, which lets SQLite follow the index order instead of sorting.
    const std::string idColumn = fts ? "report_search.rowid" : "id";
    std::string sql = std::string("SELECT ") + kColumns
        + (fts ? " FROM report_search JOIN report ON report.id = report_search.rowid WHERE 1 = 1"
               : " FROM report WHERE 1 = 1");
    std::vector<SqlConnection::Param> params;
    sql += listFilters(q, idColumn, params);
    // Declared outside the block because params is given a view of this text and the query runs
    // after the block has ended.
    std::string match;
    if (fts) {
        match = SearchText::sqliteQuery(q.words);
        sql += " AND report_search MATCH " + nextParam(params);
        params.emplace_back(std::string_view(match));
    }
    sql += " ORDER BY " + idColumn + (q.descending ? " DESC" : " ASC") + " LIMIT " + nextParam(params);
    params.emplace_back(std::int64_t { q.limit });

    Lease lease(*this);
    return lease.run([&](SqlConnection &c) {
        std::vector<Report> out;
        for (const auto &row : c.query(sql, params))
            out.push_back(toReport(row));
        return out;
    });
}

// PostgreSQL estimates a search's matches from lexeme statistics that say
// little about word starts or about words that come together: it may take a
// common pair of words for a rare one (and read every match through the GIN
// index and sort tens of thousands of rows for one page) or a rare word for a
// common one (and walk the primary key through most of the table). A page
// therefore looks first at the next `m_searchWindow` reports in list order (an
// index walk that stops early): a common search fills its page there. Only
// when it does not, the rest is asked of the full-text index from the
// window's end on, where the matches are now known to be few.
std::vector<Report> ReportStore::searchPostgres(const ListQuery &q)
{
    const std::string match = SearchText::postgresQuery(q.words);
    const std::string order = q.descending ? " DESC" : " ASC";
    const int lookAhead = m_searchWindow;

    // Each fragment is appended on its own: the parameter numbers follow the
    // order the values are added in.
    std::vector<SqlConnection::Param> windowParams;
    // The inner query applies the filters and the cursor before its LIMIT, so the window counts
    // reports this list could show, not all reports. The alias AS report is needed by the photo
    // count subquery in kColumns, which refers to report.id.
    std::string window = std::string("SELECT ") + kColumns + " FROM (SELECT * FROM report WHERE 1 = 1";
    window += listFilters(q, "id", windowParams);
    window += " ORDER BY id" + order + " LIMIT " + nextParam(windowParams);
    windowParams.emplace_back(std::int64_t { lookAhead });
    window += ") AS report WHERE search_vector @@ to_tsquery('simple', " + nextParam(windowParams) + ")";
    windowParams.emplace_back(std::string_view(match));
    window += " ORDER BY id" + order + " LIMIT " + nextParam(windowParams);
    windowParams.emplace_back(std::int64_t { q.limit });

    std::vector<SqlConnection::Param> endParams;
    // Finds the id of the window's last report by skipping all but one of them: a look-ahead of
    // 1000 becomes OFFSET 999. It repeats the window's filters and order, since otherwise it would
    // point to a different report.
    std::string windowEnd = "SELECT id FROM report WHERE 1 = 1";
    windowEnd += listFilters(q, "id", endParams);
    windowEnd += " ORDER BY id" + order + " OFFSET " + nextParam(endParams) + " LIMIT 1";
    endParams.emplace_back(std::int64_t { lookAhead - 1 });

    Lease lease(*this);
    return lease.run([&](SqlConnection &c) {
        std::vector<Report> out;
        for (const auto &row : c.query(window, windowParams))
            out.push_back(toReport(row));
        // A full page ends here, without touching the full-text index for the rest of the table.
        if (static_cast<int>(out.size()) >= q.limit)
            return out;
        const auto end = c.query(windowEnd, endParams);
        if (end.empty())
            return out; // the window held every report left
        // Continues right behind the window with what the page still lacks: if 12 of 50 matches
        // were found and the window ended at id 4001, the second search starts after 4001 with a
        // limit of 38. The two parts neither overlap nor leave a gap, and appending them keeps the
        // order.
        ListQuery rest = q;
        rest.after = toInt(end.front().at(0));
        rest.limit = q.limit - static_cast<int>(out.size());
        std::vector<SqlConnection::Param> params;
        std::string sql = std::string("SELECT ") + kColumns + " FROM report WHERE 1 = 1";
        sql += listFilters(rest, "id", params);
        sql += " AND search_vector @@ to_tsquery('simple', " + nextParam(params) + ")";
        params.emplace_back(std::string_view(match));
        // "id + 0": the matches are few, so read them through the full-text
        // index and sort them; ordered by the bare id the planner may walk
        // the primary key instead and test every report after the window.
        sql += " ORDER BY id + 0" + order + " LIMIT " + nextParam(params);
        params.emplace_back(std::int64_t { rest.limit });
        for (const auto &row : c.query(sql, params))
            out.push_back(toReport(row));
        return out;
    });
}

// Applies one change to a report if it is still at the version the caller saw, and records it in
// the history in the same transaction. Both early returns roll back, leaving report and history as
// they were.
ReportStore::Outcome ReportStore::apply(const Change &change)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) {
        c.beginWrite();
        // Changes nothing; it takes the chain row's lock, so the version read next cannot be
        // changed by another writer before this transaction ends.
        c.query("UPDATE report_chain SET last_seq = last_seq WHERE id = 1", {});
        const auto current = c.query("SELECT version, state FROM report WHERE id = $1", { change.id });
        if (current.empty()) {
            c.exec("ROLLBACK");
            return Outcome::NotFound;
        }
        // Of two changes made against version 4, the first moves the report to 5 and the second
        // finds 5 instead of 4 and is Stale. Each branch below therefore has to raise the version.
        if (toInt(current.front().at(0)) != change.expectedVersion) {
            c.exec("ROLLBACK");
            return Outcome::Stale;
        }
        const int fromState = static_cast<int>(toInt(current.front().at(1)));
        // A signature approves what the signer saw: the report at the version named.
        const std::string signedDigest = change.signatureMeaning.empty() ? std::string() : contentDigest(c, change.id);
        if (change.office) {
            // An edit keeps the state (toState is the report's own); a signed
            // step with a text of its own moves it in the same update.
            const std::string office = ReportJson::officeToText(*change.office);
            // Cause and due date are stored twice, inside the office text and in columns of their
            // own, so both are written in one statement to stay in step. When office fields are
            // present, setAccepted is not looked at.
            const OfficeFields &o = *change.office;
            c.query("UPDATE report SET version = version + 1, office = $1, cause_id = $2, cause_name = $3, "
                    "action_due_date = $4, state = $5 WHERE id = $6",
                { std::string_view(office), std::string_view(o.causeId), std::string_view(o.causeName),
                    std::string_view(o.actionDueDate), std::int64_t { change.toState }, change.id });
        } else if (change.setAccepted) {
            c.query("UPDATE report SET version = version + 1, state = $1, accepted_by_user_id = $2, "
                    "accepted_by_name = $3, accepted_at = $4, accepted_by_worker_id = $5 WHERE id = $6",
                { std::int64_t { change.toState }, change.actor.userId, std::string_view(change.actor.name),
                    change.nowMs, change.actor.workerId, change.id });
        } else {
            c.query("UPDATE report SET version = version + 1, state = $1 WHERE id = $2",
                { std::int64_t { change.toState }, change.id });
        }
        HistoryRow row;
        row.reportId = change.id;
        row.at = change.nowMs;
        row.actorUserId = change.actor.userId;
        row.actorName = change.actor.name;
        row.action = change.action;
        row.fromState = fromState;
        row.toState = change.toState;
        row.changedFields = change.changedFields;
        row.comment = change.comment;
        row.signatureMeaning = change.signatureMeaning;
        // Taken before the update, whereas appendHistory adds the digest of the content after it;
        // a signed row thus records both what was approved and what resulted.
        row.signedDigest = signedDigest;
        appendHistory(c, std::move(row));
        c.exec("COMMIT");
        return Outcome::Done;
    });
}

// Writes the ids that go with the names already stored on the report. It runs in the caller's
// transaction and touches neither the version nor the history, so on its own it is not a recorded
// change.
void ReportStore::storePeople(SqlConnection &c, std::int64_t id, const ReportFiling &form, std::int64_t senderWorkerId)
{
    const std::string ids = ReportJson::idsToText(form.personIds);
    c.query("UPDATE report SET section_id = $1, area_id = $2, person_ids = $3, sender_worker_id = $4 WHERE id = $5",
        { form.sectionId, form.areaId, std::string_view(ids), senderWorkerId, id });
}

// A hidden worker is treated as missing, which leaves the caller with nullopt for both.
std::optional<std::string> ReportStore::workerName(std::int64_t id)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) -> std::optional<std::string> {
        const auto rows = c.query("SELECT name, surname FROM worker WHERE id = $1 AND hidden = 0", { id });
        if (rows.empty())
            return std::nullopt;
        const std::string &name = rows.front().at(0);
        const std::string &surname = rows.front().at(1);
        // The space is added only when both parts exist, so a single part comes back without a
        // stray blank at either end.
        return name.empty() || surname.empty() ? name + surname : name + " " + surname;
    });
}

std::optional<ReportStore::Area> ReportStore::area(std::int64_t id)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) -> std::optional<Area> {
        const auto rows = c.query("SELECT name, section_id FROM under_section WHERE id = $1 AND hidden = 0", { id });
        if (rows.empty())
            return std::nullopt;
        return Area { rows.front().at(0), toInt(rows.front().at(1)) };
    });
}

// If several sections share the name, the lowest id is chosen, so the answer does not depend on
// row order. The comparison is exact, and 0 stands for no match.
std::int64_t ReportStore::sectionIdByName(const std::string &name)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) {
        const auto rows = c.query("SELECT MIN(id) FROM catalogue_record WHERE catalogue = 'section' AND name = $1",
            { std::string_view(name) });
        return rows.empty() ? std::int64_t { 0 } : toInt(rows.front().at(0));
    });
}

// Unlike workerName and area, this does not look at a hidden flag.
std::optional<std::string> ReportStore::catalogueName(std::string_view catalogue, std::int64_t id)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) -> std::optional<std::string> {
        const auto rows
            = c.query("SELECT name FROM catalogue_record WHERE catalogue = $1 AND id = $2", { catalogue, id });
        if (rows.empty())
            return std::nullopt;
        return rows.front().at(0);
    });
}

// Sets the zone offset by which stays are assigned to months. Since the month is stored with each
// stay, a new offset means recalculating all of them together with the stored offset, in one
// transaction.
void ReportStore::useZoneOffset(std::int64_t offsetSeconds)
{
    // The last offset applied is remembered in an atomic, so repeated calls with the same value
    // need neither a connection nor the lock.
    if (m_stayZone.load() == offsetSeconds)
        return;
    Lease lease(*this);
    lease.run([&](SqlConnection &c) {
        // Behind the chain row's lock, like every write: no stay is begun
        // with the old offset after the re-monthing.
        c.beginWrite();
        c.query("UPDATE report_chain SET last_seq = last_seq WHERE id = 1", {});
        const auto rows = c.query("SELECT offset_seconds FROM report_stay_zone WHERE id = 1", {});
        if (rows.empty())
            throw StoreError("report_stay_zone has no row");
        // The database already uses this offset, for instance from an earlier run, so the stays
        // are left alone. The return leaves only the lambda, and the value is still remembered
        // below.
        if (toInt(rows.front().at(0)) == offsetSeconds) {
            c.exec("ROLLBACK");
            return;
        }
        c.query("UPDATE report_stay SET month = " + ReportAnalysis::calendarSql(m_dialect, "entered_at", "$1", false),
            { offsetSeconds });
        c.query("UPDATE report_stay_zone SET offset_seconds = $1 WHERE id = 1", { offsetSeconds });
        c.exec("COMMIT");
    });
    // Reached only when the transaction did not throw; after a failure the old value stays and the
    // next call tries again.
    m_stayZone.store(offsetSeconds);
}

// Lends the connection for the length of the call. No transaction is begun here, so the work sees
// separate statements unless it begins one itself.
void ReportStore::read(const std::function<void(SqlConnection &)> &work)
{
    Lease lease(*this);
    lease.run([&](SqlConnection &c) { work(c); });
}

bool ReportStore::empty()
{
    Lease lease(*this);
    return lease.run([](SqlConnection &c) { return c.query("SELECT id FROM report LIMIT 1", {}).empty(); });
}

// Stores a ready-made report under the id and state it carries, bypassing the key check, the
// quotas and the placing of photo files. It otherwise follows the steps of file, so the sample can
// be searched and passes the history check.
void ReportStore::insertSample(const Report &r)
{
    Lease lease(*this);
    lease.run([&](SqlConnection &c) {
        c.beginWrite();
        c.query(
            "UPDATE report_chain SET last_report_id = CASE WHEN last_report_id < $1 THEN $1 ELSE last_report_id END, "
            "last_photo_id = last_photo_id + $2 WHERE id = 1",
            { r.id, static_cast<std::int64_t>(r.photos.size()) });
        // The report counter is only ever raised: at 10, a sample with id 15 moves it to 15 and
        // the next filing gets 16, while a sample with id 4 leaves it at 10.
        const std::int64_t lastPhoto
            = toInt(c.query("SELECT last_photo_id FROM report_chain WHERE id = 1", {}).front().at(0));
        const ReportFiling &f = r.form;
        const std::string persons = ReportJson::personsToText(f.persons);
        const std::string office = ReportJson::officeToText(r.office);
        const std::string search = SearchText::fold(f.title + "\n" + f.description);
        c.query("INSERT INTO report (id, version, state, sender_user_id, sender_name, idempotency_key, sent_at, "
                "accept_deadline, accepted_by_user_id, accepted_by_name, accepted_at, timer_fixed, form_date, "
                "initiator, persons, raised_to, applies_to, section, area, title, finding_type, description, "
                "standard_clause, rca_required, office, search_text, cause_id, cause_name, action_due_date) VALUES "
                "($1, 1, $2, $3, $4, '', $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, "
                "$21, $22, $23, $24, $25, $26, $27)",
            { r.id, std::int64_t { r.state }, r.senderUserId, std::string_view(r.senderName), r.sentAt,
                r.acceptDeadline, r.acceptedByUserId, std::string_view(r.acceptedByName), r.acceptedAt,
                std::int64_t { r.timerFixed }, std::string_view(f.date), std::string_view(f.initiator),
                std::string_view(persons), std::string_view(f.raisedTo), std::string_view(f.appliesTo),
                std::string_view(f.section), std::string_view(f.area), std::string_view(f.title),
                std::string_view(f.findingType), std::string_view(f.description), std::string_view(f.standardClause),
                std::int64_t { f.rcaRequired ? 1 : 0 }, std::string_view(office), std::string_view(search),
                std::string_view(r.office.causeId), std::string_view(r.office.causeName),
                std::string_view(r.office.actionDueDate) });
        storePeople(c, r.id, f, r.senderWorkerId);
        if (m_dialect == SqlConnection::Dialect::Sqlite)
            c.query(
                "INSERT INTO report_search (rowid, search_text) VALUES ($1, $2)", { r.id, std::string_view(search) });
        // Starts one below the first new id because the loop increments before use: with the
        // counter now at 22 and two photos, it starts at 20 and gives 21 and 22.
        std::int64_t photoId = lastPhoto - static_cast<std::int64_t>(r.photos.size());
        for (const ReportPhoto &p : r.photos)
            c.query("INSERT INTO report_photo (id, report_id, position, sha256, content_type, bytes) "
                    "VALUES ($1, $2, $3, $4, $5, $6)",
                { ++photoId, r.id, std::int64_t { p.position }, std::string_view(p.sha256),
                    std::string_view(p.contentType), p.bytes });
        // One row stands for the sample's whole past: its stay begins in the final state at the
        // time of sending, with no trace of steps in between.
        HistoryRow row;
        row.reportId = r.id;
        row.at = r.sentAt;
        row.actorUserId = r.senderUserId;
        row.actorName = r.senderName;
        row.action = "filed";
        row.toState = r.state;
        row.comment = "sample data";
        appendHistory(c, std::move(row));
        c.exec("COMMIT");
    });
}

// Ties this database to the key in use: the first key to arrive is recorded by its id, and a
// different one is rejected later. Returns true only when this call sealed the version 1 rows, so
// a second call returns false.
bool ReportStore::adoptHistoryKey()
{
    const std::string id = HistoryKey::id(m_historyKey);
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) {
        c.beginWrite();
        const auto head
            = c.query("UPDATE report_chain SET last_seq = last_seq WHERE id = 1 RETURNING key_id, legacy_seal", {});
        if (head.empty())
            throw StoreError("report_chain has no row");
        const std::string recorded = head.front().at(0);
        // Checked before anything is written, so a server started with the wrong key can neither
        // seal the old rows nor add its id.
        if (!recorded.empty() && recorded != id) {
            c.exec("ROLLBACK");
            throw StoreError("the report history of this database is keyed with another history key (id " + recorded
                + ", this one " + id + "): give the server that key's file with --history-key");
        }
        bool sealed = false;
        // An existing seal is never replaced. Without one, the newest version 1 row is sealed by
        // its number and hash; if there are no such rows, the seal stays empty and the next call
        // looks again.
        if (head.front().at(1).empty()) {
            const auto last
                = c.query("SELECT seq, hash FROM report_history WHERE chain_version = 1 ORDER BY seq DESC LIMIT 1", {});
            if (!last.empty()) {
                const std::int64_t seq = toInt(last.front().at(0));
                const std::string seal = HistoryChain::legacySeal(seq, last.front().at(1), m_historyKey);
                c.query("UPDATE report_chain SET legacy_seq = $1, legacy_seal = $2 WHERE id = 1",
                    { seq, std::string_view(seal) });
                sealed = true;
            }
        }
        if (recorded.empty())
            c.query("UPDATE report_chain SET key_id = $1 WHERE id = 1", { std::string_view(id) });
        c.exec("COMMIT");
        return sealed;
    });
}

// Empty text means that no key has been recorded yet, or that the chain row is absent.
std::string ReportStore::recordedHistoryKeyId()
{
    Lease lease(*this);
    return lease.run([](SqlConnection &c) {
        const auto rows = c.query("SELECT key_id FROM report_chain WHERE id = 1", {});
        return rows.empty() ? std::string() : rows.front().at(0);
    });
}

std::pair<std::int64_t, std::string> ReportStore::historyHead()
{
    Lease lease(*this);
    return lease.run([](SqlConnection &c) {
        const auto rows = c.query("SELECT last_seq, last_hash FROM report_chain WHERE id = 1", {});
        if (rows.empty())
            throw StoreError("report_chain has no row");
        return std::pair { toInt(rows.front().at(0)), rows.front().at(1) };
    });
}

// Looks for the hash anywhere in the history, not just at its head, so a head noted earlier is
// still found after more rows have been added.
bool ReportStore::historyHolds(const std::string &hash)
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) {
        return !c.query("SELECT seq FROM report_history WHERE hash = $1", { std::string_view(hash) }).empty();
    });
}

// Checks in two stages and stops at the first break: first that the rows form an intact chain up
// to the recorded head, then that each report still matches the digest in its newest row. The
// second stage is worth doing only once the digests themselves are known to be part of an intact
// chain.
ReportStore::HistoryCheck ReportStore::checkHistory()
{
    Lease lease(*this);
    return lease.run([&](SqlConnection &c) {
        HistoryCheck check;
        const auto head
            = c.query("SELECT last_seq, last_hash, legacy_seq, legacy_seal FROM report_chain WHERE id = 1", {});
        if (head.empty()) {
            check.broken = HistoryChain::Break { 0, "the chain head is missing" };
            return check;
        }
        HistoryChain::Head h { toInt(head.front().at(0)), head.front().at(1), toInt(head.front().at(2)),
            head.front().at(3) };
        check.headSeq = h.seq;
        check.headHash = h.hash;
        // Read in slices so a long history never sits in memory at once.
        std::vector<HistoryRow> slice;
        std::size_t index = 0;
        std::int64_t after = 0;
        bool finished = false;
        // Hands the verifier one row per call and refills the slice when it runs out: 12000 rows
        // are read as 5000, 5000 and 2000. A short slice marks the end; when the total is an exact
        // multiple of 5000, one more empty read does.
        const auto next = [&]() -> std::optional<HistoryRow> {
            if (index == slice.size()) {
                if (finished)
                    return std::nullopt;
                slice.clear();
                index = 0;
                for (const auto &row : c.query(std::string("SELECT ") + kHistoryColumns
                             + " FROM report_history WHERE seq > $1 ORDER BY seq LIMIT 5000",
                         { after }))
                    slice.push_back(toHistory(row));
                if (slice.size() < 5000)
                    finished = true;
                if (slice.empty())
                    return std::nullopt;
                // Rows are sorted by seq, so the last one is where the next slice continues;
                // without this the same slice would be read again.
                after = slice.back().seq;
            }
            return slice[index++];
        };
        check.broken = HistoryChain::verify(next, h, m_historyKey, &check.chain);
        if (check.broken)
            return check;
        // The chain holds: now what every report says against its last row.
        std::int64_t afterId = 0;
        while (true) {
            const auto ids = c.query("SELECT id FROM report WHERE id > $1 ORDER BY id LIMIT 1000", { afterId });
            for (const auto &idRow : ids) {
                const std::int64_t id = toInt(idRow.at(0));
                afterId = id;
                // Just the newest row is compared, since each change appends a digest of the
                // report as it then stood; older digests describe content that has been replaced.
                const auto last = c.query("SELECT seq, content_version, content_digest FROM report_history "
                                          "WHERE report_id = $1 ORDER BY seq DESC LIMIT 1",
                    { id });
                if (last.empty()) {
                    check.broken = HistoryChain::Break { 0, "report " + std::to_string(id) + " has no history" };
                    return check;
                }
                const int version = static_cast<int>(toInt(last.front().at(1)));
                // Version 0 marks a row without a content digest, so there is nothing to compare.
                // Such reports are counted separately instead of being passed off as checked.
                if (version == 0) {
                    ++check.reportsUncovered;
                    continue;
                }
                // The version is tested first because a digest made by other rules could not be
                // compared with one made now. contentDigest reads the report and its photos again,
                // so a change made directly in the database shows up here.
                if (version != ReportContent::kVersion || contentDigest(c, id) != last.front().at(2)) {
                    check.broken = HistoryChain::Break { toInt(last.front().at(0)),
                        "report " + std::to_string(id) + " no longer says what its last history row (row "
                            + last.front().at(0) + ") recorded: it was changed outside the server" };
                    return check;
                }
                ++check.reportsChecked;
            }
            // A page with fewer than 1000 ids was the last. afterId is set at the top of the loop
            // body, before the continue, so reports without a digest move the cursor on as well.
            if (ids.size() < 1000)
                break;
        }
        return check;
    });
}
