/*
 * Answers the HTTP requests under /reports and /analysis: it checks path and method, identifies
 * the caller, reads the body where there is one, and turns the outcome of the store into a JSON or
 * file reply. handle() is the way in and passes each request to one method per route, while
 * analysis() repeats the path, method and sign-in checks for the charts. Report data comes from
 * and goes to m_store, picture files to and from m_photos, and times come from the clock now().
 * Changes are optimistic: the client sends the version it saw, which is compared here first and
 * handed to the store as the expected version, so a late writer gets 409 with the current report.
 * Refusals carry a message and the name of the field at fault, and the order of the checks decides
 * which refusal a caller sees.
 */
#include "reports/ReportService.h"

#include "catalogue/TextRules.h"
#include "http/StrictJson.h"
#include "reports/PhotoStore.h"
#include "reports/ReportAnalysis.h"
#include "reports/ReportJson.h"
#include "reports/ReportStore.h"
#include "reports/SearchText.h"
#include "reports/Workflow.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace {

// Zero is turned down along with unreadable text, because the tables store 0 for an absent value
// and it must never be looked up as an id.
std::optional<std::int64_t> positiveId(std::string_view text)
{
    const auto id = TextRules::parseId(text);
    if (!id || *id <= 0)
        return std::nullopt;
    return static_cast<std::int64_t>(*id);
}

// Empty parts are dropped, so doubled and trailing slashes do not matter: "/reports//5/" gives
// "reports" and "5", the same as "/reports/5".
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

// The length test comes first because QUuid also reads the 38-character form in braces. Unreadable
// text comes back from fromString as the null UUID, so isNull refuses both that and a key made of
// zeros.
bool isUuid(const std::string &text)
{
    return text.size() == 36 && !QUuid::fromString(QString::fromStdString(text)).isNull();
}

// Puts a comma before each name once the text has begun: "a" and "b" give "a,b", and an empty list
// gives an empty text. The result goes into the history as the list of changed fields.
std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const auto &n : names)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

} // namespace

// now is a callable giving milliseconds since 1970, the unit of the tables, and the methods here
// take the time from it rather than from the system clock directly. identify and verify may be
// empty: without the first every caller is answered 401, without the second every signature is
// refused as a wrong password.
ReportService::ReportService(
    ReportStore &store, PhotoStore &photos, Settings settings, Identify identify, VerifySignature verify)
    : now([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    })
    , m_store(store)
    , m_photos(photos)
    , m_settings(std::move(settings))
    , m_identify(std::move(identify))
    , m_verify(std::move(verify))
{ }

// The bare "/reports" is the collection, so it is owned; the bare "/analysis" is not, since there
// is no chart without a name. The slash in the prefixes keeps out neighbours such as
// "/reportsold".
bool ReportService::owns(const std::string &path) const
{
    return path == "/reports" || path.rfind("/reports/", 0) == 0 || path.rfind("/analysis/", 0) == 0;
}

// The upper bound for the whole body of a filing. With 2 photos of 1000000 bytes and a report part
// of 65536 bytes it is 2 * 1004096 + 65536 + 4096 = 2077824.
std::size_t ReportService::maxFilingBytes() const
{
    // Every photo at its limit, the report part, and room for the part headers.
    return m_settings.maxPhotos * (m_settings.maxPhotoBytes + 4096) + m_settings.maxJsonBytes + 4096;
}

// The photo folder proposes files by the grace period and the report store decides which of them
// no report names; the file itself is removed through the callback. Going through the store is
// what keeps a sweep apart from a filing that is just placing its files.
std::size_t ReportService::sweepOrphanPhotos(std::chrono::seconds grace)
{
    return m_store.removeUnnamedPhotos(
        m_photos.candidates(grace), [this](const std::string &sha256) { m_photos.remove(sha256); });
}

ReportReply ReportService::json(int status, const std::string &body) const
{
    ReportReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

ReportReply ReportService::refusal(int status, const std::string &message, const std::string &field) const
{
    return json(status, ReportJson::error(message, field));
}

// Expects a path that owns() accepts: the first part is compared with "analysis" alone, and
// anything else is treated as a report path.
ReportReply ReportService::handle(const ReportRequest &request)
{
    const std::vector<std::string> parts = split(request.path);
    // The charts have exactly two parts. Any other count is passed on as an empty chart name,
    // which analysis() answers with 404.
    if (!parts.empty() && parts[0] == "analysis")
        return analysis(parts.size() == 2 ? parts[1] : std::string(), request);
    // Which route, before anything else: an unknown path is 404 for everyone.
    enum class Route { Collection, One, Transitions, Photo, Tile } route;
    std::int64_t id = 0;
    std::int64_t photoId = 0;
    if (parts.size() == 1)
        route = Route::Collection;
    else {
        // An id that is not a positive number gets the same answer as a report that does not
        // exist.
        const auto reportId = positiveId(parts[1]);
        if (!reportId)
            return refusal(404, "There is no such report.");
        id = *reportId;
        // The number of parts and the fixed words decide the route together: "/reports/5/photos/9"
        // is the photo and "/reports/5/photos/9/tile" its tile. A longer path, or another word in
        // either place, falls through to 404.
        if (parts.size() == 2)
            route = Route::One;
        else if (parts.size() == 3 && parts[2] == "transitions")
            route = Route::Transitions;
        else if ((parts.size() == 4 || (parts.size() == 5 && parts[4] == "tile")) && parts[2] == "photos") {
            const auto p = positiveId(parts[3]);
            if (!p)
                return refusal(404, "There is no such photo.");
            photoId = *p;
            route = parts.size() == 5 ? Route::Tile : Route::Photo;
        } else
            return refusal(404, "There is nothing at this path.");
    }
    const std::string &m = request.method;
    // A 405 reply names the accepted methods in Allow, as HTTP requires, so each list here must
    // match the condition beside it.
    const auto notAllowed = [&](const char *allow) {
        ReportReply reply = refusal(405, "This path does not accept that method.");
        reply.headers.emplace_back("Allow", allow);
        return reply;
    };
    const bool read = m == "GET" || m == "HEAD";
    // The method is checked before the sign-in, so 404 for the shape of the path and 405 for the
    // method come out the same for everybody. A new route needs a case both here and in the switch
    // further down that calls its method.
    switch (route) {
    case Route::Collection:
        if (!read && m != "POST")
            return notAllowed("GET, HEAD, POST");
        break;
    case Route::One:
        if (!read && m != "PATCH")
            return notAllowed("GET, HEAD, PATCH");
        break;
    case Route::Transitions:
        if (m != "POST")
            return notAllowed("POST");
        break;
    case Route::Photo:
    case Route::Tile:
        if (!read)
            return notAllowed("GET, HEAD");
        break;
    }

    // The one place where report requests are authenticated. The methods below take the Caller as
    // given and check only what that caller may see or do.
    const std::optional<Caller> caller = m_identify ? m_identify(request.authorization) : std::nullopt;
    if (!caller) {
        ReportReply reply = refusal(401, "Sign in first: this needs a valid bearer token.");
        reply.headers.emplace_back("WWW-Authenticate", "Bearer");
        reply.closeConnection = !read; // the body, if any, was not read
        return reply;
    }
    // HEAD takes the same way as GET, so both run the same checks and get the same status and
    // headers.
    switch (route) {
    case Route::Collection:
        return read ? list(*caller, request) : file(*caller, request);
    case Route::One:
        return read ? show(*caller, id) : edit(*caller, id, request);
    case Route::Transitions:
        return transition(*caller, id, request);
    case Route::Photo:
    case Route::Tile:
        return photo(*caller, id, photoId, route == Route::Tile);
    }
    // Each case above returns; this line gives the function a value on the path after the switch.
    return refusal(404, "There is nothing at this path.");
}

// Decides whether a caller may see a report: administrators and full vision see all, and senders
// see their own whatever their vision. The section rule asks for a section id above 0, otherwise a
// caller without a section would match the reports stored with section 0.
bool ReportService::sees(const Caller &caller, const Report &report)
{
    if (caller.administrator || caller.vision == Vision::All || report.senderUserId == caller.userId)
        return true;
    return caller.vision == Vision::Section && caller.sectionId > 0 && report.form.sectionId == caller.sectionId;
}

// Gives the same empty result for a report that is missing and one the caller may not see, so that
// the 404 made from it does not tell which ids exist.
std::optional<Report> ReportService::visible(const Caller &caller, std::int64_t id)
{
    auto report = m_store.get(id);
    if (!report || !sees(caller, *report))
        return std::nullopt;
    return report;
}

// Files a report in stages: key, earlier filing, rate, then the streamed body, the JSON, the
// names, and last the store's transaction. The cheap checks come first so that a refused filing
// costs no upload.
ReportReply ReportService::file(const Caller &caller, const ReportRequest &request)
{
    // For answers given before the body has been read to its end. The unread bytes would otherwise
    // be taken for the next request on the same connection.
    const auto closing = [](ReportReply reply) {
        reply.closeConnection = true;
        return reply;
    };
    if (!isUuid(request.idempotencyKey))
        return closing(refusal(400, "Idempotency-Key must be a UUID made with the draft.", "Idempotency-Key"));
    const ReportJson::Writer writer { m_settings.plantZone, m_settings.basePath, now(), caller };
    // The answer to a filing names the key it was filed under, so the client
    // can tell the server's confirmation from any other page answering 2xx.
    const auto filedAnswer = [&](const Report &report) {
        QJsonObject answer = writer.report(report);
        answer.insert(QStringLiteral("idempotencyKey"), QString::fromStdString(request.idempotencyKey));
        return ReportJson::text(answer);
    };
    // A repeated filing is answered with the report it made the first time, with 200 instead of
    // 201. This comes before the rate check, so a client that lost the first answer still gets its
    // confirmation when the account has used up its hour.
    if (auto earlier = m_store.findByKey(caller.userId, request.idempotencyKey)) {
        ReportReply reply = json(200, filedAnswer(*earlier));
        reply.headers.emplace_back("Location", m_settings.basePath + "/reports/" + std::to_string(earlier->id));
        return closing(std::move(reply));
    }
    // Over the account's filing rate: refused before a byte of the body is read.
    if (const int perHour = m_store.quota().filingsPerHour; perHour > 0) {
        // The limit is a sliding hour: a place frees when the oldest counted filing becomes an
        // hour old. If that filing was made 50 minutes ago, 600000 ms are left and the client is
        // told to wait 600 seconds. A limit of 0 switches this check off.
        const auto [count, oldest] = m_store.filingsSince(caller.userId, now() - 3600 * 1000, perHour);
        if (count >= perHour)
            return closing(tooManyFilings(perHour, oldest + 3600 * 1000 - now()));
    }
    // Only the start of the content type is compared, since the boundary parameter follows it.
    if (!request.readMultipart || request.contentType.rfind("multipart/form-data", 0) != 0)
        return closing(refusal(415, "A report is filed as multipart/form-data.", "Content-Type"));

    // Read the parts as they arrive: the report JSON into memory (small),
    // each photo straight into the photo folder.
    std::string reportText;
    // Kept apart from reportText, so that a part that was sent empty differs from one that was not
    // sent, and a second empty part still counts as given twice.
    bool haveReport = false;
    std::vector<ReportPhoto> photos;
    // Each photo's own temporary file; dropped with this request unless placed.
    std::vector<std::unique_ptr<PhotoStore::Upload>> staged;
    // The photo being received, or null between photos. It moves to staged once it is finished, so
    // at most one upload is open at a time.
    std::unique_ptr<PhotoStore::Upload> upload;
    // The data callback is not told which part its bytes belong to, so the name from the last part
    // head is remembered here.
    std::string current;
    std::optional<ReportReply> refused;
    // Keeps the first refusal, the one that stopped the reading, and returns false so that the
    // callbacks can refuse and stop in one statement.
    const auto refuse = [&](int status, const std::string &message, const std::string &field) {
        if (!refused)
            refused = refusal(status, message, field);
        return false;
    };
    // No callback marks the end of a part, so a photo is finished when the next part begins or
    // when the body is over. Calling it with no photo open does nothing and succeeds.
    const auto finishPhoto = [&]() -> bool {
        if (!upload)
            return true;
        auto photo = upload->finish();
        const auto problem = upload->problem();
        if (!photo) {
            upload.reset();
            // Photos are counted from 1 in messages, and the failing one is not in photos yet:
            // with two accepted, the text says "Photo 3".
            const std::string which = "Photo " + std::to_string(photos.size() + 1);
            if (problem == PhotoStore::Problem::NotAPicture)
                return refuse(415, which + " is not a JPEG or PNG picture that can be read.", "photo");
            if (problem == PhotoStore::Problem::TooManyPixels)
                return refuse(413,
                    which + " has more than " + std::to_string(PhotoStore::kMaxPixels / 1000000) + " million pixels.",
                    "photo");
            return refuse(503, "The server cannot store photos at the moment; nothing was filed.", "photo");
        }
        // Moving leaves upload null, so the next call does not finish the same photo twice. staged
        // and photos grow together and keep the same order.
        staged.push_back(std::move(upload));
        photos.push_back(*photo);
        return true;
    };
    // The photo before this part must be finished first: that completes its checks and makes
    // photos.size() the true count for the limit below.
    const ReportRequest::PartStart onPart = [&](const ReportRequest::PartHead &head) {
        if (!finishPhoto())
            return false;
        current = head.name;
        if (head.name == "report") {
            if (haveReport)
                return refuse(400, "The part report is given twice.", "report");
            haveReport = true;
            return true;
        }
        if (head.name == "photo") {
            // With a limit of 3, the head of the fourth photo finds three finished ones and is
            // refused before any of its data is written.
            if (photos.size() >= m_settings.maxPhotos)
                return refuse(
                    413, "A report holds at most " + std::to_string(m_settings.maxPhotos) + " photos.", "photo");
            upload = m_photos.begin(m_settings.maxPhotoBytes);
            return true;
        }
        return refuse(400, "The part " + head.name + " is not known (only report and photo).", head.name);
    };
    // Called repeatedly as pieces of a part arrive, so the limits are enforced on the running
    // total and not on a length the client states.
    const ReportRequest::PartData onData = [&](const char *data, std::size_t length) {
        if (current == "report") {
            // Checked before appending, so the text in memory never grows beyond the limit,
            // however much the client sends.
            if (reportText.size() + length > m_settings.maxJsonBytes)
                return refuse(413, "The part report is larger than 64 KiB.", "report");
            reportText.append(data, length);
            return true;
        }
        if (!upload)
            return false;
        if (upload->write(data, length))
            return true;
        switch (upload->problem()) {
        case PhotoStore::Problem::TooLarge:
            return refuse(413,
                "Photo " + std::to_string(photos.size() + 1) + " is larger than "
                    + std::to_string(m_settings.maxPhotoBytes / (1024 * 1024)) + " MiB.",
                "photo");
        case PhotoStore::Problem::NotAPicture:
            return refuse(
                415, "Photo " + std::to_string(photos.size() + 1) + " is not a JPEG or PNG picture.", "photo");
        default:
            return refuse(503, "The server cannot store photos at the moment; nothing was filed.", "photo");
        }
    };
    // The last photo has no part head after it and is finished here. If the reading failed,
    // finishPhoto is skipped and the open upload is dropped with this request.
    const bool complete = request.readMultipart(onPart, onData) && finishPhoto();
    // A callback that refused has left its own message. Without one the body itself broke off,
    // which gets the general 400.
    if (refused || !complete) {
        if (!refused)
            refused = refusal(400, "The multipart body ended early or could not be read.", "body");
        return closing(*refused);
    }
    // From here on the body has been read to its end, so refusals no longer need to close the
    // connection.
    if (!haveReport)
        return refusal(400, "The part report is missing.", "report");
    ReportJson::Refusal why;
    const auto object = ReportJson::parseObject(reportText, "report", why);
    // Both steps write to the same why: when the text is not an object, parseFiling is not run and
    // the message of the first step stands.
    auto form = object ? ReportJson::parseFiling(*object, why) : std::nullopt;
    if (!form)
        return refusal(400, why.message, why.field);
    // May change form as well as refuse it, so it has to run before the form is handed to the
    // store.
    if (const auto problem = namePeople(caller, *form))
        return *problem;
    // The files get their names inside the filing's transaction: a filing
    // whose key was used meanwhile never places them (its temporary files go
    // with `staged`), and the orphan sweep cannot run in between.
    const ReportStore::Filed filed
        = m_store.file(caller, request.idempotencyKey, *form, photos, now(), m_settings.acceptWindowMs,
            [&] { return std::all_of(staged.begin(), staged.end(), [](const auto &u) { return u->place(); }); });
    // The store can refuse for the rate as well, since other filings of this account may have gone
    // through while this body was arriving.
    if (filed.refused == ReportStore::Filed::Refused::TooManyFilings)
        return tooManyFilings(m_store.quota().filingsPerHour, filed.retryAfterMs);
    if (filed.refused == ReportStore::Filed::Refused::StorageFull) {
        // Rounds up to whole MiB, so 10485761 bytes, one more than 10 MiB, are shown as 11.
        const auto mib = [](std::int64_t bytes) { return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)); };
        return refusal(413,
            "Your reports hold " + mib(filed.storedBytes)
                + " MiB of photos; with these photos they would hold more than " + mib(m_store.quota().storedBytes)
                + " MiB, what one account may store. Nothing was filed.",
            "photo");
    }
    // created is false when the key was used by another request in the meantime. The client then
    // gets that report with 200, as it does from the lookup at the start.
    ReportReply reply = json(filed.created ? 201 : 200, filedAnswer(filed.report));
    reply.headers.emplace_back("Location", m_settings.basePath + "/reports/" + std::to_string(filed.report.id));
    return reply;
}

// The filing names real people: the initiator is the signed-in account's
// worker whatever the client sent, persons chosen as workers get their names
// as they are now, and the section and area ids their catalogue names. An
// older body's section name is linked to the catalogue record of that name.
std::optional<ReportReply> ReportService::namePeople(const Caller &caller, ReportFiling &form)
{
    form.initiator = caller.name;
    // persons and personIds run in parallel, one entry per person. An id of 0 marks somebody who
    // was not chosen as a worker, and the name the client sent stays.
    for (std::size_t i = 0; i < form.personIds.size(); ++i) {
        if (form.personIds[i] == 0)
            continue;
        const auto name = m_store.workerName(form.personIds[i]);
        if (!name)
            return refusal(400, "persons names a worker that does not exist (or is hidden).", "persons");
        form.persons[i] = *name;
    }
    if (form.sectionId > 0 && !m_store.catalogueName("section", form.sectionId))
        return refusal(400, "sectionId names no record of the section catalogue.", "sectionId");
    // An under-section decides its section. If the client sent only the area, the section is
    // filled in from it; if it sent both, they have to agree, or the report would be filed under a
    // section the area does not belong to.
    if (form.areaId > 0) {
        const auto area = m_store.area(form.areaId);
        if (!area)
            return refusal(400, "areaId names no under-section.", "areaId");
        if (form.sectionId > 0 && area->sectionId != form.sectionId)
            return refusal(400, "areaId is not an under-section of the section.", "areaId");
        form.sectionId = area->sectionId;
        form.area = area->name;
    }
    // Asked again after the area step, which may have set or confirmed the section, so that the
    // stored name is the one belonging to the final id.
    if (form.sectionId > 0) {
        const auto name = m_store.catalogueName("section", form.sectionId);
        if (!name)
            return refusal(400, "sectionId names no record of the section catalogue.", "sectionId");
        form.section = *name;
    } else {
        form.sectionId = m_store.sectionIdByName(form.section);
    }
    return std::nullopt;
}

// Shared by the early check and the store's own refusal, so both answer alike. The wait is rounded
// up to whole seconds and is at least 1: 1001 ms give 2, and a wait that is already over gives 1.
ReportReply ReportService::tooManyFilings(int perHour, std::int64_t retryAfterMs) const
{
    ReportReply reply = refusal(429,
        "An account files at most " + std::to_string(perHour) + " reports an hour; try again later. Nothing was filed.",
        "report");
    reply.headers.emplace_back("Retry-After", std::to_string(std::max<std::int64_t>((retryAfterMs + 999) / 1000, 1)));
    return reply;
}

// Lists the reports the caller may see, page by page. Parameters are checked strictly: a repeated,
// unknown or malformed one is refused by name, so a misspelt filter cannot pass for an unfiltered
// list.
ReportReply ReportService::list(const Caller &caller, const ReportRequest &request)
{
    // Returns at the first repeated key; the loop runs through only when there is none.
    for (const auto &key : request.repeatedQueryKeys)
        return refusal(400, "The parameter " + key + " is given twice.", key);
    ReportStore::ListQuery q;
    static const std::vector<std::string> known { "state", "section", "q", "order", "limit", "cursor" };
    for (const auto &[key, value] : request.query) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            return refusal(400, "The parameter " + key + " is not known.", key);
        if (!TextRules::isValidUtf8(value) || TextRules::hasControlCharacter(value))
            return refusal(400, "The parameter " + key + " is not valid text.", key);
    }
    const auto get = [&](const char *key) -> const std::string * {
        const auto it = request.query.find(key);
        return it == request.query.end() ? nullptr : &it->second;
    };
    // "0" is compared as text because it is no workflow state and would fail isState. The value is
    // read only for other texts, where the check before has made sure that it is set.
    if (const auto *state = get("state")) {
        const auto value = TextRules::parseId(*state);
        if (*state != "0" && (!value || !Workflow::isState(static_cast<int>(*value))))
            return refusal(400, "state must be a number from 0 to 6.", "state");
        q.state = *state == "0" ? 0 : static_cast<int>(*value);
    }
    if (const auto *section = get("section")) {
        if (TextRules::codePointCount(*section) > 255)
            return refusal(400, "section is longer than 255 characters.", "section");
        q.section = *section;
    }
    // The length limit applies to the text as typed, before folding. Words after the sixteenth are
    // dropped without an error, which bounds the size of the search.
    if (const auto *text = get("q")) {
        if (TextRules::codePointCount(*text) > 200)
            return refusal(400, "q is longer than 200 characters.", "q");
        q.words = SearchText::words(SearchText::fold(*text));
        if (q.words.size() > 16)
            q.words.resize(16);
    }
    if (const auto *order = get("order")) {
        if (*order != "asc" && *order != "desc")
            return refusal(400, "order must be asc or desc.", "order");
        q.descending = *order == "desc";
    }
    if (const auto *limit = get("limit")) {
        const auto value = TextRules::parseId(*limit);
        if (!value || *value < 1 || *value > 200)
            return refusal(400, "limit must be a number from 1 to 200.", "limit");
        q.limit = static_cast<int>(*value);
    }
    if (const auto *cursor = get("cursor")) {
        const auto value = positiveId(*cursor);
        if (!value)
            return refusal(400, "cursor is not one this server gave.", "cursor");
        q.after = *value;
    }
    // What the caller's vision lets it see; administrators see every report.
    if (!caller.administrator && caller.vision != Vision::All) {
        q.senderUserId = caller.userId;
        if (caller.vision == Vision::Section)
            q.orSectionId = caller.sectionId;
    }
    // One more than asked tells whether another page follows.
    const int wanted = q.limit;
    // For a limit of 50 the store is asked for 51. If 51 come back, the last is cut off and the id
    // of the 50th becomes the cursor; with 50 or fewer the cursor is 0 and this is the last page.
    q.limit = wanted + 1;
    std::vector<Report> reports = m_store.list(q);
    const bool more = static_cast<int>(reports.size()) > wanted;
    if (more)
        reports.resize(static_cast<std::size_t>(wanted));
    const ReportJson::Writer writer { m_settings.plantZone, m_settings.basePath, now(), caller };
    return json(200, writer.listPage(reports, more ? reports.back().id : 0));
}

ReportReply ReportService::show(const Caller &caller, std::int64_t id)
{
    const auto report = visible(caller, id);
    if (!report)
        return refusal(404, "There is no such report.");
    const ReportJson::Writer writer { m_settings.plantZone, m_settings.basePath, now(), caller };
    return json(200, ReportJson::text(writer.report(*report)));
}

// Access follows the report: the caller must be able to see it, and the photo is looked up by
// report id and photo id together, so a photo id cannot be fetched through some other report.
ReportReply ReportService::photo(const Caller &caller, std::int64_t id, std::int64_t photoId, bool tile)
{
    if (!visible(caller, id))
        return refusal(404, "There is no such report.");
    const auto photo = m_store.photo(id, photoId);
    if (!photo)
        return refusal(404, "There is no such photo.");
    ReportReply reply;
    if (tile) {
        // A tile is served as JPEG whatever the type of the photo, while the photo itself keeps
        // the type noted when it was filed.
        const auto path = m_photos.tile(*photo);
        if (!path)
            return refusal(404, "No tile can be made of this photo.");
        reply.filePath = path->string();
        reply.contentType = "image/jpeg";
    } else {
        reply.filePath = m_photos.pathOf(photo->sha256).string();
        reply.contentType = photo->contentType;
    }
    // A photo never changes under its id.
    reply.headers.emplace_back("Cache-Control", "private, max-age=31536000, immutable");
    return reply;
}

// Builds a 409 that carries the report as it is now, so the client can show the difference and try
// again without another request. The report is read without a look at the caller's vision, so call
// this only after that has been settled, as edit() and transition() do. If the report cannot be
// found, the answer has the message alone.
ReportReply ReportService::conflict(
    const Caller &caller, const std::string &message, const std::string &field, std::int64_t id)
{
    QJsonObject body { { QStringLiteral("error"), QString::fromStdString(message) },
        { QStringLiteral("field"), QString::fromStdString(field) } };
    if (const auto current = m_store.get(id)) {
        const ReportJson::Writer writer { m_settings.plantZone, m_settings.basePath, now(), caller };
        body.insert(QStringLiteral("report"), writer.report(*current));
    }
    return json(409, ReportJson::text(body));
}

// The JSON object of an edit or a transition; sets `refused` when the body is
// cut short, too large, not JSON or not an object.
std::optional<QJsonObject> ReportService::jsonBody(
    const ReportRequest &request, std::optional<ReportReply> &refused) const
{
    // The body is read before its content type is judged, so a 415 leaves nothing unread and the
    // connection can stay open.
    std::string body;
    bool tooLarge = false;
    if (!request.readBody(body, m_settings.maxJsonBytes, tooLarge)) {
        refused = tooLarge ? refusal(413, "The request body is larger than 64 KiB.", "body")
                           : refusal(400, "The request body ended early.", "body");
        // Part of the body may still be on the way, so the connection cannot serve another
        // request.
        refused->closeConnection = true;
        return std::nullopt;
    }
    bool wrongCharset = false;
    if (!StrictJson::isJsonContentType(request.contentType, &wrongCharset)) {
        refused = refusal(415,
            wrongCharset ? "The body must be encoded in UTF-8." : "The body must be sent as application/json.",
            "Content-Type");
        return std::nullopt;
    }
    ReportJson::Refusal why;
    auto object = ReportJson::parseObject(body, "body", why);
    // A missing object always goes with a refusal. The callers rely on it: they test refused and
    // then use the object without testing it.
    if (!object)
        refused = refusal(400, why.message, why.field);
    return object;
}

// Changes the office's fields of a report. The request is compared with the report as read here,
// and the version is checked a second time in apply(), because another change may be stored
// between the two.
ReportReply ReportService::edit(const Caller &caller, std::int64_t id, const ReportRequest &request)
{
    std::optional<ReportReply> refused;
    const auto object = jsonBody(request, refused);
    if (refused)
        return *refused;
    ReportJson::Refusal why;
    const auto editRequest = ReportJson::parseOfficeEdit(*object, why);
    if (!editRequest)
        return refusal(400, why.message, why.field);
    if (!caller.administrator)
        return refusal(403, "Only an administrator edits the office's fields.");
    const auto report = m_store.get(id);
    if (!report)
        return refusal(404, "There is no such report.");
    // If the report stands at version 5 and the client edited what it saw at version 4, nothing is
    // written and the client gets version 5 back. This comes before the state check, so a client
    // with old data learns of that first.
    if (report->version != editRequest->version)
        return conflict(caller, "The report was changed meanwhile; this is its current state.", "version", id);
    if (report->state == Workflow::Approved || report->state == Workflow::Cancelled)
        return conflict(caller, "An approved or cancelled report is not edited any more.", "state", id);
    // Works on a copy: applyOfficeEdit writes the new values into it and returns the names of the
    // changed fields, while report keeps the old values for the comparisons below.
    OfficeFields office = report->office;
    const std::vector<std::string> changed = ReportJson::applyOfficeEdit(editRequest->fields, office);
    // The root cause and the corrective action while the office works on the
    // report; the effectiveness check also while it awaits approval.
    const bool onlyEffectiveness = std::all_of(
        changed.begin(), changed.end(), [](const std::string &field) { return field == "effectivenessCheck"; });
    // While a report awaits approval, a change of effectivenessCheck alone passes; together with
    // any other field the whole edit gets 409 and none of it is stored. all_of is true for an
    // empty list, but an edit that changes nothing has already passed by the first condition.
    if (!changed.empty() && !Workflow::officeEditable(report->state, caller.administrator)
        && !(onlyEffectiveness && report->state == Workflow::AwaitingApproval))
        return conflict(caller,
            "The office's fields are edited while the report is accepted or returned (the effectiveness check also "
            "while it awaits approval).",
            "state", id);
    // Catalogue choices are kept with the name they had when chosen.
    if (office.causeId != report->office.causeId && !office.causeId.empty()) {
        const auto name = m_store.catalogueName("causes", std::stoll(office.causeId));
        if (!name)
            return refusal(400, "causeId names no record of the causes catalogue.", "causeId");
        office.causeName = *name;
    }
    if (office.responsibleWorkerId != report->office.responsibleWorkerId && !office.responsibleWorkerId.empty()) {
        const auto name = m_store.workerName(std::stoll(office.responsibleWorkerId));
        if (!name)
            return refusal(400, "responsibleWorkerId names no worker.", "responsibleWorkerId");
        office.responsiblePerson = *name;
    }
    if (office.sectionId != report->office.sectionId && !office.sectionId.empty()) {
        const auto name = m_store.catalogueName("section", std::stoll(office.sectionId));
        if (!name)
            return refusal(400, "sectionId names no record of the section catalogue.", "sectionId");
        office.sectionName = *name;
    }
    const ReportJson::Writer writer { m_settings.plantZone, m_settings.basePath, now(), caller };
    // An edit that sends the values already stored succeeds without calling apply().
    if (changed.empty())
        return json(200, ReportJson::text(writer.report(*report)));
    ReportStore::Change change;
    change.id = id;
    change.expectedVersion = editRequest->version;
    change.actor = caller;
    change.action = "edited";
    // An edit leaves the workflow state alone, so the state goes in as it was read.
    change.toState = report->state;
    change.office = office;
    change.changedFields = joined(changed);
    change.nowMs = now();
    const auto outcome = m_store.apply(change);
    if (outcome == ReportStore::Outcome::NotFound)
        return refusal(404, "There is no such report.");
    if (outcome == ReportStore::Outcome::Stale)
        return conflict(caller, "The report was changed meanwhile; this is its current state.", "version", id);
    // Read again from the store, so the answer holds the version the client must send with its
    // next change.
    return json(200, ReportJson::text(writer.report(*m_store.get(id))));
}

// Moves a report through the workflow, signing the step where the rule asks for it. The checks go
// from the form of the request to the right to act, the version, the state and last the password,
// so a password is checked only for a step that is otherwise allowed.
ReportReply ReportService::transition(const Caller &caller, std::int64_t id, const ReportRequest &request)
{
    std::optional<ReportReply> refused;
    const auto object = jsonBody(request, refused);
    if (refused)
        return *refused;
    ReportJson::Refusal why;
    const auto t = ReportJson::parseTransition(*object, why);
    if (!t)
        return refusal(400, why.message, why.field);
    const auto action = Workflow::actionFromName(t->action);
    if (!action)
        return refusal(400, "action must be accept, submit, approve, return or cancel.", "action");
    // A report outside the caller's vision is answered as missing, before the missing right to act
    // could confirm that it exists.
    const auto report = visible(caller, id);
    if (!report)
        return refusal(404, "There is no such report.");
    const Workflow::Rule &rule = Workflow::rule(*action);
    // Who may act is told before anything about the report's current state.
    if (rule.administratorOnly && !caller.administrator)
        return refusal(403, "Only an administrator moves a report through the workflow.", "action");
    if (report->version != t->version)
        return conflict(caller, "The report was changed meanwhile; this is its current state.", "version", id);
    // Refused instead of ignored, so a client cannot believe that the text was stored with another
    // action.
    if (t->effectivenessCheck && *action != Workflow::Action::Approve)
        return refusal(400, "effectivenessCheck goes only with approve.", "effectivenessCheck");
    // The rules of the workflow live in decide(); this switch only gives each verdict its status.
    // What depends on the report gives 409 with its current state, what depends on the request
    // gives 400 or 403. A comment of blanks counts as none.
    switch (Workflow::decide(*action, report->state, caller.administrator, report->office.readyForApproval(),
        !TextRules::isBlank(t->comment))) {
    case Workflow::Verdict::NotAdministrator:
        return refusal(403, "Only an administrator moves a report through the workflow.", "action");
    case Workflow::Verdict::WrongState:
        return conflict(caller, "This action is not open to a report in its current state.", "action", id);
    case Workflow::Verdict::MissingComment:
        return refusal(400, "This action needs a comment (the reason).", "comment");
    case Workflow::Verdict::MissingOfficeWork:
        return conflict(caller,
            "The root cause (a cause and at least one why) and the corrective action are filled first.", "rootCause",
            id);
    case Workflow::Verdict::Allowed:
        break;
    }
    if (rule.needsSignature) {
        // A missing password gets a message of its own and does not reach m_verify.
        if (!t->password || t->password->empty())
            return refusal(403, "This is an electronic signature: give your password.", "password");
        // Without a verifier the result is Wrong, so a step that needs a signature cannot pass
        // unsigned.
        const SignatureResult result
            = m_verify ? m_verify(caller, *t->password, request.peer) : SignatureResult(SignatureCheck::Wrong);
        if (result.check == SignatureCheck::Throttled) {
            ReportReply reply = refusal(429, "Too many wrong passwords; try again later.", "password");
            // Whole seconds, rounded up, so a client that waits this long is let through.
            const std::int64_t seconds = std::max<std::int64_t>((result.retryAfterMs + 999) / 1000, 1);
            reply.headers.emplace_back("Retry-After", std::to_string(seconds));
            return reply;
        }
        // Anything but Valid is refused, so a further result added to SignatureCheck would not
        // count as a signature.
        if (result.check != SignatureCheck::Valid)
            return refusal(403, "The password is not right; nothing was signed.", "password");
    }
    ReportStore::Change change;
    change.id = id;
    // Ties the step, and the signature with it, to the version the client named. If the report
    // changes while the password is being checked, apply() reports Stale and the client gets 409.
    change.expectedVersion = t->version;
    change.actor = caller;
    change.action = std::string(Workflow::historyAction(*action));
    change.toState = rule.to;
    change.setAccepted = *action == Workflow::Action::Accept;
    change.comment = t->comment;
    // Stays unset for steps without a signature. For signed ones it repeats the history's word for
    // the action, so meaning and action cannot differ.
    if (rule.needsSignature)
        change.signatureMeaning = change.action;
    // The check given with an approval is stored in the same change as the approval. If it equals
    // the stored text, office and changedFields stay unset and the history names no changed field.
    if (t->effectivenessCheck && *t->effectivenessCheck != report->office.effectivenessCheck) {
        OfficeFields office = report->office;
        office.effectivenessCheck = *t->effectivenessCheck;
        change.office = office;
        change.changedFields = "effectivenessCheck";
    }
    change.nowMs = now();
    const auto outcome = m_store.apply(change);
    if (outcome == ReportStore::Outcome::NotFound)
        return refusal(404, "There is no such report.");
    if (outcome == ReportStore::Outcome::Stale)
        return conflict(caller, "The report was changed meanwhile; this is its current state.", "version", id);
    const ReportJson::Writer writer { m_settings.plantZone, m_settings.basePath, now(), caller };
    return json(200, ReportJson::text(writer.report(*m_store.get(id))));
}

namespace {

// A day "YYYY-MM-DD" as the start of that day in the plant's zone.
std::optional<std::int64_t> dayStart(const std::string &text, const QTimeZone &zone)
{
    // The length test keeps out the longer ISO forms. A day that is not in the calendar, such as
    // 2024-02-30, has the right length but makes an invalid QDate and is refused as well.
    if (text.size() != 10)
        return std::nullopt;
    const QDate day = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
    if (!day.isValid())
        return std::nullopt;
    return QDateTime(day, QTime(0, 0), zone).toMSecsSinceEpoch();
}

} // namespace

// Answers the three charts of the office's figures. Unlike the report routes it does its own
// method and sign-in checks, because handle() passes these requests on before reaching its own.
ReportReply ReportService::analysis(const std::string &chart, const ReportRequest &request)
{
    // An unknown chart is 404 before the method or the caller is looked at, the same order as for
    // reports.
    if (chart != "pareto" && chart != "state-times" && chart != "deadlines")
        return refusal(404, "There is nothing at this path.");
    if (request.method != "GET" && request.method != "HEAD") {
        ReportReply reply = refusal(405, "This path does not accept that method.");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        reply.closeConnection = true; // a body, if any, was not read
        return reply;
    }
    const std::optional<Caller> caller = m_identify ? m_identify(request.authorization) : std::nullopt;
    if (!caller) {
        ReportReply reply = refusal(401, "Sign in first: this needs a valid bearer token.");
        reply.headers.emplace_back("WWW-Authenticate", "Bearer");
        return reply;
    }
    if (!caller->administrator)
        return refusal(403, "Only an administrator sees the office's figures.");

    for (const auto &key : request.repeatedQueryKeys)
        return refusal(400, "The parameter " + key + " is given twice.", key);
    // by and states belong to pareto alone; on the other charts they are refused as unknown, since
    // they would have no effect there.
    std::vector<std::string> known { "from", "to" };
    if (chart == "pareto")
        known.insert(known.end(), { "by", "states" });
    for (const auto &[key, value] : request.query) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            return refusal(400, "The parameter " + key + " is not known.", key);
        if (!TextRules::isValidUtf8(value) || TextRules::hasControlCharacter(value))
            return refusal(400, "The parameter " + key + " is not valid text.", key);
    }
    const auto get = [&](const char *key) -> const std::string * {
        const auto it = request.query.find(key);
        return it == request.query.end() ? nullptr : &it->second;
    };
    ReportAnalysis::Filter filter;
    if (const auto *from = get("from")) {
        const auto ms = dayStart(*from, m_settings.plantZone);
        if (!ms)
            return refusal(400, "from must be a day written YYYY-MM-DD.", "from");
        filter.fromMs = *ms;
    }
    if (const auto *to = get("to")) {
        // With to=2024-03-31 the filter ends at the start of 2024-04-01. The day is added in the
        // plant's zone and not as 86400000 ms, because a day on which the clocks change has 23 or
        // 25 hours.
        const auto ms = dayStart(*to, m_settings.plantZone);
        if (!ms)
            return refusal(400, "to must be a day written YYYY-MM-DD.", "to");
        // The last day counts whole.
        filter.toMs = QDateTime::fromMSecsSinceEpoch(*ms, m_settings.plantZone).addDays(1).toMSecsSinceEpoch();
    }
    // The same day in both is accepted and means that one day, since the end has already been
    // moved to the following midnight.
    if (filter.fromMs >= filter.toMs)
        return refusal(400, "from must not be after to.", "from");
    // One offset, the one in force now, goes with the whole request and is not worked out for each
    // report.
    filter.zoneOffsetSeconds = m_settings.plantZone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(now(), Qt::UTC));

    auto by = ReportAnalysis::ParetoBy::Cause;
    if (const auto *b = get("by")) {
        if (*b == "section")
            by = ReportAnalysis::ParetoBy::Section;
        else if (*b != "cause")
            return refusal(400, "by must be cause or section.", "by");
    }
    // Repeated states are kept once, in the order first given: "3,1,3" filters on 3 and 1.
    if (const auto *states = get("states")) {
        std::stringstream in(*states);
        std::string part;
        while (std::getline(in, part, ',')) {
            const auto state = TextRules::parseId(part);
            if (!state || !Workflow::isState(static_cast<int>(*state)))
                return refusal(400, "states must be workflow states from 1 to 6, comma-separated.", "states");
            if (std::find(filter.states.begin(), filter.states.end(), *state) == filter.states.end())
                filter.states.push_back(static_cast<int>(*state));
        }
        // An empty parameter yields no parts and ends here. An empty list in the filter therefore
        // means that the parameter was not given.
        if (filter.states.empty())
            return refusal(400, "states names no state.", "states");
    }

    // The store is given the same offset as the filter, and before read(), so that both work with
    // one zone.
    m_store.useZoneOffset(filter.zoneOffsetSeconds);
    QJsonObject body;
    // The queries run inside the callback on the connection it is given. It fills body by
    // reference, and the answer is written after read() has returned.
    m_store.read([&](SqlConnection &c) {
        QJsonArray items;
        if (chart == "pareto") {
            // The total is the sum over the rows returned, so rows of 5, 3 and 2 give 10 and the
            // client can work out shares without adding up.
            std::int64_t total = 0;
            for (const auto &row : ReportAnalysis::pareto(c, by, filter)) {
                total += row.count;
                items.append(QJsonObject { { QStringLiteral("key"), QString::fromStdString(row.key) },
                    { QStringLiteral("name"), QString::fromStdString(row.name) },
                    { QStringLiteral("count"), static_cast<qint64>(row.count) } });
            }
            body.insert(QStringLiteral("by"),
                by == ReportAnalysis::ParetoBy::Cause ? QStringLiteral("cause") : QStringLiteral("section"));
            // The casts to qint64 are needed where std::int64_t is long: QJsonValue has no
            // constructor for that type and the call would be ambiguous.
            body.insert(QStringLiteral("total"), static_cast<qint64>(total));
        } else if (chart == "state-times") {
            for (const auto &row : ReportAnalysis::stateTimes(c, filter))
                items.append(QJsonObject { { QStringLiteral("month"), QString::fromStdString(row.month) },
                    { QStringLiteral("state"), row.state }, { QStringLiteral("count"), static_cast<qint64>(row.count) },
                    { QStringLiteral("medianMs"), static_cast<qint64>(row.medianMs) },
                    { QStringLiteral("p90Ms"), static_cast<qint64>(row.p90Ms) } });
        } else {
            for (const auto &row : ReportAnalysis::deadlines(c, filter))
                items.append(QJsonObject { { QStringLiteral("month"), QString::fromStdString(row.month) },
                    { QStringLiteral("closed"), static_cast<qint64>(row.closed) },
                    { QStringLiteral("onTime"), static_cast<qint64>(row.onTime) } });
        }
        // Inserted for all charts, also when there are no rows, so the client finds an empty array
        // instead of a missing key.
        body.insert(QStringLiteral("items"), items);
    });
    return json(200, ReportJson::text(body));
}
