/*
 * Converts one directory entry between JSON and optional fields. Reading never fails as a whole: a
 * bad value leaves its field absent and is described through the optional problem pointer, so the
 * caller decides whether to use the entry.
 */
#include "core/signin/TestUserModel.h"

#include <QJsonValue>

#include <cmath>

namespace {
// Keeps the first problem only; with both "mail" and "status" wrong, the text speaks of "mail".
void note(QString *problem, const QString &text)
{
    if (problem && problem->isEmpty())
        *problem = text;
}

std::optional<QString> readText(const QJsonObject &json, const QString &key, QString *problem)
{
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString()) {
        note(problem, QStringLiteral("\"%1\" is not a string").arg(key));
        return std::nullopt;
    }
    return v.toString();
}
} // namespace

TestUserModel TestUserModel::fromJson(const QJsonObject &json, QString *problem)
{
    TestUserModel m;
    m.mail = readText(json, QStringLiteral("mail"), problem);
    m.password = readText(json, QStringLiteral("password"), problem);
    const QJsonValue status = json.value(QStringLiteral("status"));
    if (!status.isUndefined() && !status.isNull()) {
        const double d = status.toDouble(std::nan(""));
        // The range check comes before the cast because converting an out-of-range double to int
        // is undefined. 2147483647 passes; 1.5 and 3e9 are reported.
        if (status.isDouble() && std::isfinite(d) && d == std::trunc(d) && std::abs(d) <= 2147483647.0)
            m.status = static_cast<int>(d);
        else
            note(problem, QStringLiteral("\"status\" is not an integer"));
    }
    return m;
}

// Absent fields are written as null, which fromJson() reads back as absent, so a round trip keeps
// the model equal.
QJsonObject TestUserModel::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("mail"), mail ? QJsonValue(*mail) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("password"), password ? QJsonValue(*password) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("status"), status ? QJsonValue(*status) : QJsonValue(QJsonValue::Null));
    return o;
}
