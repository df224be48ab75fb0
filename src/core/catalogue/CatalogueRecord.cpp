/*
 * Converts catalogue records between JSON and three optional texts. Reading checks the members one
 * by one and stops at the first of a wrong type. Writing gives null for an absent field, so a
 * missing key and a null read alike and are written alike.
 */
#include "core/catalogue/CatalogueRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {
// readText() asks only about the four types named here; strings and nulls never get this far.
QString typeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("not a string");
    }
}

bool readText(const QJsonObject &object, QLatin1StringView key, std::optional<QString> &out, QString *error)
{
    const QJsonValue v = object.value(key);
    switch (v.type()) {
    case QJsonValue::String:
        out = v.toString();
        return true;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Clears what the field held before, in case the caller reuses a filled record.
        out.reset();
        return true;
    default:
        // Nothing is converted: an id sent as the number 7 is refused, not read as "7".
        if (error)
            *error = QStringLiteral("member \"%1\" is %2, expected a string or null").arg(key, typeName(v));
        return false;
    }
}

QJsonValue textOrNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

void appendJsonText(QByteArray &out, const std::optional<QString> &v)
{
    if (!v) {
        out += "null";
        return;
    }
    // A one-element array gives the escaped string without writing an escaper twice.
    QJsonArray a;
    // The text Oil becomes ["Oil"]; cutting the first and last byte leaves the quoted, escaped
    // string. This needs the compact form, since the indented one adds white space inside the
    // brackets.
    a.append(*v);
    const QByteArray text = QJsonDocument(a).toJson(QJsonDocument::Compact);
    out += text.mid(1, text.size() - 2);
}
} // namespace

bool CatalogueJson::read(const QJsonObject &object, CatalogueFields &out, QString *error)
{
    // A failure skips the later fields but leaves earlier ones filled in, so out is usable only
    // when this returns true.
    return readText(object, QLatin1StringView("id"), out.id, error)
        && readText(object, QLatin1StringView("name"), out.name, error)
        && readText(object, QLatin1StringView("status"), out.status, error);
}

QJsonObject CatalogueJson::write(const CatalogueFields &fields)
{
    QJsonObject o;
    o.insert(QLatin1StringView("id"), textOrNull(fields.id));
    o.insert(QLatin1StringView("name"), textOrNull(fields.name));
    o.insert(QLatin1StringView("status"), textOrNull(fields.status));
    return o;
}

// A record with id 7, no name and status 0 gives {"id":"7","name":null,"status":"0"}.
QByteArray CatalogueJson::writeText(const CatalogueFields &fields)
{
    QByteArray out = "{\"id\":";
    appendJsonText(out, fields.id);
    out += ",\"name\":";
    appendJsonText(out, fields.name);
    out += ",\"status\":";
    appendJsonText(out, fields.status);
    out += '}';
    return out;
}
