#include "core/outbox/ReportOutbox.h"

#include "core/network/HttpClient.h"
#include "core/outbox/ReportPayload.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace {
// A filled error means the copying failed; photos may then still hold the pictures copied before
// the failing one, and they are not used.
struct CopyResult
{
    QList<StoredPhoto> photos;
    QString error;
};

QString photoMediaType(const QString &fileName)
{
    // Only the file name decides, in any letter case: "A.JPG" gives image/jpeg. The content is not
    // looked at.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("png"))
        return QStringLiteral("image/png");
    if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg"))
        return QStringLiteral("image/jpeg");
    return QStringLiteral("application/octet-stream");
}

// Quotes a file name for a Content-Disposition header: the name is the
// user's, so quotes, backslashes and line breaks must not reach the header.
QByteArray headerFileName(const QString &name)
{
    QString safe;
    for (const QChar c : name) {
        if (c == u'"' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            safe += u'_';
        else
            safe += c;
    }
    return safe.toUtf8();
}

// What the server said, in one line for the user.
QString serverMessage(const HttpError &error)
{
    if (error.kind != HttpError::Kind::Status)
        return error.description;
    const QString text = error.serverMessage;
    return text.isEmpty() ? QStringLiteral("HTTP %1").arg(error.status)
                          : QStringLiteral("HTTP %1: %2").arg(error.status).arg(text);
}

} // namespace

QString ReportOutbox::confirmedId(const HttpResponse &answer, const QString &key)
{
    if ((answer.status != 201 && answer.status != 200) || !answer.isJson || !answer.json.isObject())
        return {};
    const QJsonObject report = answer.json.toObject();
    const QJsonValue id = report.value(QStringLiteral("id"));
    const double number = id.toDouble(-1);
    if (!id.isDouble() || number < 1 || number != static_cast<double>(id.toInteger()))
        return {};
    if (report.value(QStringLiteral("idempotencyKey")).toString() != key)
        return {};
    return QString::number(id.toInteger());
}

qint64 ReportOutbox::waitAfter(int attempts) const
{
    // With the default timing the fifth failure waits 32000 ms; the sixth doubles to 64000 and is
    // cut to 60000. The loop ends once the limit is reached, so a large number of attempts cannot
    // overflow the value.
    qint64 wait = m_firstWait;
    for (int i = 1; i < attempts && wait < m_maxWait; ++i)
        wait *= 2;
    return std::min(wait, m_maxWait);
}

void ReportOutbox::setTiming(qint64 firstWaitMs, qint64 maxWaitMs, int transferTimeoutMs)
{
    m_firstWait = firstWaitMs;
    m_maxWait = maxWaitMs;
    m_transferTimeout = transferTimeoutMs;
}

ReportOutbox::ReportOutbox(LocalReportStore &store, HttpClient &http, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_http(&http)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ReportOutbox::pump);
    // The waits were for the old address; the new one gets a fresh chance.
    connect(&http, &HttpClient::baseUrlChanged, this, &ReportOutbox::sendNow);
    // Whatever a previous run left in the outbox goes out as soon as the loop runs.
    QTimer::singleShot(0, this, &ReportOutbox::pump);
}

ReportOutbox::~ReportOutbox()
{
    if (m_http)
        m_http->cancel(m_reply);
}

int ReportOutbox::count() const
{
    return (m_store.isOpen() ? m_store.outboxCount() : 0) + m_copying;
}

QList<OutboxItem> ReportOutbox::waiting() const
{
    return m_store.isOpen() ? m_store.outbox() : QList<OutboxItem>();
}

void ReportOutbox::emitCount()
{
    // m_lastCount starts at -1, so the first call reports the count even when it is 0.
    const int n = count();
    if (n != m_lastCount) {
        m_lastCount = n;
        Q_EMIT countChanged(n);
    }
}

void ReportOutbox::file(const ReportDraft &report)
{
    copyThenQueue(report, false);
}

void ReportOutbox::copyThenQueue(const ReportDraft &report, bool retried)
{
    ++m_copying;
    emitCount();
    auto promise = std::make_shared<QPromise<CopyResult>>();
    auto *watcher = new QFutureWatcher<CopyResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, report, retried] {
        watcher->deleteLater();
        --m_copying;
        const CopyResult result = watcher->future().resultCount() ? watcher->future().result() : CopyResult {};
        if (!result.error.isEmpty()) {
            emitCount();
            Q_EMIT queueFailed(report.idempotencyKey, result.error);
            return;
        }
        // A picture found already kept may have gone with a report delivered
        // since (its files go once no queued report names them): until this
        // report is queued nothing names it, so it is looked for here, on the
        // thread that removes them, and copied again when it is gone.
        const bool allKept = std::all_of(result.photos.cbegin(), result.photos.cend(),
            [this](const StoredPhoto &photo) { return QFileInfo::exists(m_store.photoPath(photo.hash)); });
        if (!allKept && !retried) {
            copyThenQueue(report, true);
            return;
        }
        if (!allKept || m_store.enqueue(report, result.photos) == 0) {
            emitCount();
            Q_EMIT queueFailed(report.idempotencyKey, QStringLiteral("Hesabat yerli bazaya yazılmadı"));
            return;
        }
        emitCount();
        Q_EMIT waitingChanged();
        Q_EMIT queued(report.idempotencyKey);
        pump();
    });
    watcher->setFuture(promise->future());
    promise->start();
    const QString folder = m_store.photoFolder();
    QThreadPool::globalInstance()->start([promise, folder, paths = report.photoPaths] {
        CopyResult r;
        for (const QString &path : paths) {
            QString error;
            const auto photo = LocalReportStore::copyPhoto(folder, path, &error);
            if (!photo) {
                r.error = error;
                break;
            }
            r.photos.append(*photo);
        }
        promise->addResult(r);
        promise->finish();
    });
}

void ReportOutbox::sendNow()
{
    if (!m_store.isOpen())
        return;
    m_store.makeAllDue();
    pump();
}

void ReportOutbox::resume()
{
    m_paused = false;
    pump();
}

void ReportOutbox::pump()
{
    if (m_paused || m_reply || !m_store.isOpen() || !m_http)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const LocalReportStore::Due due
        = m_store.nextDue(now, m_account ? std::optional<QString>(m_account()) : std::nullopt);
    if (due.item) {
        send(*due.item);
        return;
    }
    if (due.nextWakeMs >= 0)
        m_timer->start(static_cast<int>(std::clamp<qint64>(due.nextWakeMs - now, 0, m_maxWait)));
    emitCount();
}

void ReportOutbox::send(const OutboxItem &item)
{
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart json;
    json.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    json.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"report\""));
    json.setBody(QJsonDocument(ReportPayload::reportJson(item.report)).toJson(QJsonDocument::Compact));
    multi->append(json);
    for (const StoredPhoto &photo : item.photos) {
        // The row names the kept copy by its hash; any other name (a damaged
        // or edited row) is never opened, so no other file is sent.
        const QString path = m_store.photoPath(photo.hash);
        auto *file = new QFile(path, multi);
        if (path.isEmpty() || !file->open(QIODevice::ReadOnly)) {
            delete multi;
            const QString message = path.isEmpty()
                ? QStringLiteral("Şəklin yerli bazadakı adı pozulub: %1").arg(photo.fileName)
                : QStringLiteral("Şəkil yerli bazada tapılmadı: %1").arg(photo.fileName);
            if (path.isEmpty())
                qCWarning(lcStore).noquote() << "report" << item.report.idempotencyKey
                                             << "names a photo that is not a hash:" << photo.hash.left(100);
            m_store.recordAttempt(item.id, 0, message, true);
            Q_EMIT attemptFailed(item.report.idempotencyKey, message, false);
            QTimer::singleShot(0, this, &ReportOutbox::pump);
            return;
        }
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, photoMediaType(photo.fileName));
        part.setRawHeader(
            "Content-Disposition", "form-data; name=\"photo\"; filename=\"" + headerFileName(photo.fileName) + '"');
        part.setBodyDevice(file);
        multi->append(part);
    }

    const QString key = item.report.idempotencyKey;
    HttpClient::Request request;
    request.method = "POST";
    request.path = QStringLiteral("/reports");
    request.headers = { { "Idempotency-Key", key.toLatin1() } };
    request.multipart = multi;
    request.answer = HttpClient::Answer::Report;
    // A server that stops answering mid-way frees the outbox for the next try.
    request.transferTimeoutMs = m_transferTimeout;
    request.uploadProgress = [this, key](qint64 sent, qint64 total) { Q_EMIT progress(key, sent, total); };
    m_sendingKey = key;
    m_reply = m_http->send(
        std::move(request), this, [this, id = item.id, key, attempts = item.attempts](const HttpResult &result) {
            finished(result, id, key, attempts);
        });
}

void ReportOutbox::finished(const HttpResult &result, qint64 id, const QString &key, int attempts)
{
    m_reply = nullptr;
    m_sendingKey.clear();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const HttpError &error = result.error;
    using Kind = HttpError::Kind;

    if (result.ok) {
        const QString serverId = confirmedId(result.response, key);
        if (!serverId.isEmpty()) {
            m_store.remove(id);
            emitCount();
            Q_EMIT waitingChanged();
            Q_EMIT delivered(key, serverId);
        } else {
            // Not the server's word that it has the report (another web
            // server at the address, a list where a report was expected):
            // kept, and not sent there again by itself.
            const QString message
                = QStringLiteral("Serverin cavabı hesabatın qəbul edildiyini təsdiqləmir (HTTP %1%2)")
                      .arg(result.response.status)
                      .arg(result.response.isJson ? QString()
                                                  : QStringLiteral(", ")
                                  + (result.response.mediaType.isEmpty() ? QStringLiteral("no type")
                                                                         : result.response.mediaType));
            qCWarning(lcStore).noquote() << "report" << key << "kept:" << message;
            m_store.recordAttempt(id, 0, message, true);
            Q_EMIT attemptFailed(key, message, false);
        }
    } else if (error.kind == Kind::Status && error.status == 401) {
        m_paused = true;
        m_store.recordAttempt(id, 0, QStringLiteral("Sessiyanın vaxtı bitdi"), false);
        Q_EMIT attemptFailed(key, QStringLiteral("Sessiyanın vaxtı bitdi, yenidən daxil olun"), true);
        Q_EMIT sessionExpired();
        return;
    } else if (error.kind == Kind::Redirected) {
        // The address points elsewhere: the report is not sent after it.
        const QString message = QStringLiteral("Server hesabatı başqa ünvana yönləndirdi, göndərilmədi: %1")
                                    .arg(error.redirectTo.toString(QUrl::RemoveUserInfo));
        m_store.recordAttempt(id, 0, message, true);
        Q_EMIT attemptFailed(key, message, false);
    } else if (error.kind != Kind::Status || error.status >= 500 || error.status == 408 || error.status == 429) {
        // Not reached, an answer broken off or too slow, or the server could
        // not take it now: try again later (the key files it once).
        const QString message = serverMessage(error);
        m_store.recordAttempt(id, now + waitAfter(attempts + 1), message, false);
        Q_EMIT attemptFailed(key, message, true);
    } else {
        // The server refused this report; sending it again unchanged would be refused again.
        const QString message = serverMessage(error);
        m_store.recordAttempt(id, 0, message, true);
        Q_EMIT attemptFailed(key, message, false);
    }
    QTimer::singleShot(0, this, &ReportOutbox::pump);
}
