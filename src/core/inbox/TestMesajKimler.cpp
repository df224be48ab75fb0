/*
 * Reads and writes the single ad field of a recipient; a non-string becomes absent, and absent is
 * written as null.
 */
#include "core/inbox/TestMesajKimler.h"

#include <QJsonValue>

TestMesajKimler TestMesajKimler::fromJson(const QJsonObject &json)
{
    TestMesajKimler k;
    const QJsonValue v = json.value(QStringLiteral("ad"));
    if (v.isString())
        k.ad = v.toString();
    return k;
}

QJsonObject TestMesajKimler::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("ad"), ad ? QJsonValue(*ad) : QJsonValue(QJsonValue::Null));
    return o;
}
