/*
 * Turns a report into a tree of small JSON values, writes that tree as compact text and hashes the
 * text. Equal content has to give equal bytes, because a stored digest is compared with one
 * computed later; sorted maps and a writer of its own keep the form under this code's control.
 * canonicalJson builds the tree, write walks it recursively, and digest runs SHA-256 over the
 * result. No state is kept between calls.
 */
#include "reports/ReportContent.h"

#include <QCryptographicHash>

#include <cstdio>
#include <map>
#include <variant>
#include <vector>

namespace ReportContent {

namespace {

void appendString(std::string &out, const std::string &text)
{
    out.push_back('"');
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte would be negative and pass the test for control
        // characters; the cast prevents that.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20 || u == 0x7F) {
            // Six characters and the terminator need seven bytes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// A small JSON value: objects keep their keys in byte order (std::map).
struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;
struct Value
{
    std::variant<std::string, std::int64_t, bool, Object, Array> v;
};

// The last branch assumes an Array. A further alternative in the variant needs its own branch
// before it, or std::get throws.
void write(std::string &out, const Value &value)
{
    if (const auto *s = std::get_if<std::string>(&value.v))
        appendString(out, *s);
    else if (const auto *i = std::get_if<std::int64_t>(&value.v))
        out += std::to_string(*i);
    else if (const auto *b = std::get_if<bool>(&value.v))
        out += *b ? "true" : "false";
    else if (const auto *o = std::get_if<Object>(&value.v)) {
        out.push_back('{');
        bool first = true;
        for (const auto &[key, item] : *o) {
            if (!first)
                out.push_back(',');
            first = false;
            appendString(out, key);
            out.push_back(':');
            write(out, item);
        }
        out.push_back('}');
    } else {
        const auto &a = std::get<Array>(value.v);
        out.push_back('[');
        for (std::size_t n = 0; n < a.size(); ++n) {
            if (n)
                out.push_back(',');
            write(out, a[n]);
        }
        out.push_back(']');
    }
}

Value text(const std::string &s)
{
    return Value { s };
}
Value number(std::int64_t n)
{
    return Value { n };
}
Value texts(const std::vector<std::string> &list)
{
    Array a;
    for (const auto &s : list)
        a.push_back(text(s));
    return Value { a };
}

} // namespace

// The order of the initialisers below does not matter, as the map sorts the keys. The photos must
// be loaded into the report first: an empty list gives another text and so another digest. The
// report's version and the worker ids are not part of the text, so a change to them leaves the
// digest alone.
std::string canonicalJson(const Report &r)
{
    const ReportFiling &f = r.form;
    const OfficeFields &o = r.office;
    Array photos;
    // Arrays are not sorted: the same photos in another order give another text.
    for (const ReportPhoto &p : r.photos)
        photos.push_back(Value { Object { { "position", number(p.position) }, { "sha256", text(p.sha256) },
            { "contentType", text(p.contentType) } } });
    const Object content {
        { "contentVersion", number(kVersion) },
        { "id", number(r.id) },
        { "state", number(r.state) },
        { "sender", Value { Object { { "userId", number(r.senderUserId) }, { "name", text(r.senderName) } } } },
        { "sentAt", number(r.sentAt) },
        { "acceptDeadline", number(r.acceptDeadline) },
        { "acceptedBy",
            Value { Object { { "userId", number(r.acceptedByUserId) }, { "name", text(r.acceptedByName) },
                { "at", number(r.acceptedAt) } } } },
        { "form",
            Value { Object { { "date", text(f.date) }, { "initiator", text(f.initiator) },
                { "persons", texts(f.persons) }, { "raisedTo", text(f.raisedTo) }, { "appliesTo", text(f.appliesTo) },
                { "section", text(f.section) }, { "area", text(f.area) }, { "title", text(f.title) },
                { "findingType", text(f.findingType) }, { "description", text(f.description) },
                { "standardClause", text(f.standardClause) }, { "rcaRequired", Value { f.rcaRequired } } } } },
        { "office",
            Value { Object { { "causeId", text(o.causeId) }, { "causeName", text(o.causeName) },
                { "sectionId", text(o.sectionId) }, { "sectionName", text(o.sectionName) }, { "whys", texts(o.whys) },
                { "correctiveAction", text(o.correctiveAction) }, { "actionDueDate", text(o.actionDueDate) },
                { "responsiblePerson", text(o.responsiblePerson) },
                { "effectivenessCheck", text(o.effectivenessCheck) } } } },
        { "photos", Value { photos } },
    };
    std::string out;
    write(out, Value { content });
    return out;
}

std::string digest(const Report &report)
{
    // The text needs a name of its own, because the view passed to the hash does not own the
    // bytes.
    const std::string json = canonicalJson(report);
    return QCryptographicHash::hash(
        QByteArrayView(json.data(), static_cast<qsizetype>(json.size())), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// A meaning other than these three comes back unchanged.
std::string signatureStatement(const std::string &meaning)
{
    if (meaning == "approved")
        return "Təsdiq etdi / Approved";
    if (meaning == "returned")
        return "Geri qaytardı / Returned";
    if (meaning == "cancelled")
        return "Ləğv etdi / Cancelled";
    return meaning;
}

} // namespace ReportContent
