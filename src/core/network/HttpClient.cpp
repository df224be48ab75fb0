/*
 * Sends requests to one base address and turns each reply into an HttpResult. The public calls
 * build the request with makeRequest(), start it, and give the reply to watch(), which waits for
 * the end, lets interpret() tell success from failure, and then runs the callback. The token read
 * while building travels along to watch(), so a 401 is reported for that token even when the
 * session has changed meanwhile. The token and the TLS configuration are read as each request is
 * built, so a change affects later requests only.
 */
#include "core/network/HttpClient.h"

#include "core/log/Console.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

HttpClient::HttpClient(const QString &baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_nam(new QNetworkAccessManager(this))
{
    m_nam->setTransferTimeout(0); // wait as long as the connection stays open
}

// Callbacks of unfinished requests do not run after this: the client is the receiver of the
// connections made in watch(), and they end with it.
HttpClient::~HttpClient() = default;

void HttpClient::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_ssl = configuration;
    // Connections opened under the old trust are not reused.
    m_nam->clearConnectionCache();
}

QUrl HttpClient::urlFor(const QString &path) const
{
    // The two parts are joined as plain text, so one of them must supply the slash between host
    // and path.
    return QUrl(m_baseUrl + path);
}

QNetworkRequest HttpClient::makeRequest(const QString &path, QString *token) const
{
    QNetworkRequest request(urlFor(path));
    // Keeps requests on HTTP/1.1, since Qt 6 otherwise offers HTTP/2 by default.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setSslConfiguration(m_ssl);
    *token = m_token ? m_token() : QString();
    // With no token the header is left out altogether, and the same empty string later tells
    // watch() that a 401 ends no session.
    if (!token->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    return request;
}

void HttpClient::get(const QString &path, const QObject *context, Callback callback)
{
    QString token;
    const QNetworkRequest request = makeRequest(path, &token);
    qCDebug(lcNet) << "GET" << request.url().toString();
    watch(m_nam->get(request), QStringLiteral("HttpClient.get ") + path, token, context, std::move(callback));
}

void HttpClient::get(const QString &path, const Headers &headers, const QObject *context, Callback callback)
{
    QString token;
    QNetworkRequest request = makeRequest(path, &token);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    qCDebug(lcNet) << "GET" << request.url().toString();
    watch(m_nam->get(request), QStringLiteral("HttpClient.get ") + path, token, context, std::move(callback));
}

void HttpClient::post(const QString &path, const FormFields &fields, const QString &contentType,
                      const QObject *context, Callback callback)
{
    QString token;
    QNetworkRequest request = makeRequest(path, &token);
    request.setRawHeader("Content-Type", contentType.toUtf8());
    qCDebug(lcNet) << "POST" << request.url().toString();
    watch(m_nam->post(request, FormEncoding::encode(fields)), QStringLiteral("HttpClient.post ") + path, token,
          context, std::move(callback));
}

void HttpClient::sendJson(const QByteArray &method, const QString &path, const Headers &headers,
                          const QJsonValue &body, const QObject *context, Callback callback)
{
    QString token;
    QNetworkRequest request = makeRequest(path, &token);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QByteArray bytes;
    // Null and undefined both mean no body. Any other value should be an array or an object,
    // because toObject() yields an empty object for everything else. The content type is set after
    // the caller's headers and therefore replaces one given there.
    if (!body.isUndefined() && !body.isNull()) {
        request.setRawHeader("Content-Type", "application/json");
        bytes = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    }
    qCDebug(lcNet) << method << request.url().toString();
    // The method is compared as written, so it has to be upper-case "GET" to take the plain path;
    // other methods go out as custom requests, with empty data when there is no body.
    QNetworkReply *reply = bytes.isEmpty() && method == "GET"
        ? m_nam->get(request)
        : m_nam->sendCustomRequest(request, method, bytes);
    watch(reply, QStringLiteral("HttpClient.") + QString::fromLatin1(method).toLower() + QLatin1Char(' ') + path,
          token, context, std::move(callback));
}

void HttpClient::watch(QNetworkReply *reply, const QString &trace, const QString &token, const QObject *context,
                       Callback callback)
{
    ++m_pending;
    // The guard turns null when the context is destroyed, which drops the callback. A null context
    // gives a null guard from the start, so its callback does not run either.
    QPointer<const QObject> guard(context);
    connect(reply, &QNetworkReply::finished, this, [this, reply, trace, token, guard, cb = std::move(callback)] {
        // Counted down before anything else, so a callback that reads pending() no longer finds
        // its own request in the number.
        --m_pending;
        // The reply is the sender of the signal being handled, so it cannot be deleted on the
        // spot; deferred deletion also keeps it readable for interpret() below.
        reply->deleteLater();
        const HttpResult result = interpret(reply, trace);
        if (!result.ok)
            qCInfo(lcNet) << "request failed:" << trace << result.error.description;
        // The session ends first, so the caller finds it ended when it hears of its failure.
        if (result.error.status == 401 && !token.isEmpty())
            Q_EMIT tokenRefused(token);
        // Tested only after the signal above, as a slot connected to it may have destroyed the
        // context.
        if (guard && cb)
            cb(result);
    });
}

HttpResult HttpClient::interpret(QNetworkReply *reply, const QString &trace)
{
    HttpResult result;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;

    // Without a status no HTTP answer arrived, so the description is Qt's own text for the network
    // error and the status stays 0.
    if (status == 0) {
        result.error = { reply->errorString(), trace, {}, 0 };
        return result;
    }
    if (status < 200 || status > 299) {
        result.error = { QStringLiteral("HTTP status %1 from %2").arg(status).arg(reply->url().toString()), trace, {} };
        result.error.status = status;
        // A refusal of the catalogue server says why in {"error": "..."}; a
        // report refusal may carry more (the current report of a conflict).
        const QJsonDocument doc = QJsonDocument::fromJson(reply->read(4 * 1024 * 1024));
        if (doc.isObject())
            result.error.body = doc.object();
        // A body that is not an object yields an empty message here, and the description keeps its
        // short form. A 409 with {"error": " busy "} gives "HTTP status 409 from ADDRESS: busy".
        const QString message = doc.object().value(QStringLiteral("error")).toString().trimmed();
        if (!message.isEmpty()) {
            result.error.serverMessage = message;
            result.error.description += QStringLiteral(": ") + message;
        }
        return result;
    }

    const QByteArray body = reply->readAll();
    HttpResponse response;
    response.status = status;
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // Only the part before the first ';' counts: "Application/JSON; charset=utf-8" becomes
    // "application/json". This label, not the content, decides whether the body is parsed.
    response.mediaType = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (response.mediaType == QLatin1String("application/json")) {
        QJsonParseError err{};
        // Valid UTF-8 is parsed as received; otherwise malformed sequences are
        // replaced first, as the JSON parser refuses them.
        const QJsonDocument doc = QJsonDocument::fromJson(
            body.isValidUtf8() ? body : QString::fromUtf8(body).toUtf8(), &err);
        // An empty body labelled as JSON ends here too. The error keeps the received status, for
        // example 200, so callers must judge success by `ok` and not by the status.
        if (err.error != QJsonParseError::NoError) {
            result.error = {
                QStringLiteral("Invalid JSON in answer from %1: %2").arg(reply->url().toString(), err.errorString()),
                trace, {}, status
            };
            return result;
        }
        response.isJson = true;
        response.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    } else {
        response.body = body;
    }
    result.ok = true;
    result.response = std::move(response);
    return result;
}
