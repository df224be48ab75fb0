/*
 * Starts a ServerApp with fixed identities and one signing password in place of real sign-in, and
 * offers helpers that talk to it over HTTP as a client would. start() sets the test defaults,
 * applies the stored configure() change, then opens, builds, listens and starts; a failure at one
 * of the first three steps leaves no app behind. The accessors reach into the running app, while
 * the fixtures need only its port, except installSamples(), which writes straight to the stores.
 * Multipart assembles the upload bodies that file() posts.
 */
#include "ReportTestServer.h"

#include "ServerApp.h"
#include "reports/PhotoStore.h"
#include "reports/ReportStore.h"
#include "reports/SampleReports.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QUrl>
#include <QUuid>

ReportTestServer::ReportTestServer() = default;

ReportTestServer::~ReportTestServer()
{
    stop();
}

bool ReportTestServer::start(
    const QString &databaseUrl, const QString &photoFolder, QString *error, const QTimeZone &zone)
{
    // stop() leaves the old number in place, so without this a restart that fails to open its
    // stores would still pass the port check below.
    m_port = -1;
    ServerOptions options;
    options.listen = "127.0.0.1";
    options.port = 0;
    options.databaseUrl = databaseUrl.toStdString();
    options.photoDir = photoFolder.toStdString();
    options.timeZone = zone.id().toStdString();
    // The client tests add catalogue records without signing in.
    options.openCatalogueChanges = true;
    // No quotas unless a test sets them: the suites file hundreds of reports as one user.
    options.filingsPerHour = 0;
    options.accountStorageBytes = 0;
    // Runs after the defaults above, so the test's values win. The function is kept and applied
    // again on each later start() until it is replaced.
    if (m_configure)
        m_configure(options);
    ServerApp::Seams seams;
    // The whole header must match, "Bearer admin-token" for instance; a bare token or a different
    // scheme gives no caller.
    seams.identify = [](const std::string &authorization) -> std::optional<Caller> {
        if (authorization == std::string("Bearer ") + adminToken)
            return Caller { 1, "Tagir Mesdanov", true };
        if (authorization == std::string("Bearer ") + admin2Token)
            return Caller { 3, "Zamir Orxalov", true };
        if (authorization == std::string("Bearer ") + userToken)
            return Caller { 2, "Rovan Dalbeyov", false };
        if (authorization == std::string("Bearer ") + otherToken)
            return Caller { 4, "Nidar Kelbinov", false };
        if (authorization == std::string("Bearer ") + newUserToken)
            return Caller { 5, "Elvin Qasımzadə", false };
        return std::nullopt;
    };
    // Caller and third argument are ignored, so the same password signs for each of the users
    // above.
    seams.verifySignature = [](const Caller &, const std::string &password, const std::string &) {
        if (password == "throttled")
            return ReportService::SignatureCheck::Throttled;
        return password == "right-password" ? ReportService::SignatureCheck::Valid
                                            : ReportService::SignatureCheck::Wrong;
    };
    // The tests sweep photos themselves, at the moment they choose.
    seams.sweepEvery = std::chrono::hours(0);
    // One key for every test server, so several on one database write one chain.
    seams.historyKey = historyKey;
    m_app = std::make_unique<ServerApp>(
        std::move(options), std::vector<std::pair<std::string, std::string>> {}, std::move(seams));
    if (m_app->openStores() && m_app->build())
        m_port = m_app->listen();
    if (m_port <= 0) {
        // Read before the reset, because the failure text belongs to the app.
        if (error)
            *error = QString::fromStdString(m_app->failure().message);
        m_app.reset();
        return false;
    }
    m_app->start();
    return true;
}

void ReportTestServer::stop()
{
    m_app.reset();
}

// Usable only between a successful start() and stop(): outside that span m_app is null. The same
// holds for photos() and service().
ReportStore &ReportTestServer::store()
{
    return m_app->reportStore();
}

PhotoStore &ReportTestServer::photos()
{
    return m_app->photos();
}

ReportService &ReportTestServer::service()
{
    return m_app->reports();
}

Multipart &Multipart::part(
    const QByteArray &name, const QByteArray &bytes, const QByteArray &filename, const QByteArray &contentType)
{
    // Name and filename go in unescaped, so they must not contain quotes or line breaks.
    m_body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (!filename.isEmpty())
        m_body += "; filename=\"" + filename + "\"";
    m_body += "\r\n";
    if (!contentType.isEmpty())
        m_body += "Content-Type: " + contentType + "\r\n";
    // The blank line ends the part's headers, and the trailing CRLF puts the next delimiter on a
    // line of its own. The closing delimiter is left to body(), so parts can still be added after
    // a call to it.
    m_body += "\r\n" + bytes + "\r\n";
    return *this;
}

namespace ReportFixtures {

QString baseUrl(int port)
{
    return QStringLiteral("http://127.0.0.1:%1/brenmor").arg(port);
}

QByteArray picture(const QColor &color, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

QJsonObject form(const QString &title)
{
    return QJsonObject { { QStringLiteral("date"), QStringLiteral("2026-12-16") },
        { QStringLiteral("initiator"), QStringLiteral("Rovan Dalbeyov") },
        { QStringLiteral("persons"), QJsonArray { QStringLiteral("Aqil Vemsurov"), QStringLiteral("Nidar Kelbinov") } },
        { QStringLiteral("raisedTo"), QStringLiteral("Daxili şöbə") },
        { QStringLiteral("appliesTo"), QStringLiteral("SİSTEM / SYSTEM") },
        { QStringLiteral("section"), QStringLiteral("KEYFIYYƏT") },
        { QStringLiteral("area"), QStringLiteral("1 ULTRASON") }, { QStringLiteral("title"), title },
        { QStringLiteral("findingType"), QStringLiteral("UYĞUNSUZLUQ") },
        { QStringLiteral("description"), QStringLiteral("Ölçmə nəticələri etalondan 3% fərqlənir.") },
        { QStringLiteral("standardClause"), QStringLiteral("ISO 9001 7.1.5") },
        { QStringLiteral("rcaRequired"), true } };
}

int file(int port, const QByteArray &token, const QString &title, int photos)
{
    Multipart body;
    body.part("report", QJsonDocument(form(title)).toJson(QJsonDocument::Compact), {}, "application/json");
    // Colours alternate, starting with dark blue: three photos come out blue, green, blue.
    for (int i = 0; i < photos; ++i)
        body.part("photo", picture(i % 2 ? Qt::darkGreen : Qt::darkBlue), "photo.jpg", "image/jpeg");
    // A new key for each call, so two filings with the same title are two requests and not a
    // repeat of one.
    const QByteArray key = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    const HttpAnswer answer = httpExchange(
        port, "POST", "/brenmor/reports", token, body.contentType(), body.body(), { "Idempotency-Key: " + key });
    // An answer of 201 without a numeric id also gives 0, since toInt() falls back to it.
    return answer.status == 201 ? answer.object().value(QStringLiteral("id")).toInt() : 0;
}

int installSamples(ReportTestServer &server)
{
    const std::vector<std::string> pictures { picture(Qt::gray, QSize(640, 480)).toStdString(),
        picture(Qt::darkGreen, QSize(640, 480)).toStdString() };
    return SampleReports::install(server.store(), server.photos(), QTimeZone::utc(), pictures);
}

bool addRecord(int port, const QByteArray &catalogue, const QString &name)
{
    // Encoded because the name may hold letters outside ASCII or form separators: "A&B" travels as
    // "A%26B" and stays one field.
    const QByteArray body = "name=" + QUrl::toPercentEncoding(name) + "&status=0";
    const HttpAnswer answer
        = httpExchange(port, "POST", "/brenmor/" + catalogue + "/save", {}, "application/x-www-form-urlencoded", body);
    return answer.status >= 200 && answer.status < 300;
}

} // namespace ReportFixtures
