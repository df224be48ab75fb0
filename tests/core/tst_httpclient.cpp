#include "core/network/FormEncoding.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/settings/AppSettings.h"
#include "support/CatalogueServerProcess.h"
#include "support/ScriptedServer.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

class TestHttpClient : public QObject
{
    Q_OBJECT
private:
    static HttpResult wait(HttpClient &client, const std::function<void(HttpClient::Callback)> &send)
    {
        HttpResult out;
        bool done = false;
        send([&](const HttpResult &r) {
            out = r;
            done = true;
        });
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
                        {{QStringLiteral("name"), QStringLiteral("Ağac bölmə")}, {QStringLiteral("status"), QStringLiteral("0")}},
                        QString::fromLatin1(FormEncoding::kContentType), this, cb);
        });
        QVERIFY(r.ok);
        QCOMPARE(server.requests.size(), 1);
        const auto &req = server.requests.first();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.path, QByteArray("/brenmor/section/save"));
        QCOMPARE(req.contentType, QByteArray("application/x-www-form-urlencoded;charset=utf-8"));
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
        QTest::newRow("204 counts as received") << 204 << QByteArray() << QByteArray() << true << false << QString();
        QTest::newRow("404 is an error") << 404 << QByteArray("text/plain") << QByteArray("nope") << false << false
                                         << QString();
        QTest::newRow("500 is an error") << 500 << QByteArray("text/plain") << QByteArray("boom") << false << false
                                         << QString();
        QTest::newRow("refusal with the server's reason")
            << 400 << QByteArray("application/json")
            << QByteArray("{\"error\": \"Ad 255 simvoldan uzun ola bilm\u0259z.\"}") << false << false
            << QString::fromUtf8("Ad 255 simvoldan uzun ola bilm\xC9\x99z.");
        QTest::newRow("refusal without a reason")
            << 413 << QByteArray("application/json") << QByteArray("{\"error\": 7}") << false << false << QString();
        QTest::newRow("labelled json that is not json")
            << 200 << QByteArray("application/json") << QByteArray("[{") << false << false << QString();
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
        server.setDefaultAnswer({status, contentType, body});
        HttpClient client(server.baseUrl());
        const HttpResult r = wait(client, [&](auto cb) { client.get(QStringLiteral("/section/all"), this, cb); });
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.response.isJson, isJson);
        if (!ok)
            QVERIFY(!r.error.description.isEmpty());
        QCOMPARE(r.error.serverMessage, serverMessage);
        if (!serverMessage.isEmpty())
            QVERIFY2(r.error.description.endsWith(serverMessage), qPrintable(r.error.description));
        QCOMPARE(server.requests.first().method, QByteArray("GET"));
        QVERIFY(server.requests.first().body.isEmpty());
    }

    void malformedUtf8IsReplaced()
    {
        ScriptedServer server;
        server.setDefaultAnswer({200, "application/json", QByteArray("[\"a\xff" "b\"]")});
        HttpClient client(server.baseUrl());
        const HttpResult r = wait(client, [&](auto cb) { client.get(QStringLiteral("/x"), this, cb); });
        QVERIFY(r.ok);
        QCOMPARE(r.response.json.toArray().first().toString(), QStringLiteral("a\uFFFDb"));
    }

    void validUtf8IsReadAsSent_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("azerbaijani letters") << QByteArray("[\"A\xC4\x9F" "ac b\xC3\xB6lm\xC9\x99\"]");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[\"A\xC4\x9F" "ac b\xC3\xB6lm\xC9\x99\"]");
    }
    void validUtf8IsReadAsSent()
    {
        QFETCH(QByteArray, body);
        ScriptedServer server;
        server.setDefaultAnswer({200, "application/json; charset=utf-8", body});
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
            ScriptedServer s;
            port = s.serverPort();
        }
        HttpClient client(QStringLiteral("http://127.0.0.1:%1/brenmor").arg(port));
        const HttpResult r = wait(client, [&](auto cb) { client.get(QStringLiteral("/section/all"), this, cb); });
        QVERIFY(!r.ok);
        QVERIFY(!r.error.description.isEmpty());
    }

    void hangingServerKeepsWaiting()
    {
        ScriptedServer server;
        server.setDefaultAnswer({200, "application/json", "[]", /*hang*/ true});
        HttpClient client(server.baseUrl());
        bool done = false;
        client.get(QStringLiteral("/section/all"), this, [&](const HttpResult &) { done = true; });
        QTRY_COMPARE(server.requests.size(), 1);
        QTest::qWait(300);
        QVERIFY(!done);
        QCOMPARE(client.pending(), 1);
    }

    void managerIsSingleWithBaseUrlSetting()
    {
        TestEnv env;
        AppSettings::instance().setOverride(AppSettings::Key::BaseUrl, QStringLiteral("http://127.0.0.1:1/brenmor"));
        ProjectNetworkManager::resetForTests();
        HttpClient *first = ProjectNetworkManager::instance().client();
        QCOMPARE(ProjectNetworkManager::instance().client(), first);
        QCOMPARE(first->urlFor(QStringLiteral("/section/all")).toString(), QStringLiteral("http://127.0.0.1:1/brenmor/section/all"));
    }

    void defaultBaseUrl()
    {
        TestEnv env;
        QCOMPARE(AppSettings::instance().baseUrl(), QStringLiteral("http://127.0.0.1:8080/brenmor"));
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
