#pragma once

#include "core/signin/SignInLookup.h"

class HttpClient;
class Session;

// Signs in through the server: POST {base}/auth/login with the form fields
// "mail" and "password"; the answer carries the session's token.
class ServerSignInLookup final : public SignInLookup
{
public:
    explicit ServerSignInLookup(HttpClient &client);

    void lookUp(const QString &email, const QString &password, const QObject *context, Callback callback) override;

    // Ends the session: the server is told (POST {base}/auth/logout with the
    // token) and the session is forgotten here at once, whether or not the
    // server can be reached.
    static void logout(HttpClient &client, Session &session);

private:
    HttpClient &m_client;
};
