/*
 * Translates between JSON and the report structures in both directions. A request body goes
 * through parseObject first, and its object then through parseFiling, parseOfficeEdit or
 * parseTransition, which stop at the first problem and describe it in a Refusal. applyOfficeEdit
 * relies on the checks parseOfficeEdit has made. A second group keeps office fields, names and ids
 * as compact JSON text and reads them back. Writer produces the answers, a full report or a list
 * page, where listPage writes by hand the same items that listItem builds as objects. A per-thread
 * cache of the zone offset is the one state that changes between calls.
 */
#include "reports/ReportJson.h"

#include "reports/Workflow.h"

#include "catalogue/TextRules.h"
#include "http/StrictJson.h"
#include "reports/ReportContent.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace ReportJson {

namespace {

// Both limits count code points, not bytes: 255 letters "Ə" take 510 bytes in UTF-8 and still fit
// on a line.
constexpr std::size_t kLineMax = 255;
constexpr std::size_t kTextMax = 10000;

QString key(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The result is false in every case, so a reader can refuse and leave in one return statement.
bool refuse(Refusal &refusal, std::string_view field, std::string message)
{
    refusal = Refusal { std::string(field), std::move(message) };
    return false;
}

// Control characters other than line breaks and tabs (which multi-line texts allow).
bool hasForbiddenControl(const std::string &text, bool multiLine)
{
    if (!multiLine)
        return TextRules::hasControlCharacter(text);
    // The allowed line breaks and tabs are taken out of a copy, so that the same test serves both
    // kinds of text; the text itself is not changed.
    std::string rest;
    rest.reserve(text.size());
    for (const char c : text)
        if (c != '\n' && c != '\r' && c != '\t')
            rest.push_back(c);
    return TextRules::hasControlCharacter(rest);
}

// Reads one text field. Absent and null mean the same: a refusal if the field is required,
// otherwise an empty text. An optional text may also be blank and is then kept as sent, without
// trimming. The output is assigned before the later checks, so after a refusal it can hold the
// refused text and must not be used.
bool readText(
    const QJsonObject &o, std::string_view field, bool required, bool multiLine, std::string &out, Refusal &refusal)
{
    const QJsonValue v = o.value(key(field));
    if (v.isUndefined() || v.isNull()) {
        if (required)
            return refuse(refusal, field, std::string(field) + " is missing.");
        out.clear();
        return true;
    }
    if (!v.isString())
        return refuse(refusal, field, std::string(field) + " must be a string.");
    out = v.toString().toStdString();
    if (required && TextRules::isBlank(out))
        return refuse(refusal, field, std::string(field) + " must not be empty.");
    const std::size_t max = multiLine ? kTextMax : kLineMax;
    if (TextRules::codePointCount(out) > max)
        return refuse(refusal, field, std::string(field) + " is longer than " + std::to_string(max) + " characters.");
    if (hasForbiddenControl(out, multiLine))
        return refuse(refusal, field, std::string(field) + " holds a control character.");
    // A right-to-left override or isolate makes a text read otherwise than it is stored.
    if (TextRules::hasDirectionControl(out))
        return refuse(refusal, field,
            std::string(field) + " holds a text direction control character (such as a right-to-left override).");
    return true;
}

// Unlike readId, this insists on the field, accepts 0 and takes no decimal text: 5 passes, "5"
// does not.
bool readInteger(const QJsonObject &o, std::string_view field, std::int64_t &out, Refusal &refusal)
{
    const QJsonValue v = o.value(key(field));
    if (v.isUndefined() || v.isNull())
        return refuse(refusal, field, std::string(field) + " is missing.");
    // JSON numbers arrive as doubles, which hold whole numbers exactly up to this bound; beyond
    // 2^53 neighbouring integers fall together. Testing before the cast also matters because
    // converting a double outside the integer's range is undefined.
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || std::isnan(d) || d != std::floor(d) || d < 0 || d > 9007199254740991.0)
        return refuse(refusal, field, std::string(field) + " must be a whole number.");
    out = static_cast<std::int64_t>(d);
    return true;
}

// A misspelt field is reported to the client instead of being dropped silently. A new field of a
// request must therefore be added to the set of its parser too.
bool onlyKnownKeys(const QJsonObject &o, const std::set<QString> &known, Refusal &refusal)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.count(it.key()))
            return refuse(refusal, it.key().toStdString(), "The field " + it.key().toStdString() + " is not known.");
    return true;
}

bool isDate(const std::string &text)
{
    // Ten bytes are asked for first, then a day that exists: 2024-02-29 passes, 2023-02-29 does
    // not.
    if (text.size() != 10)
        return false;
    return QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd")).isValid();
}

QJsonValue orNull(const std::string &text)
{
    return text.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromStdString(text));
}

QJsonArray stringArray(const std::vector<std::string> &values)
{
    QJsonArray out;
    for (const auto &v : values)
        out.append(QString::fromStdString(v));
    return out;
}

// An id of 0 leaves its key out instead of writing null, so a name without an account or worker is
// an object with just "name".
QJsonObject person(std::int64_t userId, const std::string &name, std::int64_t workerId = 0)
{
    QJsonObject o { { QStringLiteral("name"), QString::fromStdString(name) } };
    if (userId > 0)
        o.insert(QStringLiteral("userId"), static_cast<double>(userId));
    if (workerId > 0)
        o.insert(QStringLiteral("workerId"), static_cast<double>(workerId));
    return o;
}

QJsonValue idOrNull(std::int64_t id)
{
    return id > 0 ? QJsonValue(static_cast<double>(id)) : QJsonValue(QJsonValue::Null);
}

// A record id: a positive whole number or its decimal text; absent or null is 0.
bool readId(const QJsonObject &o, std::string_view field, std::int64_t &out, Refusal &refusal)
{
    const QJsonValue v = o.value(key(field));
    // The reset makes 0 mean "not given" for the callers, whatever the variable held before.
    out = 0;
    if (v.isUndefined() || v.isNull())
        return true;
    std::optional<long long> parsed;
    if (v.isString())
        parsed = TextRules::parseId(v.toString().toStdString());
    else if (v.isDouble() && v.toDouble() == std::floor(v.toDouble()) && v.toDouble() >= 1
        && v.toDouble() <= 9007199254740991.0)
        parsed = static_cast<long long>(v.toDouble());
    // One test covers a wrong type, a fraction, a text that is no id, and zero. An explicit 0 is
    // thus refused although an absent field yields 0.
    if (!parsed || *parsed <= 0)
        return refuse(refusal, field, std::string(field) + " must be the id of a record.");
    out = *parsed;
    return true;
}

// The texts are compared byte for byte, so case, spaces and the full stop count. The refusal
// message in parseFiling states how many there are and has to follow a change here.
const std::set<std::string> &findingTypes()
{
    static const std::set<std::string> types { "UYĞUNSUZLUQ", "POTENSİYAL UYĞ./ RİSK", "MÜŞAHİDƏ", "ÇOX ƏHƏMİYYƏTLİ",
        "AZ ƏHƏMİYYƏTLİ" };
    return types;
}

} // namespace

// The order of the checks matters. The raw text is examined before Qt parses it, because a
// QJsonObject holds one value per key and would no longer show that a key was repeated. Other
// syntax errors are left to the Qt parser below.
std::optional<QJsonObject> parseObject(std::string_view text, std::string_view what, Refusal &refusal)
{
    if (!TextRules::isValidUtf8(text)) {
        refuse(refusal, what, std::string(what) + " is not valid UTF-8.");
        return std::nullopt;
    }
    const StrictJson::Finding strict = StrictJson::check(text);
    if (strict.problem == StrictJson::Problem::DuplicateKey) {
        refuse(refusal, strict.key, std::string(what) + " gives the key " + strict.key + " more than once.");
        return std::nullopt;
    }
    if (strict.problem == StrictJson::Problem::LoneSurrogate) {
        // When the finding carries no key, the refusal names the whole body instead.
        refuse(refusal, strict.key.empty() ? std::string(what) : strict.key,
            std::string(what) + " holds a \\u escape of half a UTF-16 surrogate pair, which is no character.");
        return std::nullopt;
    }
    QJsonParseError error {};
    const QJsonDocument doc
        = QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
    // Valid JSON is not enough: [1] parses without an error but is no object.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        refuse(refusal, what, std::string(what) + " must be a JSON object.");
        return std::nullopt;
    }
    return doc.object();
}

// Returns the filing only when every field has passed. The names of persons given by workerId are
// still empty in it, and sectionId and areaId are checked for their form, not looked up.
std::optional<ReportFiling> parseFiling(const QJsonObject &o, Refusal &refusal)
{
    static const std::set<QString> known { QStringLiteral("date"), QStringLiteral("initiator"),
        QStringLiteral("persons"), QStringLiteral("raisedTo"), QStringLiteral("appliesTo"), QStringLiteral("section"),
        QStringLiteral("area"), QStringLiteral("title"), QStringLiteral("findingType"), QStringLiteral("description"),
        QStringLiteral("standardClause"), QStringLiteral("rcaRequired"), QStringLiteral("sectionId"),
        QStringLiteral("areaId") };
    if (!onlyKnownKeys(o, known, refusal))
        return std::nullopt;
    // The ids have to be read before the names, because they decide which names are required. With
    // {"areaId": 7} neither name is needed; with {"sectionId": 3} the section name may be missing
    // but the area name may not; with no id both are required.
    ReportFiling f;
    // The section and area as catalogue ids, or (the older body) as names.
    if (!readId(o, "sectionId", f.sectionId, refusal) || !readId(o, "areaId", f.areaId, refusal))
        return std::nullopt;
    if (!readText(o, "date", true, false, f.date, refusal))
        return std::nullopt;
    // readText has only made sure of a short, clean line, so the calendar check follows
    // separately.
    if (!isDate(f.date)) {
        refuse(refusal, "date", "date must be a date written YYYY-MM-DD.");
        return std::nullopt;
    }
    // The initiator is the filing account's worker: what a client sends is not kept.
    if (!readText(o, "initiator", false, false, f.initiator, refusal)
        || !readText(o, "raisedTo", true, false, f.raisedTo, refusal)
        || !readText(o, "appliesTo", false, false, f.appliesTo, refusal)
        || !readText(o, "section", f.sectionId == 0 && f.areaId == 0, false, f.section, refusal)
        || !readText(o, "area", f.areaId == 0, false, f.area, refusal)
        || !readText(o, "title", true, false, f.title, refusal)
        || !readText(o, "findingType", true, false, f.findingType, refusal)
        || !readText(o, "description", true, true, f.description, refusal)
        || !readText(o, "standardClause", false, true, f.standardClause, refusal))
        return std::nullopt;
    if (!findingTypes().count(f.findingType)) {
        refuse(refusal, "findingType", "findingType is not one of the five finding types.");
        return std::nullopt;
    }
    // Just true and false are accepted, so 1, "true" and null are refused. An absent field gets
    // its own message, as there is no default.
    const QJsonValue rca = o.value(QStringLiteral("rcaRequired"));
    if (!rca.isBool()) {
        refuse(refusal, "rcaRequired",
            rca.isUndefined() ? "rcaRequired is missing." : "rcaRequired must be true or false.");
        return std::nullopt;
    }
    f.rcaRequired = rca.toBool();
    // The list is optional: absent or null leaves both person vectors empty.
    const QJsonValue persons = o.value(QStringLiteral("persons"));
    if (!persons.isUndefined() && !persons.isNull()) {
        if (!persons.isArray() || persons.toArray().size() > 100) {
            refuse(refusal, "persons", "persons must be a list of at most 100 names.");
            return std::nullopt;
        }
        // A worker ({"workerId": N}, named by the server) or, in the older body, a name.
        for (const QJsonValue v : persons.toArray()) {
            std::string name;
            std::int64_t workerId = 0;
            if (v.isObject()) {
                // A name sent beside a workerId is checked like other text but then dropped; the
                // entry keeps an empty name until the caller fills it in.
                const QJsonObject p = v.toObject();
                std::string ignored;
                if (!onlyKnownKeys(p, { QStringLiteral("workerId"), QStringLiteral("name") }, refusal)
                    || !readText(p, "name", false, false, ignored, refusal))
                    return std::nullopt;
                // An absent workerId comes back as 0 without a refusal, hence the second test. The
                // refusal readId may have written is replaced, so that the client is pointed to
                // the persons field.
                if (!readId(p, "workerId", workerId, refusal) || workerId == 0) {
                    refuse(refusal, "persons", "persons names a worker by its workerId.");
                    return std::nullopt;
                }
            } else {
                // readText looks values up by key, so a bare list entry is wrapped in an object
                // under the name the message should show. A null entry counts as missing and is
                // refused.
                const QJsonObject holder { { QStringLiteral("persons"), v } };
                if (!readText(holder, "persons", true, false, name, refusal))
                    return std::nullopt;
            }
            // Both vectors grow together, so that index i means the same person in each.
            // [{"workerId": 5}, "A"] gives the names "" and "A" with the ids 5 and 0.
            f.persons.push_back(std::move(name));
            f.personIds.push_back(workerId);
        }
    }
    return f;
}

// Checks the edit but does not convert it. The JSON object is handed on as it came, because an
// absent field means "leave alone" and null means "clear", a difference plain strings would lose.
std::optional<OfficeEdit> parseOfficeEdit(const QJsonObject &o, Refusal &refusal)
{
    static const std::set<QString> known { QStringLiteral("version"), QStringLiteral("rootCause"),
        QStringLiteral("correctiveAction"), QStringLiteral("actionDueDate"), QStringLiteral("responsiblePerson"),
        QStringLiteral("responsibleWorkerId"), QStringLiteral("effectivenessCheck") };
    if (!onlyKnownKeys(o, known, refusal))
        return std::nullopt;
    OfficeEdit edit;
    if (!readInteger(o, "version", edit.version, refusal))
        return std::nullopt;
    // A scratch variable: the texts are read for their checks, and applyOfficeEdit takes the
    // values from the object again.
    std::string text;
    for (const char *field : { "correctiveAction", "effectivenessCheck" })
        if (!readText(o, field, false, true, text, refusal))
            return std::nullopt;
    if (!readText(o, "responsiblePerson", false, false, text, refusal))
        return std::nullopt;
    // Also read just for the check. Both 7 and "7" are valid here, so applyOfficeEdit has to
    // handle a number and a text.
    std::int64_t responsible = 0;
    if (!readId(o, "responsibleWorkerId", responsible, refusal))
        return std::nullopt;
    if (!readText(o, "actionDueDate", false, false, text, refusal))
        return std::nullopt;
    // An empty text is let through, since it clears the date. A text of blanks is not empty and
    // fails as a date.
    if (!text.empty() && !isDate(text)) {
        refuse(refusal, "actionDueDate", "actionDueDate must be a date written YYYY-MM-DD.");
        return std::nullopt;
    }
    const QJsonValue root = o.value(QStringLiteral("rootCause"));
    if (!root.isUndefined() && !root.isNull()) {
        if (!root.isObject()) {
            refuse(refusal, "rootCause", "rootCause must be an object.");
            return std::nullopt;
        }
        const QJsonObject r = root.toObject();
        static const std::set<QString> rootKeys { QStringLiteral("causeId"), QStringLiteral("sectionId"),
            QStringLiteral("whys"), QStringLiteral("causeName"), QStringLiteral("sectionName") };
        if (!onlyKnownKeys(r, rootKeys, refusal))
            return std::nullopt;
        // These two ids must be texts: readText refuses a number. An empty text or null stands for
        // no choice.
        for (const char *field : { "causeId", "sectionId" }) {
            if (!readText(r, field, false, false, text, refusal))
                return std::nullopt;
            if (!text.empty() && !TextRules::parseId(text)) {
                refuse(refusal, field, std::string(field) + " must be the id of a catalogue record.");
                return std::nullopt;
            }
        }
        const QJsonValue whys = r.value(QStringLiteral("whys"));
        if (!whys.isUndefined() && !whys.isNull()) {
            if (!whys.isArray() || whys.toArray().size() > 5) {
                refuse(refusal, "whys", "whys must be a list of at most five answers.");
                return std::nullopt;
            }
            for (const QJsonValue v : whys.toArray()) {
                // Wrapped for readText as in parseFiling. Each answer is required, so a blank one
                // is refused; an unanswered "why" has to be left out of the list.
                const QJsonObject holder { { QStringLiteral("whys"), v } };
                if (!readText(holder, "whys", true, true, text, refusal))
                    return std::nullopt;
            }
        }
    }
    // The version travels in its own member, so the remaining object holds nothing but fields to
    // apply.
    edit.fields = o;
    edit.fields.remove(QStringLiteral("version"));
    return edit;
}

// Expects fields that parseOfficeEdit has accepted and does not check them again. Returns the
// names of the fields whose value really changed, empty if the edit repeats what is stored. With a
// stored due date, {"actionDueDate": null} empties it and returns "actionDueDate"; {} changes
// nothing.
std::vector<std::string> applyOfficeEdit(const QJsonObject &fields, OfficeFields &office)
{
    std::vector<std::string> changed;
    // Anything but a string, in practice null, counts as an empty text. Equal values are not
    // reported as changed.
    const auto set = [&](const char *name, std::string &target, const QJsonValue &v) {
        const std::string value = v.isString() ? v.toString().toStdString() : std::string();
        if (value != target) {
            target = value;
            changed.emplace_back(name);
        }
    };
    for (const char *name : { "correctiveAction", "actionDueDate", "responsiblePerson", "effectivenessCheck" }) {
        const QJsonValue v = fields.value(key(name));
        if (v.isUndefined())
            continue;
        // The last arm takes whatever name is left. A name added to the loop needs an arm of its
        // own, or its value would land in effectivenessCheck.
        std::string &target = std::string_view(name) == "correctiveAction" ? office.correctiveAction
            : std::string_view(name) == "actionDueDate"                    ? office.actionDueDate
            : std::string_view(name) == "responsiblePerson"                ? office.responsiblePerson
                                                                           : office.effectivenessCheck;
        set(name, target, v);
    }
    // A worker chosen as the responsible person (named by the caller); a typed
    // name alone is no worker.
    const QJsonValue worker = fields.value(QStringLiteral("responsibleWorkerId"));
    // Starts from the stored id, which stays when the edit mentions neither the worker nor the
    // name. A given id wins even if a name comes with it: 7 and "7" both store "7", and null
    // clears.
    std::string workerId = office.responsibleWorkerId;
    if (!worker.isUndefined())
        workerId = worker.isNull() ? std::string()
            : worker.isString()    ? worker.toString().toStdString()
                                   : std::to_string(static_cast<std::int64_t>(worker.toDouble()));
    else if (!fields.value(QStringLiteral("responsiblePerson")).isUndefined())
        workerId.clear();
    // The worker's id is reported under responsiblePerson, once, even when the name and the id
    // change together.
    if (workerId != office.responsibleWorkerId) {
        office.responsibleWorkerId = workerId;
        if (std::find(changed.begin(), changed.end(), "responsiblePerson") == changed.end())
            changed.emplace_back("responsiblePerson");
    }
    const QJsonValue root = fields.value(QStringLiteral("rootCause"));
    if (!root.isUndefined()) {
        // The copy is needed for the comparisons further down, as the fields are overwritten
        // first. The root cause is replaced as a whole: a key missing inside it clears its value,
        // and a null rootCause reads as an empty object and clears the cause, the section and the
        // answers.
        OfficeFields before = office;
        const QJsonObject r = root.toObject();
        office.causeId = r.value(QStringLiteral("causeId")).toString().toStdString();
        office.sectionId = r.value(QStringLiteral("sectionId")).toString().toStdString();
        office.whys.clear();
        for (const QJsonValue v : r.value(QStringLiteral("whys")).toArray())
            office.whys.push_back(v.toString().toStdString());
        // The stored name belongs to the old id and would be wrong beside the new one. A causeName
        // or sectionName in the edit is accepted by the parser but not used here, so after a
        // changed id the name stays empty until the caller sets it.
        if (office.causeId != before.causeId)
            office.causeName.clear();
        if (office.sectionId != before.sectionId)
            office.sectionName.clear();
        // The answers are compared in order, so swapping two of them counts as a change.
        if (office.causeId != before.causeId || office.sectionId != before.sectionId || office.whys != before.whys)
            changed.emplace_back("rootCause");
    }
    return changed;
}

// Checks the form of the request alone: whether the action exists, and whether the report's state
// allows it, is not decided here.
std::optional<TransitionRequest> parseTransition(const QJsonObject &o, Refusal &refusal)
{
    static const std::set<QString> known { QStringLiteral("action"), QStringLiteral("version"),
        QStringLiteral("comment"), QStringLiteral("password"), QStringLiteral("effectivenessCheck") };
    if (!onlyKnownKeys(o, known, refusal))
        return std::nullopt;
    TransitionRequest t;
    if (!readText(o, "action", true, false, t.action, refusal) || !readInteger(o, "version", t.version, refusal)
        || !readText(o, "comment", false, true, t.comment, refusal))
        return std::nullopt;
    // The password does not go through readText, so blanks and characters that other fields may
    // not hold are kept as typed. Null is treated like an absent password.
    const QJsonValue password = o.value(QStringLiteral("password"));
    if (!password.isUndefined() && !password.isNull()) {
        if (!password.isString()) {
            refuse(refusal, "password", "password must be a string.");
            return std::nullopt;
        }
        t.password = password.toString().toStdString();
    }
    // An absent field and an empty text differ here: the first leaves the member untouched, the
    // second assigns an empty text. readText alone would turn both into an empty string.
    const QJsonValue effectiveness = o.value(QStringLiteral("effectivenessCheck"));
    if (!effectiveness.isUndefined() && !effectiveness.isNull()) {
        std::string text;
        if (!readText(o, "effectivenessCheck", false, true, text, refusal))
            return std::nullopt;
        t.effectivenessCheck = std::move(text);
    }
    return t;
}

// Writes every field, empty ones included. The keys must match those officeFromText reads; a field
// added on one side alone would be lost when a report is stored and loaded again.
std::string officeToText(const OfficeFields &f)
{
    const QJsonObject o { { QStringLiteral("causeId"), QString::fromStdString(f.causeId) },
        { QStringLiteral("causeName"), QString::fromStdString(f.causeName) },
        { QStringLiteral("sectionId"), QString::fromStdString(f.sectionId) },
        { QStringLiteral("sectionName"), QString::fromStdString(f.sectionName) },
        { QStringLiteral("whys"), stringArray(f.whys) },
        { QStringLiteral("correctiveAction"), QString::fromStdString(f.correctiveAction) },
        { QStringLiteral("actionDueDate"), QString::fromStdString(f.actionDueDate) },
        { QStringLiteral("responsiblePerson"), QString::fromStdString(f.responsiblePerson) },
        { QStringLiteral("responsibleWorkerId"), QString::fromStdString(f.responsibleWorkerId) },
        { QStringLiteral("effectivenessCheck"), QString::fromStdString(f.effectivenessCheck) } };
    return text(o);
}

// Reads leniently, without a refusal: text that is not a JSON object gives empty fields, and a key
// missing from an older row leaves its field empty.
OfficeFields officeFromText(std::string_view text)
{
    const QJsonObject o
        = QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).object();
    OfficeFields f;
    const auto s = [&](const char *name) { return o.value(key(name)).toString().toStdString(); };
    f.causeId = s("causeId");
    f.causeName = s("causeName");
    f.sectionId = s("sectionId");
    f.sectionName = s("sectionName");
    for (const QJsonValue v : o.value(QStringLiteral("whys")).toArray())
        f.whys.push_back(v.toString().toStdString());
    f.correctiveAction = s("correctiveAction");
    f.actionDueDate = s("actionDueDate");
    f.responsiblePerson = s("responsiblePerson");
    f.responsibleWorkerId = s("responsibleWorkerId");
    f.effectivenessCheck = s("effectivenessCheck");
    return f;
}

// The compact form matters for speed: personsFromText reads it without a JSON parser as long as no
// name needs a backslash.
std::string personsToText(const std::vector<std::string> &persons)
{
    return QJsonDocument(stringArray(persons)).toJson(QJsonDocument::Compact).toStdString();
}

QJsonArray personRefs(const ReportFiling &form)
{
    QJsonArray out;
    // The ids may be fewer than the names, in which case the remaining persons are written with
    // their name alone. The first argument is 0 because these are workers, not accounts.
    for (std::size_t i = 0; i < form.persons.size(); ++i)
        out.append(person(0, form.persons[i], i < form.personIds.size() ? form.personIds[i] : 0));
    return out;
}

// The ids pass through double, which is exact up to 2^53. Their order is kept, since each id
// belongs to the name at the same index.
std::string idsToText(const std::vector<std::int64_t> &ids)
{
    QJsonArray out;
    for (const std::int64_t id : ids)
        out.append(static_cast<double>(id));
    return QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString();
}

std::vector<std::int64_t> idsFromText(std::string_view text)
{
    std::vector<std::int64_t> out;
    // Text that is no array gives an empty list. An entry that is no number becomes 0, a name
    // without a worker, so the later ids keep their index.
    for (const QJsonValue v :
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).array())
        out.push_back(static_cast<std::int64_t>(v.toDouble()));
    return out;
}

namespace {

// The common form personsToText writes, ["A","B"] without a backslash in it,
// read without a JSON parser: no escapes means every quote delimits a name.
// Anything else (escapes, spaces, other values) is left to the parser.
bool readPlainStringArray(std::string_view text, std::vector<std::string> &out)
{
    if (text.size() < 2 || text.front() != '[' || text.back() != ']' || text.find('\\') != std::string_view::npos)
        return false;
    // For ["A","B"] the rest is "A","B" with its quotes. The closing quote is found at index 2, A
    // is taken, three characters are dropped, then the comma, and the loop goes on with "B". For
    // [] the rest is empty and the result is an empty list.
    std::string_view rest = text.substr(1, text.size() - 2);
    while (!rest.empty()) {
        if (rest.front() != '"')
            return false;
        const std::size_t end = rest.find('"', 1);
        if (end == std::string_view::npos)
            return false;
        out.emplace_back(rest.substr(1, end - 1));
        rest.remove_prefix(end + 1);
        if (rest.empty())
            break;
        // A comma has to be followed by something; a trailing one sends the text to the parser.
        if (rest.front() != ',' || rest.size() == 1)
            return false;
        rest.remove_prefix(1);
    }
    return true;
}

} // namespace

std::vector<std::string> personsFromText(std::string_view text)
{
    std::vector<std::string> out;
    if (readPlainStringArray(text, out))
        return out;
    // The quick reader may have added names before it gave up: ["A", "B"] fails at the space with
    // A already in the list. Without clearing, A would appear twice.
    out.clear();
    for (const QJsonValue v :
        QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).array())
        out.push_back(v.toString().toStdString());
    return out;
}

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian), after
// Howard Hinnant's days_from_civil inverse.
void civilFromDays(std::int64_t z, int &year, int &month, int &day)
{
    // Moves day 0 to 1 March of the year 0. Years then start in March, and the leap day falls at
    // the end of a year, where it does not disturb the month arithmetic.
    z += 719468;
    // Division rounds towards zero, so negative days are shifted first to round down: -1 has to
    // fall in era -1, not 0. An era is 400 years of 146097 days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The year within the era, 0 to 399; the three corrections take out the leap days before
    // dividing by 365. For 1970-01-01 the day of the era is 135080, which gives (135080 - 92 + 3 -
    // 0) / 365 = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The month counted from March as 0. Five months from March on have 153 days, which the linear
    // formula reproduces. Day 306 of the shifted year gives month 10, which is January, and day 1.
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February still belong to the shifted year before, so one is added for them: 369
    // + 4 * 400 + 1 = 1970.
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// Pads with zeros on the left: 7 in width 2 becomes 07. The value must not be negative and must
// fit the width, because higher digits are dropped, and the buffer limits the width to 8.
void appendDigits(std::string &out, int value, int width)
{
    char digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

// "YYYY-MM-DD" + separator + "HH:MM:SS" for a time in milliseconds since the epoch.
void appendDateTime(std::string &out, std::int64_t ms, char separator)
{
    // Rounds down on both sides of 1970. For -1 ms the second is -1, the day is -1 and the second
    // of the day is 86399, which reads 1969-12-31 23:59:59. Plain division would give 0 and the
    // wrong day.
    const std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const auto secondOfDay = static_cast<int>(seconds - days * 86400);
    int year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    appendDigits(out, year, 4);
    out.push_back('-');
    appendDigits(out, month, 2);
    out.push_back('-');
    appendDigits(out, day, 2);
    out.push_back(separator);
    appendDigits(out, secondOfDay / 3600, 2);
    out.push_back(':');
    // For second 3725 of the day the three parts are 1, 62 % 60 = 2 and 3725 % 60 = 5, so
    // 01:02:05.
    appendDigits(out, secondOfDay / 60 % 60, 2);
    out.push_back(':');
    appendDigits(out, secondOfDay % 60, 2);
}

// The zone's offset at `ms`, looked up once per stretch between transitions.
int offsetSeconds(std::int64_t ms, const QTimeZone &zone)
{
    // A span of time with one offset, from inclusive and to exclusive. As created it contains no
    // time, so the first call cannot match it.
    struct Stretch
    {
        QByteArray zone;
        std::int64_t from = 0;
        std::int64_t to = -1; // empty
        int offset = 0;
    };
    // One stretch per thread, so no lock is needed. The times of a list page mostly share a
    // stretch and then cost a comparison instead of a zone lookup; a call with another zone
    // replaces the entry.
    thread_local Stretch cached;
    if (ms >= cached.from && ms < cached.to && cached.zone == zone.id())
        return cached.offset;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    Stretch s;
    s.zone = zone.id();
    s.offset = zone.offsetFromUtc(at);
    // Without a transition on a side the stretch is open there, so a zone with a fixed offset is
    // looked up once and then matches until another zone is asked for.
    s.from = std::numeric_limits<std::int64_t>::min();
    s.to = std::numeric_limits<std::int64_t>::max();
    if (zone.hasTransitions()) {
        // Qt looks for a transition strictly before the given time. The extra millisecond lets one
        // that happens exactly at ms count as the start of its stretch, in line with the inclusive
        // lower bound.
        const QTimeZone::OffsetData before = zone.previousTransition(at.addMSecs(1));
        const QTimeZone::OffsetData after = zone.nextTransition(at);
        if (before.atUtc.isValid())
            s.from = before.atUtc.toMSecsSinceEpoch();
        if (after.atUtc.isValid())
            s.to = after.atUtc.toMSecsSinceEpoch();
        if (s.from > ms || s.to <= ms) // a zone whose transitions do not bracket the time: no caching
            s.from = s.to = ms;
    }
    cached = s;
    return s.offset;
}

// Used for the hand-written list page. It is not interchangeable with the string writer in
// ReportContent: this one writes \n for a line break and leaves DEL alone, while the digests
// depend on that one's form. Input has to be valid UTF-8, since higher bytes are copied unchecked.
void appendJsonString(std::string &out, std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20) {
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
            }
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

// The name is not escaped, so this suits just the fixed key names that listPage passes.
void appendKey(std::string &out, std::string_view name)
{
    out.push_back('"');
    out.append(name);
    out += "\":";
}

} // namespace

// Fractions of a second are cut off, not rounded: 1500 ms gives 1970-01-01T00:00:01Z.
void appendUtcText(std::string &out, std::int64_t ms)
{
    appendDateTime(out, ms, 'T');
    out.push_back('Z');
}

void appendPlantText(std::string &out, std::int64_t ms, const QTimeZone &zone)
{
    // The offset is looked up for the true time, and the time is shifted afterwards, so the UTC
    // arithmetic yields the local clock. In a zone four hours ahead, 0 gives 1970-01-01 04:00:00.
    // The text does not name its zone.
    appendDateTime(out, ms + std::int64_t { offsetSeconds(ms, zone) } * 1000, ' ');
}

QString utcText(std::int64_t ms)
{
    std::string out;
    appendUtcText(out, ms);
    // The text holds digits and ASCII separators, so Latin-1 is enough.
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString plantText(std::int64_t ms, const QTimeZone &zone)
{
    std::string out;
    appendPlantText(out, ms, zone);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// Writes the full view of one report. The photos and the history have to be loaded already;
// otherwise they appear as empty arrays, with no sign that they were not read. The timer is
// computed for the writer's nowMs, not for the clock at this moment.
QJsonObject Writer::report(const Report &r) const
{
    const ReportFiling &f = r.form;
    const OfficeFields &o = r.office;
    QJsonObject out { { QStringLiteral("id"), static_cast<double>(r.id) },
        { QStringLiteral("version"), static_cast<double>(r.version) }, { QStringLiteral("state"), r.state },
        { QStringLiteral("timerStatus"), r.timerStatus(nowMs) },
        { QStringLiteral("sender"), person(r.senderUserId, r.senderName, r.senderWorkerId) },
        { QStringLiteral("sentAt"), utcText(r.sentAt) },
        { QStringLiteral("acceptDeadline"), utcText(r.acceptDeadline) },
        { QStringLiteral("acceptedBy"),
            r.acceptedByName.empty() ? QJsonValue(QJsonValue::Null)
                                     : person(r.acceptedByUserId, r.acceptedByName, r.acceptedByWorkerId) },
        { QStringLiteral("acceptedAt"), r.acceptedAt > 0 ? QJsonValue(utcText(r.acceptedAt)) : QJsonValue() },
        { QStringLiteral("date"), QString::fromStdString(f.date) },
        { QStringLiteral("initiator"), QString::fromStdString(f.initiator) },
        { QStringLiteral("persons"), stringArray(f.persons) }, { QStringLiteral("personRefs"), personRefs(f) },
        { QStringLiteral("raisedTo"), QString::fromStdString(f.raisedTo) },
        { QStringLiteral("appliesTo"), QString::fromStdString(f.appliesTo) },
        { QStringLiteral("section"), QString::fromStdString(f.section) },
        { QStringLiteral("area"), QString::fromStdString(f.area) },
        { QStringLiteral("sectionId"), idOrNull(f.sectionId) }, { QStringLiteral("areaId"), idOrNull(f.areaId) },
        { QStringLiteral("title"), QString::fromStdString(f.title) },
        { QStringLiteral("findingType"), QString::fromStdString(f.findingType) },
        { QStringLiteral("description"), QString::fromStdString(f.description) },
        { QStringLiteral("standardClause"), QString::fromStdString(f.standardClause) },
        { QStringLiteral("rcaRequired"), f.rcaRequired },
        { QStringLiteral("rootCause"),
            QJsonObject { { QStringLiteral("causeId"), orNull(o.causeId) },
                { QStringLiteral("causeName"), orNull(o.causeName) },
                { QStringLiteral("sectionId"), orNull(o.sectionId) },
                { QStringLiteral("sectionName"), orNull(o.sectionName) },
                { QStringLiteral("whys"), stringArray(o.whys) } } },
        { QStringLiteral("correctiveAction"), orNull(o.correctiveAction) },
        { QStringLiteral("actionDueDate"), orNull(o.actionDueDate) },
        { QStringLiteral("responsiblePerson"), orNull(o.responsiblePerson) },
        { QStringLiteral("responsibleWorkerId"),
            o.responsibleWorkerId.empty() ? QJsonValue(QJsonValue::Null)
                                          : QJsonValue(QString::fromStdString(o.responsibleWorkerId).toDouble()) },
        { QStringLiteral("effectivenessCheck"), orNull(o.effectivenessCheck) } };
    if (out.value(QStringLiteral("acceptedAt")).isUndefined())
        out.insert(QStringLiteral("acceptedAt"), QJsonValue::Null);
    QJsonArray photos;
    // Addresses are built from the base path, the report's id and the photo's id: base path /x,
    // report 12 and photo 3 give /x/reports/12/photos/3, with /tile added for the tile.
    const QString base = QString::fromStdString(basePath) + QStringLiteral("/reports/") + QString::number(r.id)
        + QStringLiteral("/photos/");
    for (const ReportPhoto &p : r.photos) {
        const QString url = base + QString::number(p.id);
        photos.append(QJsonObject { { QStringLiteral("id"), static_cast<double>(p.id) },
            { QStringLiteral("contentType"), QString::fromStdString(p.contentType) },
            { QStringLiteral("bytes"), static_cast<double>(p.bytes) },
            { QStringLiteral("sha256"), QString::fromStdString(p.sha256) }, { QStringLiteral("url"), url },
            { QStringLiteral("tileUrl"), QString(url + QStringLiteral("/tile")) } });
    }
    out.insert(QStringLiteral("photos"), photos);
    addOffer(out, r);
    QJsonArray history;
    for (const HistoryRow &h : r.history) {
        QJsonArray changed;
        // The names are stored as one comma-separated text. Skipping empty parts makes an empty
        // text an empty array, not an array with one empty name.
        for (const QString &name : QString::fromStdString(h.changedFields).split(u',', Qt::SkipEmptyParts))
            changed.append(name);
        QJsonObject row { { QStringLiteral("seq"), static_cast<double>(h.seq) },
            { QStringLiteral("at"), utcText(h.at) }, { QStringLiteral("actor"), person(h.actorUserId, h.actorName) },
            { QStringLiteral("action"), QString::fromStdString(h.action) },
            { QStringLiteral("fromState"), h.fromState > 0 ? QJsonValue(h.fromState) : QJsonValue(QJsonValue::Null) },
            { QStringLiteral("toState"), h.toState }, { QStringLiteral("changedFields"), changed },
            { QStringLiteral("comment"), orNull(h.comment) },
            { QStringLiteral("prevHash"), QString::fromStdString(h.prevHash) },
            { QStringLiteral("hash"), QString::fromStdString(h.hash) },
            { QStringLiteral("contentDigest"), orNull(h.contentDigest) } };
        // An empty meaning marks a row that was not signed. For a signed row the stored statement
        // is preferred, and the one derived from the meaning stands in where none was stored. The
        // signature shows the digest that was signed, a separate value from the row's own
        // contentDigest.
        if (h.signatureMeaning.empty())
            row.insert(QStringLiteral("signature"), QJsonValue::Null);
        else
            row.insert(QStringLiteral("signature"),
                QJsonObject { { QStringLiteral("signer"), person(h.actorUserId, h.actorName) },
                    { QStringLiteral("at"), utcText(h.at) },
                    { QStringLiteral("meaning"), QString::fromStdString(h.signatureMeaning) },
                    { QStringLiteral("statement"),
                        QString::fromStdString(h.signatureStatement.empty()
                                ? ReportContent::signatureStatement(h.signatureMeaning)
                                : h.signatureStatement) },
                    { QStringLiteral("contentDigest"), orNull(h.signedDigest) } });
        history.append(row);
    }
    out.insert(QStringLiteral("history"), history);
    return out;
}

// Tells the client what this reader can do with the report now, so it depends on the reader as
// well as on the report: open actions in "actions", and in "missing" the waiting ones with what
// each still lacks. listPage writes the same three keys by itself and has to follow any change.
void Writer::addOffer(QJsonObject &out, const Report &r) const
{
    const Workflow::Offer offer = Workflow::offer(r.state, reader.administrator, r.office.missingForApproval());
    QJsonArray open;
    for (const Workflow::Action action : offer.open)
        open.append(key(Workflow::actionName(action)));
    QJsonObject missing;
    // Inserting a repeated action replaces the earlier entry; listPage copies this behaviour.
    for (const auto &[action, what] : offer.waiting)
        missing.insert(key(Workflow::actionName(action)), stringArray(what));
    out.insert(QStringLiteral("actions"), open);
    out.insert(QStringLiteral("editable"), offer.editable);
    out.insert(QStringLiteral("missing"), missing);
}

// One list entry as an object. It uses photoCount, because lists come without their photos. A key
// added, removed or changed here needs the same change in listPage, at its sorted position.
QJsonObject Writer::listItem(const Report &r) const
{
    QJsonArray kimler;
    for (const auto &name : r.form.persons)
        kimler.append(QJsonObject { { QStringLiteral("ad"), QString::fromStdString(name) } });
    QJsonObject item { { QStringLiteral("id"), static_cast<double>(r.id) },
        { QStringLiteral("basliq"), QString::fromStdString(r.form.title) },
        { QStringLiteral("gonderen"), QString::fromStdString(r.senderName) }, { QStringLiteral("kimler"), kimler },
        { QStringLiteral("qebulEtdi"), orNull(r.acceptedByName) },
        { QStringLiteral("tarix"), plantText(r.sentAt, plantZone) },
        { QStringLiteral("timer"), plantText(r.acceptDeadline, plantZone) },
        { QStringLiteral("timerStatus"), r.timerStatus(nowMs) }, { QStringLiteral("mesajStatus"), r.state },
        { QStringLiteral("version"), static_cast<double>(r.version) },
        { QStringLiteral("section"), QString::fromStdString(r.form.section) },
        { QStringLiteral("sectionId"), idOrNull(r.form.sectionId) },
        { QStringLiteral("area"), QString::fromStdString(r.form.area) },
        { QStringLiteral("sentAt"), utcText(r.sentAt) },
        { QStringLiteral("acceptDeadline"), utcText(r.acceptDeadline) },
        { QStringLiteral("photoCount"), r.photoCount } };
    addOffer(item, r);
    return item;
}

// Appends straight to one string instead of building a JSON object for each report. An empty list
// without a further page gives {"items":[],"nextCursor":null}.
std::string Writer::listPage(const std::vector<Report> &reports, std::int64_t nextCursor) const
{
    std::string out;
    // An estimate to save reallocations; longer items simply make the string grow.
    out.reserve(64 + reports.size() * 512);
    out += "{\"items\":[";
    // The keys in the order QJsonDocument writes them (sorted), as listItem's objects.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const Report &r = reports[i];
        out += i == 0 ? "{" : ",{";
        appendKey(out, "acceptDeadline");
        out.push_back('"');
        // Time texts hold no character that needs escaping, so they are put between plain quotes.
        appendUtcText(out, r.acceptDeadline);
        out += "\",";
        // Computed once per report and kept until the end of the item, because its three parts lie
        // apart in the sorted key order.
        const Workflow::Offer offer = Workflow::offer(r.state, reader.administrator, r.office.missingForApproval());
        appendKey(out, "actions");
        out.push_back('[');
        for (std::size_t k = 0; k < offer.open.size(); ++k) {
            if (k > 0)
                out.push_back(',');
            appendJsonString(out, Workflow::actionName(offer.open[k]));
        }
        out += "],";
        appendKey(out, "area");
        appendJsonString(out, r.form.area);
        out.push_back(',');
        appendKey(out, "basliq");
        appendJsonString(out, r.form.title);
        out.push_back(',');
        appendKey(out, "editable");
        out += offer.editable ? "true," : "false,";
        appendKey(out, "gonderen");
        appendJsonString(out, r.senderName);
        out.push_back(',');
        appendKey(out, "id");
        out += std::to_string(r.id);
        out.push_back(',');
        appendKey(out, "kimler");
        out.push_back('[');
        for (std::size_t k = 0; k < r.form.persons.size(); ++k) {
            out += k == 0 ? "{\"ad\":" : ",{\"ad\":";
            appendJsonString(out, r.form.persons[k]);
            out.push_back('}');
        }
        out += "],";
        appendKey(out, "mesajStatus");
        out += std::to_string(r.state);
        out.push_back(',');
        appendKey(out, "missing");
        {
            // An object's keys in sorted order, the last of a repeated one kept, as QJsonObject does.
            std::map<std::string, const std::vector<std::string> *> missing;
            // The map points into the offer's lists instead of copying them, which works because
            // the offer outlives this block.
            for (const auto &[action, what] : offer.waiting)
                missing[std::string(Workflow::actionName(action))] = &what;
            out.push_back('{');
            bool first = true;
            for (const auto &[name, what] : missing) {
                if (!first)
                    out.push_back(',');
                first = false;
                appendJsonString(out, name);
                out += ":[";
                for (std::size_t k = 0; k < what->size(); ++k) {
                    if (k > 0)
                        out.push_back(',');
                    appendJsonString(out, (*what)[k]);
                }
                out.push_back(']');
            }
            out += "},";
        }
        appendKey(out, "photoCount");
        out += std::to_string(r.photoCount);
        out.push_back(',');
        appendKey(out, "qebulEtdi");
        if (r.acceptedByName.empty())
            out += "null";
        else
            appendJsonString(out, r.acceptedByName);
        out.push_back(',');
        appendKey(out, "section");
        appendJsonString(out, r.form.section);
        out.push_back(',');
        appendKey(out, "sectionId");
        // Both arms are made strings so that the conditional has one type. An id of 0 becomes
        // null, as in idOrNull.
        out += r.form.sectionId > 0 ? std::to_string(r.form.sectionId) : std::string("null");
        out.push_back(',');
        appendKey(out, "sentAt");
        out.push_back('"');
        appendUtcText(out, r.sentAt);
        out += "\",";
        appendKey(out, "tarix");
        out.push_back('"');
        appendPlantText(out, r.sentAt, plantZone);
        out += "\",";
        appendKey(out, "timer");
        out.push_back('"');
        appendPlantText(out, r.acceptDeadline, plantZone);
        out += "\",";
        appendKey(out, "timerStatus");
        out += std::to_string(r.timerStatus(nowMs));
        out.push_back(',');
        appendKey(out, "version");
        out += std::to_string(r.version);
        out.push_back('}');
    }
    out += "],\"nextCursor\":";
    // The cursor is written as a text, not a number, and 0 or less means there is no next page.
    if (nextCursor > 0)
        out += "\"" + std::to_string(nextCursor) + "\"";
    else
        out += "null";
    out.push_back('}');
    return out;
}

// QJsonObject keeps its keys sorted, so equal objects give equal text whatever the order of
// insertion.
std::string text(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The field key is left out when no single field is to blame. A missing date gives {"error":"date
// is missing.","field":"date"}.
std::string error(std::string_view message, std::string_view field)
{
    QJsonObject o { { QStringLiteral("error"), key(message) } };
    if (!field.empty())
        o.insert(QStringLiteral("field"), key(field));
    return text(o);
}

} // namespace ReportJson
