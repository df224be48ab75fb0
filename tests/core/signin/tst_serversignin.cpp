/*
 * Follows a sign-in from the server's answer to the session it leaves behind.
 * SignInAnswer::fromHttp() sorts an HttpResult into a kind of answer, and
 * LoginScreenController::decide() turns that, with the mail and status of an expired session, into
 * a route and a message. Session holds the token, which HttpClient asks for through its token
 * provider. Tables test the first two by themselves; later tests run the parts together against a
 * ScriptedServer and wait on the event loop, because outcomes arrive by callback. For a 401 to end
 * the session, the client's tokenRefused signal must be connected to Session::expire().
 */
#include "core/network/FormEncoding.h"
#include "core/network/HttpClient.h"
#include "core/signin/LoginScreenController.h"
#include "core/signin/ServerSignInLookup.h"
#include "core/signin/Session.h"
#include "core/signin/SignInAnswer.h"
#include "support/ScriptedServer.h"
#include "support/TestEnv.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

// The test tables use these types as columns, and QTest looks a column's type up in Qt's meta-type
// system.
Q_DECLARE_METATYPE(LoginScreenController::Route)
Q_DECLARE_METATYPE(SignInAnswer::Kind)
Q_DECLARE_METATYPE(SignInAnswer)
Q_DECLARE_METATYPE(HttpResult)

namespace {
// A form whose validation result is fixed when it is built. It counts the calls, so a test can
// tell that the form was asked once and that nothing followed a refusal.
class FakeFormKey final : public FormKey
{
public:
    explicit FakeFormKey(bool valid)
        : m_valid(valid)
    {
    }
    bool validate() override
    {
        ++validated;
        return m_valid;
    }
    void save() override {}
    int validated = 0;

private:
    bool m_valid;
};

// Does not touch ok, so it relies on an HttpResult starting out as not ok. Status 0 is used for a
// request that got no answer at all.
HttpResult failure(int status, const QString &serverMessage = {})
{
    HttpResult r;
    r.error.status = status;
    r.error.serverMessage = serverMessage;
    r.error.description = u"failed"_s;
    return r;
}

// Marks the body as JSON even for an empty object, as in the 204 row, where the answer then has no
// token to offer.
HttpResult okJson(const QJsonObject &object, int status = 200)
{
    HttpResult r;
    r.ok = true;
    r.response.status = status;
    r.response.mediaType = u"application/json"_s;
    r.response.isJson = true;
    r.response.json = object;
    return r;
}

// A complete answer that the rows copy and change in one field, so a row's result can be traced to
// that field.
const QJsonObject kAdminAnswer{{u"token"_s, u"tok-A"_s},
                               {u"mail"_s, u"admin@ncrdesk.az"_s},
                               {u"status"_s, 1},
                               {u"expires"_s, u"2026-12-17T02:00:00Z"_s}};

// Header names ignore letter case, so both sides are lowered; the added colon keeps a name from
// matching a longer one that starts with it. For "Authorization" mid(14) skips name and colon, and
// trimmed() drops the space and the "\r" left by splitting at "\n". An absent header gives an
// empty result, which the tests read as "no token sent".
QByteArray header(const QByteArray &raw, const QByteArray &name)
{
    for (const QByteArray &line : raw.split('\n'))
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return line.mid(name.size() + 1).trimmed();
    return {};
}
} // namespace

class TestServerSignIn : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    // How the server's answer to POST /auth/login is read.
    void answerFromHttp_data()
    {
        QTest::addColumn<HttpResult>("result");
        QTest::addColumn<SignInAnswer::Kind>("kind");
        // An invalid QVariant in this column stands for an answer without a status.
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QString>("message");
        using K = SignInAnswer::Kind;
        QTest::newRow("administrator") << okJson(kAdminAnswer) << K::Found << QVariant(1) << QString();
        QJsonObject user = kAdminAnswer;
        user[u"status"_s] = 0;
        QTest::newRow("ordinary user") << okJson(user) << K::Found << QVariant(0) << QString();
        QJsonObject two = kAdminAnswer;
        two[u"status"_s] = 2;
        // Reading the answer does not judge the status: 2 is still Found, and it is decide() that
        // sends it to LoginPage.
        QTest::newRow("status 2") << okJson(two) << K::Found << QVariant(2) << QString();
        QJsonObject none = kAdminAnswer;
        none[u"status"_s] = QJsonValue::Null;
        // A null status still counts as a found user, only without a status. The same field sent
        // as text, further down, makes the whole answer unusable.
        QTest::newRow("null status") << okJson(none) << K::Found << QVariant() << QString();
        QJsonObject noToken = kAdminAnswer;
        noToken.remove(u"token"_s);
        QTest::newRow("no token") << okJson(noToken) << K::Unreachable << QVariant() << QString();
        QJsonObject spaced = kAdminAnswer;
        // The token is later sent in an Authorization header, where a line break would start a new
        // header. Such a token makes the answer unusable instead of being stored.
        spaced[u"token"_s] = u"a b\r\nX-Injected: 1"_s;
        QTest::newRow("token unfit for a header") << okJson(spaced) << K::Unreachable << QVariant() << QString();
        QJsonObject textStatus = kAdminAnswer;
        textStatus[u"status"_s] = u"1"_s;
        QTest::newRow("status as text") << okJson(textStatus) << K::Unreachable << QVariant() << QString();
        QJsonObject half = kAdminAnswer;
        half[u"status"_s] = 1.5;
        // 1.5 is not rounded to 1, which would open the administrator's page; the user is found
        // without a status.
        QTest::newRow("fractional status") << okJson(half) << K::Found << QVariant() << QString();
        QTest::newRow("204") << okJson({}, 204) << K::Unreachable << QVariant() << QString();
        // The server's "Yanlış" is dropped here, since decide() has its own sentence for a
        // mismatch. Only the 429 rows carry the server's words on.
        QTest::newRow("401 mismatch") << failure(401, u"Yanlış"_s) << K::Mismatch << QVariant() << QString();
        QTest::newRow("429 with the server's words")
            << failure(429, u"Çox cəhd, 30 saniyə gözləyin"_s) << K::Refused << QVariant()
            << u"Çox cəhd, 30 saniyə gözləyin"_s;
        QTest::newRow("429 without words")
            << failure(429) << K::Refused << QVariant() << SignInAnswer::refusedFallbackMessage();
        QTest::newRow("no answer") << failure(0) << K::Unreachable << QVariant() << QString();
        QTest::newRow("500") << failure(500, u"db"_s) << K::Unreachable << QVariant() << QString();
        QTest::newRow("404 (no sign-in route)") << failure(404) << K::Unreachable << QVariant() << QString();
    }
    void answerFromHttp()
    {
        QFETCH(HttpResult, result);
        QFETCH(SignInAnswer::Kind, kind);
        QFETCH(QVariant, status);
        QFETCH(QString, message);
        const SignInAnswer a = SignInAnswer::fromHttp(result);
        QCOMPARE(a.kind, kind);
        QCOMPARE(a.status ? QVariant(*a.status) : QVariant(), status);
        QCOMPARE(a.message, message);
        // The rows that expect Found are all built from kAdminAnswer with at most the status
        // changed, so these three values hold for each of them. The "Z" in the expiry has to be
        // read as UTC.
        if (kind == SignInAnswer::Kind::Found) {
            QCOMPARE(a.token, u"tok-A"_s);
            QCOMPARE(a.mail, u"admin@ncrdesk.az"_s);
            QCOMPARE(a.expires, QDateTime(QDate(2026, 12, 17), QTime(2, 0), Qt::UTC));
        }
    }

    // Where an answer leads, and what the sign-in screen says.
    void decide_data()
    {
        QTest::addColumn<SignInAnswer>("answer");
        QTest::addColumn<QVariant>("expiredMail");
        QTest::addColumn<QVariant>("expiredStatus");
        QTest::addColumn<LoginScreenController::Route>("route");
        QTest::addColumn<QString>("message");
        using R = LoginScreenController::Route;
        using K = SignInAnswer::Kind;
        const QString admin = u"admin@ncrdesk.az"_s;
        const QVariant none;
        QTest::newRow("administrator") << SignInAnswer::found(admin, 1) << none << none << R::AdminPage << QString();
        QTest::newRow("ordinary user") << SignInAnswer::found(admin, 0) << none << none << R::UserPage << QString();
        // Only 1 and 0 have a page of their own. Any other status, or none, leads to LoginPage
        // without a message.
        QTest::newRow("status 2") << SignInAnswer::found(admin, 2) << none << none << R::LoginPage << QString();
        QTest::newRow("no status") << SignInAnswer::found(admin, std::nullopt) << none << none << R::LoginPage
                                   << QString();
        QTest::newRow("no match in the file")
            << SignInAnswer::of(K::NoMatch) << none << none << R::LoginPage << QString();
        QTest::newRow("server: wrong address or password")
            << SignInAnswer::of(K::Mismatch) << none << none << R::Stay << u"E-poçt və ya şifrə yanlışdır"_s;
        QTest::newRow("unreachable") << SignInAnswer::of(K::Unreachable) << none << none << R::Stay
                                     << u"Əlaqə qurulmadı"_s;
        QTest::newRow("throttled") << SignInAnswer::of(K::Refused, u"Gözləyin"_s) << none << none << R::Stay
                                   << u"Gözləyin"_s;
        // Back needs both the mail and the status of the expired session to match; the rows below
        // change one of them at a time.
        QTest::newRow("same user after expiry")
            << SignInAnswer::found(admin, 1) << QVariant(admin) << QVariant(1) << R::Back << QString();
        QTest::newRow("same ordinary user after expiry")
            << SignInAnswer::found(admin, 0) << QVariant(admin) << QVariant(0) << R::Back << QString();
        QTest::newRow("another user after expiry")
            << SignInAnswer::found(u"boss@ncrdesk.az"_s, 1) << QVariant(admin) << QVariant(1) << R::AdminPage
            << QString();
        // Mails are compared with letter case, so this counts as another user and gets the page of
        // status 1 instead of Back.
        QTest::newRow("same address, other letter case")
            << SignInAnswer::found(u"Admin@ncrdesk.az"_s, 1) << QVariant(admin) << QVariant(1) << R::AdminPage
            << QString();
        QTest::newRow("same user, rights changed")
            << SignInAnswer::found(admin, 0) << QVariant(admin) << QVariant(1) << R::UserPage << QString();
        QTest::newRow("same user, now status 2")
            << SignInAnswer::found(admin, 2) << QVariant(admin) << QVariant(1) << R::LoginPage << QString();
        // NoMatch and Mismatch part ways here: the first leaves for LoginPage without a word, the
        // second stays on the form with a message.
        QTest::newRow("wrong password after expiry")
            << SignInAnswer::of(K::NoMatch) << QVariant(admin) << QVariant(1) << R::LoginPage << QString();
        QTest::newRow("server: wrong password after expiry")
            << SignInAnswer::of(K::Mismatch) << QVariant(admin) << QVariant(1) << R::Stay
            << u"E-poçt və ya şifrə yanlışdır"_s;
        QTest::newRow("unreachable after expiry")
            << SignInAnswer::of(K::Unreachable) << QVariant(admin) << QVariant(1) << R::Stay << u"Əlaqə qurulmadı"_s;
    }
    void decide()
    {
        QFETCH(SignInAnswer, answer);
        QFETCH(QVariant, expiredMail);
        QFETCH(QVariant, expiredStatus);
        QFETCH(LoginScreenController::Route, route);
        QFETCH(QString, message);
        // Invalid cells become std::nullopt, which tells decide() that no session expired before
        // this sign-in.
        const auto outcome = LoginScreenController::decide(
            answer, expiredMail.isValid() ? std::optional<QString>(expiredMail.toString()) : std::nullopt,
            expiredStatus.isValid() ? std::optional<int>(expiredStatus.toInt()) : std::nullopt);
        QCOMPARE(outcome.route, route);
        QCOMPARE(outcome.message, message);
        // Only the server's refusal of the typed pair asks for the password again.
        QCOMPARE(outcome.retypePassword, answer.kind == SignInAnswer::Kind::Mismatch);
    }

    void sessionExpiresOnlyForItsOwnToken()
    {
        Session session;
        QSignalSpy expired(&session, &Session::expired);
        QSignalSpy signedIn(&session, &Session::signedIn);
        QVERIFY(!session.expire(u"tok-A"_s)); // nobody signed in
        session.begin(u"tok-A"_s, u"admin@ncrdesk.az"_s, 1);
        QCOMPARE(signedIn.count(), 1);
        QVERIFY(!session.expire(u"tok-old"_s)); // a late refusal of an earlier session
        // An empty token must not end a session: a request sent without a token can be refused as
        // well.
        QVERIFY(!session.expire(QString()));
        QVERIFY(session.isActive());
        QVERIFY(session.expire(u"tok-A"_s));
        QCOMPARE(expired.count(), 1);
        QVERIFY(!session.isActive());
        QVERIFY(session.token().isEmpty());
        // Mail and status outlive the token, because decide() compares them with the next sign-in
        // to choose Back.
        QCOMPARE(session.expiredMail(), u"admin@ncrdesk.az"_s);
        QCOMPARE(session.expiredStatus(), 1);
        // Several requests can be refused for the same token. The first refusal clears it, so
        // later ones find nothing to expire.
        QVERIFY(!session.expire(u"tok-A"_s)); // once
        session.begin(u"tok-B"_s, u"admin@ncrdesk.az"_s, 1);
        QVERIFY(!session.isExpired());
        // Unlike expire(), end() follows a sign-out, and the mail has to go together with the
        // token.
        session.end();
        QVERIFY(!session.isActive() && session.token().isEmpty() && session.mail().isEmpty());
    }

    // The whole round: the request the server gets, the session it begins,
    // the token on the next change, the 401 that ends it, the logout.
    void signInThroughTheServer()
    {
        ScriptedServer server;
        HttpClient client(server.baseUrl());
        Session session;
        // The token is read from the session through this call, so one that begins after the
        // client was set up still goes out with later requests.
        client.setTokenProvider([&session] { return session.token(); });
        // Passes on the token that was refused, so expire() can compare it with the current one.
        // Without this connection a 401 would leave the session active.
        connect(&client, &HttpClient::tokenRefused, &session, &Session::expire);

        server.queue(ScriptedServer::json(QJsonDocument(kAdminAnswer).toJson(QJsonDocument::Compact)));
        ServerSignInLookup lookup(client);
        FakeFormKey valid(true);
        std::optional<LoginScreenController::Outcome> outcome;
        // True means that the form was valid and the lookup has started; the outcome itself comes
        // later through the callback.
        QVERIFY(LoginScreenController().loginScreenController(u"admin@ncrdesk.az"_s, u"Sample#2026 &x=1"_s, valid,
                                                              lookup, session, this,
                                                              [&](const auto &o) { outcome = o; }));
        QVERIFY(!outcome); // asynchronous
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->route, LoginScreenController::Route::AdminPage);
        QCOMPARE(server.requests.size(), 1);
        const auto &login = server.requests.first();
        QCOMPARE(login.method, QByteArray("POST"));
        QCOMPARE(login.path, QByteArray("/brenmor/auth/login"));
        QCOMPARE(login.contentType, QByteArray(FormEncoding::kContentType));
        // "@", "#", "&" and "=" are percent-encoded and the space becomes "+". Left as it is, the
        // "&x=1" inside the password would read as a further form field.
        QCOMPARE(login.body, QByteArray("mail=admin%40ncrdesk.az&password=Sample%232026+%26x%3D1"));
        // No session has begun yet, so the provider returns an empty token and the client leaves
        // the header out.
        QVERIFY(header(login.raw, "Authorization").isEmpty());
        QVERIFY(session.isActive());
        QCOMPARE(session.token(), u"tok-A"_s);
        QCOMPARE(session.status(), 1);

        // A change carries the token; its 401 ends the session before the caller hears.
        server.queue(ScriptedServer::json(R"({"error":"Sessiya bitib"})", 401));
        // Set inside the callback, because only there can the order be seen; after the wait both
        // things have happened anyway. A failed QCOMPARE in the callback leaves just the callback,
        // so done stays false and the wait below times out.
        bool sessionGoneFirst = false;
        bool done = false;
        client.post(u"/section/save"_s, {{u"name"_s, u"X"_s}}, QString::fromLatin1(FormEncoding::kContentType), this,
                    [&](const HttpResult &r) {
                        QCOMPARE(r.error.status, 401);
                        sessionGoneFirst = session.isExpired();
                        done = true;
                    });
        QTRY_VERIFY(done);
        // Requests are numbered in order of arrival: 0 the sign-in, 1 this change, 2 the read, 3
        // the second sign-in, 4 the logout. A request added in between shifts the later indexes.
        QCOMPARE(header(server.requests.at(1).raw, "Authorization"), QByteArray("Bearer tok-A"));
        QVERIFY(sessionGoneFirst);
        QCOMPARE(session.expiredMail(), u"admin@ncrdesk.az"_s);

        // Reads go without a token once it is gone.
        done = false;
        // No answer is queued for this read and its result is ignored; what counts is the request
        // that reaches the server.
        client.get(u"/section/all"_s, this, [&](const HttpResult &) { done = true; });
        QTRY_VERIFY(done);
        QVERIFY(header(server.requests.at(2).raw, "Authorization").isEmpty());

        // Signing in again as the same user leads back.
        server.queue(ScriptedServer::json(QJsonDocument(QJsonObject{{u"token"_s, u"tok-B"_s},
                                                                    {u"mail"_s, u"admin@ncrdesk.az"_s},
                                                                    {u"status"_s, 1}})
                                              .toJson()));
        // Without the reset the wait below would pass at once on the outcome of the first sign-in.
        outcome.reset();
        QVERIFY(LoginScreenController().loginScreenController(u"admin@ncrdesk.az"_s, u"Sample#2026"_s, valid, lookup,
                                                              session, this, [&](const auto &o) { outcome = o; }));
        QTRY_VERIFY(outcome.has_value());
        // The expired session had the same mail and status 1, so the route is Back, where the
        // first sign-in gave AdminPage.
        QCOMPARE(outcome->route, LoginScreenController::Route::Back);
        QCOMPARE(session.token(), u"tok-B"_s);

        // Logout tells the server with the token and forgets it at once.
        server.queue(ScriptedServer::json({}, 204));
        QSignalSpy ended(&session, &Session::ended);
        ServerSignInLookup::logout(client, session);
        // Checked without running the event loop: the session ends inside the call, before the
        // server can have answered.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!session.isActive() && session.token().isEmpty());
        QTRY_COMPARE(server.requests.size(), 5);
        QCOMPARE(server.requests.at(4).path, QByteArray("/brenmor/auth/logout"));
        // The session is already empty when the request arrives, so logout() has to hand the token
        // to the request before it ends the session.
        QCOMPARE(header(server.requests.at(4).raw, "Authorization"), QByteArray("Bearer tok-B"));
    }

    void logoutWithTheServerGoneStillEndsTheSession()
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The number must be read before close(), since a
        // closed server reports port 0; afterwards nothing listens there and the connection fails.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        HttpClient client(u"http://127.0.0.1:%1/brenmor"_s.arg(probe.serverPort()));
        probe.close();
        Session session;
        client.setTokenProvider([&session] { return session.token(); });
        session.begin(u"tok-A"_s, u"admin@ncrdesk.az"_s, 1);
        ServerSignInLookup::logout(client, session);
        QVERIFY(!session.isActive() && session.token().isEmpty());
        // Lets the failed request finish while the client and the session still exist.
        QTRY_COMPARE(client.pending(), 0);
    }

    void invalidFormAsksNobody()
    {
        ScriptedServer server;
        HttpClient client(server.baseUrl());
        Session session;
        ServerSignInLookup lookup(client);
        FakeFormKey invalid(false);
        bool called = false;
        QVERIFY(!LoginScreenController().loginScreenController(u"a"_s, u"b"_s, invalid, lookup, session, this,
                                                               [&](const auto &) { called = true; }));
        QCOMPARE(invalid.validated, 1);
        // That nothing happens cannot be waited for, so the event loop runs for 50 ms to give a
        // wrongly sent request the time to arrive.
        QTest::qWait(50);
        QVERIFY(!called);
        QVERIFY(server.requests.isEmpty());
    }

    // A failed or unreachable sign-in begins no session; a form that went away
    // while waiting hears nothing.
    void noSessionWithoutAMatch_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<LoginScreenController::Route>("route");
        using R = LoginScreenController::Route;
        QTest::newRow("401") << 401 << QByteArray(R"({"error":"Yanlış"})") << R::Stay;
        QTest::newRow("429") << 429 << QByteArray(R"({"error":"Gözləyin 4 saniyə"})") << R::Stay;
        // The server accepts the pair and sends a token, yet no session may begin, as status 2 has
        // no page here.
        QTest::newRow("status 2")
            << 200 << QByteArray(R"({"token":"t2","mail":"two@ncrdesk.az","status":2})") << R::LoginPage;
    }
    void noSessionWithoutAMatch()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(LoginScreenController::Route, route);
        ScriptedServer server;
        // A default answer instead of a queued one, because each row signs in twice and both
        // requests need the same reply.
        server.setDefaultAnswer(ScriptedServer::json(body, status));
        HttpClient client(server.baseUrl());
        Session session;
        ServerSignInLookup lookup(client);
        FakeFormKey valid(true);
        std::optional<LoginScreenController::Outcome> outcome;
        LoginScreenController().loginScreenController(u"a@b.cd"_s, u"Aa1!aaaa"_s, valid, lookup, session, this,
                                                      [&](const auto &o) { outcome = o; });
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->route, route);
        QVERIFY(!session.isActive());

        // Stands in for the form as the context of the second sign-in. It is deleted before the
        // event loop runs again, so the answer can only arrive after it is gone.
        auto *gone = new QObject;
        bool heard = false;
        LoginScreenController().loginScreenController(u"a@b.cd"_s, u"Aa1!aaaa"_s, valid, lookup, session, gone,
                                                      [&](const auto &) { heard = true; });
        delete gone;
        // The request has to be over before the check: while it is pending, heard would be false
        // in any case and prove nothing.
        QTRY_COMPARE(client.pending(), 0);
        QVERIFY(!heard);
    }
};

QTEST_GUILESS_MAIN(TestServerSignIn)
#include "tst_serversignin.moc"
