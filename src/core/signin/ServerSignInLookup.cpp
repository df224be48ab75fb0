/*
 * Signs in and out over HTTP. A sign-in posts the form and turns the result into a SignInAnswer,
 * which reaches the caller's callback when the reply comes in; failures become answers too, so the
 * callback has one path to handle. Logout posts without waiting and clears the Session straight
 * away.
 */
#include "core/signin/ServerSignInLookup.h"

#include "core/network/FormEncoding.h"
#include "core/network/HttpClient.h"
#include "core/signin/Session.h"
#include "core/signin/SigninLog.h"

ServerSignInLookup::ServerSignInLookup(HttpClient &client)
    : m_client(client)
{
}

void ServerSignInLookup::lookUp(const QString &email, const QString &password, const QObject *context, Callback callback)
{
    m_client.post(QStringLiteral("/auth/login"),
                  {{QStringLiteral("mail"), email}, {QStringLiteral("password"), password}},
                  QString::fromLatin1(FormEncoding::kContentType), context,
                  [cb = std::move(callback)](const HttpResult &result) {
                      const SignInAnswer answer = SignInAnswer::fromHttp(result);
                      // Both a failed request and a reply of the wrong shape end up here;
                      // result.ok tells them apart for the log.
                      if (answer.kind == SignInAnswer::Kind::Unreachable)
                          qCInfo(lcSignin).noquote() << "sign-in through the server failed:"
                                                     << (result.ok ? QStringLiteral("unusable answer")
                                                                   : result.error.description);
                      cb(answer);
                  });
}

// A session without a token came from the directory file, so there is nothing to tell the server.
// The client itself is the context, so the reply handler does not depend on a screen that may
// close after logout.
void ServerSignInLookup::logout(HttpClient &client, Session &session)
{
    // The request takes the token now; the answer does not matter: the
    // session is gone here either way and lapses on the server if unheard.
    if (!session.token().isEmpty())
        client.post(QStringLiteral("/auth/logout"), {}, QString::fromLatin1(FormEncoding::kContentType), &client,
                    [](const HttpResult &result) {
                        if (!result.ok)
                            qCInfo(lcSignin).noquote() << "logout not confirmed by the server:"
                                                       << result.error.description;
                    });
    session.end();
}
