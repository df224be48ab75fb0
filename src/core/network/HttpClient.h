#pragma once

#include "core/network/FormEncoding.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// A received answer (status 200..299).
struct HttpResponse
{
    int status = 0;
    QString mediaType; // lower-case, parameters stripped
    QJsonValue json;   // decoded body when the answer is labelled application/json
    bool isJson = false;
};

// A request that failed: a status outside 200..299, a broken or refused
// connection, a name that did not resolve, or a labelled answer that is not JSON.
struct HttpError
{
    QString description; // includes serverMessage when there is one
    QString trace; // where the request was made: "HttpClient.post /section/save"
    // Why the server refused, when its answer says so ({"error": "..."}).
    QString serverMessage;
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

    explicit HttpClient(const QString &baseUrl, QObject *parent = nullptr);
    ~HttpClient() override;

    QString baseUrl() const { return m_baseUrl; }
    QUrl urlFor(const QString &path) const;

    void get(const QString &path, const QObject *context, Callback callback);
    void post(const QString &path, const FormFields &fields, const QString &contentType, const QObject *context,
              Callback callback);

    // Requests sent and not yet answered.
    int pending() const { return m_pending; }

private:
    void watch(QNetworkReply *reply, const QString &trace, const QObject *context, Callback callback);
    static HttpResult interpret(QNetworkReply *reply, const QString &trace);

    QString m_baseUrl;
    QNetworkAccessManager *m_nam;
    int m_pending = 0;
};
