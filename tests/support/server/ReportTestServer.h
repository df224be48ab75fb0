#pragma once

#include "reports/Report.h"
#include "reports/ReportService.h"
#include "support/HttpExchange.h"

#include <QByteArray>
#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>

class ServerApp;
struct ServerOptions;
class ReportStore;
class PhotoStore;

// The server as ncrdesk-server builds it (ServerApp) on 127.0.0.1 (port 0)
// inside the test process, over a real database. Only the caller's identity
// is handed in: the tokens below stand for signed-in users, and the password
// "right-password" signs (any other is wrong, "throttled" is throttled).
// Catalogue changes need no sign-in here.
class ReportTestServer final
{
public:
    static constexpr const char *adminToken = "admin-token"; // user 1, administrator
    static constexpr const char *admin2Token = "admin2-token"; // user 3, administrator
    static constexpr const char *userToken = "user-token"; // user 2
    static constexpr const char *otherToken = "other-token"; // user 4
    static constexpr const char *newUserToken = "new-user-token"; // user 5, ordinary, starts without reports
    // The history key of every test server's store (32 bytes; tests only).
    static constexpr const char *historyKey = "ncrdesk-test-history-key-32bytes";

    ReportTestServer();
    ~ReportTestServer();

    bool start(const QString &databaseUrl, const QString &photoFolder, QString *error,
        const QTimeZone &zone = QTimeZone::utc());
    // Changes the options of the next start() (limits, quotas).
    void configure(std::function<void(ServerOptions &)> change) { m_configure = std::move(change); }
    void stop();

    int port() const { return m_port; }
    ReportStore &store();
    PhotoStore &photos();
    ReportService &service();

private:
    std::unique_ptr<ServerApp> m_app;
    std::function<void(ServerOptions &)> m_configure;
    int m_port = -1;
};

// A multipart/form-data body.
class Multipart
{
public:
    Multipart &part(const QByteArray &name, const QByteArray &bytes, const QByteArray &filename = {},
        const QByteArray &contentType = {});
    QByteArray contentType() const { return "multipart/form-data; boundary=" + boundary; }
    QByteArray body(bool closed = true) const { return closed ? m_body + "--" + boundary + "--\r\n" : m_body; }

    QByteArray boundary = "ncrdesk-test-boundary-7f3a";

private:
    QByteArray m_body;
};

// Reports and catalogue records for the client's tests, filed through the
// routes as a client would.
namespace ReportFixtures {
QString baseUrl(int port); // http://127.0.0.1:port/brenmor
QByteArray picture(const QColor &color, QSize size = QSize(320, 240)); // JPEG bytes
QJsonObject form(const QString &title);
// Files a report as the caller of `token` with `photos` pictures; its id, 0 when refused.
int file(int port, const QByteArray &token, const QString &title, int photos = 0);
// The fourteen sample reports with two pictures (as --sample-data).
int installSamples(ReportTestServer &server);
// Adds a record to a catalogue ("causes", "section"); true when stored.
bool addRecord(int port, const QByteArray &catalogue, const QString &name);
} // namespace ReportFixtures
