#pragma once

#include "reports/HistoryChain.h"
#include "reports/Report.h"
#include "store/ConnectionPool.h"
#include "store/SqlConnection.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The SQL of the reports, over SqlConnection (SQLite or PostgreSQL, the same
// statements but for the full-text search). Every write is one transaction
// that first takes the lock of the single report_chain row, so writers are
// serialised across servers and the history stays one gapless chain.
class ReportStore final
{
public:
    using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>()>;

    ReportStore(ConnectionFactory factory, std::size_t connections);
    ~ReportStore();
    ReportStore(const ReportStore &) = delete;
    ReportStore &operator=(const ReportStore &) = delete;

    // "sqlite:PATH" or "postgresql://..." of a database already migrated.
    static std::unique_ptr<ReportStore> open(const std::string &url, std::size_t connections);

    // What one account may file: reports per hour and photo bytes in all
    // its reports (0: no limit). Checked inside the filing's transaction.
    struct Quota
    {
        int filingsPerHour = 0;
        std::int64_t storedBytes = 0;
    };
    void setQuota(Quota quota) { m_quota = quota; }
    const Quota &quota() const { return m_quota; }
    // Reports the sender filed since `sinceMs`, at most `limit` of them
    // counted; the oldest one's time (0 when none).
    std::pair<int, std::int64_t> filingsSince(std::int64_t senderUserId, std::int64_t sinceMs, int limit);

    struct Filed
    {
        Report report;
        bool created = false; // false: the idempotency key named an earlier report
        // A new report the sender's quota has no room for: nothing was stored.
        enum class Refused { No, TooManyFilings, StorageFull } refused = Refused::No;
        std::int64_t retryAfterMs = 0; // TooManyFilings: until the oldest filing of the hour leaves it
        std::int64_t storedBytes = 0; // StorageFull: what the sender's reports hold already
    };
    // Stores report, photos and the "filed" row. `placePhotos` moves the
    // photos' files to their names inside the transaction, after the lock and
    // only when the report is new (false: nothing is stored, StoreError).
    // A key the sender used before returns that report and stores nothing.
    Filed file(const Caller &sender, const std::string &idempotencyKey, const ReportFiling &form,
        const std::vector<ReportPhoto> &photos, std::int64_t nowMs, std::int64_t acceptWindowMs,
        const std::function<bool()> &placePhotos = {});

    // Of these photo hashes, the ones no report names; the caller's `remove`
    // is called for each of them while the write lock is held, so no filing
    // can name one meanwhile. Returns how many were removed.
    std::size_t removeUnnamedPhotos(
        const std::vector<std::string> &sha256s, const std::function<void(const std::string &)> &remove);
    std::optional<Report> findByKey(std::int64_t senderUserId, const std::string &idempotencyKey);

    // With photos and history.
    std::optional<Report> get(std::int64_t id);
    std::optional<ReportPhoto> photo(std::int64_t reportId, std::int64_t photoId);

    struct ListQuery
    {
        int state = 0; // 0: all
        std::string section; // empty: all
        std::vector<std::string> words; // folded search words, all must match
        bool descending = false;
        std::int64_t after = 0; // cursor: the last id of the previous page (0: from the start)
        int limit = 50;
        std::int64_t senderUserId = -1; // -1: every sender
        // With senderUserId: the reports of this section too (an account's vision of its section).
        std::int64_t orSectionId = 0;
    };
    // One page; lists carry no photos or history, only photoCount.
    std::vector<Report> list(const ListQuery &query);

    enum class Outcome { Done, Stale, NotFound };
    struct Change
    {
        std::int64_t id = 0;
        std::int64_t expectedVersion = 0;
        Caller actor;
        std::string action; // the history's word
        int toState = 0; // state after the change (the same for an edit)
        bool setAccepted = false;
        std::optional<OfficeFields> office; // an edit of the office's fields
        std::string changedFields; // comma-separated
        std::string comment;
        std::string signatureMeaning;
        std::int64_t nowMs = 0;
    };
    // Applies the change if the report still has `expectedVersion`; one history row.
    Outcome apply(const Change &change);

    // A shown worker's name and surname, or nothing.
    std::optional<std::string> workerName(std::int64_t id);
    // A shown under-section: its name and section.
    struct Area
    {
        std::string name;
        std::int64_t sectionId = 0;
    };
    std::optional<Area> area(std::int64_t id);
    // The section record of this name (the oldest), 0 when none has it.
    std::int64_t sectionIdByName(const std::string &name);

    // The name of a catalogue record (causes, section), or nothing when the id names none.
    std::optional<std::string> catalogueName(std::string_view catalogue, std::int64_t id);

    // Sample data: stores the report as given (id, times, states) with one
    // "filed" row, and later rows for the states it went through.
    void insertSample(const Report &report);
    bool empty();

    // The key of the history chain (HMAC). A store starts with a random one
    // of its own (rows it writes then verify only through this store); the
    // server sets the key of its key file before anything is written.
    void setHistoryKey(std::string key) { m_historyKey = std::move(key); }
    const std::string &historyKey() const { return m_historyKey; }
    // Makes the database's history this key's: records the key's id beside
    // the chain, or refuses (StoreError) a key other than the one recorded;
    // seals the rows from before keying once. True when it sealed rows now.
    bool adoptHistoryKey();
    // The id of the key the history is keyed with ("" before the first keyed start).
    std::string recordedHistoryKeyId();
    // The newest row's seq and hash (0 and the genesis hash for none).
    std::pair<std::int64_t, std::string> historyHead();
    // Whether a row with this hash is in the history (an earlier head written down elsewhere).
    bool historyHolds(const std::string &hash);

    struct HistoryCheck
    {
        std::optional<HistoryChain::Break> broken;
        HistoryChain::Summary chain;
        std::int64_t reportsChecked = 0; // reports whose content matched their last row
        std::int64_t reportsUncovered = 0; // reports last changed before content digests
        std::int64_t headSeq = 0;
        std::string headHash;
    };
    // Reads the whole history in order and checks the chain under the key,
    // then every report's content against the digest its last row recorded.
    HistoryCheck checkHistory();
    std::optional<HistoryChain::Break> verifyHistory() { return checkHistory().broken; }

    SqlConnection::Dialect dialect() const { return m_dialect; }

    // Makes the months of the stays those of the plant's zone at this offset
    // from UTC (seconds): re-months every stay when the stored offset differs.
    // Cheap when it does not.
    void useZoneOffset(std::int64_t offsetSeconds);

    // Runs read-only `work` on a pooled connection (the aggregates of ReportAnalysis).
    void read(const std::function<void(SqlConnection &)> &work);

    // How many reports a PostgreSQL search looks at in list order before it
    // asks the full-text index (see searchPostgres); small in tests.
    void setSearchWindow(int reports) { m_searchWindow = reports; }

    // Test hook: called after a filing committed and before it is answered.
    std::function<void(std::int64_t id)> afterFileCommit;

private:
    class Lease;
    std::vector<ReportPhoto> photosOf(SqlConnection &c, std::int64_t id);
    std::vector<HistoryRow> historyOf(SqlConnection &c, std::int64_t id);
    std::optional<Report> readReport(SqlConnection &c, std::int64_t id);
    void appendHistory(SqlConnection &c, HistoryRow row);
    // The content digest of the report as this transaction sees it.
    std::string contentDigest(SqlConnection &c, std::int64_t id);
    std::vector<Report> searchPostgres(const ListQuery &q);
    // The catalogue ids and workers of a filing (inside its transaction).
    void storePeople(SqlConnection &c, std::int64_t id, const ReportFiling &form, std::int64_t senderWorkerId);

    std::string m_historyKey;
    Quota m_quota;
    ConnectionPool m_pool;
    SqlConnection::Dialect m_dialect;
    std::atomic<std::int64_t> m_stayZone { INT64_MIN }; // the offset the stays are known to carry
    std::atomic<int> m_searchWindow { 2000 };
};
