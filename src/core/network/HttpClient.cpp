/*
 * Sends HTTP requests under one set of rules and turns each outcome into a single HttpResult. The
 * public calls fill a Request and hand it to send(), which builds the network request, starts it
 * and passes the reply to watch(). There a timer, size checks and a redirect check may end the
 * reply early, leaving the reason as a property on it. When the reply finishes, interpret() reads
 * that reason, the status and the body, and the callback gets the result. cancel() leaves this
 * path: it detaches the finish handler first.
 */
#include "core/network/HttpClient.h"

#include "core/log/Console.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// Why the client itself ended a request (a property of its reply).
constexpr char kFailure[] = "ncrdesk.failure";
// These properties carry what watch() knows to interpret(), which is static and sees little more
// than the reply.
constexpr char kRedirectTo[] = "ncrdesk.redirectTo";
constexpr char kLimit[] = "ncrdesk.limit";
constexpr char kTimeout[] = "ncrdesk.timeoutMs";
// Values of the failure property; interpret() compares against them to choose the error kind.
const QString kTimedOut = QStringLiteral("timeout");
const QString kTooLarge = QStringLiteral("too-large");
const QString kRedirect = QStringLiteral("redirect");

// Gives 0 while no status line has arrived, which the callers take as "no answer yet" or "no
// answer at all".
int statusOf(const QNetworkReply *reply)
{
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return statusAttr.isValid() ? statusAttr.toInt() : 0;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Whole units, rounded down: 33554432 bytes read "32 MiB", 65536 read "64 KiB".
QString mebibytes(qint64 bytes)
{
    return bytes >= 1024 * 1024 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                : QStringLiteral("%1 KiB").arg(bytes / 1024);
}

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}
} // namespace

qint64 HttpClient::Limits::bytesFor(Answer answer) const
{
    switch (answer) {
    case Answer::List:
        return listBytes;
    case Answer::Photo:
        return photoBytes;
    case Answer::Report:
        break;
    }
    return reportBytes;
}

HttpClient::HttpClient(const QString &baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_nam(new QNetworkAccessManager(this))
{
    // The client's own timer watches each request (see watch()).
    m_nam->setTransferTimeout(0);
}

HttpClient::~HttpClient() = default;

void HttpClient::setBaseUrl(const QString &baseUrl)
{
    if (baseUrl == m_baseUrl)
        return;
    // Stored before the signal, so a slot that calls baseUrl() gets the new address. Requests
    // already sent keep the old one.
    m_baseUrl = baseUrl;
    Q_EMIT baseUrlChanged(m_baseUrl);
}

void HttpClient::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_ssl = configuration;
    // Connections opened under the old trust are not reused.
    m_nam->clearConnectionCache();
}

QUrl HttpClient::urlFor(const QString &path) const
{
    return QUrl(m_baseUrl + path);
}

QByteArray HttpClient::bearer(const QString &token)
{
    return token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8();
}

bool HttpClient::followsRedirect(const QByteArray &method, const QUrl &base, const QUrl &target)
{
    if (method != "GET" && method != "HEAD")
        return false;
    return target.isValid() && target.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && target.host().compare(base.host(), Qt::CaseInsensitive) == 0 && defaultPort(target) == defaultPort(base);
}

QNetworkRequest HttpClient::makeRequest(const QString &path, const std::optional<QString> &token, QString *used) const
{
    // The request's own token comes first if it is not empty, then the provider's, else none. The
    // one chosen is handed back through `used`, which must not be null, so that a 401 can be tied
    // to the token actually sent.
    QNetworkRequest request(urlFor(path));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Each redirect is judged in watch(): never for a POST, never off the origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // Qt counts the hops and fails the reply once there are more than this, even if each hop
    // stayed on the origin.
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setSslConfiguration(m_ssl);
    *used = token && !token->isEmpty() ? *token : m_token ? m_token() : QString();
    if (!used->isEmpty())
        request.setRawHeader("Authorization", bearer(*used));
    return request;
}

QPointer<QNetworkReply> HttpClient::send(Request r, const QObject *context, Callback callback)
{
    QString token;
    QNetworkRequest request = makeRequest(r.path, r.token, &token);
    for (const auto &[name, value] : std::as_const(r.headers)) {
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
            continue; // the session's token is set above, and only there
        request.setRawHeader(name, value);
    }
    // Set after the caller's headers, so contentType wins over a Content-Type among them. For a
    // multipart body leave it empty: Qt then writes the header itself, with the boundary the parts
    // use.
    if (!r.contentType.isEmpty())
        request.setRawHeader("Content-Type", r.contentType);
    qCDebug(lcNet) << r.method << request.url().toString();
    QNetworkReply *reply = nullptr;
    if (r.multipart) {
        reply = m_nam->sendCustomRequest(request, r.method, r.multipart);
        // The parts must live as long as the upload reads from them; as a child of the reply they
        // are deleted along with it.
        r.multipart->setParent(reply);
    } else if (r.method == "GET" && r.body.isEmpty()) {
        reply = m_nam->get(request);
    } else if (r.method == "POST") {
        reply = m_nam->post(request, r.body);
    } else {
        // Takes the remaining methods, such as PATCH, and also a GET that has a body, which get()
        // above could not carry.
        reply = m_nam->sendCustomRequest(request, r.method, r.body);
    }
    if (r.uploadProgress)
        connect(reply, &QNetworkReply::uploadProgress, context ? context : this, r.uploadProgress);
    const QString trace
        = QStringLiteral("HttpClient.") + QString::fromLatin1(r.method).toLower() + QLatin1Char(' ') + r.path;
    // A request's own time-out applies only when above 0; 0 falls back to the client's limit.
    watch(reply, r.method, trace, token, m_limits.bytesFor(r.answer),
        r.transferTimeoutMs > 0 ? r.transferTimeoutMs : m_limits.transferTimeoutMs, context, std::move(callback));
    return reply;
}

void HttpClient::cancel(QNetworkReply *reply)
{
    if (!reply)
        return;
    // A recorded reason makes end() in watch() return early, so a time-out or size check can no
    // longer act on this reply.
    reply->setProperty(kFailure, QStringLiteral("cancelled"));
    // Has to come before abort(), which emits finished() at once and would otherwise run the
    // callback. With the handler gone, the pending count and the deletion are taken care of here.
    disconnect(reply, &QNetworkReply::finished, this, nullptr);
    if (!reply->isFinished()) {
        --m_pending;
        reply->abort();
    }
    reply->deleteLater();
}

void HttpClient::get(const QString &path, const QObject *context, Callback callback)
{
    Request r;
    r.path = path;
    r.answer = Answer::List;
    send(std::move(r), context, std::move(callback));
}

void HttpClient::post(const QString &path, const FormFields &fields, const QString &contentType, const QObject *context,
    Callback callback)
{
    Request r;
    r.method = "POST";
    r.path = path;
    r.contentType = contentType.toUtf8();
    r.body = FormEncoding::encode(fields);
    send(std::move(r), context, std::move(callback));
}

HttpClient::Request HttpClient::jsonRequest(const QByteArray &method, const QString &path, const QJsonValue &body)
{
    Request r;
    r.method = method;
    r.path = path;
    // An undefined or null body leaves body and content type empty, so a GET goes out as a plain
    // one.
    if (!body.isUndefined() && !body.isNull()) {
        r.contentType = "application/json";
        // Anything that is neither array nor object is sent as "{}", because toObject() yields an
        // empty object for it.
        r.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    }
    return r;
}

void HttpClient::sendJson(const QByteArray &method, const QString &path, const Headers &headers, const QJsonValue &body,
    const QObject *context, Callback callback)
{
    Request r = jsonRequest(method, path, body);
    r.headers = headers;
    send(std::move(r), context, std::move(callback));
}

void HttpClient::watch(QNetworkReply *reply, const QByteArray &method, const QString &trace, const QString &token,
    qint64 limit, int timeoutMs, const QObject *context, Callback callback)
{
    // Balanced by the finish handler below or by cancel(); each sent request must pass through one
    // of them.
    ++m_pending;
    reply->setProperty(kLimit, limit);
    reply->setProperty(kTimeout, timeoutMs);
    // The first reason stays: once one is recorded or the reply has finished, later calls do
    // nothing. The property is set before abort() because finished() fires inside that call and
    // interpret() reads it there.
    const auto end = [reply](const QString &why) {
        if (reply->isFinished() || reply->property(kFailure).isValid())
            return;
        reply->setProperty(kFailure, why);
        reply->abort();
    };

    // A request in which nothing moves for the time-out ends; any progress
    // (a byte sent or received, the headers, a redirect) starts the wait again.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(timeoutMs);
    connect(timer, &QTimer::timeout, reply, [end] { end(kTimedOut); });
    // start() on a running timer begins the interval anew, so 30000 ms limits the silence between
    // two movements and not the length of the whole transfer.
    const auto moved = [timer] { timer->start(); };
    connect(reply, &QNetworkReply::uploadProgress, timer, moved);
    connect(reply, &QNetworkReply::downloadProgress, timer, moved);
    connect(reply, &QNetworkReply::metaDataChanged, timer, moved);
    timer->start();

    // The answer may not grow past its limit (a refusal past the report's):
    // refused by its announced length at once, else as soon as it is over.
    const qint64 errorLimit = m_limits.reportBytes;
    const auto tooLarge = [reply, limit, errorLimit](qint64 bytes) {
        const int status = statusOf(reply);
        return bytes > (status == 0 || isSuccess(status) ? limit : errorLimit);
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge, end] {
        // An answer sent without a Content-Length passes here and is measured by the readyRead
        // check alone.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && tooLarge(length.toLongLong()))
            end(kTooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge, end] {
        // Nothing reads from the reply before it finishes, so bytesAvailable() is the whole body
        // received so far. Reading earlier would make this check count too little.
        if (tooLarge(reply->bytesAvailable()))
            end(kTooLarge);
    });

    // Copied at send time, so each hop is judged against the origin the request started from, even
    // if setBaseUrl() is called meanwhile.
    const QUrl base(m_baseUrl);
    connect(reply, &QNetworkReply::redirected, reply, [reply, method, base, timer, end](const QUrl &url) {
        // A relative target such as "/login" is completed from the current address before its
        // origin is compared.
        const QUrl target = reply->url().resolved(url);
        if (followsRedirect(method, base, target)) {
            timer->start();
            // Under the user-verified policy Qt waits for this signal; without it the redirect
            // would not be followed.
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCWarning(lcNet).noquote() << "the server redirected to" << target.toString(QUrl::RemoveUserInfo)
                                   << "(not followed:" << method << reply->url().toString(QUrl::RemoveUserInfo) << ")";
        // Must be stored before end(), whose abort() already leads to interpret() reading it.
        reply->setProperty(kRedirectTo, target);
        end(kRedirect);
    });

    // Becomes null when the context is destroyed. It is also null when no context was passed, so a
    // caller that wants its callback must give one.
    QPointer<const QObject> guard(context);
    connect(reply, &QNetworkReply::finished, this, [this, reply, trace, token, limit, guard, cb = std::move(callback)] {
        // Lowered before the callback runs, so a callback that reads pending() no longer finds
        // this request in it.
        --m_pending;
        reply->deleteLater();
        const HttpResult result = interpret(reply, trace, limit);
        if (!result.ok)
            qCInfo(lcNet) << "request failed:" << trace << result.error.description;
        // The session ends first, so the caller finds it ended when it hears of its failure.
        if (result.error.status == 401 && !token.isEmpty())
            Q_EMIT tokenRefused(token);
        // Tested after tokenRefused(), since a slot of that signal may have destroyed the context.
        if (guard && cb)
            cb(result);
    });
}

// The order of the checks matters. The client's own reasons come first, because an aborted reply
// also reports a network error and may already hold a status such as 200 or 302. Then come no
// status, a refusal, a broken body, and last the content.
HttpResult HttpClient::interpret(QNetworkReply *reply, const QString &trace, qint64 limit)
{
    HttpResult result;
    const int status = statusOf(reply);
    const QString failure = reply->property(kFailure).toString();
    const QString url = reply->url().toString(QUrl::RemoveUserInfo);
    // Fills the shared result and returns a copy, so a branch can either return it directly or go
    // on adding to `result`.
    const auto fail = [&](HttpError::Kind kind, const QString &description) {
        result.error.kind = kind;
        result.error.description = description;
        result.error.trace = trace;
        result.error.status = status;
        return result;
    };

    if (failure == kRedirect) {
        const QUrl target = reply->property(kRedirectTo).toUrl();
        result.error.redirectTo = target;
        return fail(HttpError::Kind::Redirected,
            QStringLiteral("the server redirected to %1 (HTTP %2 from %3, not followed)")
                .arg(target.toString(QUrl::RemoveUserInfo))
                .arg(status)
                .arg(url));
    }
    if (failure == kTimedOut)
        return fail(HttpError::Kind::TimedOut,
            QStringLiteral("no answer from %1 for %2 s (timed out)")
                .arg(url)
                .arg(reply->property(kTimeout).toInt() / 1000.0));
    // A refusal that grew too large is not caught here; it goes on to the status branch and keeps
    // its HTTP status.
    if (failure == kTooLarge && (status == 0 || isSuccess(status)))
        return fail(HttpError::Kind::TooLarge,
            QStringLiteral("the answer from %1 is larger than %2 (not read)").arg(url, mebibytes(limit)));
    if (status == 0)
        return fail(HttpError::Kind::Connection, reply->errorString());
    if (!isSuccess(status)) {
        fail(HttpError::Kind::Status, QStringLiteral("HTTP status %1 from %2").arg(status).arg(url));
        if (failure == kTooLarge)
            return result; // its body was too large to read
        // A refusal of the server says why in {"error": "..."}; a
        // report refusal may carry more (the current report of a conflict).
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        if (doc.isObject())
            result.error.body = doc.object();
        // For a body that is not a JSON object, doc.object() is empty, so the message is empty and
        // the description stays at status and address.
        const QString message = doc.object().value(QStringLiteral("error")).toString().trimmed();
        if (!message.isEmpty()) {
            result.error.serverMessage = message;
            result.error.description += QStringLiteral(": ") + message;
        }
        return result;
    }
    // A good status only shows that the headers arrived; an error beside it means the connection
    // broke during the body, so the part received is not passed on.
    if (reply->error() != QNetworkReply::NoError)
        return fail(HttpError::Kind::CutShort,
            QStringLiteral("the answer from %1 was cut short: %2").arg(url, reply->errorString()));

    const QByteArray body = reply->readAll();
    HttpResponse response;
    response.status = status;
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // "Application/JSON; charset=utf-8" becomes "application/json", so parameters and letter case
    // do not affect the comparison below.
    response.mediaType = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (response.mediaType == QLatin1String("application/json")) {
        QJsonParseError err {};
        // Valid UTF-8 is parsed as received; otherwise malformed sequences are
        // replaced first, as the JSON parser refuses them.
        const QJsonDocument doc
            = QJsonDocument::fromJson(body.isValidUtf8() ? body : QString::fromUtf8(body).toUtf8(), &err);
        // An empty body labelled as JSON ends here too, since the parser does not accept empty
        // input.
        if (err.error != QJsonParseError::NoError)
            return fail(HttpError::Kind::Malformed,
                QStringLiteral("Invalid JSON in answer from %1: %2").arg(url, err.errorString()));
        response.isJson = true;
        response.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    } else {
        // The raw bytes are kept only for other media types; for JSON, body stays empty and
        // callers read json.
        response.body = body;
    }
    result.ok = true;
    result.response = std::move(response);
    return result;
}
