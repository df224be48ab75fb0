#include "core/signin/SignInAnswer.h"

#include "core/network/HttpClient.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

SignInAnswer SignInAnswer::found(const QString &mail, std::optional<int> status)
{
    SignInAnswer answer;
    answer.kind = Kind::Found;
    answer.mail = mail;
    answer.status = status;
    return answer;
}

SignInAnswer SignInAnswer::of(Kind kind, const QString &message)
{
    SignInAnswer answer;
    answer.kind = kind;
    answer.message = message;
    return answer;
}

QString SignInAnswer::refusedFallbackMessage()
{
    return QStringLiteral("Çox sayda uğursuz cəhd: bir az sonra yenidən yoxlayın");
}

SignInAnswer SignInAnswer::fromLoginJson(const QJsonObject &object)
{
    const QJsonValue token = object.value(QStringLiteral("token"));
    const QJsonValue mail = object.value(QStringLiteral("mail"));
    const QJsonValue status = object.value(QStringLiteral("status"));
    // A token is printable ASCII without spaces: it goes into a header as it is.
    const QString tokenText = token.toString();
    const bool tokenUsable = token.isString() && !tokenText.isEmpty() && tokenText.size() <= 1024
        && std::all_of(tokenText.cbegin(), tokenText.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
    if (!tokenUsable || !mail.isString())
        return of(Kind::Unreachable);
    std::optional<int> level;
    if (status.isDouble()) {
        const double d = status.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) <= 1e9)
            level = static_cast<int>(d);
    } else if (!status.isNull() && !status.isUndefined()) {
        return of(Kind::Unreachable);
    }
    SignInAnswer answer = found(mail.toString(), level);
    answer.token = tokenText;
    // The person's name: a string, or left out by an older server.
    if (const QJsonValue name = object.value(QStringLiteral("name")); name.isString())
        answer.name = name.toString().left(300);
    answer.expires = QDateTime::fromString(object.value(QStringLiteral("expires")).toString(), Qt::ISODate);
    return answer;
}

SignInAnswer SignInAnswer::fromLoginBody(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return of(Kind::Unreachable);
    return fromLoginJson(doc.object());
}

SignInAnswer SignInAnswer::fromHttp(const HttpResult &result)
{
    if (result.ok) {
        if (result.response.status != 200 || !result.response.isJson || !result.response.json.isObject())
            return of(Kind::Unreachable);
        return fromLoginJson(result.response.json.toObject());
    }
    switch (result.error.status) {
    case 401:
        return of(Kind::Mismatch);
    case 429:
        return of(Kind::Refused, result.error.serverMessage.isEmpty() ? refusedFallbackMessage()
                                                                      : result.error.serverMessage.left(300));
    default:
        return of(Kind::Unreachable);
    }
}
