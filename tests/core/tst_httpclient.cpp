/*
 * Sends requests through HttpClient and checks both ends of the exchange: the HttpResult passed to
 * the callback and the requests that the server recorded. Most tests first give a ScriptedServer
 * its answer, then build a client on the server's baseUrl() and hand the request to wait(), which
 * runs the event loop until the callback has fired. One test uses CatalogueServerProcess instead,
 * and followsRedirect() checks the redirect rule without any request. The last two tests cover the
 * shared manager and the base URL setting.
 */
#include "core/network/FormEncoding.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/settings/AppSettings.h"
#include "support/CatalogueServerProcess.h"
#include "support/ScriptedServer.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestHttpClient : public QObject
{
    Q_OBJECT
private:
    // Makes the asynchronous client look synchronous: send receives a callback, starts one request
    // with it, and the loop below spins until that callback has stored its result. The send lambda
    // must pass the callback on, or the wait can only end in the time-out.
    static HttpResult wait(HttpClient &client, const std::function<void(HttpClient::Callback)> &send)
    {
        HttpResult out;
        bool done = false;
        send([&](const HttpResult &r) {
            out = r;
            done = true;
        });
        // The callback holds references to out and done, which live on this stack frame. Returning
        // after a time-out would let a late answer write to dead variables; qFatal ends the
        // program instead.
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            qFatal("request did not finish");
        Q_UNUSED(client)
        return out;
    }

private Q_SLOTS:
    void postSendsExactBytes()
    {
        ScriptedServer server;
        HttpClient client(server.baseUrl());
        const HttpResult r = wait(client, [&](auto cb) {
            client.post(QStringLiteral("/section/save"),
                { { QStringLiteral("name"), QStringLiteral("Ağac bölmə") },
                    { QStringLiteral("status"), QStringLiteral("0") } },
                QString::fromLatin1(FormEncoding::kContentType), this, cb);
        });
        QVERIFY(r.ok);
        QCOMPARE(server.requests.size(), 1);
        const auto &req = server.requests.first();
        QCOMPARE(req.method, QByteArray("POST"));
        // The path passed to post() starts with a slash, yet it is added to the base URL's own
        // path and does not replace it.
        QCOMPARE(req.path, QByteArray("/brenmor/section/save"));
        QCOMPARE(req.contentType, QByteArray("application/x-www-form-urlencoded;charset=utf-8"));
        // The form encoding works on UTF-8 bytes: ğ becomes %C4%9F, ö becomes %C3%B6, ə becomes
        // %C9%99 and the space becomes a plus. The fields keep the order in which they were given.
        QCOMPARE(req.body, QByteArray("name=A%C4%9Fac+b%C3%B6lm%C9%99&status=0"));
    }

    void answersByStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("isJson");
        QTest::addColumn<QString>("serverMessage");
        QTest::newRow("200 json") << 200 << QByteArray("application/json; charset=utf-8")
                                  << QByteArray("[{\"id\":\"1\"}]") << true << true << QString();
        // An empty body with no content type is still a success; it is just not JSON.
        QTest::newRow("204 counts as received") << 204 << QByteArray() << QByteArray() << true << false << QString();
        QTest::newRow("404 is an error") << 404 << QByteArray("text/plain") << QByteArray("nope") << false << false
                                         << QString();
        QTest::newRow("500 is an error") << 500 << QByteArray("text/plain") << QByteArray("boom") << false << false
                                         << QString();
        // The body is JSON, but isJson stays false for a refusal. The text under "error" is
        // delivered through serverMessage instead.
        QTest::newRow("refusal with the server's reason")
            << 400 << QByteArray("application/json")
            << QByteArray("{\"error\": \"Ad 255 simvoldan uzun ola bilm\u0259z.\"}") << false << false
            << QString::fromUtf8("Ad 255 simvoldan uzun ola bilm\xC9\x99z.");
        // The value under "error" is a number, not a string, so it does not count as a reason and
        // serverMessage stays empty.
        QTest::newRow("refusal without a reason")
            << 413 << QByteArray("application/json") << QByteArray("{\"error\": 7}") << false << false << QString();
        // A success status is not enough: a body labelled as JSON that does not parse turns the
        // 200 into an error.
        QTest::newRow("labelled json that is not json")
            << 200 << QByteArray("application/json") << QByteArray("[{") << false << false << QString();
        // The two brackets would parse as JSON, so this row shows that the content type decides
        // and the body is not sniffed.
        QTest::newRow("other media type stays text")
            << 200 << QByteArray("text/html") << QByteArray("[]") << true << false << QString();
    }
    void answersByStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(bool, isJson);
        QFETCH(QString, serverMessage);
        ScriptedServer server;
        server.setDefaultAnswer({ status, contentType, body });
        HttpClient client(server.baseUrl());
        const HttpResult r = wait(client, [&](auto cb) { client.get(QStringLiteral("/section/all"), this, cb); });
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.response.isJson, isJson);
        if (!ok)
            QVERIFY(!r.error.description.isEmpty());
        // Compared for successes too, where the message must be empty.
        QCOMPARE(r.error.serverMessage, serverMessage);
        if (!serverMessage.isEmpty())
            QVERIFY2(r.error.description.endsWith(serverMessage), qPrintable(r.error.description));
        QCOMPARE(server.requests.first().method, QByteArray("GET"));
        QVERIFY(server.requests.first().body.isEmpty());
    }

    void malformedUtf8IsReplaced()
    {
        ScriptedServer server;
        // The byte 0xFF can never occur in UTF-8, so it must come out as one U+FFFD while the rest
        // of the string survives. The literal is split because b is a hex digit and would
        // otherwise be read as part of the escape.
        server.setDefaultAnswer({ 200, "application/json",
            QByteArray("[\"a\xff"
                       "b\"]") });
        HttpClient client(server.baseUrl());
        const HttpResult r = wait(client, [&](auto cb) { client.get(QStringLiteral("/x"), this, cb); });
        QVERIFY(r.ok);
        QCOMPARE(r.response.json.toArray().first().toString(), QStringLiteral("a\uFFFDb"));
    }

    void validUtf8IsReadAsSent_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("azerbaijani letters") << QByteArray("[\"A\xC4\x9F"
                                                           "ac b\xC3\xB6lm\xC9\x99\"]");
        // The same text behind a byte order mark. JSON has no place for the mark, so it has to be
        // dropped before parsing; both rows expect the same string.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[\"A\xC4\x9F"
                                                       "ac b\xC3\xB6lm\xC9\x99\"]");
    }
    void validUtf8IsReadAsSent()
    {
        QFETCH(QByteArray, body);
        ScriptedServer server;
        server.setDefaultAnswer({ 200, "application/json; charset=utf-8", body });
        HttpClient client(server.baseUrl());
        const HttpResult r = wait(client, [&](auto cb) { client.get(QStringLiteral("/x"), this, cb); });
        QVERIFY(r.ok);
        QCOMPARE(r.response.json.toArray().first().toString(), QStringLiteral("A\u011Fac b\u00F6lm\u0259"));
    }

    // The real server refuses a body over 64 KiB while Qt is still sending it;
    // the client must get that refusal and its reason, not a reset connection.
    void oversizedPostGetsTheServersReason()
    {
        CatalogueServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        HttpClient client(server.baseUrl());
        const HttpResult r = wait(client, [&](auto cb) {
            client.post(QStringLiteral("/section/save"),
                { { QStringLiteral("name"), QString(1 << 20, QLatin1Char('a')) },
                    { QStringLiteral("status"), QStringLiteral("0") } },
                QString::fromLatin1(FormEncoding::kContentType), this, cb);
        });
        QVERIFY(!r.ok);
        QVERIFY2(r.error.serverMessage.contains(QStringLiteral("64 KiB")), qPrintable(r.error.description));
    }

    void refusedConnectionIsAnError()
    {
        quint16 port;
        {
            // The server exists only inside this block. Its destructor closes the port, so the
            // number kept in port is one that was just in use and now has no listener.
            ScriptedServer s;
            port = s.serverPort();
        }
        HttpClient client(QStringLiteral("http://127.0.0.1:%1/brenmor").arg(port));
        const HttpResult r = wait(client, [&](auto cb) { client.get(QStringLiteral("/section/all"), this, cb); });
        QVERIFY(!r.ok);
        QVERIFY(!r.error.description.isEmpty());
    }

    // A server that stops answering: the window stays usable meanwhile, and
    // after the transfer time-out with nothing moving the request fails with
    // a clear error.
    void hangingServer_timesOutWithAClearError()
    {
        ScriptedServer server;
        server.setDefaultAnswer({ 200, "application/json", "[]", /*hang*/ true });
        HttpClient client(server.baseUrl());
        HttpClient::Limits limits;
        limits.transferTimeoutMs = 1500;
        client.setLimits(limits);
        std::optional<HttpResult> result;
        client.get(QStringLiteral("/section/all"), this, [&](const HttpResult &r) { result = r; });
        // Waits until the request has reached the server, so the quiet period below measures a
        // server that stays silent and not a connection still being made.
        QTRY_COMPARE(server.requests.size(), 1);
        // 300 ms is well below the 1500 ms limit, so the request must still be open: no result yet
        // and one pending.
        QTest::qWait(300);
        QVERIFY(!result);
        QCOMPARE(client.pending(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 5000);
        QVERIFY(!result->ok);
        QCOMPARE(result->error.kind, HttpError::Kind::TimedOut);
        QVERIFY2(
            result->error.description.contains(QStringLiteral("timed out")), qPrintable(result->error.description));
        // A timed-out request must also leave the pending count, or the client would look busy for
        // good.
        QCOMPARE(client.pending(), 0);
    }

    // Redirects: only a GET follows one, and only within the configured
    // origin; the token never reaches another host, the password of a
    // sign-in never follows a 307, and the log says where the server pointed.
    void redirects_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<bool>("followed");
        QTest::newRow("GET 301 within the origin") << QByteArray("GET") << 301 << true << true;
        QTest::newRow("GET 302 to another origin") << QByteArray("GET") << 302 << false << false;
        QTest::newRow("GET 308 to another origin") << QByteArray("GET") << 308 << false << false;
        QTest::newRow("POST 301 within the origin") << QByteArray("POST") << 301 << true << false;
        QTest::newRow("POST 307 within the origin") << QByteArray("POST") << 307 << true << false;
        QTest::newRow("POST 307 to another origin") << QByteArray("POST") << 307 << false << false;
    }
    void redirects()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        QFETCH(bool, followed);
        ScriptedServer server;
        ScriptedServer elsewhere; // another port: another origin
        // Picks where the redirect points. Both servers listen on the same host, so the port alone
        // makes the second one another origin.
        ScriptedServer &target = sameOrigin ? server : elsewhere;
        const QByteArray location = target.baseUrl().toUtf8() + "/moved";
        server.setAnswerFor("/brenmor/auth/login", ScriptedServer::redirect(status, location));
        server.setAnswerFor("/brenmor/moved", ScriptedServer::json(R"({"token":"t"})"));
        // The other server would answer with a success. If the client did follow a redirect there,
        // r.ok would be true and the test would fail, so a refusal cannot be mistaken for a target
        // that does not answer.
        elsewhere.setDefaultAnswer(ScriptedServer::json(R"({"token":"t"})"));
        HttpClient client(server.baseUrl());
        client.setTokenProvider([] { return QStringLiteral("secret-token"); });
        // Registered before the request, because the warning is logged while it runs. The location
        // is escaped since the dots in the address would otherwise match any character.
        if (!followed)
            QTest::ignoreMessage(QtWarningMsg,
                QRegularExpression(QStringLiteral("^the server redirected to ")
                    + QRegularExpression::escape(QString::fromUtf8(location))));
        const HttpResult r = wait(client, [&](auto cb) {
            if (method == "GET")
                client.get(QStringLiteral("/auth/login"), this, cb);
            else
                client.post(QStringLiteral("/auth/login"),
                    { { QStringLiteral("mail"), QStringLiteral("a@b.az") },
                        { QStringLiteral("password"), QStringLiteral("the-password") } },
                    QString::fromLatin1(FormEncoding::kContentType), this, cb);
        });
        QCOMPARE(r.ok, followed);
        // Counts arrivals at the redirect's target. On the same server the request to /auth/login
        // is recorded as well, so only those to /brenmor/moved are counted there.
        const qsizetype arrived = sameOrigin ? server.requestsTo("/brenmor/moved").size() : elsewhere.requests.size();
        QCOMPARE(arrived, followed ? 1 : 0);
        if (followed) {
            // The second request within the origin has to carry the token again, not just the
            // first one.
            QVERIFY(server.requestsTo("/brenmor/moved").first().raw.contains("Authorization: Bearer secret-token"));
            return;
        }
        QCOMPARE(r.error.kind, HttpError::Kind::Redirected);
        // The error reports the redirect's own status, such as 307, and keeps the target as a URL
        // for the caller.
        QCOMPARE(r.error.status, status);
        QCOMPARE(r.error.redirectTo, QUrl(QString::fromUtf8(location)));
        QVERIFY2(r.error.description.startsWith(QStringLiteral("the server redirected to ")),
            qPrintable(r.error.description));
        QVERIFY(elsewhere.requests.isEmpty());
        QVERIFY(server.requestsTo("/brenmor/moved").isEmpty());
    }

    void followsRedirect_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("follows");
        QTest::newRow("same origin, other path")
            << QByteArray("GET") << QStringLiteral("https://ncr.plant.az/other") << true;
        // Port 443 is what https uses when none is given, so naming it does not change the origin.
        // Comparing the raw port values would get this row wrong.
        QTest::newRow("explicit default port")
            << QByteArray("GET") << QStringLiteral("https://ncr.plant.az:443/x") << true;
        QTest::newRow("host in capitals") << QByteArray("HEAD") << QStringLiteral("https://NCR.plant.az/x") << true;
        // The host is the same, but the scheme belongs to the origin, and following would move the
        // request from https to plain http.
        QTest::newRow("down to http") << QByteArray("GET") << QStringLiteral("http://ncr.plant.az/x") << false;
        QTest::newRow("other port") << QByteArray("GET") << QStringLiteral("https://ncr.plant.az:8443/x") << false;
        QTest::newRow("other host") << QByteArray("GET") << QStringLiteral("https://evil.example/x") << false;
        QTest::newRow("sub-domain") << QByteArray("GET") << QStringLiteral("https://a.ncr.plant.az/x") << false;
        // Everything before the @ is user info, so the real host is evil.example. A check on how
        // the URL text begins would be fooled by this target.
        QTest::newRow("user info") << QByteArray("GET") << QStringLiteral("https://ncr.plant.az@evil.example/x")
                                   << false;
        QTest::newRow("POST within the origin")
            << QByteArray("POST") << QStringLiteral("https://ncr.plant.az/x") << false;
        QTest::newRow("PATCH within the origin")
            << QByteArray("PATCH") << QStringLiteral("https://ncr.plant.az/x") << false;
    }
    void followsRedirect()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(bool, follows);
        QCOMPARE(
            HttpClient::followsRedirect(method, QUrl(QStringLiteral("https://ncr.plant.az/brenmor")), QUrl(target)),
            follows);
    }

    // Each kind of answer has its limit; past it the request fails with a
    // clear error, whether the length is announced or not. A refusal's body
    // past the limit is dropped, the refusal itself still heard.
    void sizeLimits_data()
    {
        // The enums travel through the data table as int and are cast back in the test. The kind
        // of 0 in the successful rows is a filler: the test returns before comparing it.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("noLength");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("kind");
        const auto list = int(HttpClient::Answer::List);
        const auto report = int(HttpClient::Answer::Report);
        const auto photo = int(HttpClient::Answer::Photo);
        const auto tooLarge = int(HttpError::Kind::TooLarge);
        const auto statusKind = int(HttpError::Kind::Status);
        // The limit is inclusive: 307,200 bytes pass and the next row, one byte longer, fails.
        QTest::newRow("list at its limit") << list << 200 << 300 * 1024 << false << true << 0;
        QTest::newRow("list over its limit") << list << 200 << 300 * 1024 + 1 << false << false << tooLarge;
        // 200 KiB would fit the list limit of 300 KiB but not the report limit of 100 KiB, so the
        // row fails only if the limit is chosen by the kind of answer.
        QTest::newRow("report over its limit") << report << 200 << 200 * 1024 << false << false << tooLarge;
        // With no announced length the client cannot reject the answer from its headers; it has to
        // count the bytes as they arrive.
        QTest::newRow("report over, no length") << report << 200 << 2 * 1024 * 1024 << true << false << tooLarge;
        QTest::newRow("photo at its limit") << photo << 200 << 1024 * 1024 << false << true << 0;
        QTest::newRow("photo over, no length") << photo << 200 << 3 * 1024 * 1024 << true << false << tooLarge;
        // The body is over the limit too, but the status takes precedence: the caller must learn
        // of the 500 and not of an answer that is too large.
        QTest::newRow("refusal with a huge body") << list << 500 << 2 * 1024 * 1024 << false << false << statusKind;
    }
    void sizeLimits()
    {
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(int, bytes);
        QFETCH(bool, noLength);
        QFETCH(bool, ok);
        QFETCH(int, kind);
        ScriptedServer server;
        ScriptedServer::Answer a;
        a.status = status;
        a.contentType = answer == int(HttpClient::Answer::Photo) ? "image/png" : "text/plain";
        a.body = QByteArray(bytes, 'x');
        a.noLength = noLength;
        server.setDefaultAnswer(a);
        HttpClient client(server.baseUrl());
        // These limits and the sizes in sizeLimits_data() belong together. Changing one side alone
        // moves the rows off their boundaries.
        HttpClient::Limits limits;
        limits.listBytes = 300 * 1024;
        limits.reportBytes = 100 * 1024;
        limits.photoBytes = 1024 * 1024;
        client.setLimits(limits);
        HttpClient::Request request;
        request.path = QStringLiteral("/x");
        request.answer = HttpClient::Answer(answer);
        const HttpResult r = wait(client, [&](auto cb) { client.send(request, this, cb); });
        QCOMPARE(r.ok, ok);
        if (ok) {
            // A success at the limit must deliver the whole body, not a shortened one.
            QCOMPARE(r.response.body.size(), bytes);
            return;
        }
        QCOMPARE(int(r.error.kind), kind);
        if (kind == int(HttpError::Kind::TooLarge))
            QVERIFY2(r.error.description.contains(QStringLiteral("is larger than")), qPrintable(r.error.description));
        else
            QCOMPARE(r.error.status, status);
    }

    // A 200 that is not whole is no answer: cut short (announced length not
    // reached), or JSON nested deeper than the reader takes.
    void brokenSuccess_isAnError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<int>("kind");
        // Whole, this body is valid JSON of a little over 4000 bytes. The error must be CutShort
        // and not Malformed, so the missing bytes have to be noticed before the JSON is judged.
        QTest::newRow("cut short") << QByteArray(R"({"id":5,"title":")" + QByteArray(4000, 'a') + R"("})") << true
                                   << int(HttpError::Kind::CutShort);
        // The 5000 opening and 5000 closing brackets balance, so the text is well formed and depth
        // alone makes it fail.
        QTest::newRow("nested too deeply")
            << QByteArray(5000, '[') + QByteArray(5000, ']') << false << int(HttpError::Kind::Malformed);
    }
    void brokenSuccess_isAnError()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, cutShort);
        QFETCH(int, kind);
        ScriptedServer server;
        ScriptedServer::Answer a = ScriptedServer::json(body);
        a.cutShort = cutShort;
        server.setDefaultAnswer(a);
        HttpClient client(server.baseUrl());
        const HttpResult r = wait(client, [&](auto cb) { client.get(QStringLiteral("/reports/5"), this, cb); });
        QVERIFY(!r.ok);
        QCOMPARE(int(r.error.kind), kind);
        // The status stays 200 although the result is an error, so callers have to go by ok and
        // kind rather than by the status.
        QCOMPARE(r.error.status, 200);
        QVERIFY(!r.error.description.isEmpty());
    }

    void managerIsSingleWithBaseUrlSetting()
    {
        TestEnv env;
        // The override is set before the reset and before the client is fetched, so the client
        // checked below is obtained with this address in force. No request is sent; only the URL
        // is built.
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, QStringLiteral("http://127.0.0.1:1/brenmor"));
        ProjectNetworkManager::resetForTests();
        HttpClient *first = ProjectNetworkManager::instance().client();
        QCOMPARE(ProjectNetworkManager::instance().client(), first);
        // Resolving "/section/all" by the usual URL rules would drop /brenmor, because a leading
        // slash replaces the whole path. urlFor() has to append it to the base path instead.
        QCOMPARE(first->urlFor(QStringLiteral("/section/all")).toString(),
            QStringLiteral("http://127.0.0.1:1/brenmor/section/all"));
    }

    // Slots run in the order they are declared, so an override was set earlier in this process.
    // The default can only show here if that override is no longer in force.
    void defaultBaseUrl()
    {
        TestEnv env;
        QCOMPARE(AppSettings::instance().baseUrl(), QStringLiteral("http://127.0.0.1:8080/brenmor"));
    }
};

// The QCoreApplication created here supplies the event loop that the sockets and the waiting in
// these tests depend on.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
