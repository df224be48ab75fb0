/*
 * Builds the requests of the report routes and turns their results into answers for the callbacks.
 * Each request passes through request(), which adds the session's token. The single-report routes
 * share reportReply(), so loading, workflow steps and edits all report success, errors and
 * conflicts in the same form; listPage() builds its own page answer.
 */
#include "core/reports/ReportsClient.h"

#include <QJsonObject>

// The HTTP client is held by reference and must outlive this object. The token provider may be
// empty, which reads as no session.
ReportsClient::ReportsClient(HttpClient &http, TokenProvider token, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_token(std::move(token))
{ }

bool ReportsClient::hasSession() const
{
    return m_token && !m_token().isEmpty();
}

QString ReportsClient::token() const
{
    // The provider is asked on every call and nothing is cached, so a new sign-in takes effect
    // with the next request.
    return m_token ? m_token() : QString();
}

QByteArray ReportsClient::authorization() const
{
    return HttpClient::bearer(token());
}

HttpClient::Request ReportsClient::request(HttpClient::Request r) const
{
    // Replaces any token the request already carries.
    r.token = token();
    return r;
}

QList<QPair<QByteArray, QByteArray>> ReportsClient::pictureHeaders(const QUrl &url) const
{
    QList<QPair<QByteArray, QByteArray>> headers;
    const QUrl base(m_http.baseUrl());
    const QByteArray value = authorization();
    // Scheme, host and port must all match, or the token would go out to another server: the same
    // host on a different port gets no header. Addresses that name no port both read as -1 and
    // match.
    if (url.scheme() == base.scheme() && url.host() == base.host() && url.port() == base.port() && !value.isEmpty())
        headers.append({ "Authorization", value });
    return headers;
}

QUrl ReportsClient::absoluteUrl(const QString &serverPath) const
{
    QUrl url(m_http.baseUrl());
    // The query is split off first because setPath() would encode the '?' as part of the path.
    // "/photos/7?size=2" gives the path "/photos/7" and the query "size=2". The path replaces that
    // of the base URL rather than being added to it.
    const int query = serverPath.indexOf(QLatin1Char('?'));
    url.setPath(query < 0 ? serverPath : serverPath.left(query));
    if (query >= 0)
        url.setQuery(serverPath.mid(query + 1));
    return url;
}

void ReportsClient::listPage(
    const ReportQuery &query, const QString &cursor, int limit, const QObject *context, PageCallback callback)
{
    // Each value percent-encoded whole, so '&', '+' and '=' in a search stay text.
    QString path = QStringLiteral("/reports?state=%1&limit=%2").arg(query.state).arg(limit);
    // Shortened before encoding, so the cut cannot fall inside an escape: "a&b" becomes "a%26b".
    // The encoded text is then appended rather than passed to arg(), which would take a "%26" for
    // a place marker.
    const QString text = query.text.simplified().left(200);
    if (!text.isEmpty())
        path += QStringLiteral("&q=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
    if (!cursor.isEmpty())
        path += QStringLiteral("&cursor=") + QString::fromLatin1(QUrl::toPercentEncoding(cursor));
    HttpClient::Request list;
    list.path = path;
    list.answer = HttpClient::Answer::List;
    m_http.send(request(std::move(list)), context, [cb = std::move(callback)](const HttpResult &r) {
        ReportPageAnswer reply;
        // A successful request whose body is not a JSON object is still a failed page; it keeps
        // its HTTP status and gets the error text set below.
        reply.ok = r.ok && r.response.json.isObject();
        reply.status = r.ok ? r.response.status : r.error.status;
        if (reply.ok)
            reply.page = ReportPage::fromJson(r.response.json.toObject());
        else
            reply.error = r.ok ? QStringLiteral("unexpected answer") : r.error.description;
        cb(reply);
    });
}

ReportAnswer ReportsClient::reportReply(const HttpResult &r)
{
    ReportAnswer reply;
    if (r.ok) {
        reply.status = r.response.status;
        reply.report = ReportDetail::fromJson(r.response.json.toObject());
        // Success needs a valid report, not just a good status, so callers may store `report`
        // whenever `ok` is set.
        reply.ok = reply.report.isValid();
        if (!reply.ok)
            reply.error = QStringLiteral("unexpected answer");
        return reply;
    }
    reply.status = r.error.status;
    // A body that is not an object gives an empty one here, so the lookups below simply find
    // nothing.
    const QJsonObject body = r.error.body.toObject();
    reply.error = r.error.serverMessage.isEmpty() ? r.error.description : r.error.serverMessage;
    reply.field = body.value(QLatin1String("field")).toString();
    // An error answer may bring a report along, as a conflict does. `ok` stays false, so callers
    // must check the report's validity before using it.
    if (body.value(QLatin1String("report")).isObject())
        reply.report = ReportDetail::fromJson(body.value(QLatin1String("report")).toObject());
    return reply;
}

void ReportsClient::fetchReport(int id, const QObject *context, ReportCallback callback)
{
    m_http.send(request(HttpClient::jsonRequest("GET", QStringLiteral("/reports/%1").arg(id), QJsonValue())), context,
        [cb = std::move(callback)](const HttpResult &r) { cb(reportReply(r)); });
}

void ReportsClient::transition(int id, const QString &action, int version, const QString &comment,
    const QString &password, const QObject *context, ReportCallback callback,
    const std::optional<QString> &effectivenessCheck)
{
    QJsonObject body;
    body.insert(QStringLiteral("action"), action);
    body.insert(QStringLiteral("version"), version);
    // An empty comment or password is left out of the body altogether.
    if (!comment.isEmpty())
        body.insert(QStringLiteral("comment"), comment);
    if (!password.isEmpty())
        body.insert(QStringLiteral("password"), password);
    // Tests whether a value was given, not whether it has text: an empty string is sent and clears
    // the check, while nullopt leaves the key out.
    if (effectivenessCheck)
        body.insert(QStringLiteral("effectivenessCheck"), *effectivenessCheck);
    m_http.send(request(HttpClient::jsonRequest("POST", QStringLiteral("/reports/%1/transitions").arg(id), body)),
        context, [cb = std::move(callback)](const HttpResult &r) { cb(reportReply(r)); });
}

void ReportsClient::editOffice(
    int id, int version, const ReportOfficeFields &fields, const QObject *context, ReportCallback callback)
{
    QJsonObject body = fields.toJson();
    // Added after the fields, so this version stands even if they held the same key.
    body.insert(QStringLiteral("version"), version);
    m_http.send(request(HttpClient::jsonRequest("PATCH", QStringLiteral("/reports/%1").arg(id), body)), context,
        [cb = std::move(callback)](const HttpResult &r) { cb(reportReply(r)); });
}
