#pragma once

#include "core/network/HttpClient.h"
#include "core/reports/ReportData.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What a report request came back with. On a conflict (409: someone else
// acted first, or the action does not fit the state any more) `report` is
// the current report the server sent along.
struct ReportAnswer
{
    bool ok = false;
    int status = 0; // HTTP status, 0 when no answer came
    QString error; // the server's sentence, or the connection's failure
    QString field; // the field the server names, where one is at fault
    ReportDetail report; // the report in its new state (or the current one on 409)

    bool isConflict() const { return status == 409; }
};

struct ReportPageAnswer
{
    bool ok = false;
    int status = 0;
    QString error;
    ReportPage page;
};

// Which reports a list shows: a workflow state (0 = all) and a text search.
struct ReportQuery
{
    int state = 0;
    QString text;
    friend bool operator==(const ReportQuery &, const ReportQuery &) = default;
};

// The report routes of the server, over the run's HTTP client. The bearer
// token of the signed-in session comes from the provider handed in (the
// client puts it into each request); without a token the client has no
// session and sends nothing.
class ReportsClient final : public QObject
{
    Q_OBJECT
public:
    using TokenProvider = std::function<QString()>;
    using PageCallback = std::function<void(const ReportPageAnswer &)>;
    using ReportCallback = std::function<void(const ReportAnswer &)>;

    static constexpr int defaultPageSize = 50;

    ReportsClient(HttpClient &http, TokenProvider token, QObject *parent = nullptr);

    bool hasSession() const;
    HttpClient &http() const { return m_http; }

    // One page of the inbox (ascending ids); `cursor` empty for the first page.
    void listPage(
        const ReportQuery &query, const QString &cursor, int limit, const QObject *context, PageCallback callback);
    void fetchReport(int id, const QObject *context, ReportCallback callback);
    // A workflow step: accept, submit, approve, return, cancel. `password`
    // signs approve, return and cancel; `comment` is the return's comment or
    // the cancellation's reason. `effectivenessCheck` (approve only) is
    // stored with the approval in the same change, or not at all.
    void transition(int id, const QString &action, int version, const QString &comment, const QString &password,
        const QObject *context, ReportCallback callback,
        const std::optional<QString> &effectivenessCheck = std::nullopt);
    void editOffice(
        int id, int version, const ReportOfficeFields &fields, const QObject *context, ReportCallback callback);

    // The address of a path the server gave (a photo's "url"), with the
    // server's scheme, host and port.
    QUrl absoluteUrl(const QString &serverPath) const;
    // The bearer token of this session (empty: none), and the Authorization
    // header value for requests of it.
    QString token() const;
    QByteArray authorization() const;
    // The headers a picture address is fetched with: the session's
    // Authorization for addresses on this server only (scheme, host and
    // port), nothing for any other address.
    QList<QPair<QByteArray, QByteArray>> pictureHeaders(const QUrl &url) const;

private:
    // The request with this session's token.
    HttpClient::Request request(HttpClient::Request r) const;
    static ReportAnswer reportReply(const HttpResult &result);

    HttpClient &m_http;
    TokenProvider m_token;
};
