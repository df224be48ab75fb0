/*
 * Keeps workers, under-sections, kinds of corrective action and accounts in the SQL database, and
 * refuses changes that would break the links between them. Reads lease a pooled connection, run a
 * SELECT and turn its rows into structs by column position. Adding and changing go through
 * inWrite, which builds or reads the record, checks it, stores it and then commits; a refusal
 * travels back as data with an HTTP status and rolls everything back. Records are hidden or
 * disabled, not deleted; sessions are what gets deleted here. Storing a worker or an under-section
 * also moves a revision on in org_state, so a copy of the workers' list held in memory can be seen
 * to be out of date.
 */
#include "org/OrgStore.h"

#include "reports/SearchText.h"
#include "store/SchemaMigrations.h"
#include "store/StoreError.h"

namespace {

using Refusal = OrgStore::Refusal;
using Param = SqlConnection::Param;

// Empty text counts as 0, which is also how "no section" and "no under-section" are written. Text
// that does not start with a number makes std::stoll throw.
std::int64_t toInt(const std::string &text)
{
    return text.empty() ? 0 : std::stoll(text);
}

// An empty `field` means that no single request field is to blame, as in notFound. The value
// returned by `return {}` in the checks below stands for "no refusal" and tests false.
Refusal refusal(int status, std::string field, std::string message)
{
    return Refusal { status, std::move(field), std::move(message) };
}

Refusal notFound(const char *what)
{
    return refusal(404, {}, std::string("There is no such ") + what + ".");
}

// toWorker reads these columns by position, and kAccountSelect repeats them in the same order, so
// a new column has to be added in all three places. The LEFT JOINs keep workers without a section
// or under-section, whose names then come out as ''. The joins do not look at whether a section is
// still shown, so a worker keeps showing the name of one that is not.
constexpr const char *kWorkerSelect
    = "SELECT w.id, w.name, w.surname, w.position, w.phone, w.mail, w.section_id, COALESCE(s.name, ''), "
      "w.under_section_id, COALESCE(us.name, ''), w.hidden FROM worker w "
      "LEFT JOIN catalogue_record s ON s.catalogue = 'section' AND s.id = w.section_id "
      "LEFT JOIN under_section us ON us.id = w.under_section_id";

// `from` is the index of w.id in the row: 0 for kWorkerSelect, 6 for kAccountSelect. With 6, the
// name is read at 7 and the hidden flag at 16.
OrgStore::Worker toWorker(const SqlConnection::Row &row, std::size_t from = 0)
{
    OrgStore::Worker w;
    w.id = toInt(row.at(from));
    w.name = row.at(from + 1);
    w.surname = row.at(from + 2);
    w.position = row.at(from + 3);
    w.phone = row.at(from + 4);
    w.mail = row.at(from + 5);
    w.sectionId = toInt(row.at(from + 6));
    w.sectionName = row.at(from + 7);
    w.underSectionId = toInt(row.at(from + 8));
    w.underSectionName = row.at(from + 9);
    w.hidden = toInt(row.at(from + 10)) != 0;
    return w;
}

constexpr const char *kUnderSectionSelect
    = "SELECT us.id, us.name, us.section_id, COALESCE(s.name, ''), us.hidden FROM under_section us "
      "LEFT JOIN catalogue_record s ON s.catalogue = 'section' AND s.id = us.section_id";

OrgStore::UnderSection toUnderSection(const SqlConnection::Row &row)
{
    return OrgStore::UnderSection { toInt(row.at(0)), row.at(1), toInt(row.at(2)), row.at(3), toInt(row.at(4)) != 0 };
}

constexpr const char *kAccountSelect
    = "SELECT u.id, u.mail, u.status, u.vision, u.disabled, u.worker_id, w.id, w.name, w.surname, w.position, "
      "w.phone, w.mail, w.section_id, COALESCE(s.name, ''), w.under_section_id, COALESCE(us.name, ''), w.hidden "
      "FROM app_user u LEFT JOIN worker w ON w.id = u.worker_id "
      "LEFT JOIN catalogue_record s ON s.catalogue = 'section' AND s.id = w.section_id "
      "LEFT JOIN under_section us ON us.id = w.under_section_id";

// The row holds two mails: column 1 is the one the account signs in with, column 11 is the
// worker's contact mail, which toWorker reads.
OrgStore::Account toAccount(const SqlConnection::Row &row)
{
    OrgStore::Account a;
    a.id = toInt(row.at(0));
    a.mail = row.at(1);
    a.status = static_cast<int>(toInt(row.at(2)));
    a.vision = row.at(3);
    a.disabled = toInt(row.at(4)) != 0;
    // Tests the joined w.id and not u.worker_id, so a link to a worker that does not exist leaves
    // workerId and worker at their defaults.
    if (!row.at(6).empty()) { // a worker is linked
        a.workerId = toInt(row.at(5));
        a.worker = toWorker(row, 6);
    }
    return a;
}

// Name and surname are joined by a plain space, so a search for both words in that order matches;
// the phone is not searched. The text is stored in worker.search_text, and the constructor refills
// only rows where that column is empty, so a change to the format here does not reach rows already
// filled.
std::string workerSearchText(const OrgStore::Worker &w)
{
    // Fields apart by a control character no query holds, so a match never spans two.
    return SearchText::fold(w.name + " " + w.surname + "\x1f" + w.position + "\x1f" + w.mail);
}

// A LIKE pattern that finds `text` anywhere, with \ as the escape character.
std::string containsPattern(const std::string &text)
{
    std::string out = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('%');
    return out;
}

// Runs `work` in a write transaction: committed when it returns no refusal,
// rolled back when it does.
template <typename T, typename Work> OrgStore::Result<T> inWrite(SqlConnection &c, Work &&work)
{
    c.beginWrite();
    OrgStore::Result<T> result = work(c);
    // `work` reads its result back before this point, inside the transaction, so the caller gets
    // the record as it was stored. A rollback also undoes a counter that nextId moved, so a
    // refused addition uses up no id.
    c.exec(result.refusal ? "ROLLBACK" : "COMMIT");
    return result;
}

// Adds one and returns the new value in a single statement: a counter at 7 becomes 8 and 8 is the
// new id. `counter` is pasted into the SQL as a column name, so it has to be a literal from this
// code and not request text.
std::int64_t nextId(SqlConnection &c, const char *counter)
{
    const auto rows = c.query(
        std::string("UPDATE org_state SET ") + counter + " = " + counter + " + 1 WHERE id = 1 RETURNING " + counter,
        {});
    if (rows.empty())
        throw StoreError("org_state has no row");
    return toInt(rows.front().at(0));
}

// False both for an unknown id and for a section whose status is not '0'. Callers use it for newly
// chosen sections; a section already stored is not asked about again.
bool sectionShown(SqlConnection &c, std::int64_t id)
{
    return !c.query("SELECT id FROM catalogue_record WHERE catalogue = 'section' AND id = $1 AND status = '0'", { id })
                .empty();
}

std::optional<OrgStore::Worker> readWorker(SqlConnection &c, std::int64_t id)
{
    const auto rows = c.query(std::string(kWorkerSelect) + " WHERE w.id = $1", { id });
    if (rows.empty())
        return std::nullopt;
    return toWorker(rows.front());
}

std::optional<OrgStore::UnderSection> readUnderSection(SqlConnection &c, std::int64_t id)
{
    const auto rows = c.query(std::string(kUnderSectionSelect) + " WHERE us.id = $1", { id });
    if (rows.empty())
        return std::nullopt;
    return toUnderSection(rows.front());
}

std::optional<OrgStore::Account> readAccount(SqlConnection &c, std::int64_t id)
{
    const auto rows = c.query(std::string(kAccountSelect) + " WHERE u.id = $1", { id });
    if (rows.empty())
        return std::nullopt;
    return toAccount(rows.front());
}

// Another shown worker with this (non-empty) contact mail.
bool workerMailTaken(SqlConnection &c, const std::string &mail, std::int64_t except)
{
    // Many workers may have no mail, so an empty one is not looked up. Mails of hidden workers do
    // not count as taken, which is why showing a worker again needs this check too. `except` keeps
    // a worker from clashing with itself.
    return !mail.empty()
        && !c.query("SELECT id FROM worker WHERE mail = $1 AND hidden = 0 AND id <> $2",
                 { std::string_view(mail), except })
                .empty();
}

// Applies `change` onto `w` and checks what it refers to.
Refusal applyWorkerChange(SqlConnection &c, const OrgStore::WorkerChange &change, OrgStore::Worker &w)
{
    // The checks below compare old and new values, so the old state is copied before anything is
    // overwritten. On a refusal `w` may be partly changed already and must be dropped, as the
    // callers do.
    const OrgStore::Worker before = w;
    for (auto [value, target] : { std::pair { &change.name, &w.name }, std::pair { &change.surname, &w.surname },
             std::pair { &change.position, &w.position }, std::pair { &change.phone, &w.phone },
             std::pair { &change.mail, &w.mail } })
        if (*value)
            *target = **value;
    if (change.hidden)
        w.hidden = *change.hidden;
    // A section that stays the same is not checked, so a worker whose section is no longer shown
    // can still have a phone number changed. 0 is allowed and clears the section.
    if (change.sectionId && *change.sectionId != w.sectionId) {
        if (*change.sectionId != 0 && !sectionShown(c, *change.sectionId))
            return refusal(400, "sectionId", "sectionId names no record of the section catalogue.");
        w.sectionId = *change.sectionId;
        // Example: a worker in section 3, under-section 7, moved to section 5 with no
        // under-section given ends with under-section 0. If the request does name one, the next
        // step checks it against section 5.
        if (!change.underSectionId)
            w.underSectionId = 0; // the old under-section belongs to the old section
    }
    // Compares with `before` because `w` may have its new section by now. Sending the same
    // under-section again with a new section is therefore checked, while sending back both
    // unchanged is not, even if the under-section has been hidden since.
    if (change.underSectionId && *change.underSectionId != 0
        && (*change.underSectionId != before.underSectionId || w.sectionId != before.sectionId)) {
        const auto under = readUnderSection(c, *change.underSectionId);
        if (!under || under->hidden)
            return refusal(400, "underSectionId", "underSectionId names no under-section.");
        // Naming just an under-section is enough for a worker without a section: under-section 9
        // of section 4 sets the section to 4. This has to come before the comparison below, which
        // would otherwise refuse it.
        if (w.sectionId == 0)
            w.sectionId = under->sectionId;
        if (under->sectionId != w.sectionId)
            return refusal(400, "underSectionId", "underSectionId is not an under-section of the worker's section.");
        w.underSectionId = under->id;
    } else if (change.underSectionId) {
        // Reached with 0, which clears the under-section, or with the value the worker already had
        // in the same section.
        w.underSectionId = *change.underSectionId;
    }
    // Looked up only when the mail differs, so an edit of other fields does not fail on it. A
    // hidden worker may take a mail in use; the clash is then found when the worker is shown
    // again.
    if (!w.hidden && w.mail != before.mail && workerMailTaken(c, w.mail, w.id))
        return refusal(409, "mail", "Another worker has this mail.");
    if (!w.hidden && before.hidden && workerMailTaken(c, w.mail, w.id))
        return refusal(409, "mail", "Another worker has this mail.");
    return {};
}

// Every change of what the workers' list shows moves its revision on.
void workersChanged(SqlConnection &c)
{
    c.query("UPDATE org_state SET worker_revision = worker_revision + 1 WHERE id = 1", {});
}

void storeWorker(SqlConnection &c, const OrgStore::Worker &w, bool insert)
{
    // Runs in the same transaction as the row it announces, so the new revision and the new data
    // become visible together.
    workersChanged(c);
    // The search text is worked out again on each store because it copies name, surname, position
    // and mail; leaving it out would let searches find the old values.
    const std::string search = workerSearchText(w);
    // Placeholders are numbered in the order they appear (SQLite binds them so).
    const std::vector<Param> params { std::string_view(w.name), std::string_view(w.surname),
        std::string_view(w.position), std::string_view(w.phone), std::string_view(w.mail), w.sectionId,
        w.underSectionId, std::int64_t { w.hidden ? 1 : 0 }, std::string_view(search), w.id };
    // Both statements share one parameter list, which is why the id comes last in the INSERT's
    // columns as well: $10 is the id in either case.
    if (insert)
        c.query("INSERT INTO worker (name, surname, position, phone, mail, section_id, under_section_id, hidden, "
                "search_text, id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
            params);
    else
        c.query("UPDATE worker SET name = $1, surname = $2, position = $3, phone = $4, mail = $5, section_id = $6, "
                "under_section_id = $7, hidden = $8, search_text = $9 WHERE id = $10",
            params);
}

} // namespace

// Leaves out the joining space when one part is missing, so a worker with just the surname "Lee"
// gives "Lee" and not " Lee".
std::string OrgStore::Worker::fullName() const
{
    if (surname.empty())
        return name;
    if (name.empty())
        return surname;
    return name + " " + surname;
}

// Falls back to the sign-in mail when no worker is linked or the linked one has neither name nor
// surname.
std::string OrgStore::Account::displayName() const
{
    const std::string full = workerId > 0 ? worker.fullName() : std::string();
    return full.empty() ? mail : full;
}

OrgStore::OrgStore(ConnectionPool::Factory factory, std::size_t connections)
    : m_pool(std::move(factory), connections)
{
    ConnectionPool::Lease c(m_pool);
    c.run([](SqlConnection &s) {
        // Has to come first: the query below relies on tables and columns that the migrations
        // bring up to date.
        SchemaMigrations::migrate(s);
        // Workers a migration made have no search text yet.
        const auto rows = s.query(std::string(kWorkerSelect) + " WHERE w.search_text = ''", {});
        if (rows.empty())
            return 0;
        s.beginWrite();
        for (const auto &row : rows) {
            const Worker w = toWorker(row);
            const std::string search = workerSearchText(w);
            s.query("UPDATE worker SET search_text = $1 WHERE id = $2", { std::string_view(search), w.id });
        }
        s.exec("COMMIT");
        return 0;
    });
}

OrgStore::~OrgStore() = default;

std::unique_ptr<OrgStore> OrgStore::open(const std::string &url, std::size_t connections)
{
    return std::make_unique<OrgStore>(ConnectionPool::factoryFor(url), connections);
}

// `folded` must have gone through the same folding as the stored search text, as it is compared as
// it stands. Empty means no search, and the whole list comes back in id order.
std::vector<OrgStore::Worker> OrgStore::workers(const std::string &folded, bool withHidden)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        // The condition that is always true lets the following ones be added with AND, whichever
        // of them apply.
        std::string sql = std::string(kWorkerSelect) + " WHERE 1 = 1";
        std::vector<Param> params;
        // Declared outside the `if` because the parameter is a string_view, which does not own its
        // text: the string has to live until the query has run.
        const std::string pattern = containsPattern(folded);
        if (!withHidden)
            sql += " AND w.hidden = 0";
        if (!folded.empty()) {
            sql += " AND w.search_text LIKE $1 ESCAPE '\\'";
            params.emplace_back(std::string_view(pattern));
        }
        sql += " ORDER BY w.id";
        std::vector<Worker> out;
        for (const auto &row : s.query(sql, params))
            out.push_back(toWorker(row));
        return out;
    });
}

// The first number moves with workers and under-sections, the second with the section catalogue,
// whose names the workers' list also shows. A cached list is current only while both are
// unchanged. The two tables are joined without a condition between them, so a missing row in
// either gives no result and throws.
std::pair<std::int64_t, std::int64_t> OrgStore::workersRevision()
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        const auto rows = s.query("SELECT o.worker_revision, c.revision FROM org_state o, catalogue_state c "
                                  "WHERE o.id = 1 AND c.catalogue = 'section'",
            {});
        if (rows.empty())
            throw StoreError("org_state has no row");
        return std::pair { toInt(rows.front().at(0)), toInt(rows.front().at(1)) };
    });
}

// Gives the same text as the search_text column, so a search over a list in memory finds what the
// LIKE query in workers() would look through.
std::string OrgStore::searchText(const Worker &worker)
{
    return workerSearchText(worker);
}

std::optional<OrgStore::Worker> OrgStore::worker(std::int64_t id)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) { return readWorker(s, id); });
}

OrgStore::Result<OrgStore::Worker> OrgStore::addWorker(const WorkerChange &fields)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<Worker>(s, [&](SqlConnection &w) -> Result<Worker> {
            Worker worker;
            // The id is taken before the checks because the mail lookup needs one to leave out.
            worker.id = nextId(w, "last_worker_id");
            WorkerChange change = fields;
            // Overrides whatever the caller passed: a new worker starts out shown, so the mail
            // checks apply to it.
            change.hidden = false;
            if (const Refusal r = applyWorkerChange(w, change, worker))
                return { std::nullopt, r };
            if (workerMailTaken(w, worker.mail, worker.id))
                return { std::nullopt, refusal(409, "mail", "Another worker has this mail.") };
            storeWorker(w, worker, true);
            // Read back rather than returning `worker`, which has the section and under-section
            // ids but not the names that the joins supply.
            return { readWorker(w, worker.id), {} };
        });
    });
}

OrgStore::Result<OrgStore::Worker> OrgStore::changeWorker(std::int64_t id, const WorkerChange &change)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<Worker>(s, [&](SqlConnection &w) -> Result<Worker> {
            // Read inside the write transaction, since storeWorker writes the whole row back,
            // including the fields that `change` leaves unset.
            auto worker = readWorker(w, id);
            if (!worker)
                return { std::nullopt, notFound("worker") };
            if (const Refusal r = applyWorkerChange(w, change, *worker))
                return { std::nullopt, r };
            storeWorker(w, *worker, false);
            return { readWorker(w, id), {} };
        });
    });
}

std::vector<OrgStore::UnderSection> OrgStore::underSections(bool withHidden, std::int64_t sectionId)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        std::string sql = std::string(kUnderSectionSelect) + " WHERE 1 = 1";
        std::vector<Param> params;
        if (!withHidden)
            sql += " AND us.hidden = 0";
        // 0 or less means the under-sections of all sections. The hidden filter uses no parameter,
        // so the section id is $1 whether or not that filter is present.
        if (sectionId > 0) {
            sql += " AND us.section_id = $1";
            params.emplace_back(sectionId);
        }
        sql += " ORDER BY us.id";
        std::vector<UnderSection> out;
        for (const auto &row : s.query(sql, params))
            out.push_back(toUnderSection(row));
        return out;
    });
}

std::optional<OrgStore::UnderSection> OrgStore::underSection(std::int64_t id)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) { return readUnderSection(s, id); });
}

OrgStore::Result<OrgStore::UnderSection> OrgStore::addUnderSection(const UnderSectionChange &fields)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<UnderSection>(s, [&](SqlConnection &w) -> Result<UnderSection> {
            // A missing section id is looked up as 0. The name is not checked here and is
            // dereferenced below, so the caller must have set it.
            if (!sectionShown(w, fields.sectionId.value_or(0)))
                return { std::nullopt,
                    refusal(400, "sectionId", "sectionId names no record of the section catalogue.") };
            const std::int64_t id = nextId(w, "last_under_section_id");
            workersChanged(w);
            w.query("INSERT INTO under_section (id, name, section_id, hidden) VALUES ($1, $2, $3, 0)",
                { id, std::string_view(*fields.name), *fields.sectionId });
            return { readUnderSection(w, id), {} };
        });
    });
}

OrgStore::Result<OrgStore::UnderSection> OrgStore::changeUnderSection(std::int64_t id, const UnderSectionChange &change)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<UnderSection>(s, [&](SqlConnection &w) -> Result<UnderSection> {
            auto under = readUnderSection(w, id);
            if (!under)
                return { std::nullopt, notFound("under-section") };
            // An unchanged section is not checked, so an under-section can still be renamed or
            // hidden after its section stops being shown.
            if (change.sectionId && *change.sectionId != under->sectionId) {
                if (!sectionShown(w, *change.sectionId))
                    return { std::nullopt,
                        refusal(400, "sectionId", "sectionId names no record of the section catalogue.") };
                under->sectionId = *change.sectionId;
            }
            if (change.name)
                under->name = *change.name;
            if (change.hidden)
                under->hidden = *change.hidden;
            // The workers' list shows under-section names through a join, so a rename alters it
            // without touching a worker row. Without this step a cached list would go on showing
            // the old name.
            workersChanged(w);
            w.query("UPDATE under_section SET name = $1, section_id = $2, hidden = $3 WHERE id = $4",
                { std::string_view(under->name), under->sectionId, std::int64_t { under->hidden ? 1 : 0 }, id });
            return { readUnderSection(w, id), {} };
        });
    });
}

std::vector<OrgStore::CorrectiveAction> OrgStore::correctiveActions(bool withHidden)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        std::vector<CorrectiveAction> out;
        for (const auto &row : s.query(std::string("SELECT id, name, hidden FROM corrective_action")
                     + (withHidden ? "" : " WHERE hidden = 0") + " ORDER BY id",
                 {}))
            out.push_back(CorrectiveAction { toInt(row.at(0)), row.at(1), toInt(row.at(2)) != 0 });
        return out;
    });
}

OrgStore::Result<OrgStore::CorrectiveAction> OrgStore::addCorrectiveAction(const CorrectiveActionChange &fields)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<CorrectiveAction>(s, [&](SqlConnection &w) -> Result<CorrectiveAction> {
            const std::int64_t id = nextId(w, "last_corrective_action_id");
            // The caller must have set the name. The result can be built from the input, without
            // reading it back, because this table has no joined names.
            w.query("INSERT INTO corrective_action (id, name, hidden) VALUES ($1, $2, 0)",
                { id, std::string_view(*fields.name) });
            return { CorrectiveAction { id, *fields.name, false }, {} };
        });
    });
}

OrgStore::Result<OrgStore::CorrectiveAction> OrgStore::changeCorrectiveAction(
    std::int64_t id, const CorrectiveActionChange &change)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<CorrectiveAction>(s, [&](SqlConnection &w) -> Result<CorrectiveAction> {
            const auto rows = w.query("SELECT id, name, hidden FROM corrective_action WHERE id = $1", { id });
            if (rows.empty())
                return { std::nullopt, notFound("kind of corrective action") };
            // Fields missing from the change keep the stored value, so hiding a kind sends back
            // its old name and the reverse.
            CorrectiveAction a { id, change.name.value_or(rows.front().at(1)),
                change.hidden.value_or(toInt(rows.front().at(2)) != 0) };
            w.query("UPDATE corrective_action SET name = $1, hidden = $2 WHERE id = $3",
                { std::string_view(a.name), std::int64_t { a.hidden ? 1 : 0 }, id });
            return { a, {} };
        });
    });
}

std::vector<OrgStore::Account> OrgStore::accounts(bool withHidden)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        std::vector<Account> out;
        // For accounts, "hidden" is the disabled flag.
        for (const auto &row :
            s.query(std::string(kAccountSelect) + (withHidden ? "" : " WHERE u.disabled = 0") + " ORDER BY u.id", {}))
            out.push_back(toAccount(row));
        return out;
    });
}

std::optional<OrgStore::Account> OrgStore::account(std::int64_t id)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) { return readAccount(s, id); });
}

namespace {

// Checks the worker and the mail an account is to have.
Refusal accountReferences(SqlConnection &c, const OrgStore::AccountChange &change, std::int64_t self)
{
    // A worker can belong to one account. `self` is left out of both lookups, so an account may
    // send its own worker and mail again. Disabled accounts are not filtered out, so their worker
    // and mail stay taken.
    if (change.workerId) {
        const auto worker = readWorker(c, *change.workerId);
        if (!worker || worker->hidden)
            return refusal(400, "workerId", "workerId names no worker.");
        if (!c.query("SELECT id FROM app_user WHERE worker_id = $1 AND id <> $2", { *change.workerId, self }).empty())
            return refusal(409, "workerId", "This worker has an account already.");
    }
    if (change.mail
        && !c.query("SELECT id FROM app_user WHERE mail = $1 AND id <> $2", { std::string_view(*change.mail), self })
                .empty())
        return refusal(409, "mail", "Another account signs in with this mail.");
    return {};
}

} // namespace

OrgStore::Result<OrgStore::Account> OrgStore::addAccount(const AccountChange &fields, std::int64_t nowMs)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<Account>(s, [&](SqlConnection &w) -> Result<Account> {
            // The counter's row is also the lock every account change takes.
            const auto ids = w.query(
                "UPDATE auth_state SET last_user_id = last_user_id + 1 WHERE id = 1 RETURNING last_user_id", {});
            if (ids.empty())
                throw StoreError("auth_state has no row");
            const std::int64_t id = toInt(ids.front().at(0));
            if (const Refusal r = accountReferences(w, fields, id))
                return { std::nullopt, r };
            // $5 appears twice because a new account is created and last changed at the same
            // moment. Mail, digest, status, worker and vision are all dereferenced here, so the
            // caller must have set them.
            w.query(
                "INSERT INTO app_user (id, mail, digest, status, created_at, changed_at, disabled, worker_id, vision) "
                "VALUES ($1, $2, $3, $4, $5, $5, 0, $6, $7)",
                { id, std::string_view(*fields.mail), std::string_view(*fields.digest), std::int64_t { *fields.status },
                    nowMs, *fields.workerId, std::string_view(*fields.vision) });
            return { readAccount(w, id), {} };
        });
    });
}

OrgStore::Result<OrgStore::Account> OrgStore::changeAccount(
    std::int64_t id, const AccountChange &change, std::int64_t nowMs)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<Account>(s, [&](SqlConnection &w) -> Result<Account> {
            // Changes no value; the write is there for its lock on the row, held until the
            // transaction ends. It comes before the reads, so two administrators who demote each
            // other at once are handled one after the other, and the second one is counted
            // correctly.
            w.query("UPDATE auth_state SET last_user_id = last_user_id WHERE id = 1", {});
            const auto current = readAccount(w, id);
            if (!current)
                return { std::nullopt, notFound("account") };
            if (const Refusal r = accountReferences(w, change, id))
                return { std::nullopt, r };
            const int status = change.status.value_or(current->status);
            const bool disabled = change.disabled.value_or(current->disabled);
            const std::string vision = change.vision.value_or(current->vision);
            // Status 1 is the administrator. A disabled one does not count, so changing such an
            // account cannot remove the last administrator.
            const bool wasAdmin = current->status == 1 && !current->disabled;
            if (wasAdmin && (status != 1 || disabled)) {
                const auto others
                    = w.query("SELECT COUNT(*) FROM app_user WHERE status = 1 AND disabled = 0 AND id <> $1", { id });
                // Example: with administrators 1 and 2, demoting 2 finds one other and passes;
                // demoting 1 afterwards finds none and gives 409. When a change both demotes and
                // disables, "role" is the field named.
                if (toInt(others.at(0).at(0)) == 0)
                    return { std::nullopt,
                        refusal(409, status != 1 ? "role" : "hidden",
                            "This is the last administrator: make another one first.") };
            }
            const std::string mail = change.mail.value_or(current->mail);
            const std::int64_t workerId = change.workerId.value_or(current->workerId);
            w.query("UPDATE app_user SET mail = $1, status = $2, vision = $3, disabled = $4, worker_id = $5, "
                    "changed_at = $6 WHERE id = $7",
                { std::string_view(mail), std::int64_t { status }, std::string_view(vision),
                    std::int64_t { disabled ? 1 : 0 }, workerId, nowMs, id });
            // Written on its own because kAccountSelect does not read the digest, so there is no
            // current value to write back when the change brings none.
            if (change.digest)
                w.query("UPDATE app_user SET digest = $1 WHERE id = $2", { std::string_view(*change.digest), id });
            // What the account may do changed: its sessions end, it signs in again.
            if (status != current->status || vision != current->vision || change.digest || disabled)
                w.query("DELETE FROM auth_session WHERE user_id = $1", { id });
            return { readAccount(w, id), {} };
        });
    });
}

OrgStore::Result<OrgStore::Account> OrgStore::changeOwnContact(
    std::int64_t id, const std::optional<std::string> &phone, const std::optional<std::string> &mail)
{
    ConnectionPool::Lease c(m_pool);
    return c.run([&](SqlConnection &s) {
        return inWrite<Account>(s, [&](SqlConnection &w) -> Result<Account> {
            const auto current = readAccount(w, id);
            if (!current)
                return { std::nullopt, notFound("account") };
            // toAccount leaves workerId unset when no worker row was joined, and without a worker
            // there is no row to hold a phone or contact mail.
            if (current->workerId == 0)
                return { std::nullopt,
                    refusal(409, "workerId", "This account has no worker yet: an administrator links one first.") };
            // Passing on just these two fields keeps the account's owner from changing name,
            // section or visibility this way. `mail` is the worker's contact mail; the one used to
            // sign in stays as it is.
            WorkerChange change;
            change.phone = phone;
            change.mail = mail;
            Worker worker = current->worker;
            // Goes through the same check as an administrator's change, so a contact mail that
            // another shown worker has is refused with 409.
            if (const Refusal r = applyWorkerChange(w, change, worker))
                return { std::nullopt, r };
            storeWorker(w, worker, false);
            return { readAccount(w, id), {} };
        });
    });
}

void OrgStore::setOwnDigest(
    std::int64_t id, const std::string &digest, const std::string &keepTokenDigest, std::int64_t nowMs)
{
    ConnectionPool::Lease c(m_pool);
    c.run([&](SqlConnection &s) {
        s.beginWrite();
        s.query(
            "UPDATE app_user SET digest = $1, changed_at = $2 WHERE id = $3", { std::string_view(digest), nowMs, id });
        // Ends the account's other sessions and spares the one whose token digest is given, so the
        // caller stays signed in. If that digest matches no session, all of the account's sessions
        // end.
        s.query("DELETE FROM auth_session WHERE user_id = $1 AND token_digest <> $2",
            { id, std::string_view(keepTokenDigest) });
        s.exec("COMMIT");
        return 0;
    });
}

// Finds the account by its sign-in mail and replaces any link it had. A mail that no account uses
// changes nothing and is not reported.
void OrgStore::linkAccount(const std::string &mail, std::int64_t workerId)
{
    ConnectionPool::Lease c(m_pool);
    c.run([&](SqlConnection &s) {
        s.query("UPDATE app_user SET worker_id = $1 WHERE mail = $2", { workerId, std::string_view(mail) });
        return 0;
    });
}
