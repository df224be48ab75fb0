/*
 * Runs the HTTP server on a thread inside the test process and gives tests a blocking client to
 * talk to it. start() builds stores, services and the HTTP server in that order, as later ones are
 * handed the earlier ones, and stop() takes them down in reverse once the thread has ended.
 * httpExchange() goes over a real socket and knows nothing of the server's objects. In
 * ReportFixtures, file() and addRecord() use it, while installSamples() passes the stores straight
 * to the sample installer.
 */
#include "ReportTestServer.h"

#include "catalogue/CatalogueService.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/GroupCommitter.h"
#include "http/CatalogueHttpServer.h"
#include "reports/PhotoStore.h"
#include "reports/ReportStore.h"
#include "reports/SampleReports.h"

#include <QBuffer>
#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QUrl>
#include <QUuid>
#include <QHostAddress>
#include <QTcpSocket>

ReportTestServer::ReportTestServer() = default;

// Destroying a std::thread that is still joinable ends the process, so the runner is joined here
// even when a test returns early without calling stop().
ReportTestServer::~ReportTestServer()
{
    stop();
}

// Gives false when a store cannot be opened or the port cannot be bound, with the reason in *error
// unless error is null. What was built before the failure stays until stop() or the destructor. A
// running server must be stopped before a second start(), which would replace objects its thread
// still uses.
bool ReportTestServer::start(
    const QString &databaseUrl, const QString &photoFolder, QString *error, const QTimeZone &zone)
{
    try {
        const std::string url = databaseUrl.toStdString();
        m_catalogues = CatalogueStore::open(url, 4);
        m_committer = std::make_unique<GroupCommitter>(*m_catalogues);
        m_catalogueService = std::make_unique<CatalogueService>(*m_catalogues, *m_committer, "/brenmor");
        m_reports = ReportStore::open(url, 8);
        m_photos = std::make_unique<PhotoStore>(photoFolder.toStdString());
        ReportService::Settings settings;
        settings.plantZone = zone;
        // Compares the whole header value, "Bearer " included, so a missing header, another scheme
        // or an unknown token leaves the caller unidentified. The ids are fixed numbers, not rows
        // looked up in the database.
        const auto identify = [](const std::string &authorization) -> std::optional<Caller> {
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
        // The answer depends on the password alone: whoever the caller is, the same password gets
        // the same result.
        const auto verify = [](const Caller &, const std::string &password, const std::string &) {
            if (password == "throttled")
                return ReportService::SignatureCheck::Throttled;
            return password == "right-password" ? ReportService::SignatureCheck::Valid
                                                : ReportService::SignatureCheck::Wrong;
        };
        m_service = std::make_unique<ReportService>(*m_reports, *m_photos, settings, identify, verify);
        m_http = std::make_unique<CatalogueHttpServer>(*m_catalogueService, CatalogueHttpServer::Limits {});
        m_http->setReportService(m_service.get(), "/brenmor");
        // Port 0 lets the system pick a free one, so binaries running side by side do not collide.
        // The number is known before the thread starts, hence port() is valid once start() has
        // returned true.
        m_port = m_http->bind("127.0.0.1", 0);
        if (m_port <= 0) {
            if (error)
                *error = QStringLiteral("cannot bind");
            return false;
        }
        m_runner = std::thread([this] { m_http->run(); });
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

void ReportTestServer::stop()
{
    // Not joinable when start() failed or stop() has already run, which makes a repeated call
    // harmless. The server is told to stop first because join() waits for run() to return.
    if (m_runner.joinable()) {
        m_http->stop();
        m_runner.join();
    }
    // m_http holds a plain pointer to the report service, so it goes before m_service; the
    // services in turn go before the stores they were given.
    m_http.reset();
    m_service.reset();
    m_photos.reset();
    m_reports.reset();
    m_catalogueService.reset();
    m_committer.reset();
    m_catalogues.reset();
}

// The first matching line wins, and the name is compared without regard to case. A header that is
// absent and one with an empty value both give an empty array.
QByteArray HttpAnswer::header(const QByteArray &name) const
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Sends one request and reads until the server closes the connection, which "Connection: close"
// asks for; the body is therefore kept as sent, without looking at its length header. Status 0
// means that no connection was made or no status line could be read. Entries of extraHeaders are
// whole "Name: value" lines without a line ending.
HttpAnswer httpExchange(int port, const QByteArray &method, const QByteArray &path, const QByteArray &token,
    const QByteArray &contentType, const QByteArray &body, const QList<QByteArray> &extraHeaders)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token + "\r\n";
    if (!contentType.isEmpty())
        request += "Content-Type: " + contentType + "\r\n";
    for (const QByteArray &h : extraHeaders)
        request += h + "\r\n";
    // Also sent for an empty body, as "Content-Length: 0", so the server need not wait for more.
    if (method != "GET" && method != "HEAD")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(5000))
        return {};
    qint64 written = 0;
    QByteArray data;
    // One minute shared by writing and reading; the five seconds for connecting are counted apart.
    QDeadlineTimer deadline(60000);
    // Write in slices while reading, so a server that answers early (and
    // closes) is heard rather than blocking on a full send buffer.
    while (written < request.size() && !deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        // At most 1 MiB at a time: a request of 2.5 MiB goes out as 1, 1 and 0.5.
        const qint64 n = socket.write(request.constData() + written, qMin<qint64>(1 << 20, request.size() - written));
        if (n < 0)
            break;
        written += n;
        socket.waitForBytesWritten(1000);
        data += socket.readAll();
    }
    while (!deadline.hasExpired()) {
        // False means either a timeout or a closed connection, and the socket's state tells which:
        // closed ends the reading, otherwise the deadline decides.
        if (!socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        data += socket.readAll();
    }
    data += socket.readAll();
    HttpAnswer a;
    // Without a blank line everything received counts as head and the body stays empty.
    const int end = data.indexOf("\r\n\r\n");
    a.head = end < 0 ? data : data.left(end);
    a.body = end < 0 ? QByteArray() : data.mid(end + 4);
    // "HTTP/1.1 201 Created" splits into three words, of which the second gives 201.
    const QList<QByteArray> statusLine = a.head.left(a.head.indexOf('\r')).split(' ');
    if (statusLine.size() >= 2)
        a.status = statusLine.at(1).toInt();
    return a;
}

// Appends a part and returns the object, so calls can be chained. Names are written between quotes
// as given and must not contain quotes themselves. A different boundary has to be set before the
// first part, because parts already added keep the old one.
Multipart &Multipart::part(
    const QByteArray &name, const QByteArray &bytes, const QByteArray &filename, const QByteArray &contentType)
{
    m_body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (!filename.isEmpty())
        m_body += "; filename=\"" + filename + "\"";
    m_body += "\r\n";
    if (!contentType.isEmpty())
        m_body += "Content-Type: " + contentType + "\r\n";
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

// Sends the form as a JSON part named "report", followed by the pictures as parts named "photo".
int file(int port, const QByteArray &token, const QString &title, int photos)
{
    Multipart body;
    body.part("report", QJsonDocument(form(title)).toJson(QJsonDocument::Compact), {}, "application/json");
    // Colours alternate from blue: three photos are blue, green, blue.
    for (int i = 0; i < photos; ++i)
        body.part("photo", picture(i % 2 ? Qt::darkGreen : Qt::darkBlue), "photo.jpg", "image/jpeg");
    // A new key for each call, so that filing the same title twice is not taken for a retry of the
    // first request.
    const QByteArray key = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    const HttpAnswer answer = httpExchange(port, "POST", "/brenmor/reports", token, body.contentType(), body.body(),
        { "Idempotency-Key: " + key });
    return answer.status == 201 ? answer.object().value(QStringLiteral("id")).toInt() : 0;
}

// Needs a started server, since store() and photos() dereference pointers that start() fills.
int installSamples(ReportTestServer &server)
{
    const std::vector<std::string> pictures { picture(Qt::gray, QSize(640, 480)).toStdString(),
        picture(Qt::darkGreen, QSize(640, 480)).toStdString() };
    return SampleReports::install(server.store(), server.photos(), QTimeZone::utc(), pictures);
}

bool addRecord(int port, const QByteArray &catalogue, const QString &name)
{
    // Percent-encoding keeps a name in its own field: "A & B" becomes "A%20%26%20B", so its
    // ampersand does not begin another one.
    const QByteArray body = "name=" + QUrl::toPercentEncoding(name) + "&status=0";
    const HttpAnswer answer = httpExchange(port, "POST", "/brenmor/" + catalogue + "/save", {},
        "application/x-www-form-urlencoded", body);
    return answer.status >= 200 && answer.status < 300;
}

} // namespace ReportFixtures
