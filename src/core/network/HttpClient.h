#pragma once

#include "core/network/FormEncoding.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// A received answer (status 200..299).
struct HttpResponse
{
    int status = 0;
    QString mediaType; // lower-case, parameters stripped
    QJsonValue json;   // decoded body when the answer is labelled application/json
    bool isJson = false;
    QByteArray body;   // the raw body when it is not JSON (pictures)
};

// A request that failed: a status outside 200..299, a broken or refused
// connection, a name that did not resolve, or a labelled answer that is not JSON.
struct HttpError
{
    QString description; // includes serverMessage when there is one
    QString trace; // where the request was made: "HttpClient.post /section/save"
    // Why the server refused, when its answer says so ({"error": "..."}).
    QString serverMessage;
    int status = 0;    // the HTTP status, 0 when no answer came
    QJsonValue body;   // the refusal's JSON body, when it has one
};

struct HttpResult
{
    bool ok = false;
    HttpResponse response;
    HttpError error;
};

// The one HTTP client of a run, set up with the server's base address.
// Requests are asynchronous and never time out or retry; callbacks run on the
// thread of the client, and are dropped when `context` is gone.
class HttpClient final : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const HttpResult &)>;
    // Yields the bearer token of the signed-in session, empty when there is none.
    using TokenProvider = std::function<QString()>;

    explicit HttpClient(const QString &baseUrl, QObject *parent = nullptr);
    ~HttpClient() override;

    QString baseUrl() const { return m_baseUrl; }
    QUrl urlFor(const QString &path) const;

    void get(const QString &path, const QObject *context, Callback callback);
    // The same with extra request headers (they replace headers of the same name).
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    void get(const QString &path, const Headers &headers, const QObject *context, Callback callback);
    void post(const QString &path, const FormFields &fields, const QString &contentType, const QObject *context,
              Callback callback);

    // A request with extra headers (e.g. Authorization) and an optional JSON
    // body: GET without one, POST or PATCH with one.
    void sendJson(const QByteArray &method, const QString &path, const Headers &headers, const QJsonValue &body,
                  const QObject *context, Callback callback);

    // Requests sent and not yet answered.
    int pending() const { return m_pending; }

    // Every request made after this carries "Authorization: Bearer TOKEN"
    // while the provider yields a token.
    void setTokenProvider(TokenProvider provider) { m_token = std::move(provider); }
    // The trust used for https addresses (see TlsTrust).
    void setSslConfiguration(const QSslConfiguration &configuration);
    QSslConfiguration sslConfiguration() const { return m_ssl; }

Q_SIGNALS:
    // The server answered 401 to a request that carried `token`: the session
    // it belongs to has ended on the server.
    void tokenRefused(const QString &token);

private:
    QNetworkRequest makeRequest(const QString &path, QString *token) const;
    void watch(QNetworkReply *reply, const QString &trace, const QString &token, const QObject *context,
               Callback callback);
    static HttpResult interpret(QNetworkReply *reply, const QString &trace);

    QString m_baseUrl;
    QNetworkAccessManager *m_nam;
    int m_pending = 0;
    TokenProvider m_token;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
};
