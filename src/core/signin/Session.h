#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// Who is signed in for this run. A sign-in through the server holds the
// bearer token it handed out, in memory only (never written anywhere); a
// sign-in against the local directory file holds none.
//
// States: none (nobody signed in), active, and expired: the server refused
// the token (its session ended there). An expired session remembers who was
// signed in, so that the same user signing in again gets back to the screens
// left open; anyone else starts afresh.
class Session final : public QObject
{
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr);

    bool isActive() const { return m_active; }
    bool isExpired() const { return m_expiredMail.has_value(); }
    QString token() const { return m_token; }
    QString mail() const { return m_mail; }
    // The signed-in person's name as the server gave it (the worker's name
    // and surname), empty when it gave none.
    QString name() const { return m_name; }
    // True while signed in through the server (a session holding a token):
    // the organisation's pages then read and change the server's records.
    bool throughServer() const { return m_active && !m_token.isEmpty(); }
    std::optional<int> status() const { return m_status; }
    QDateTime expires() const { return m_expires; }
    // Who was signed in when the session expired (absent unless expired).
    std::optional<QString> expiredMail() const { return m_expiredMail; }
    std::optional<int> expiredStatus() const { return m_expiredStatus; }

    // A sign-in succeeded; `token` is empty for a sign-in without the server.
    void begin(const QString &token, const QString &mail, std::optional<int> status, const QDateTime &expires = {},
        const QString &name = {});
    // Logout: forgets the token and who was signed in.
    void end();
    // The server refused `token`. When it is the token held, the session
    // expires: the token is forgotten, who was signed in is remembered, and
    // expired() is emitted. A token of an earlier session changes nothing.
    bool expire(const QString &token);

Q_SIGNALS:
    void signedIn();
    void ended();
    void expired();

private:
    bool m_active = false;
    QString m_token;
    QString m_mail;
    QString m_name;
    std::optional<int> m_status;
    QDateTime m_expires;
    std::optional<QString> m_expiredMail;
    std::optional<int> m_expiredStatus;
};
