/*
 * Turns the server's JSON objects into plain records and back into request bodies. Each fromJson
 * runs a chain of small readers that fill one member at a time; the first reader to fail writes
 * the error text, if one is wanted, and the whole record is dropped. Ids pass through idText on
 * the way in and idValue on the way out, so the records hold them as text, with empty meaning
 * none. The searchText methods share one folding, and the account's code and text tables must
 * agree with each other.
 */
#include "core/settingspages/org/OrgRecords.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace OrgJson {

// A string is returned as it is, without checking that it looks like a number. The number 12 gives
// "12", while 1.5, true and null give empty text.
QString idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Below 9e15 a double holds each whole number exactly, so the cast loses nothing. The size
        // check also keeps the value within the range of qint64.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9e15)
            return QString::number(static_cast<qint64>(d));
    }
    return {};
}

// Empty text becomes null, which is how a record without a section is sent.
QJsonValue idValue(const QString &text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Null);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Printing the number again must give the same text, so only the plain form turns into a
    // number: "12" is sent as 12, but "007" would print as "7" and therefore stays text, as does
    // "-3".
    if (ok && n >= 0 && QString::number(n) == text)
        return QJsonValue(static_cast<double>(n));
    return text;
}

// The two Turkic pairs are mapped by hand because the default lower-casing turns "I" into "i",
// which would merge two different letters: "Iİ" folds to "ıi". A search term has to be folded in
// the same way before it is compared with a searchText.
QString fold(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\u0130') // İ
            out += u'i';
        else if (c == u'I')
            out += u'\u0131'; // ı
        else
            out += c.toLower();
    }
    return out;
}

} // namespace OrgJson

namespace {

// Reads one text member: a string, or absent/null (empty). Anything else is
// an error naming the key.
bool readText(const QJsonObject &o, const QString &key, QString &out, QString *error)
{
    const QJsonValue v = o.value(key);
    // An absent member leaves the output untouched rather than clearing it, so a value read
    // earlier survives. ProfileRecord::fromJson relies on this when it reads the role and vision a
    // second time.
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString()) {
        if (error)
            *error = u"\"%1\" is not a string"_s.arg(key);
        return false;
    }
    out = v.toString();
    return true;
}

// An absent id is accepted here; a record that cannot do without one calls requireId straight
// afterwards. A present id must give some text, so "" and 1.5 are both errors.
bool readId(const QJsonObject &o, const QString &key, QString &out, QString *error)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    out = OrgJson::idText(v);
    if (out.isEmpty()) {
        if (error)
            *error = u"\"%1\" is not an id"_s.arg(key);
        return false;
    }
    return true;
}

// When the member is absent the record keeps its default of false, so it counts as visible.
bool readHidden(const QJsonObject &o, bool &out, QString *error)
{
    const QJsonValue v = o.value(u"hidden"_s);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isBool()) {
        if (error)
            *error = u"\"hidden\" is not true or false"_s;
        return false;
    }
    out = v.toBool();
    return true;
}

// A reference to another record: "<key>Id" and "<key>Name", or an object
// "<key>" with "id" and "name".
bool readRef(const QJsonObject &o, const QString &key, QString &id, QString &name, QString *error)
{
    const QJsonValue nested = o.value(key);
    // The nested object wins: once it is there, the flat "<key>Id" and "<key>Name" are not looked
    // at.
    if (nested.isObject()) {
        const QJsonObject n = nested.toObject();
        return readId(n, u"id"_s, id, error) && readText(n, u"name"_s, name, error);
    }
    if (!readId(o, key + u"Id"_s, id, error))
        return false;
    // A plain string under the key is taken as the name, with the id still read beside it:
    // "section": "HR" with "sectionId": 4 gives the id "4" and the name "HR".
    if (nested.isString()) {
        name = nested.toString();
        return true;
    }
    return readText(o, key + u"Name"_s, name, error);
}

bool requireId(const QString &id, QString *error)
{
    if (!id.isEmpty())
        return true;
    if (error)
        *error = u"no \"id\""_s;
    return false;
}

// The space is added only between two filled parts, so a person with one name gets no stray blank
// at either end.
QString joined(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + u' ' + b;
}

} // namespace

QString WorkerRecord::fullName() const
{
    return joined(name, surname);
}

QString WorkerRecord::structure() const
{
    if (underSectionName.isEmpty())
        return sectionName;
    if (sectionName.isEmpty())
        return underSectionName;
    return sectionName + u" / "_s + underSectionName;
}

// The line breaks keep a search term from matching across the end of one field and the start of
// the next. The full name is added as its own line so that a term with both name and surname,
// parted by a space, is still found.
QString WorkerRecord::searchText() const
{
    return OrgJson::fold(name + u'\n' + surname + u'\n' + fullName() + u'\n' + position + u'\n' + mail);
}

std::optional<WorkerRecord> WorkerRecord::fromJson(const QJsonObject &o, QString *error)
{
    WorkerRecord r;
    // The order matters for the id: readId fills it, then requireId checks that it is there. Since
    // || stops at the first failure, the error names the first bad member.
    if (!readId(o, u"id"_s, r.id, error) || !requireId(r.id, error) || !readText(o, u"name"_s, r.name, error)
        || !readText(o, u"surname"_s, r.surname, error) || !readText(o, u"position"_s, r.position, error)
        || !readText(o, u"phone"_s, r.phone, error) || !readText(o, u"mail"_s, r.mail, error)
        || !readRef(o, u"section"_s, r.sectionId, r.sectionName, error)
        || !readRef(o, u"underSection"_s, r.underSectionId, r.underSectionName, error)
        || !readHidden(o, r.hidden, error))
        return std::nullopt;
    return r;
}

QJsonObject WorkerRecord::toJson() const
{
    // The record's own id, the section names and the hidden flag are left out of the body.
    return { { u"name"_s, name }, { u"surname"_s, surname }, { u"position"_s, position }, { u"phone"_s, phone },
        { u"mail"_s, mail }, { u"sectionId"_s, OrgJson::idValue(sectionId) },
        { u"underSectionId"_s, OrgJson::idValue(underSectionId) } };
}

QString UnderSectionRecord::searchText() const
{
    return OrgJson::fold(name + u'\n' + sectionName);
}

std::optional<UnderSectionRecord> UnderSectionRecord::fromJson(const QJsonObject &o, QString *error)
{
    UnderSectionRecord r;
    if (!readId(o, u"id"_s, r.id, error) || !requireId(r.id, error) || !readText(o, u"name"_s, r.name, error)
        || !readRef(o, u"section"_s, r.sectionId, r.sectionName, error) || !readHidden(o, r.hidden, error))
        return std::nullopt;
    return r;
}

QJsonObject UnderSectionRecord::toJson() const
{
    return { { u"name"_s, name }, { u"sectionId"_s, OrgJson::idValue(sectionId) } };
}

QString CorrectiveRecord::searchText() const
{
    return OrgJson::fold(name);
}

std::optional<CorrectiveRecord> CorrectiveRecord::fromJson(const QJsonObject &o, QString *error)
{
    CorrectiveRecord r;
    if (!readId(o, u"id"_s, r.id, error) || !requireId(r.id, error) || !readText(o, u"name"_s, r.name, error)
        || !readHidden(o, r.hidden, error))
        return std::nullopt;
    return r;
}

QJsonObject CorrectiveRecord::toJson() const
{
    return { { u"name"_s, name } };
}

// The role and vision are searched by the texts shown on the page, not by their codes; an unknown
// code adds only an empty line.
QString AccountRecord::searchText() const
{
    return OrgJson::fold(
        workerName + u'\n' + position + u'\n' + mail + u'\n' + roleText(role) + u'\n' + visionText(vision));
}

std::optional<AccountRecord> AccountRecord::fromJson(const QJsonObject &o, QString *error)
{
    AccountRecord r;
    if (!readId(o, u"id"_s, r.id, error) || !requireId(r.id, error) || !readText(o, u"mail"_s, r.mail, error)
        || !readText(o, u"role"_s, r.role, error) || !readText(o, u"vision"_s, r.vision, error)
        || !readHidden(o, r.hidden, error))
        return std::nullopt;
    const QJsonValue worker = o.value(u"worker"_s);
    if (worker.isObject()) {
        // A nested worker is read by the full worker rules, so one without an id makes the whole
        // account fail.
        const std::optional<WorkerRecord> w = WorkerRecord::fromJson(worker.toObject(), error);
        if (!w)
            return std::nullopt;
        r.workerId = w->id;
        r.workerName = w->fullName();
        r.position = w->position;
    } else {
        QString surname;
        // In the flat form the worker's id may be absent, and "name" and "surname" at the top
        // level are the worker's.
        if (!readId(o, u"workerId"_s, r.workerId, error) || !readText(o, u"name"_s, r.workerName, error)
            || !readText(o, u"surname"_s, surname, error) || !readText(o, u"position"_s, r.position, error))
            return std::nullopt;
        r.workerName = joined(r.workerName, surname);
    }
    return r;
}

QJsonObject AccountRecord::toJson(const QString &password) const
{
    QJsonObject o { { u"workerId"_s, OrgJson::idValue(workerId) }, { u"mail"_s, mail }, { u"role"_s, role },
        { u"vision"_s, vision } };
    if (!password.isEmpty())
        o.insert(u"password"_s, password);
    return o;
}

// Two equal records and no password give an empty object. A worker that was taken away is sent as
// a null "workerId", which differs from leaving the key out.
QJsonObject AccountRecord::changesFrom(const AccountRecord &before, const QString &password) const
{
    QJsonObject o;
    if (workerId != before.workerId)
        o.insert(u"workerId"_s, OrgJson::idValue(workerId));
    if (mail != before.mail)
        o.insert(u"mail"_s, mail);
    if (role != before.role)
        o.insert(u"role"_s, role);
    if (vision != before.vision)
        o.insert(u"vision"_s, vision);
    if (!password.isEmpty())
        o.insert(u"password"_s, password);
    return o;
}

// The spellings here, in roleCode and in roleTexts must stay the same letter for letter; otherwise
// a text picked from the list would turn into an empty code.
QString AccountRecord::roleText(const QString &role)
{
    if (role == u"admin")
        return u"Admin"_s;
    if (role == u"user")
        return u"Istifadeci"_s;
    return {};
}

QString AccountRecord::roleCode(const QString &text)
{
    if (text == u"Admin")
        return u"admin"_s;
    if (text == u"Istifadeci")
        return u"user"_s;
    return {};
}

// The same pairing holds for visionText, visionCode and visionTexts, so a changed text has to be
// changed in all three.
QString AccountRecord::visionText(const QString &vision)
{
    if (vision == u"all")
        return u"Butun Uygunsuzluqlar"_s;
    if (vision == u"section")
        return u"Yalniz bolme"_s;
    if (vision == u"own")
        return u"Hec biri"_s;
    return {};
}

QString AccountRecord::visionCode(const QString &text)
{
    if (text == u"Butun Uygunsuzluqlar")
        return u"all"_s;
    if (text == u"Yalniz bolme")
        return u"section"_s;
    if (text == u"Hec biri")
        return u"own"_s;
    return {};
}

QStringList AccountRecord::roleTexts()
{
    return { u"Admin"_s, u"Istifadeci"_s };
}

QStringList AccountRecord::visionTexts()
{
    return { u"Butun Uygunsuzluqlar"_s, u"Yalniz bolme"_s, u"Hec biri"_s };
}

QString ProfileRecord::fullName() const
{
    return joined(name, surname);
}

std::optional<ProfileRecord> ProfileRecord::fromJson(const QJsonObject &o, QString *error)
{
    ProfileRecord r;
    // Only the section's name is kept, but readRef also needs a place for the id, and a malformed
    // id still fails the read.
    QString ignoredId;
    if (!readText(o, u"mail"_s, r.mail, error) || !readText(o, u"role"_s, r.role, error)
        || !readText(o, u"vision"_s, r.vision, error))
        return std::nullopt;
    // The person's fields at the top, or in a "worker" object beside the account.
    const QJsonValue worker = o.value(u"worker"_s);
    // Without a worker object the person's fields are read from the top level, through the same
    // code below.
    const QJsonObject w = worker.isObject() ? worker.toObject() : o;
    QString workerMail;
    if (!readText(w, u"name"_s, r.name, error) || !readText(w, u"surname"_s, r.surname, error)
        || !readText(w, u"position"_s, r.position, error) || !readText(w, u"phone"_s, r.phone, error)
        || !readText(w, u"mail"_s, workerMail, error) || !readRef(w, u"section"_s, ignoredId, r.sectionName, error))
        return std::nullopt;
    // The mail at the top level comes first; the worker's own mail only fills the gap when that
    // one is empty.
    if (r.mail.isEmpty())
        r.mail = workerMail;
    // A role or vision in the "account" object replaces the one from the top level; a member
    // absent there leaves the earlier value in place.
    if (const QJsonValue account = o.value(u"account"_s); account.isObject()) {
        const QJsonObject a = account.toObject();
        if (!readText(a, u"role"_s, r.role, error) || !readText(a, u"vision"_s, r.vision, error))
            return std::nullopt;
    }
    return r;
}
