/*
 * Converts a report message between JSON and a struct of optional fields. Reading is tolerant: the
 * helpers turn a missing key, a null or a wrong type into an absent field instead of failing the
 * message, and writing turns an absent field back into null. toJsonText builds on toJson but puts
 * the keys in a fixed order, so a key added to one must also be added to the other.
 */
#include "core/inbox/TestMesaj.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {
std::optional<QString> readText(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

std::optional<int> readInt(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!v.isDouble())
        return std::nullopt;
    // JSON has one number type, so the double is checked before the cast: 2.0 gives 2, while 2.5
    // and 3000000000 give an absent value.
    const double d = v.toDouble();
    // Only whole numbers that fit an int count as integers.
    if (std::trunc(d) != d || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(d);
}

QJsonValue textValue(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue intValue(const std::optional<int> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
} // namespace

TestMesaj TestMesaj::fromJson(const QJsonObject &json)
{
    TestMesaj m;
    m.id = readInt(json, QStringLiteral("id"));
    m.basliq = readText(json, QStringLiteral("basliq"));
    m.gonderen = readText(json, QStringLiteral("gonderen"));
    const QJsonValue kimler = json.value(QStringLiteral("kimler"));
    // A missing or non-array value leaves kimler absent, which differs from an empty list: toJson
    // writes null for the first and [] for the second.
    if (kimler.isArray()) {
        QList<std::optional<TestMesajKimler>> list;
        const QJsonArray array = kimler.toArray();
        list.reserve(array.size());
        for (const QJsonValue &e : array) {
            // An element of another kind keeps its place as an absent entry, so the count and
            // positions match the document.
            if (e.isObject())
                list.append(TestMesajKimler::fromJson(e.toObject()));
            else
                list.append(std::nullopt);
        }
        m.kimler = std::move(list);
    }
    m.qebulEtdi = readText(json, QStringLiteral("qebulEtdi"));
    m.tarix = readText(json, QStringLiteral("tarix"));
    m.timer = readText(json, QStringLiteral("timer"));
    m.timerStatus = readInt(json, QStringLiteral("timerStatus"));
    m.mesajStatus = readInt(json, QStringLiteral("mesajStatus"));
    return m;
}

QJsonObject TestMesaj::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), intValue(id));
    o.insert(QStringLiteral("basliq"), textValue(basliq));
    o.insert(QStringLiteral("gonderen"), textValue(gonderen));
    if (kimler) {
        QJsonArray array;
        for (const auto &k : *kimler)
            array.append(k ? QJsonValue(k->toJson()) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("kimler"), array);
    } else {
        o.insert(QStringLiteral("kimler"), QJsonValue(QJsonValue::Null));
    }
    o.insert(QStringLiteral("qebulEtdi"), textValue(qebulEtdi));
    o.insert(QStringLiteral("tarix"), textValue(tarix));
    o.insert(QStringLiteral("timer"), textValue(timer));
    o.insert(QStringLiteral("timerStatus"), intValue(timerStatus));
    o.insert(QStringLiteral("mesajStatus"), intValue(mesajStatus));
    return o;
}

QByteArray TestMesaj::toJsonText() const
{
    static const char *const keys[] = {"id",        "basliq", "gonderen", "kimler",     "qebulEtdi",
                                       "tarix",     "timer",  "timerStatus", "mesajStatus"};
    const QJsonObject o = toJson();
    QByteArray out("{");
    for (const char *key : keys) {
        // The size is 1 while out holds just the opening brace, so no comma precedes the first
        // key.
        if (out.size() > 1)
            out += ',';
        // A one-element array serialises any JSON value; strip its brackets.
        QByteArray value = QJsonDocument(QJsonArray{o.value(QLatin1String(key))}).toJson(QJsonDocument::Compact);
        // For id 7 the array text is [7], and cutting the first and last characters leaves 7.
        out += '"' + QByteArray(key) + "\":" + value.mid(1, value.size() - 2);
    }
    out += '}';
    return out;
}
