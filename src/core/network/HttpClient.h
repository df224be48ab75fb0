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
#include <optional>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// A received answer (status 200..299, read whole).
struct HttpResponse
{
    int status = 0;
    QString mediaType; // lower-case, parameters stripped
    QJsonValue json; // decoded body when the answer is labelled application/json
    bool isJson = false;
    QByteArray body; // the raw body when it is not JSON (pictures)
};

// A request that failed: a status outside 200..299, a broken or refused
// connection, a name that did not resolve, an answer cut short, too large or
// too slow, a redirect not followed, or a labelled answer that is not JSON.
struct HttpError
{
    enum class Kind {
        Status, // the server answered a status outside 200..299
        Connection, // no answer: refused, broken, name not resolved, TLS
        CutShort, // the answer began but its body did not arrive whole
        TimedOut, // nothing moved for longer than the transfer time-out
        TooLarge, // the answer is larger than its kind may be
        Redirected, // a redirect that was not followed (see HttpClient)
        Malformed, // labelled application/json but not JSON
    };
    QString description; // includes serverMessage when there is one
    QString trace; // where the request was made: "HttpClient.post /section/save"
    // Why the server refused, when its answer says so ({"error": "..."}).
    QString serverMessage;
    int status = 0; // the HTTP status, 0 when no answer came
    QJsonValue body; // the refusal's JSON body, when it has one
    Kind kind = Kind::Connection;
    QUrl redirectTo; // Redirected: where the server pointed
};

struct HttpResult
{
    bool ok = false;
    HttpResponse response;
    HttpError error;
};

// The one HTTP client of a run, set up with the server's base address. Every
// request of the client goes through here, so this is the one place that
// sets the bearer token, the TLS trust, the redirect policy, the transfer
// time-out and the size limits, and that hears a 401:
// - "Authorization: Bearer TOKEN" while the token provider yields a token;
// - redirects are followed only for GET and only within the configured
//   origin (scheme, host and port of the base address); any other is not
//   followed, logged as "the server redirected to …" and fails the request;
// - a request fails when nothing moves for the transfer time-out, and an
//   answer when it grows past the limit of its kind (a list, a report, a
//   photo; a refusal is read up to kErrorBytes);
// - a 401 to a request that carried a token emits tokenRefused() before the
//   caller hears of it.
// Requests are asynchronous and never retried; callbacks run on the thread
// of the client, and are dropped when `context` is gone.
class HttpClient final : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const HttpResult &)>;
    // Yields the bearer token of the signed-in session, empty when there is none.
    using TokenProvider = std::function<QString()>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // What an answer is, for the limit on its size.
    enum class Answer { List, Report, Photo };
    struct Limits
    {
        qint64 listBytes = 32 * 1024 * 1024; // catalogues, report pages, figures
        qint64 reportBytes = 8 * 1024 * 1024; // one report, a sign-in, a change
        qint64 photoBytes = 24 * 1024 * 1024; // one photo (the server keeps at most 20 MiB)
        int transferTimeoutMs = 30000; // no byte sent or received for this long
        qint64 bytesFor(Answer answer) const;
    };
    static constexpr qint64 kErrorBytes = 64 * 1024;
    static constexpr int kMaxRedirects = 5;

    // One request. The body is either `body` (with `contentType`) or
    // `multipart`, which the client takes over.
    struct Request
    {
        QByteArray method = "GET";
        QString path; // below the base address, beginning with "/"
        Headers headers; // replace headers of the same name; never Authorization
        // The bearer token of a caller that speaks for a session of its own;
        // absent or empty: the client's provider gives it.
        std::optional<QString> token;
        QByteArray contentType;
        QByteArray body;
        QHttpMultiPart *multipart = nullptr;
        Answer answer = Answer::Report;
        int transferTimeoutMs = 0; // 0: the client's
        std::function<void(qint64 sent, qint64 total)> uploadProgress;
    };

    explicit HttpClient(const QString &baseUrl, QObject *parent = nullptr);
    ~HttpClient() override;

    QString baseUrl() const { return m_baseUrl; }
    // Later requests go to `baseUrl`; emits baseUrlChanged() when it differs.
    void setBaseUrl(const QString &baseUrl);
    QUrl urlFor(const QString &path) const;

    // Sends the request; returns its reply so the caller can cancel() it.
    QPointer<QNetworkReply> send(Request request, const QObject *context, Callback callback);
    // Ends a request without calling its callback.
    void cancel(QNetworkReply *reply);

    // A GET whose answer is a list.
    void get(const QString &path, const QObject *context, Callback callback);
    void post(const QString &path, const FormFields &fields, const QString &contentType, const QObject *context,
        Callback callback);
    // A request with an optional JSON body: GET without one, POST or PATCH
    // with one. Its answer is a report-sized one.
    static Request jsonRequest(const QByteArray &method, const QString &path, const QJsonValue &body);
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
    void setLimits(const Limits &limits) { m_limits = limits; }
    Limits limits() const { return m_limits; }

    // The Authorization header's value for a bearer token ("Bearer TOKEN";
    // empty for no token): the one place it is written.
    static QByteArray bearer(const QString &token);

    // Whether a redirect from a request of `method` to `target` is followed:
    // only for GET and HEAD, and only to the origin of `base`.
    static bool followsRedirect(const QByteArray &method, const QUrl &base, const QUrl &target);

Q_SIGNALS:
    // The server answered 401 to a request that carried `token`: the session
    // it belongs to has ended on the server.
    void tokenRefused(const QString &token);
    void baseUrlChanged(const QString &baseUrl);

private:
    struct Watch;
    QNetworkRequest makeRequest(const QString &path, const std::optional<QString> &token, QString *used) const;
    void watch(QNetworkReply *reply, const QByteArray &method, const QString &trace, const QString &token, qint64 limit,
        int timeoutMs, const QObject *context, Callback callback);
    static HttpResult interpret(QNetworkReply *reply, const QString &trace, qint64 limit);

    QString m_baseUrl;
    QNetworkAccessManager *m_nam;
    int m_pending = 0;
    TokenProvider m_token;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    Limits m_limits;
};
