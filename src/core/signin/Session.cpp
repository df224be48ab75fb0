#include "core/signin/Session.h"

#include "core/signin/SigninLog.h"

Session::Session(QObject *parent)
    : QObject(parent)
{
}

void Session::begin(
    const QString &token, const QString &mail, std::optional<int> status, const QDateTime &expires, const QString &name)
{
    m_active = true;
    m_token = token;
    m_mail = mail;
    m_name = name;
    m_status = status;
    m_expires = expires;
    m_expiredMail.reset();
    m_expiredStatus.reset();
    Q_EMIT signedIn();
}

void Session::end()
{
    const bool was = m_active || isExpired();
    m_active = false;
    m_token.clear();
    m_mail.clear();
    m_name.clear();
    m_status.reset();
    m_expires = {};
    m_expiredMail.reset();
    m_expiredStatus.reset();
    if (was)
        Q_EMIT ended();
}

bool Session::expire(const QString &token)
{
    if (!m_active || token.isEmpty() || token != m_token)
        return false;
    qCInfo(lcSignin) << "the server ended the session; signing in again is needed";
    m_active = false;
    m_token.clear();
    m_expiredMail = m_mail;
    m_expiredStatus = m_status;
    m_mail.clear();
    m_name.clear();
    m_status.reset();
    m_expires = {};
    Q_EMIT expired();
    return true;
}
