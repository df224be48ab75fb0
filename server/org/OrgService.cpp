/*
 * Answers requests about workers, under-sections, kinds of corrective action, accounts and the
 * caller's own account. `handle` settles the route, the method, the caller and the caller's rights
 * in that order, then passes the request to one method for each kind of record. Those methods
 * check the query or the JSON body, fill a change structure in which unset fields were not sent,
 * and hand it to OrgStore; refusals from either side become error replies. DELETE hides or
 * disables a record instead of removing it. The workers' list is served from a shared copy that is
 * rebuilt when the store's revision differs.
 */
#include "org/OrgService.h"

#include "auth/PasswordDigest.h"
#include "auth/SessionToken.h"
#include "catalogue/TextRules.h"
#include "core/signin/StringValidatorExtension.h"
#include "org/OrgStore.h"
#include "reports/ReportJson.h"
#include "reports/SearchText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

namespace {

using Refusal = OrgStore::Refusal;

// Counted in code points, not bytes, so accented letters do not shorten what fits.
constexpr std::size_t kLineMax = 255;
// The refusal in `body` names this size in words, so the two must change together.
constexpr std::size_t kMaxBody = 64 * 1024;

// Arrays are written here and anything else is taken as an object, so a plain string or number
// passed in would come out as an empty object.
ReportReply reply(int status, const QJsonValue &value)
{
    ReportReply r;
    r.status = status;
    r.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString()
                             : ReportJson::text(value.toObject());
    return r;
}

ReportReply refuse(int status, const std::string &message, const std::string &field = {})
{
    ReportReply r;
    r.status = status;
    r.body = ReportJson::error(message, field);
    return r;
}

ReportReply refuse(const Refusal &why)
{
    return refuse(why.status, why.message, why.field);
}

// The store's 0 for "none" goes out as null. `Reader::id` turns null back into 0 for nullable
// fields, so a client can return what it was given.
QJsonValue idOrNull(std::int64_t id)
{
    return id > 0 ? QJsonValue(static_cast<double>(id)) : QJsonValue(QJsonValue::Null);
}

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Also fills the shared workers' list, so a field added here appears both in single answers and in
// the list.
QJsonObject workerJson(const OrgStore::Worker &w)
{
    return QJsonObject { { QStringLiteral("id"), static_cast<double>(w.id) }, { QStringLiteral("name"), q(w.name) },
        { QStringLiteral("surname"), q(w.surname) }, { QStringLiteral("position"), q(w.position) },
        { QStringLiteral("phone"), q(w.phone) }, { QStringLiteral("mail"), q(w.mail) },
        { QStringLiteral("sectionId"), idOrNull(w.sectionId) }, { QStringLiteral("sectionName"), q(w.sectionName) },
        { QStringLiteral("underSectionId"), idOrNull(w.underSectionId) },
        { QStringLiteral("underSectionName"), q(w.underSectionName) }, { QStringLiteral("hidden"), w.hidden } };
}

QJsonObject underSectionJson(const OrgStore::UnderSection &u)
{
    return QJsonObject { { QStringLiteral("id"), static_cast<double>(u.id) }, { QStringLiteral("name"), q(u.name) },
        { QStringLiteral("sectionId"), static_cast<double>(u.sectionId) },
        { QStringLiteral("sectionName"), q(u.sectionName) }, { QStringLiteral("hidden"), u.hidden } };
}

QJsonObject actionJson(const OrgStore::CorrectiveAction &a)
{
    return QJsonObject { { QStringLiteral("id"), static_cast<double>(a.id) }, { QStringLiteral("name"), q(a.name) },
        { QStringLiteral("hidden"), a.hidden } };
}

// A status other than 0 and 1 is sent as null, so a client never takes it for one of the two known
// roles.
QJsonValue roleJson(int status)
{
    if (status == 1)
        return QStringLiteral("admin");
    if (status == 0)
        return QStringLiteral("user");
    return QJsonValue(QJsonValue::Null);
}

// What clients know as `hidden` is the account's `disabled` flag; `accounts` maps it back the same
// way when reading a body.
QJsonObject accountJson(const OrgStore::Account &a)
{
    return QJsonObject { { QStringLiteral("id"), static_cast<double>(a.id) },
        { QStringLiteral("workerId"), idOrNull(a.workerId) }, { QStringLiteral("name"), q(a.displayName()) },
        { QStringLiteral("position"), q(a.worker.position) }, { QStringLiteral("mail"), q(a.mail) },
        { QStringLiteral("role"), roleJson(a.status) }, { QStringLiteral("vision"), q(a.vision) },
        { QStringLiteral("hidden"), a.disabled } };
}

// Two addresses are sent: `mail` is the worker's contact address and `signInMail` the account's
// own. An account without a worker shows its sign-in address as the name.
QJsonObject meJson(const OrgStore::Account &a)
{
    const OrgStore::Worker &w = a.worker;
    return QJsonObject { { QStringLiteral("id"), static_cast<double>(a.id) },
        { QStringLiteral("workerId"), idOrNull(a.workerId) },
        { QStringLiteral("name"), q(a.workerId > 0 ? w.name : a.mail) }, { QStringLiteral("surname"), q(w.surname) },
        { QStringLiteral("position"), q(w.position) }, { QStringLiteral("phone"), q(w.phone) },
        { QStringLiteral("mail"), q(w.mail) }, { QStringLiteral("signInMail"), q(a.mail) },
        { QStringLiteral("sectionId"), idOrNull(w.sectionId) }, { QStringLiteral("section"), q(w.sectionName) },
        { QStringLiteral("role"), roleJson(a.status) }, { QStringLiteral("vision"), q(a.vision) } };
}

// --- reading request bodies: strict, every fault names its field

class Reader
{
public:
    // Only a reference is kept, so the parsed object must outlive the reader; the callers hold
    // both as locals of one method.
    explicit Reader(const QJsonObject &o)
        : m_o(o)
    { }

    // Set by the check that failed. Callers chain the checks with || and stop at the first false,
    // so this describes the first fault only.
    Refusal why;

    // Makes a misspelt field an error: without it a PATCH with "phnoe" would succeed and change
    // nothing.
    bool onlyKnown(const std::set<QString> &known)
    {
        for (auto it = m_o.begin(); it != m_o.end(); ++it)
            if (!known.count(it.key()))
                return fail(it.key().toStdString(), "The field " + it.key().toStdString() + " is not known.");
        return true;
    }

    // A one-line text; `required` ones must be present and not blank.
    bool text(const char *field, bool required, bool notBlank, std::optional<std::string> &out)
    {
        const QJsonValue v = m_o.value(QLatin1String(field));
        if (v.isUndefined()) {
            if (required)
                return fail(field, std::string(field) + " is missing.");
            // An absent optional field leaves `out` unset, which tells it apart from one sent as
            // an empty text. The other checks do the same.
            return true;
        }
        if (!v.isString())
            return fail(field, std::string(field) + " must be a string.");
        std::string value = v.toString().toStdString();
        // Fields without `notBlank`, such as a worker's phone, accept "" and can be emptied that
        // way.
        if (notBlank && TextRules::isBlank(value))
            return fail(field, std::string(field) + " must not be empty.");
        if (TextRules::codePointCount(value) > kLineMax)
            return fail(field, std::string(field) + " is longer than 255 characters.");
        if (TextRules::hasControlCharacter(value))
            return fail(field, std::string(field) + " holds a control character.");
        out = std::move(value);
        return true;
    }

    // An empty text or an e-mail address.
    bool mail(const char *field, bool required, std::optional<std::string> &out)
    {
        // `required` is passed on as `notBlank` too: an address that must be given cannot be
        // empty, while an optional one may be sent as "".
        if (!text(field, required, required, out))
            return false;
        if (out && !out->empty() && !StringValidatorExtension::isValidEmail1(QString::fromStdString(*out)))
            return fail(field, std::string(field) + " must be an e-mail address.");
        return true;
    }

    // A record id: a positive whole number (or its decimal text); null is 0 when `nullable`.
    bool id(const char *field, bool required, bool nullable, std::optional<std::int64_t> &out)
    {
        const QJsonValue v = m_o.value(QLatin1String(field));
        if (v.isUndefined()) {
            if (required)
                return fail(field, std::string(field) + " is missing.");
            return true;
        }
        if (v.isNull()) {
            if (!nullable)
                return fail(field, std::string(field) + " must be the id of a record.");
            // Zero means "none" and differs from unset: null for a worker's sectionId asks for no
            // section, while leaving the field out says nothing about it.
            out = 0;
            return true;
        }
        std::optional<long long> parsed;
        if (v.isString())
            parsed = TextRules::parseId(v.toString().toStdString());
        else if (v.isDouble()) {
            const double d = v.toDouble();
            // JSON numbers arrive as doubles, which hold whole numbers exactly up to this bound.
            // 3.0 is taken as 3; 2.5, 0 and anything larger leave `parsed` empty and are refused
            // below.
            if (d == std::floor(d) && d >= 1 && d <= 9007199254740991.0)
                parsed = static_cast<long long>(d);
        }
        if (!parsed || *parsed <= 0)
            return fail(field, std::string(field) + " must be the id of a record.");
        out = *parsed;
        return true;
    }

    // Takes only JSON true and false; 1 or "true" is refused.
    bool boolean(const char *field, std::optional<bool> &out)
    {
        const QJsonValue v = m_o.value(QLatin1String(field));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return fail(field, std::string(field) + " must be true or false.");
        out = v.toBool();
        return true;
    }

    // One of `values`.
    bool choice(const char *field, bool required, const std::set<std::string> &values, const std::string &sentence,
        std::optional<std::string> &out)
    {
        const QJsonValue v = m_o.value(QLatin1String(field));
        if (v.isUndefined()) {
            if (required)
                return fail(field, std::string(field) + " is missing.");
            return true;
        }
        // The caller supplies the whole sentence, since the allowed values are best named in
        // words. The comparison is exact, so "Admin" is not "admin".
        if (!v.isString() || !values.count(v.toString().toStdString()))
            return fail(field, sentence);
        out = v.toString().toStdString();
        return true;
    }

    // A password (any text; the rule is checked by the caller).
    bool secret(const char *field, bool required, std::optional<std::string> &out)
    {
        // No length or control character rule is applied here, and the messages name the field but
        // never repeat its value.
        const QJsonValue v = m_o.value(QLatin1String(field));
        if (v.isUndefined()) {
            if (required)
                return fail(field, std::string(field) + " is missing.");
            return true;
        }
        if (!v.isString())
            return fail(field, std::string(field) + " must be a string.");
        out = v.toString().toStdString();
        return true;
    }

private:
    // Returns false so that a check can record the fault and leave in one statement.
    bool fail(std::string field, std::string message)
    {
        why = Refusal { 400, std::move(field), std::move(message) };
        return false;
    }
    const QJsonObject &m_o;
};

// Empty parts are dropped, so "/workers//5/" gives the same two parts as "/workers/5".
std::vector<std::string> split(const std::string &path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/'))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

bool validPassword(const std::string &password)
{
    return StringValidatorExtension::isValidPass(QString::fromStdString(password));
}

// Only the wording, made to follow "must have". The test itself is
// StringValidatorExtension::isValidPass, so a change to the rule has to be made in both places.
const std::string kPasswordRule = "at least 8 characters with an ASCII capital, a small letter, a digit and one of "
                                  "! @ # $ & * ~";

} // namespace

// `now` gives milliseconds since the epoch and supplies the time passed to the store with account
// and password changes.
OrgService::OrgService(OrgStore &store, Identify identify, CheckPassword checkPassword)
    : now([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    })
    , m_store(store)
    , m_identify(std::move(identify))
    , m_checkPassword(std::move(checkPassword))
{ }

// The slash is part of the prefix, so "/me/password" belongs here and "/members" does not.
// `handle` relies on this test: a root it does not compare by name ends in its last branch, the
// one for `me`, so a new root needs an entry here and a branch there.
bool OrgService::owns(const std::string &path)
{
    for (const char *root : { "/workers", "/under-sections", "/corrective-actions", "/accounts", "/me" }) {
        const std::string r(root);
        if (path == r || path.rfind(r + "/", 0) == 0)
            return true;
    }
    return false;
}

// Gives the parsed object, or sets `refused` and gives nothing. Callers test `refused` before they
// dereference the result.
std::optional<QJsonObject> OrgService::body(const ReportRequest &request, std::optional<ReportReply> &refused) const
{
    std::string text;
    bool tooLarge = false;
    if (!request.readBody || !request.readBody(text, kMaxBody, tooLarge)) {
        refused = tooLarge ? refuse(413, "The request body is larger than 64 KiB.", "body")
                           : refuse(400, "The request body ended early.", "body");
        // Reading stopped partway, so the rest of the body may still be on the connection and
        // would be read as the next request.
        refused->closeConnection = true;
        return std::nullopt;
    }
    // Tested after the body has been read in full, so a wrong type can be refused without closing
    // the connection.
    if (request.contentType.rfind("application/json", 0) != 0) {
        refused = refuse(415, "The body must be sent as application/json.", "Content-Type");
        return std::nullopt;
    }
    ReportJson::Refusal why;
    auto object = ReportJson::parseObject(text, "body", why);
    if (!object)
        refused = refuse(400, why.message, why.field);
    return object;
}

// The order of the checks decides what a caller learns: unknown paths give 404 and wrong methods
// 405 before the token is looked at, then come 401 and 403. The methods called at the end can rely
// on a known caller and an allowed method.
ReportReply OrgService::handle(const ReportRequest &request)
{
    const std::vector<std::string> parts = split(request.path);
    const std::string &m = request.method;
    const bool read = m == "GET" || m == "HEAD";
    // The Allow header lists the methods of the path at hand. The connection closes for anything
    // but GET and HEAD because a body may have been sent and was not read.
    const auto notAllowed = [&](const char *allow) {
        ReportReply r = refuse(405, "This path does not accept that method.");
        r.headers.emplace_back("Allow", allow);
        r.closeConnection = !read;
        return r;
    };
    // Which route, before anything else: an unknown path is 404 for everyone.
    const std::string root = parts.empty() ? std::string() : parts[0];
    // Stays 0 for a path without an id; the methods below take that as the whole list or, for
    // POST, a new record.
    std::int64_t id = 0;
    if (root == "me") {
        if (parts.size() == 1) {
            if (!read && m != "PATCH")
                return notAllowed("GET, HEAD, PATCH");
        } else if (parts.size() == 2 && parts[1] == "password") {
            if (m != "POST")
                return notAllowed("POST");
        } else
            return refuse(404, "There is nothing at this path.");
    } else {
        if (parts.size() > 2)
            return refuse(404, "There is nothing at this path.");
        if (parts.size() == 2) {
            const auto parsed = TextRules::parseId(parts[1]);
            if (!parsed || *parsed <= 0)
                return refuse(404, "There is no such record.");
            id = *parsed;
            // Together with the branch below this ties methods to paths: PATCH and DELETE arrive
            // with a positive id, POST without one. The later code depends on it, since it tells
            // adding from changing by the method alone.
            if (!read && m != "PATCH" && m != "DELETE")
                return notAllowed("GET, HEAD, PATCH, DELETE");
        } else if (!read && m != "POST")
            return notAllowed("GET, HEAD, POST");
    }

    // Without an identify function nobody is signed in, and every request ends in 401.
    const std::optional<Caller> caller = m_identify ? m_identify(request.authorization) : std::nullopt;
    if (!caller) {
        ReportReply r = refuse(401, "Sign in first: this needs a valid bearer token.");
        r.headers.emplace_back("WWW-Authenticate", "Bearer");
        r.closeConnection = !read; // the body, if any, was not read
        return r;
    }
    const bool change = !read;
    // Anyone signed in may read workers, under-sections and corrective actions; changing them
    // takes an administrator. Accounts need one even for reading. `me` is exempt because it
    // reaches the caller's own account only.
    if ((change || root == "accounts") && root != "me" && !caller->administrator) {
        ReportReply r = refuse(403,
            root == "accounts" ? "Only an administrator sees and changes the accounts."
                               : "Only an administrator changes the organisation.");
        r.closeConnection = change;
        return r;
    }
    if (root == "workers")
        return workers(*caller, request, id);
    if (root == "under-sections")
        return underSections(*caller, request, id);
    if (root == "corrective-actions")
        return correctiveActions(*caller, request, id);
    if (root == "accounts")
        return accounts(*caller, request, id);
    // Only `me` is left here, and its one accepted second part is "password".
    if (parts.size() == 2)
        return password(*caller, request);
    return me(*caller, request);
}

namespace {

// `hidden=1` of a list; sets `refused` for anything but 0 and 1, or another parameter than `known`.
bool listParameters(const ReportRequest &request, const std::set<std::string> &known, bool &withHidden,
    std::optional<ReportReply> &refused)
{
    // The first repeated key is enough to refuse: with hidden=0&hidden=1 there is no telling which
    // value was meant.
    for (const auto &key : request.repeatedQueryKeys) {
        refused = refuse(400, "The parameter " + key + " is given twice.", key);
        return false;
    }
    for (const auto &[key, value] : request.query) {
        // `hidden` is accepted by every list, so callers pass only their further parameters.
        if (key != "hidden" && !known.count(key)) {
            refused = refuse(400, "The parameter " + key + " is not known.", key);
            return false;
        }
        if (!TextRules::isValidUtf8(value) || TextRules::hasControlCharacter(value)) {
            refused = refuse(400, "The parameter " + key + " is not valid text.", key);
            return false;
        }
    }
    const auto it = request.query.find("hidden");
    withHidden = it != request.query.end() && it->second == "1";
    if (it != request.query.end() && it->second != "0" && it->second != "1") {
        refused = refuse(400, "hidden must be 0 or 1.", "hidden");
        return false;
    }
    return true;
}

template <typename T, typename ToJson> ReportReply arrayReply(const std::vector<T> &records, ToJson toJson)
{
    QJsonArray out;
    for (const T &r : records)
        out.append(toJson(r));
    return reply(200, out);
}

// Relies on the store giving either a refusal or a value: without a refusal the value is
// dereferenced untested.
template <typename T, typename ToJson>
ReportReply resultReply(const OrgStore::Result<T> &result, int status, ToJson toJson)
{
    if (result.refusal)
        return refuse(result.refusal);
    return reply(status, toJson(*result.value));
}

} // namespace

ReportReply OrgService::workers(const Caller &, const ReportRequest &request, std::int64_t id)
{
    const std::string &m = request.method;
    if (m == "GET" || m == "HEAD") {
        std::optional<ReportReply> refused;
        bool withHidden = false;
        if (!listParameters(request, { "q" }, withHidden, refused))
            return *refused;
        if (id > 0) {
            const auto w = m_store.worker(id);
            // A hidden worker is answered like a missing one unless the request has hidden=1.
            if (!w || (w->hidden && !withHidden))
                return refuse(404, "There is no such worker.");
            return reply(200, workerJson(*w));
        }
        const auto it = request.query.find("q");
        // The search text is folded before it is sought as a substring of each worker's prepared
        // text. A missing or empty `q` leaves `folded` empty, which turns the filter off.
        const std::string folded = it == request.query.end() ? std::string() : SearchText::fold(it->second);
        // Holding the pointer keeps this list alive and unchanged even if another request puts a
        // newer one in its place meanwhile.
        const std::shared_ptr<const WorkerList> all = workerList();
        ReportReply r;
        r.body = "[";
        for (std::size_t i = 0; i < all->json.size(); ++i) {
            if ((all->hidden[i] && !withHidden)
                || (!folded.empty() && all->folded[i].find(folded) == std::string::npos))
                continue;
            // A size above 1 means that a worker already follows the opening bracket, so a comma
            // is due. Testing `i` would go wrong when the first workers are skipped.
            if (r.body.size() > 1)
                r.body += ',';
            r.body += all->json[i];
        }
        r.body += ']';
        return r;
    }
    if (m == "DELETE") {
        // Only `hidden` is set, so the change carries no other field. A PATCH with "hidden": false
        // asks for the opposite.
        OrgStore::WorkerChange hide;
        hide.hidden = true;
        return resultReply(m_store.changeWorker(id, hide), 200, workerJson);
    }
    std::optional<ReportReply> refused;
    const auto object = body(request, refused);
    if (refused)
        return *refused;
    Reader in(*object);
    OrgStore::WorkerChange c;
    const bool adding = m == "POST";
    std::set<QString> known { QStringLiteral("name"), QStringLiteral("surname"), QStringLiteral("position"),
        QStringLiteral("phone"), QStringLiteral("mail"), QStringLiteral("sectionId"),
        QStringLiteral("underSectionId") };
    // A new record cannot be created hidden: in a POST the field counts as unknown.
    if (!adding)
        known.insert(QStringLiteral("hidden"));
    // `adding` serves as the `required` flag: POST must bring name and surname, PATCH may leave
    // them out, but in both a name that is sent must not be blank.
    if (!in.onlyKnown(known) || !in.text("name", adding, true, c.name) || !in.text("surname", adding, true, c.surname)
        || !in.text("position", false, false, c.position) || !in.text("phone", false, false, c.phone)
        || !in.mail("mail", false, c.mail) || !in.id("sectionId", false, true, c.sectionId)
        || !in.id("underSectionId", false, true, c.underSectionId) || !in.boolean("hidden", c.hidden))
        return refuse(in.why);
    if (adding)
        return resultReply(m_store.addWorker(c), 201, workerJson);
    return resultReply(m_store.changeWorker(id, c), 200, workerJson);
}

// Gives the shared list of all workers with their JSON ready made, rebuilt only when the store's
// revision has moved. Requests then filter strings instead of loading and writing every worker
// again.
std::shared_ptr<const OrgService::WorkerList> OrgService::workerList()
{
    // Read before the workers. If a change falls in between, the list is newer than its number and
    // the next call rebuilds it; read afterwards, the new number could be put on old data, which
    // would then be served until the next change.
    const auto revision = m_store.workersRevision();
    // Held while the list is built, so requests arriving together wait for one build instead of
    // each loading all workers.
    std::lock_guard lock(m_workerListMutex);
    if (m_workerList && m_workerList->revision == revision)
        return m_workerList;
    auto list = std::make_shared<WorkerList>();
    list->revision = revision;
    // Hidden workers are loaded too, because each request decides for itself whether to show them.
    // The three vectors are parallel: one index is one worker, so they must grow together.
    for (const OrgStore::Worker &w : m_store.workers({}, true)) {
        list->folded.push_back(OrgStore::searchText(w));
        list->json.push_back(ReportJson::text(workerJson(w)));
        list->hidden.push_back(w.hidden);
    }
    // The pointer is replaced and the old list left untouched, since other requests may still be
    // reading it.
    m_workerList = list;
    return m_workerList;
}

ReportReply OrgService::underSections(const Caller &, const ReportRequest &request, std::int64_t id)
{
    const std::string &m = request.method;
    if (m == "GET" || m == "HEAD") {
        std::optional<ReportReply> refused;
        bool withHidden = false;
        if (!listParameters(request, { "sectionId" }, withHidden, refused))
            return *refused;
        if (id > 0) {
            const auto u = m_store.underSection(id);
            if (!u || (u->hidden && !withHidden))
                return refuse(404, "There is no such under-section.");
            return reply(200, underSectionJson(*u));
        }
        // 0 is passed on when no sectionId was given; a sectionId of 0 in the query itself is
        // refused.
        std::int64_t section = 0;
        if (const auto it = request.query.find("sectionId"); it != request.query.end()) {
            const auto parsed = TextRules::parseId(it->second);
            if (!parsed || *parsed <= 0)
                return refuse(400, "sectionId must be the id of a record.", "sectionId");
            section = *parsed;
        }
        return arrayReply(m_store.underSections(withHidden, section), underSectionJson);
    }
    if (m == "DELETE") {
        OrgStore::UnderSectionChange hide;
        hide.hidden = true;
        return resultReply(m_store.changeUnderSection(id, hide), 200, underSectionJson);
    }
    std::optional<ReportReply> refused;
    const auto object = body(request, refused);
    if (refused)
        return *refused;
    Reader in(*object);
    OrgStore::UnderSectionChange c;
    const bool adding = m == "POST";
    std::set<QString> known { QStringLiteral("name"), QStringLiteral("sectionId") };
    if (!adding)
        known.insert(QStringLiteral("hidden"));
    // Unlike a worker's, this sectionId is not nullable: null is refused, so a request cannot take
    // an under-section out of its section.
    if (!in.onlyKnown(known) || !in.text("name", adding, true, c.name)
        || !in.id("sectionId", adding, false, c.sectionId) || !in.boolean("hidden", c.hidden))
        return refuse(in.why);
    if (adding)
        return resultReply(m_store.addUnderSection(c), 201, underSectionJson);
    return resultReply(m_store.changeUnderSection(id, c), 200, underSectionJson);
}

ReportReply OrgService::correctiveActions(const Caller &, const ReportRequest &request, std::int64_t id)
{
    const std::string &m = request.method;
    if (m == "GET" || m == "HEAD") {
        std::optional<ReportReply> refused;
        bool withHidden = false;
        if (!listParameters(request, {}, withHidden, refused))
            return *refused;
        // Loaded with the hidden ones because a single record is looked up in this list as well;
        // hidden=1 then decides whether a hidden one may be shown.
        const auto all = m_store.correctiveActions(true);
        if (id > 0) {
            for (const auto &a : all)
                if (a.id == id && (!a.hidden || withHidden))
                    return reply(200, actionJson(a));
            return refuse(404, "There is no such kind of corrective action.");
        }
        return arrayReply(withHidden ? all : m_store.correctiveActions(false), actionJson);
    }
    if (m == "DELETE") {
        OrgStore::CorrectiveActionChange hide;
        hide.hidden = true;
        return resultReply(m_store.changeCorrectiveAction(id, hide), 200, actionJson);
    }
    std::optional<ReportReply> refused;
    const auto object = body(request, refused);
    if (refused)
        return *refused;
    Reader in(*object);
    OrgStore::CorrectiveActionChange c;
    const bool adding = m == "POST";
    std::set<QString> known { QStringLiteral("name") };
    if (!adding)
        known.insert(QStringLiteral("hidden"));
    if (!in.onlyKnown(known) || !in.text("name", adding, true, c.name) || !in.boolean("hidden", c.hidden))
        return refuse(in.why);
    if (adding)
        return resultReply(m_store.addCorrectiveAction(c), 201, actionJson);
    return resultReply(m_store.changeCorrectiveAction(id, c), 200, actionJson);
}

ReportReply OrgService::accounts(const Caller &, const ReportRequest &request, std::int64_t id)
{
    const std::string &m = request.method;
    if (m == "GET" || m == "HEAD") {
        std::optional<ReportReply> refused;
        bool withHidden = false;
        if (!listParameters(request, {}, withHidden, refused))
            return *refused;
        if (id > 0) {
            const auto a = m_store.account(id);
            if (!a || (a->disabled && !withHidden))
                return refuse(404, "There is no such account.");
            return reply(200, accountJson(*a));
        }
        return arrayReply(m_store.accounts(withHidden), accountJson);
    }
    if (m == "DELETE") {
        // The account keeps its row and is only marked as disabled, which lists and single answers
        // show as `hidden`.
        OrgStore::AccountChange disable;
        disable.disabled = true;
        return resultReply(m_store.changeAccount(id, disable, now()), 200, accountJson);
    }
    std::optional<ReportReply> refused;
    const auto object = body(request, refused);
    if (refused)
        return *refused;
    Reader in(*object);
    const bool adding = m == "POST";
    std::set<QString> known { QStringLiteral("workerId"), QStringLiteral("mail"), QStringLiteral("role"),
        QStringLiteral("vision"), QStringLiteral("password") };
    if (!adding)
        known.insert(QStringLiteral("hidden"));
    OrgStore::AccountChange c;
    // Role and password are read into locals because the store takes other forms of them: a status
    // number and a digest.
    std::optional<std::string> role;
    std::optional<std::string> password;
    if (!in.onlyKnown(known) || !in.id("workerId", adding, false, c.workerId) || !in.mail("mail", adding, c.mail)
        || !in.choice("role", adding, { "admin", "user" }, "role must be admin or user.", role)
        || !in.choice("vision", false, { "all", "section", "own" }, "vision must be all, section or own.", c.vision)
        || !in.secret("password", adding, password) || !in.boolean("hidden", c.disabled))
        return refuse(in.why);
    // Left unset when no role was sent, so a PATCH of the vision alone carries no status.
    if (role)
        c.status = *role == "admin" ? 1 : 0;
    if (password) {
        if (!validPassword(*password))
            return refuse(400, "password must have " + kPasswordRule + ".", "password");
        const std::string digest = PasswordDigest::hash(*password);
        // An empty digest means that hashing failed. Stopping here keeps it from being stored as
        // the account's password.
        if (digest.empty())
            return refuse(500, "The password could not be stored.", "password");
        c.digest = digest;
    }
    if (adding) {
        // `role` is required when adding, so `c.status` is set by now. The defaults match those
        // the schema gave to older accounts: administrators see all, others their own.
        if (!c.vision)
            c.vision = *c.status == 1 ? "all" : "own";
        return resultReply(m_store.addAccount(c, now()), 201, accountJson);
    }
    return resultReply(m_store.changeAccount(id, c, now()), 200, accountJson);
}

// The account is the one behind the token and cannot be named in the request. PATCH takes phone
// and mail only; role, vision and the worker's name are refused as unknown fields.
ReportReply OrgService::me(const Caller &caller, const ReportRequest &request)
{
    if (request.method == "PATCH") {
        std::optional<ReportReply> refused;
        const auto object = body(request, refused);
        if (refused)
            return *refused;
        Reader in(*object);
        std::optional<std::string> phone;
        std::optional<std::string> mail;
        if (!in.onlyKnown({ QStringLiteral("phone"), QStringLiteral("mail") }) || !in.text("phone", false, false, phone)
            || !in.mail("mail", false, mail))
            return refuse(in.why);
        return resultReply(m_store.changeOwnContact(caller.userId, phone, mail), 200, meJson);
    }
    const auto account = m_store.account(caller.userId);
    if (!account)
        return refuse(404, "There is no such account.");
    return reply(200, meJson(*account));
}

ReportReply OrgService::password(const Caller &caller, const ReportRequest &request)
{
    std::optional<ReportReply> refused;
    const auto object = body(request, refused);
    if (refused)
        return *refused;
    Reader in(*object);
    std::optional<std::string> current;
    std::optional<std::string> next;
    if (!in.onlyKnown({ QStringLiteral("current"), QStringLiteral("new") }) || !in.secret("current", true, current)
        || !in.secret("new", true, next))
        return refuse(in.why);
    // Tested before the current password, so a new one that breaks the rule is refused without a
    // call to the password check.
    if (!validPassword(*next))
        return refuse(400, "new must have " + kPasswordRule + ".", "new");
    std::int64_t waitMs = 0;
    // Without a check function the answer is Wrong, so a password is never changed unverified.
    const PasswordCheck check
        = m_checkPassword ? m_checkPassword(caller, *current, request.peer, waitMs) : PasswordCheck::Wrong;
    if (check == PasswordCheck::Throttled) {
        ReportReply r = refuse(429, "Too many wrong passwords; try again later.", "current");
        // Milliseconds are rounded up to whole seconds, at least one: 1500 gives (1500 + 999) /
        // 1000 = 2, and 0 is raised to 1. Rounding down would invite a retry that comes too early.
        r.headers.emplace_back("Retry-After", std::to_string(std::max<std::int64_t>((waitMs + 999) / 1000, 1)));
        return r;
    }
    if (check != PasswordCheck::Valid)
        return refuse(403, "The current password is not right; nothing was changed.", "current");
    const std::string digest = PasswordDigest::hash(*next);
    if (digest.empty())
        return refuse(500, "The password could not be stored.", "new");
    // The store is given the digest of the token this request came with, not the token itself,
    // along with the new password's digest.
    const auto token = SessionToken::fromAuthorization(request.authorization);
    m_store.setOwnDigest(caller.userId, digest, token ? SessionToken::digest(*token) : std::string(), now());
    ReportReply r;
    // 204 means success without a body, so the content type is cleared as well.
    r.status = 204;
    r.contentType.clear();
    return r;
}
