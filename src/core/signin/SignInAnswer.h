#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct HttpResult;

// What a sign-in lookup found out.
struct SignInAnswer
{
    enum class Kind {
        Found, // the address and password match an entry (whatever its status)
        NoMatch, // nobody with that address and password in the directory file
        Mismatch, // the server answered that the address and password do not match
        Unreachable, // no usable answer: the server could not be reached or answered nonsense
        Refused, // the server would not look now (too many failures); `message` says why
    };
    Kind kind = Kind::NoMatch;
    std::optional<int> status; // Found: the entry's status, absent when it has none
    QString mail;              // Found: the address signed in
    QString name; // Found through the server: the person's name, when it gives one
    QString token;             // Found through the server: the session's bearer token
    QDateTime expires;         // Found through the server: when the token lapses if unused
    QString message;           // Refused: the server's words for the user

    static SignInAnswer found(const QString &mail, std::optional<int> status);
    static SignInAnswer of(Kind kind, const QString &message = {});

    // The server's answer to POST /auth/login: 200 with
    // {"token": "...", "mail": "...", "status": N, "expires": "..."} is Found;
    // 401 Mismatch; 429 Refused with the server's message; no answer, an answer
    // that is not of that shape, or any other status Unreachable.
    static SignInAnswer fromHttp(const HttpResult &result);
    // The body of a 200 answer; Unreachable when it is not of that shape.
    static SignInAnswer fromLoginJson(const QJsonObject &object);
    static SignInAnswer fromLoginBody(const QByteArray &body);

    // Shown when the server refuses without saying why.
    static QString refusedFallbackMessage();
};
